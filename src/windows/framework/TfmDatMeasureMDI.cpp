#include "TfmDatMeasureMDI.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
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
#include "TfmData.h"
#include "TfmLimits.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tLineRepaintLock.h"

TfmDatMeasureMDI::TfmDatMeasureMDI(QWidget* owner) : TfmMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmDatMeasureMDI"));
    CreateComponents();
    chAVG->hide();
}

TfmDatMeasureMDI::~TfmDatMeasureMDI() {
    delete FDataWindow;
    FDataWindow = nullptr;
}

void TfmDatMeasureMDI::CreateComponents() {
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    tbYAxis = new QToolBar(cbMDI);
    tbYAxis->setObjectName(QStringLiteral("tbYAxis"));
    firstRow->insertWidget(2, tbYAxis);

    alYAxis = new TActionList(this);
    alYAxis->setObjectName(QStringLiteral("alYAxis"));
    auto add = [this](TActionList* list, const char* name, const QString& caption, const QString& hint,
                      const QKeySequence& key) {
        QAction* a = list->Add(QString::fromLatin1(name), caption, key);
        if (!hint.isEmpty()) a->setToolTip(hint);
        a->setStatusTip(hint);
        addAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    acFixMinY = add(alYAxis, "acFixMinY", QStringLiteral("Автоминимум по Y"),
                    QStringLiteral("Фиксирует на экране минимум  графика вдоль оси Y"), QKeySequence());
    acChangeYLimits =
        add(alYAxis, "acChangeYLimits", QStringLiteral("Ось Y"),
            QStringLiteral("Устанавливает пределы вдоль оси Y"), QKeySequence(Qt::ALT | Qt::Key_Y));
    acFixMaxY = add(alYAxis, "acFixMaxY", QStringLiteral("Автомаксимум по Y"),
                    QStringLiteral("Фиксирует на экране максимум графика вдоль оси Y"), QKeySequence());
    for (QAction* a : {acFixMinY, acChangeYLimits, acFixMaxY})
        a->setProperty("Category", QStringLiteral("YAxis"));
    acFixMinY->setCheckable(true);
    acFixMaxY->setCheckable(true);
    alYAxis->SetExecute(acFixMinY, [this](QAction* a) { acFixMinYExecute(a); });
    alYAxis->SetExecute(acFixMaxY, [this](QAction* a) { acFixMaxYExecute(a); });
    alYAxis->SetExecute(acChangeYLimits, [this](QAction*) { acChangeYLimitsExecute(); });
    // Inert: the model windows that offer device parameters add their own action.
    SetCorrector = alTools->Add(QStringLiteral("SetCorrector"), QStringLiteral("Параметры..."));
    SetCorrector->setProperty("Category", QStringLiteral("Corrector"));

    auto button = [](QToolBar* toolBar, QAction* a, const char* name) {
        toolBar->addAction(a);
        if (QWidget* w = toolBar->widgetForAction(a)) w->setObjectName(QString::fromLatin1(name));
    };
    button(tbYAxis, acFixMinY, "tbFixMinY");
    button(tbYAxis, acChangeYLimits, "tbChangeYLimits");
    button(tbYAxis, acFixMaxY, "tbFixMaxY");

    edAVG = new QLineEdit(QStringLiteral("1"), cbMDI);
    edAVG->setObjectName(QStringLiteral("edAVG"));
    edAVG->setFixedWidth(40);
    chAVG = new QCheckBox(QStringLiteral("Усреднение"), cbMDI);
    chAVG->setObjectName(QStringLiteral("chAVG"));
    chAVG->setChecked(true);
    firstRow->insertWidget(3, chAVG);
    firstRow->insertWidget(4, edAVG);

    pnStatusBar = new QWidget(this);
    pnStatusBar->setObjectName(QStringLiteral("pnStatusBar"));
    auto* status = new QHBoxLayout(pnStatusBar);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(0);
    sbShow = new QToolButton(pnStatusBar);
    sbShow->setObjectName(QStringLiteral("sbShow"));
    sbShow->setText(QStringLiteral("..."));
    stbData = new QStatusBar(pnStatusBar);
    stbData->setObjectName(QStringLiteral("stbData"));
    stbData->setSizeGripEnabled(false);
    status->addWidget(sbShow);
    status->addWidget(stbData, 1);
    layout()->addWidget(pnStatusBar);
    connect(sbShow, &QToolButton::clicked, this, [this] { sbShowClick(); });
}

// ---- stream ----

void TfmDatMeasureMDI::ParseData(const std::vector<unsigned char>& bytes) {
    for (auto& v : values_) v.clear();
    if (FChannel < 0 || FChannel >= tStreamDecoder::kDecimalChannels) FChannel = 0;
    tStreamDecoder::DecodeDecimal(bytes.data(), bytes.size(), FChannel, values_, StreamNotices(this));

    {
        // With many lines the repaints are left as they come.
        QList<Tsp_XYLine*> lines = findChildren<Tsp_XYLine*>();
        if (lines.size() > 4) lines.clear();
        const tLineRepaintLock lock(lines);
        for (int n = 0; n < tStreamDecoder::kDecimalChannels; ++n)
            if (!values_[n].empty()) AddValues(&values_[n], static_cast<unsigned char>(n), 0);
    }
    stbData->repaint();
    RefreshDataWindow();
}

// ---- Y axis ----

void TfmDatMeasureMDI::SetYLimits(double min, double max) {
    FMinY = min;
    FMaxY = max;
}

void TfmDatMeasureMDI::SetYLimitsOf(const tMySensor& sensor) {
    SetYLimits(std::isnan(sensor.Min) ? FMinY : sensor.Min, std::isnan(sensor.Max) ? FMaxY : sensor.Max);
}

void TfmDatMeasureMDI::AdjustYAxis(Tsp_XYDataSeries* series, double y) {
    Tsp_Axis* a = GetYAxis(series);
    if (!a) return;
    const double q = (FMaxY - FMinY) * 0.25;
    if (y > a->Max()) {
        if (FAutoMaxY) {
            if (!a->AutoMax()) a->SetAutoMax(true);
        } else if (y - a->Max() >= q) {
            if (FAutoMinY)
                a->SetMax(y + q);
            else
                a->SetMinMax(y - 2 * q, y + 2 * q);
        } else {
            if (FAutoMinY)
                a->SetMax(a->Max() + q);
            else
                a->SetMinMax(a->Min() + q, a->Max() + q);
        }
    }
    // Below the axis one call moves it by a quarter of the span, however far the value lies.
    if (y < a->Min()) {
        if (FAutoMinY) {
            if (!a->AutoMin()) a->SetAutoMin(true);
        } else if (FAutoMaxY) {
            a->SetMin(a->Min() - q);
        } else {
            a->SetMinMax(a->Min() - q, a->Max() - q);
        }
    }
}

void TfmDatMeasureMDI::acFixMinYExecute(QObject* sender) {
    if (auto* a = qobject_cast<QAction*>(sender)) FAutoMinY = a->isChecked();
}

void TfmDatMeasureMDI::acFixMaxYExecute(QObject* sender) {
    if (auto* a = qobject_cast<QAction*>(sender)) FAutoMaxY = a->isChecked();
}

void TfmDatMeasureMDI::acChangeYLimitsExecute() {
    TfmLimits dialog(this);
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" Y"));
    dialog.lbeLow->setText(FormatFloat(FFormatY, FMinY));
    dialog.lbeHigh->setText(FormatFloat(FFormatY, FMaxY));
    if (dialog.exec() != QDialog::Accepted) return;
    SetYLimits(StrToFloatAnySep(dialog.lbeLow->text()), StrToFloatAnySep(dialog.lbeHigh->text()));
}

// ---- value window ----

void TfmDatMeasureMDI::sbShowClick() {
    if (!FDataWindow) {
        FDataWindow = new TfmData(this);
        FDataWindow->setWindowTitle(windowTitle());
    }
    if (FDataWindow->isVisible()) {
        FDataWindow->hide();
    } else {
        FDataWindow->show();
        RefreshDataWindow();
    }
}

void TfmDatMeasureMDI::RefreshDataWindow() {
    if (!FDataWindow || !FDataWindow->isVisible()) return;
    QString text = stbData->currentMessage();
    text.replace(u'\t', QStringLiteral("\r\n"));
    FDataWindow->lbData->setText(text);
}

QString TfmDatMeasureMDI::BoolToText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// ---- start-up, settings, measuring ----

void TfmDatMeasureMDI::Init() {
    LogLine(QStringLiteral("TfmDatMeasureMDI::Init Start"));
    TfmMeasureMDI::Init();
    sbShow->raise();
    const QString file = SettingsFileName();
    if (QFile::exists(file)) {
        tSettings settings(file, SettingsSection(), false);
        settings.Load();
        const int span = static_cast<int>(FMaxY - FMinY);
        FMinY = StrToIntDef(settings.GetSettingByName(QStringLiteral("MinY")), static_cast<int>(FMinY));
        FMaxY = FMinY + StrToIntDef(settings.GetSettingByName(QStringLiteral("DeltaY")), span);
        chAVG->setChecked(StrToIntDef(settings.GetSettingByName(QStringLiteral("IsAverage")), 1) != 0);
        QStringList notes;
        edAVG->setText(QString::number(kAverage.Read(settings, QStringLiteral("Average"), &notes)));
        SetYLimits(FMinY, FMaxY);
        ShowValueNotes(notes);
    }
    LogLine(QStringLiteral("TfmDatMeasureMDI::Init Stop"));
}

void TfmDatMeasureMDI::SaveSettings() {
    tSettings settings(SettingsFileName(), SettingsSection(), false);
    settings.SetSettingByName(QStringLiteral("MinY"), QString::number(static_cast<int>(FMinY)));
    settings.SetSettingByName(QStringLiteral("DeltaY"), QString::number(static_cast<int>(FMaxY - FMinY)));
    settings.SetSettingByName(QStringLiteral("IsAverage"), BoolToText(chAVG->isChecked()));
    settings.SetSettingByName(QStringLiteral("Average"), edAVG->text());
    if (FindCmdLineSwitch(QStringLiteral("SAVE_SENSOR_SETTINGS"))) settings.Save();
    TfmMeasureMDI::SaveSettings();
}

int TfmDatMeasureMDI::AverageCount() const {
    bool ok = false;
    const int n = edAVG->text().toInt(&ok, 10);
    return ok && n >= 1 ? n : 0;
}

int TfmDatMeasureMDI::StrictAverageCount() const {
    bool ok = false;
    const int n = edAVG->text().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'") + edAVG->text() +
                            QStringLiteral("' is not a valid integer value"));
    return n;
}

bool TfmDatMeasureMDI::IsReadyToStart() {
    return TfmMeasureMDI::IsReadyToStart() && AverageCount() > 0;
}

void TfmDatMeasureMDI::OnMeasureStart() {
    // Strict: a count that is no integer ends the start here (the readiness check refuses it first).
    const int count = StrictAverageCount();
    TfmMeasureMDI::OnMeasureStart();
    edAVG->setEnabled(false);
    chAVG->setEnabled(false);
    FAverageSum = 0;
    FAverageLeft = count;
    FChannel = 0;
}

void TfmDatMeasureMDI::OnMeasureStop() {
    edAVG->setEnabled(true);
    chAVG->setEnabled(true);
    TfmMeasureMDI::OnMeasureStop();
}

void TfmDatMeasureMDI::InitExperiment(const tMySensor& sensor) {
    LogLine(QStringLiteral("TfmDatMeasureMDI::InitExperiment Start"));
    QStringList notes;
    edAVG->setText(QString::number(kAverage.Read(sensor.Params, QStringLiteral("Average"), sensor.FileName,
                                                 sensor.Section + QStringLiteral("_Params"), &notes)));
    ShowValueNotes(notes);
    TfmMeasureMDI::InitExperiment(sensor);
    SetYLimitsOf(sensor);
    LogLine(QStringLiteral("TfmDatMeasureMDI::InitExperiment Stop"));
}

void TfmDatMeasureMDI::WriteDescriptor(TIniFile* ini, QString section) {
    TfmMeasureMDI::WriteDescriptor(ini, section);
    if (!ini) return;
    ini->WriteString(section, QStringLiteral("FormatY"), FFormatY);
    ini->WriteString(section, QStringLiteral("Min"), FormatFloat(FFormatY, FMinY));
    ini->WriteString(section, QStringLiteral("Max"), FormatFloat(FFormatY, FMaxY));
    ini->WriteString(section + QStringLiteral("_Params"), QStringLiteral("Average"), edAVG->text());
}
