/*
 * Runs a one-channel sweep oscilloscope over a link of commands and replies. Replies reach the
 * handlers that the constructor registers by request text; these store limits and constants, set
 * the controls of the FParams dialog or fill cbScope. The dialog's controls also serve as state:
 * cbSample gives the sweep length and, together with FFreq, the time axis. During measuring
 * AddValues gathers values in FSamples and moves a full sweep into Line0, from which markers,
 * table and export read. Methods that send several commands watch the window through a QPointer,
 * as it may be gone after a command.
 */
#include "TfmY747.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "TValueListEditor.h"
#include "TfmCorrector.h"
#include "TfmY747_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tPlotStyle.h"
#include "tTypedCommandText.h"

TfmY747::TfmY747(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmY747"));
    setWindowTitle(QStringLiteral("Датчик напряжения"));
    CreateComponents();
    // Created before the handlers are registered, since several of them write to its controls
    // without a null check.
    FParams = new TfmY747_Params(this);
    using W = TfmY747;
    // The key has to match the request as it is sent. Init asks for ADC_REF and ADC_DROP without
    // "=?", so these two are registered that way.
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &W::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &W::OnGetMaxValue);
    AddRequestHandler(QStringLiteral("ADC_REF"), &W::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &W::OnGetAdcDrop);
    AddRequestHandler(QStringLiteral("MODE=?"), &W::OnGetMode);
    AddRequestHandler(QStringLiteral("THRESHOLD=?"), &W::OnGetThreshold);
    AddRequestHandler(QStringLiteral("DIRECTION=?"), &W::OnGetDirection);
    AddRequestHandler(QStringLiteral("SAMPLE=?"), &W::OnGetSample);
    AddRequestHandler(QStringLiteral("HISTORY=?"), &W::OnGetHistory);
    AddRequestHandler(QStringLiteral("SCOPE=?"), &W::OnGetScope);
    AddRequestHandler(QStringLiteral("FREQ=?"), &W::OnGetFreq);
    for (const QString& key : CorrectorKeys()) AddRequestHandler(key + QStringLiteral("=?"), &W::OnGetParam);
    // MINMAX is sent with a range number behind it, "MINMAX 0" to "MINMAX 7", so it is registered
    // by its command word and not by the full request.
    AddCommandHandler(QStringLiteral("MINMAX"), &W::OnGetMinMax);
}

TfmY747::~TfmY747() {
    FSamples.clear();
}

// Builds 17 keys on first use: ZERO, LIMIT_0 to LIMIT_7 and ADC_0 to ADC_7. The constructor
// registers a reply handler for each, and the service dialog makes its rows from the same list, so
// a key added here gets both.
const QStringList& TfmY747::CorrectorKeys() {
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("ZERO")};
        for (int i = 0; i < 8; ++i) k << QStringLiteral("LIMIT_%1").arg(i);
        for (int i = 0; i < 8; ++i) k << QStringLiteral("ADC_%1").arg(i);
        return k;
    }();
    return keys;
}

void TfmY747::CreateComponents() {
    // 10 divisions of the time base and of the sensitivity.
    Screen.CreatePlot(tSweepScreen::plRoundLabels | tSweepScreen::plEqualDivisions);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("U, В"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
    ZeroLine = Screen.CreateMarker("ZeroLine", Qt::gray, true, true);
    ZeroLine->SetPosition(0);
    ZeroLine->SetVisible(true);
    Line0 = tPlotStyle::CreateLine(this, Plot0, QStringLiteral("Line0"), Qt::red);
    Screen.CreateSweepMarkers();

    Screen.CreateReadout();
    Screen.CreateMarkerToggle();
    // It only shows the sensor's ranges and the current one: greyed always, not only while measuring.
    cbScope = new QComboBox(cbMDI);
    cbScope->setObjectName(QStringLiteral("cbScope"));
    cbScope->setEnabled(false);
    Screen.AddToControlRow(cbScope);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so OnGetScope
    // can select the current range without sending SCOPE back to the sensor.
    connect(cbScope, &QComboBox::activated, this, [this] { cbScopeChange(); });
    Screen.CreateAddButton();

    acSetParams = AddToolAction("acSetParams", QStringLiteral("&Параметры"),
                                QStringLiteral("Установить параметры датчика"), "tbSetParams",
                                [this] { acSetParamsExecute(); });
    // The service list of this sensor replaces the common one under the same keys.
    acCorrector->setShortcut(QKeySequence());
    acSetCorrector = alTools->Add(QStringLiteral("acSetCorrector"), QStringLiteral("Параметры..."));
    acSetCorrector->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    // With this context the shortcut works only while the focus is in this window or its children.
    // That requires the action to be added to the window itself, which the next line does.
    acSetCorrector->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acSetCorrector);
    alTools->SetExecute(acSetCorrector, [this](QAction*) { acSetCorrectorExecute(); });
    // A period chosen in the common dialog also moves the time axis.
    alTools->SetExecute(acToolsFreq, [this](QAction*) {
        acToolsFreqExecute();
        UpdateTimeAxis();
    });

    // These four are switched on and hidden, so the user cannot switch them off from this window.
    for (QAction* a : {acFixMinY, acFixMaxY, acFixMinX, acFixMaxX}) {
        a->setChecked(true);
        a->setVisible(false);
    }
    edAVG->setFixedWidth(0);
    chAVG->setFixedWidth(0);
}

void TfmY747::ReleaseResources() {
    delete FCorrectorDialog.data();
    FCorrectorDialog = nullptr;
    delete FParams.data();
    FParams = nullptr;
    TfmDatMeasureMDI::ReleaseResources();
}

// ---- replies ----

void TfmY747::StoreLimit(double& field, const QString& reply, bool& handled) {
    field = StrToFloatAnySep(reply.trimmed());
    // The field is a reference to FMinY or FMaxY, so the pair passed here already holds the new
    // limit next to the last known other one.
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmY747::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    StoreLimit(FMinY, reply, handled);
}

void TfmY747::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    StoreLimit(FMaxY, reply, handled);
}

// The number is parsed into a local first, so an unreadable reply raises the error and leaves the
// old constant in place.
void TfmY747::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    double v = 0;
    if (!TryStrToFloatAnySep(reply.trimmed(), &v)) throw ReplyError("TfmY747::OnGetAdcRef", request, reply);
    FAdcRef = v;
    handled = true;
}

void TfmY747::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    double v = 0;
    if (!TryStrToFloatAnySep(reply.trimmed(), &v)) throw ReplyError("TfmY747::OnGetAdcDrop", request, reply);
    FAdcDrop = v;
    handled = true;
}

void TfmY747::OnGetMode(const QString& request, const QString& reply, bool& handled) {
    if (reply.isEmpty()) throw ReplyError("TfmY747::OnGetMode", request, reply);
    // The position of the letter is the list index: "W" gives 1. The table of MODE commands in
    // acSetParamsExecute has to keep the same order.
    const int index = QStringLiteral("NWOA").indexOf(reply.at(0));
    // "A" is a mode the list has no item for: it then shows no selection.
    FParams->cbMode->setCurrentIndex(index >= 0 && index < FParams->cbMode->count() ? index : -1);
    handled = true;
}

void TfmY747::OnGetThreshold(const QString&, const QString& reply, bool& handled) {
    FParams->edLevel->setText(reply.trimmed());
    handled = true;
}

void TfmY747::OnGetDirection(const QString& request, const QString& reply, bool& handled) {
    if (reply.isEmpty()) throw ReplyError("TfmY747::OnGetDirection", request, reply);
    FParams->cbDirection->setCurrentIndex(tSweepScreen::DirectionIndex(reply));
    handled = true;
}

// Selects the item whose text equals the trimmed reply. SweepValues and UpdateTimeAxis read the
// length from this list, so the reply also decides how many values make up a sweep.
void TfmY747::OnGetSample(const QString&, const QString& reply, bool&) {
    QComboBox* box = FParams->cbSample;
    const QString text = reply.trimmed();
    // An answer that names no length keeps the last one, so the sweeps keep a length.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            break;
        }
    UpdateTimeAxis();
}

void TfmY747::OnGetHistory(const QString&, const QString& reply, bool& handled) {
    FParams->edHistory->setText(reply.trimmed());
    handled = true;
}

// Brings two lists in line with the sensor's current range: cbScope, whose items start with the
// range number, and the sensitivity list of the settings dialog.
void TfmY747::OnGetScope(const QString&, const QString& reply, bool& handled) {
    for (int i = cbScope->count() - 1; i >= 0; --i)
        if (cbScope->itemText(i).startsWith(reply)) {
            cbScope->setCurrentIndex(i);
            break;
        }
    const QString trimmed = reply.trimmed();
    if (!trimmed.isEmpty()) {
        // The sensitivity list has items for ranges 0, 1, 4 and 7, in this order: a reply of "4"
        // selects index 2. Another range leaves the sensitivity as it was. The SCOPE table in
        // acSetParamsExecute relies on the same order.
        const int index = QStringLiteral("0147").indexOf(trimmed.at(0));
        if (index >= 0) FParams->cbVoltPerDiv->setCurrentIndex(index);
    }
    handled = true;
}

void TfmY747::OnGetFreq(const QString& request, const QString& reply, bool& handled) {
    TfmDatMeasureMDI::OnGetFreq(request, reply, handled);
    // Only a whole text reply names the time base.
    if (reply.size() != 39) return;
    const int period = StrToIntDef(reply.trimmed(), 0);
    // Periods in the order of the dialog's time base list: 200 selects index 3. An unlisted
    // period, or a reply that is no number and so becomes 0, keeps the selection.
    static const int periods[] = {20, 50, 100, 200, 500, 1000, 2000, 5000};
    for (int i = 0; i < 8; ++i)
        if (periods[i] == period) FParams->cbFreq->setCurrentIndex(i);
    UpdateTimeAxis();
    handled = true;
}

// Cutting the last two characters, "=?", turns the request back into its row key: "LIMIT_3=?"
// fills row LIMIT_3. Without an open service dialog the reply is left unhandled.
void TfmY747::OnGetParam(const QString& request, const QString& reply, bool& handled) {
    if (!FCorrectorDialog) return;
    FCorrectorDialog->vleData->SetValue(request.left(request.size() - 2), reply.trimmed());
    handled = true;
}

// Adds one input range to cbScope. "None." counts as a valid answer that adds no item, while a
// reply without a comma is left unhandled.
void TfmY747::OnGetMinMax(const QString& request, const QString& reply, bool& handled) {
    const QString text = reply.trimmed();
    if (text == QStringLiteral("None.")) {
        handled = true;
        return;
    }
    if (!reply.contains(u',')) return;
    // Request "MINMAX 4" with reply "-5,5" makes the item "4: [-5,5]". One character is enough for
    // the number, as ranges 0 to 7 are asked for. OnGetScope and cbScopeChange rely on the number
    // standing in front of the colon.
    const int blank = request.indexOf(u' ');
    cbScope->addItem(request.mid(blank + 1, 1) + QStringLiteral(": [") + text + u']');
    handled = true;
}

// ---- commands ----

int TfmY747::SweepValues() const {
    // A length of 100 gives 101 values. A text that is no whole number counts as 0 and gives 1.
    return FParams->cbSample->currentText().toInt() + 1;
}

void TfmY747::UpdateTimeAxis() {
    FMinX = 0;
    // FFreq is the sample period in µs, and 0.001 turns the result into ms: 100 samples at 200 µs
    // give an axis up to 20 ms.
    FMaxX = FParams->cbSample->currentText().toInt() * FFreq * 0.001;
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

// The list is cleared first because OnGetMinMax only appends. SCOPE=? goes last, so that the item
// for the current range is there to be selected.
void TfmY747::RequestScopeRanges() {
    QPointer<TfmY747> self(this);
    cbScope->clear();
    for (int i = 0; i < 8 && self; ++i) SendCommand(QStringLiteral("MINMAX %1").arg(i), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("SCOPE=?"), CMD_REPLY_BYTE);
}

// After the base's start-up it reads the ADC constants, sets a sweep length of 100, lists the
// ranges and reads the trigger settings back into the dialog. If the window is gone or the first
// group of commands fails, the rest is skipped.
void TfmY747::Init() {
    QPointer<TfmY747> self(this);
    TfmDatMeasureMDI::Init();
    if (!self ||
        !SendInOrder(
            {{"ADC_REF", CMD_REPLY_TEXT}, {"ADC_DROP", CMD_REPLY_TEXT}, {"SAMPLE=100", CMD_REPLY_NONE}}))
        return;
    RequestScopeRanges();
    if (self)
        SendInOrder({{"MODE=?", CMD_REPLY_BYTE},
                     {"THRESHOLD=?", CMD_REPLY_TEXT},
                     {"DIRECTION=?", CMD_REPLY_BYTE},
                     {"SAMPLE=?", CMD_REPLY_TEXT}});
}

void TfmY747::acSetParamsExecute() {
    QPointer<TfmY747> self(this);
    auto send = [&](const QString& command, int length) {
        if (self) SendCommand(command, length);
        return bool(self);
    };
    // The sensor's current settings are read first, and the reply handlers put them into the
    // dialog's controls, so it opens with what the sensor reports.
    send(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
    send(QStringLiteral("THRESHOLD=?"), CMD_REPLY_TEXT);
    send(QStringLiteral("DIRECTION=?"), CMD_REPLY_BYTE);
    send(QStringLiteral("SAMPLE=?"), CMD_REPLY_TEXT);
    send(QStringLiteral("HISTORY=?"), CMD_REPLY_TEXT);
    send(QStringLiteral("SCOPE=?"), CMD_REPLY_BYTE);
    if (!send(QStringLiteral("FREQ=?"), CMD_REPLY_TEXT) || !FParams) return;
    if (FParams->exec() != QDialog::Accepted || !self) return;
    TfmY747_Params& p = *FParams;
    static const char* const ranges[] = {"SCOPE=0", "SCOPE=1", "SCOPE=4", "SCOPE=7"};
    const int range = p.cbVoltPerDiv->currentIndex();
    if (range >= 0 && range < 4) send(QString::fromLatin1(ranges[range]), CMD_REPLY_NONE);
    // The limits are asked for again after the range command, since StoreLimit puts them on the
    // value axis.
    send(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    send(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    static const char* const modes[] = {"MODE=N", "MODE=W", "MODE=O"};
    const int mode = p.cbMode->currentIndex();
    // With no mode selected the index is -1 and no command goes out. After a mode has been sent,
    // the list of ranges is read anew.
    if (mode >= 0 && mode < 3 && send(QString::fromLatin1(modes[mode]), CMD_REPLY_NONE)) RequestScopeRanges();
    send(p.cbDirection->currentIndex() == 1 ? QStringLiteral("DIRECTION=D") : QStringLiteral("DIRECTION=U"),
         CMD_REPLY_NONE);
    send(QStringLiteral("SAMPLE=") + p.cbSample->currentText(), CMD_REPLY_NONE);
    send(QStringLiteral("SAMPLE=100"), CMD_REPLY_NONE);
    if (!send(QStringLiteral("SAMPLE=?"), CMD_REPLY_TEXT)) return;
    // 100 samples across 10 divisions: the period in µs is 100 × the milliseconds per division.
    FFreq = static_cast<int>(std::trunc(StrToFloatAnySep(p.cbFreq->currentText()) * 100 + 1e-9));
    if (!send(QStringLiteral("FREQ=%1").arg(FFreq), CMD_REPLY_NONE)) return;
    UpdateTimeAxis();
    // The parsed level serves only as a test. The text goes out as typed, and one that is no
    // number leaves the sensor's threshold unchanged.
    double level = 0;
    if (TryStrToFloatAnySep(p.edLevel->text(), &level))
        send(QStringLiteral("THRESHOLD=") + p.edLevel->text(), CMD_REPLY_NONE);
    send(QStringLiteral("HISTORY=") + p.edHistory->text(), CMD_REPLY_NONE);
}

void TfmY747::cbScopeChange() {
    QPointer<TfmY747> self(this);
    // The part before the colon is the range number, so "4: [-5,5]" sends SCOPE=4. The new range
    // has other limits, which are asked for right after.
    if (cbScope->currentIndex() >= 0)
        SendCommand(QStringLiteral("SCOPE=") + cbScope->currentText().section(u':', 0, 0), CMD_REPLY_NONE);
    if (self) SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void TfmY747::acSetCorrectorExecute() {
    QPointer<TfmY747> self(this);
    std::unique_ptr<TfmCorrector> dialog(new TfmCorrector(this));
    // Set before the queries go out, because OnGetParam finds the list through this pointer.
    FCorrectorDialog = dialog.get();
    TValueListEditor* list = dialog->vleData;
    list->setRowCount(0);
    // The "?" placeholder doubles as the query: key, "=" and value give "ZERO=?". The reply then
    // replaces it in the same row.
    for (const QString& key : CorrectorKeys()) list->SetValue(key, QStringLiteral("?"));
    for (int r = 0; r < list->rowCount() && self; ++r)
        SendCommand(list->Key(r) + u'=' + list->Value(list->Key(r)), CMD_REPLY_TEXT);
    if (!self) return;
    if (dialog->exec() == QDialog::Accepted && self) {
        // A value with a control character is refused, and then nothing is sent, so the sensor never
        // takes part of the list.
        QStringList rows;
        bool accepted = true;
        for (int r = 0; r < list->rowCount() && accepted; ++r) {
            // A cell without an item counts as an empty text.
            const QString value = list->item(r, 1) ? list->item(r, 1)->text() : QString();
            accepted = tTypedCommandText::Accept(value);
            rows << list->Key(r) + u'=' + value;
        }
        if (accepted)
            for (const QString& row : rows)
                if (self) SendCommand(row, CMD_REPLY_NONE);
    }
    if (self) FCorrectorDialog = nullptr;
}

// ---- measuring ----

void TfmY747::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    Screen.Start();
    UpdateTimeAxis();
    // Each start puts the value axis back to the limits held in FMinY and FMaxY.
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
}

void TfmY747::OnMeasureStop() {
    Screen.MarkTrigger(0);
    // An unfinished sweep is dropped here; otherwise its values would become the beginning of the
    // next measurement's first sweep.
    FSamples.clear();
    Screen.ShowAddButton();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmY747::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    Screen.ShowXLimits();
}

void TfmY747::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    Screen.ShowYLimits();
}

void TfmY747::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    Screen.PlaceAddButton();
}

// Collects channel 0's values until a sweep is full, then replaces the drawn one. Blocks need not
// match sweeps: with 101 values per sweep, 60 waiting and 60 arriving, 101 are drawn and 19 stay
// in FSamples for the next call. Until a sweep is full the previous one stays on the screen.
void TfmY747::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    FSamples.insert(FSamples.end(), values->begin(), values->end());
    const int n = SweepValues();
    if (n > 0 && FSamples.size() >= static_cast<size_t>(n)) {
        // The line is locked while it is emptied and refilled, and unlocked once the new sweep is
        // complete.
        Line0->SetLockInvalidate(true);
        Line0->Clear();
        // Times are in ms from the sweep's start. At 200 µs the value with index 100 lands on 20
        // ms, the end of the axis set by UpdateTimeAxis.
        for (int k = 0; k < n; ++k) Line0->AddXY(k * FFreq * 0.001, FSamples[static_cast<size_t>(k)]);
        Line0->SetLockInvalidate(false);
        FSamples.erase(FSamples.begin(), FSamples.begin() + n);
    }
    // Before the first full sweep there is no last sample, and Count() - 1 below would be -1.
    if (Line0->Count() == 0) return;
    // The marker's tag is set to the index of the newest sample before FAutoAdd gets the marker.
    // This part also runs for a block that completes no sweep, using the sweep already drawn.
    LineMarker0->SetTag(Line0->Count() - 1);
    FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
    AdjustYAxis(Line0, Line0->Y(Line0->Count() - 1));
}

// ---- markers, adding, export ----

void TfmY747::ExportToList(QStringList* lines) {
    // The value column takes its heading from the axis caption. Columns are separated by tabs, and
    // an empty line exports the heading alone.
    lines->append(QStringLiteral("t, мс\t") + GetYAxis(Line0)->Caption());
    for (int i = 0; i < Line0->Count(); ++i)
        lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
}
