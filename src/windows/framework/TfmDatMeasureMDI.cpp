/*
 * Decodes each run of stream bytes into values per channel, hands them to AddValues and mirrors
 * the status line into a separate value window. The averaging count lives as text in edAVG:
 * AverageCount turns bad text into 0 for the readiness check, StrictAverageCount raises on it, and
 * OnMeasureStart then resets the sum and the countdown. Both the settings file and a scenario
 * sensor write that text and the Y limits. While a tSingleLine body is attached through body_,
 * limits, markers, marked points and resizes are passed on to it.
 */
#include "TfmDatMeasureMDI.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "ActionList.h"
#include "AppParams.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "IniFile.h"
#include "LogFile.h"
#include "Settings.h"
#include "StreamNotices.h"
#include "StringList.h"
#include "StringTable.h"
#include "TfmData.h"
#include "TfmLimits.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tLineRepaintLock.h"
#include "tSingleLine.h"
#include "tStatusLine.h"
#include "tTypedNumber.h"

TfmDatMeasureMDI::TfmDatMeasureMDI(QWidget* owner) : TfmMeasureMDI(owner), tYAxisRange(this) {
    setObjectName(QStringLiteral("fmDatMeasureMDI"));
    CreateComponents();
    // Hidden but left checked by CreateComponents, so averaging counts as on until the settings
    // say otherwise.
    chAVG->hide();
    LockWhileMeasuring({edAVG, chAVG});
}

TfmDatMeasureMDI::~TfmDatMeasureMDI() {
    // The value window is also a Qt child of this window. Deleting it here takes it off the child
    // list, so the base destructor does not delete it a second time; a null pointer, when it was
    // never opened, is harmless.
    delete FDataWindow;
    FDataWindow = nullptr;
}

void TfmDatMeasureMDI::CreateComponents() {
    // Relies on the base constructor having given cbMDI a vertical layout whose first item is a
    // horizontal one; the casts do not check it.
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    // Inert: the model windows that offer device parameters add their own action.
    SetCorrector = alTools->Add(QStringLiteral("SetCorrector"), QStringLiteral("Параметры..."));
    SetCorrector->setProperty("Category", QStringLiteral("Corrector"));

    edAVG = new QLineEdit(QStringLiteral("1"), cbMDI);
    edAVG->setObjectName(QStringLiteral("edAVG"));
    edAVG->setFixedWidth(40);
    chAVG = new QCheckBox(QStringLiteral("Усреднение"), cbMDI);
    chAVG->setObjectName(QStringLiteral("chAVG"));
    chAVG->setChecked(true);
    // The order matters: the box goes in at 3 first, so that index 4 puts the field directly after
    // it.
    firstRow->insertWidget(3, chAVG);
    firstRow->insertWidget(4, edAVG);
    AverageField().Bind(edAVG);

    pnStatusBar = new QWidget(this);
    pnStatusBar->setObjectName(QStringLiteral("pnStatusBar"));
    auto* status = new QHBoxLayout(pnStatusBar);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(0);
    sbShow = new QToolButton(pnStatusBar);
    sbShow->setObjectName(QStringLiteral("sbShow"));
    sbShow->setText(QStringLiteral("..."));
    stbData = new tStatusLine(pnStatusBar);
    stbData->setObjectName(QStringLiteral("stbData"));
    stbData->setSizeGripEnabled(false);
    // The status text changes with nearly every run of values. Filling its own background (the colour
    // its window shows there anyway), the bar repaints alone, not the window and its frame under it.
    stbData->setAutoFillBackground(true);
    status->addWidget(sbShow);
    status->addWidget(stbData, 1);
    layout()->addWidget(pnStatusBar);
    connect(sbShow, &QToolButton::clicked, this, [this] { sbShowClick(); });
}

// ---- stream ----

void TfmDatMeasureMDI::ParseData(const std::vector<unsigned char>& bytes) {
    // Emptied before decoding, so that a channel with no values in this run is skipped below.
    for (auto& v : values_) v.clear();
    // FChannel outlives the call, so it is checked before the decoder gets it: anything outside 0
    // .. kDecimalChannels - 1 becomes 0.
    if (FChannel < 0 || FChannel >= tStreamDecoder::kDecimalChannels) FChannel = 0;
    tStreamDecoder::DecodeDecimal(bytes.data(), bytes.size(), FChannel, values_, StreamNotices(this));

    {
        // With many lines the repaints are left as they come.
        QList<Tsp_XYLine*> lines = WindowLines();
        // An emptied list makes the lock below cover no line: four lines are still locked, five
        // are not.
        if (lines.size() > 4) lines.clear();
        // Held over the AddValues calls of the whole run and released at the end of the block,
        // before the value window is refreshed.
        const tLineRepaintLock lock(lines);
        for (int n = 0; n < tStreamDecoder::kDecimalChannels; ++n)
            if (!values_[n].empty()) AddValues(&values_[n], static_cast<unsigned char>(n), 0);
    }
    RefreshDataWindow();
}

// ---- Y axis ----

void TfmDatMeasureMDI::SetYLimitsOf(const tMySensor& sensor) {
    // NaN marks an end the sensor does not give, and each end is decided by itself: with a window
    // of 0 .. 100, a sensor with Min NaN and Max 50 gives 0 .. 50.
    SetYLimits(std::isnan(sensor.Min) ? FMinY : sensor.Min, std::isnan(sensor.Max) ? FMaxY : sensor.Max);
}

// ---- value window ----

void TfmDatMeasureMDI::sbShowClick() {
    // Created on the first click and only hidden afterwards, so this handler copies the window
    // title just once.
    if (!FDataWindow) {
        FDataWindow = new TfmData(this);
        FDataWindow->setWindowTitle(windowTitle());
    }
    if (FDataWindow->isVisible()) {
        FDataWindow->hide();
    } else {
        // Shown before it is refreshed: RefreshDataWindow returns at once for a window that is not
        // visible, and the old text would stay until the next refresh.
        FDataWindow->show();
        RefreshDataWindow();
    }
}

void TfmDatMeasureMDI::RefreshDataWindow() {
    if (!FDataWindow || !FDataWindow->isVisible()) return;
    QString text = stbData->currentMessage();
    // Status fields are separated by tabs; each tab becomes a line break, so three fields make
    // three lines.
    text.replace(u'\t', QStringLiteral("\r\n"));
    FDataWindow->lbData->setText(text);
}

// The 0 and 1 are what Init reads back for IsAverage.
QString TfmDatMeasureMDI::BoolToText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- start-up, settings, measuring ----

void TfmDatMeasureMDI::Init() {
    LogLine(QStringLiteral("TfmDatMeasureMDI::Init Start"));
    TfmMeasureMDI::Init();
    sbShow->raise();
    tSettings settings(SettingsFileName(), SettingsSection(), false);
    if (LoadWindowSettings(settings)) {
        QStringList notes;
        // The value axis in whole units of the quantity, its start one an axis limit may be, a span of
        // one at least (by default the window's own, as without the file); averaging on (1) or off (0).
        const double span = FMaxY - FMinY;
        constexpr int most = static_cast<int>(TfmLimits::kLargestLimit);
        FMinY = AxisSetting(settings, QStringLiteral("MinY"), -most, most, FMinY, notes);
        // The span was taken before FMinY changed, and is added to the new start. With a window of
        // 0 .. 100 and a file giving only MinY 20, the axis becomes 20 .. 120. As the span is at
        // least 1, the top stays above the start.
        FMaxY = FMinY + AxisSetting(settings, QStringLiteral("DeltaY"), 1, 2 * most, span, notes);
        chAVG->setChecked(tBoundedInt{0, 1, 1}.Read(settings, QStringLiteral("IsAverage"), &notes) != 0);
        edAVG->setText(QString::number(kAverage.Read(settings, QStringLiteral("Average"), &notes)));
        tTypedNumber::Accept(edAVG);
        // The two fields already hold these numbers; the call goes through the override so that an
        // attached body shows them as well.
        SetYLimits(FMinY, FMaxY);
        // Notes on all the keys are gathered first and shown together, after the values are in
        // place.
        ShowValueNotes(notes);
    }
    LogLine(QStringLiteral("TfmDatMeasureMDI::Init Stop"));
}

void TfmDatMeasureMDI::SaveSettings() {
    tSettings settings(SettingsFileName(), SettingsSection(), false);
    // The casts cut towards zero, the file holding whole units: -2.5 .. 7.4 is stored as MinY -2
    // and DeltaY 9.
    settings.SetSettingByName(QStringLiteral("MinY"), QString::number(static_cast<int>(FMinY)));
    settings.SetSettingByName(QStringLiteral("DeltaY"), QString::number(static_cast<int>(FMaxY - FMinY)));
    settings.SetSettingByName(QStringLiteral("IsAverage"), BoolToText(chAVG->isChecked()));
    settings.SetSettingByName(QStringLiteral("Average"), edAVG->text());
    // Save is called only with this command line switch; the base's part below runs either way.
    if (FindCmdLineSwitch(QStringLiteral("SAVE_SENSOR_SETTINGS"))) settings.Save();
    TfmMeasureMDI::SaveSettings();
}

tTypedNumber TfmDatMeasureMDI::AverageField() {
    // The range comes from kAverage, so typing, the readiness check and the values read from files
    // share the same limits, 1 .. 10000.
    return {QStringLiteral("Усреднение"), double(kAverage.Min), double(kAverage.Max), 0};
}

int TfmDatMeasureMDI::AverageCount() const {
    const std::optional<double> n = AverageField().Read(edAVG->text());
    // 0 can stand for a bad text because kAverage starts at 1: "abc", "0" and "10001" all give 0.
    return n ? static_cast<int>(*n) : 0;
}

int TfmDatMeasureMDI::StrictAverageCount() const {
    bool ok = false;
    // Only the form is checked here, not the range, which IsReadyToStart covers through
    // AverageCount. A number too large for an int also leaves ok false and raises.
    const int n = edAVG->text().toInt(&ok, 10);
    if (!ok) throw EConvertError(QStringLiteral("'") + edAVG->text() + LoadStr(6242));
    return n;
}

bool TfmDatMeasureMDI::IsReadyToStart() {
    return TfmMeasureMDI::IsReadyToStart() && AverageCount() > 0;
}

void TfmDatMeasureMDI::OnMeasureStart() {
    // Strict: a count that is no integer ends the start here (the readiness check refuses it first).
    const int count = StrictAverageCount();
    // The count has been read by now: had it raised, neither the base's start nor the resets below
    // would have run.
    TfmMeasureMDI::OnMeasureStart();
    FAverageSum = 0;
    // Counts down from the full count: 10 readings per point start as 10 left and a sum of 0.
    FAverageLeft = count;
    FChannel = 0;
}

void TfmDatMeasureMDI::ClearReadouts() {
    TfmMeasureMDI::ClearReadouts();
    stbData->ShowMessage(QString());
    // Must follow ShowMessage, since the value window copies the text the status line holds at
    // that moment.
    RefreshDataWindow();
}

void TfmDatMeasureMDI::InitExperiment(const tMySensor& sensor) {
    LogLine(QStringLiteral("TfmDatMeasureMDI::InitExperiment Start"));
    QStringList notes;
    edAVG->setText(QString::number(kAverage.Read(sensor.Params, QStringLiteral("Average"), sensor.FileName,
                                                 sensor.Section + QStringLiteral("_Params"), &notes)));
    tTypedNumber::Accept(edAVG);
    ShowValueNotes(notes);
    TfmMeasureMDI::InitExperiment(sensor);
    // After the base's part, so an end the sensor leaves out keeps what the window holds by then.
    SetYLimitsOf(sensor);
    LogLine(QStringLiteral("TfmDatMeasureMDI::InitExperiment Stop"));
}

void TfmDatMeasureMDI::WriteDescriptor(TIniFile* ini, QString section) {
    TfmMeasureMDI::WriteDescriptor(ini, section);
    // The base gets the call even with a null ini; only the writes below need one.
    if (!ini) return;
    ini->WriteString(section, QStringLiteral("FormatY"), FFormatY);
    // The limits are rounded to the display format: with "0.0", 1.26 is written as 1.3.
    ini->WriteString(section, QStringLiteral("Min"), FormatFloat(FFormatY, FMinY));
    ini->WriteString(section, QStringLiteral("Max"), FormatFloat(FFormatY, FMaxY));
    // The same "_Params" section that InitExperiment takes the count from.
    ini->WriteString(section + QStringLiteral("_Params"), QStringLiteral("Average"), edAVG->text());
}

// ---- the single-quantity body's operations ----

void TfmDatMeasureMDI::SetXLimits(double min, double max) {
    TfmMeasureMDI::SetXLimits(min, max);
    if (body_) body_->ShowXLimits();
}

void TfmDatMeasureMDI::SetYLimits(double min, double max) {
    // The qualified name avoids calling this override again. The range is set first, because
    // ShowYLimits takes no arguments and has to find the new limits in place.
    tYAxisRange::SetYLimits(min, max);
    if (body_) body_->ShowYLimits();
}

void TfmDatMeasureMDI::SyncStaticMarker(Tsp_LineMarker* source) {
    // Without a body, or with one that does not follow markers, the call does nothing.
    if (body_ && body_->followsMarkers_) body_->Markers.SyncStatic(source);
}

void TfmDatMeasureMDI::SyncLineMarker(Tsp_LineMarker* source) {
    if (body_ && body_->followsMarkers_) body_->Markers.SyncLine(source);
}

void TfmDatMeasureMDI::AddToProcess() {
    if (body_ && body_->addsAndExports_) body_->AddMarkedPoint();
}

void TfmDatMeasureMDI::ExportToList(QStringList* lines) {
    if (body_ && body_->addsAndExports_) body_->ExportMarked(lines);
}

void TfmDatMeasureMDI::resizeEvent(QResizeEvent* event) {
    TfmMeasureMDI::resizeEvent(event);
    // Resize events can arrive while no body is attached, hence the check.
    if (body_) body_->FormResize();
}
