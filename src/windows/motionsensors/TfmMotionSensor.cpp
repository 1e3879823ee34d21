/*
 * Runs a measuring window that plots three coordinate channels and the magnitude computed from
 * them, with an optional filter and a signal gauge. AddValues sends channels 0-2 through
 * AddAxisValues and then lets AddMagnitude catch up; channel 15 drives the gauge. Replies about
 * mode and range update the lists and cause the limits to be asked again. The zero dialog exists
 * only while acToolsSetZeroExecute runs, and FSetZero tells the reply handlers whether there is a
 * dialog to fill.
 */
#include "TfmMotionSensor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringTable.h"
#include "TValueListEditor.h"
#include "TfmSetZero.h"
#include "Timer.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tPointAddedNotice.h"

namespace {

// The first three rows match channels 0-2, and the fourth is the line AddMagnitude computes, for
// which AddValues accepts no channel. The header and readout texts use the same indices.
std::vector<tMotionLine> LinesOf(const tMotionTexts& t) {
    const auto L = Tsp_Axis::akLeft;
    const auto S = Qt::SolidLine;
    // The status line and the marker readout label each line alike.
    return {{"Line0", "X - Координата", Qt::red, S, L, "miXCoord", "Х - Координате", t.Readout[0],
             t.Readout[0], t.Header[0]},
            {"Line1", "Y - Координата", Qt::blue, S, L, "miYCoord", "Y - Координате", t.Readout[1],
             t.Readout[1], t.Header[1]},
            {"Line2", "Z - Координата", Qt::magenta, S, L, "miZCoord", "Z - Координате", t.Readout[2],
             t.Readout[2], t.Header[2]},
            {"Line3", "Сумма", Qt::green, S, L, "miSum", "Сумме координат", t.Readout[3], t.Readout[3],
             t.Header[3]}};
}

// Covers the codes below 0x20 and 0x7F, the same set that SendZeroRow replaces in its message; the
// two have to stay alike.
bool HasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

}  // namespace

TfmMotionSensor::TfmMotionSensor(QWidget* owner, const tMotionTexts& texts)
    : TfmDatMeasureMDI(owner), MotionPlot(this, this, LinesOf(texts), "alMotion"), texts_(texts) {
    // Must precede the limit calls and the locking below, which use Line0 and the two lists.
    CreateComponents();
    for (tIirState& s : FIirState) s.Reset();
    using W = TfmMotionSensor;
    // "MIN_VALUE=?" and "MAX_VALUE=?" reach this window's handlers through the base registrations.
    AddRequestHandler(QStringLiteral("ADC_REF"), &W::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &W::OnGetAdcDrop);
    AddCommandHandler(QStringLiteral("MODE"), &W::OnSetMode);
    // Registered under the same condition as the query in Init and the visibility of cbRange.
    if (texts_.HasRange) AddCommandHandler(QStringLiteral("RANGE"), &W::OnSetRange);
    for (const char* key : {"CURRENT_X", "CURRENT_Y", "CURRENT_Z"})
        AddCommandHandler(QString::fromLatin1(key), &W::OnGetCurrent);
    for (const char* key : {"ZERO_X", "ZERO_Y", "ZERO_Z"})
        AddCommandHandler(QString::fromLatin1(key), &W::OnGetZero);
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
    LockWhileMeasuring({cbRange, cbMode});
}

TfmMotionSensor::~TfmMotionSensor() = default;

void TfmMotionSensor::CreateComponents() {
    Plot0->LeftAxis()->SetCaption(texts_.YCaption);
    Plot0->LeftAxis()->SetTicksCount(11);
    MotionPlot.NameParts({&Line0, &Line1, &Line2, &Line3}, {&miXCoord, &miYCoord, &miZCoord, &miSum});

    cbMode = new QComboBox(cbMDI);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->setToolTip(QStringLiteral("Выбор типа получаемых данных"));
    cbMode->addItems({texts_.FirstMode, LoadStr(5302)});
    cbMode->setCurrentIndex(0);
    connect(cbMode, &QComboBox::activated, this, [this] { cbModeChange(); });
    cbRange = new QComboBox(cbMDI);
    cbRange->setObjectName(QStringLiteral("cbRange"));
    cbRange->setToolTip(QStringLiteral("Выбор диапазона измерений"));
    cbRange->addItems({LoadStr(5364), LoadStr(5365), LoadStr(5366), LoadStr(5367)});
    cbRange->setCurrentIndex(-1);
    cbRange->setVisible(texts_.HasRange);
    connect(cbRange, &QComboBox::activated, this, [this] { cbRangeChange(); });
    chIIR = new QCheckBox(QStringLiteral("Фильтрация"), cbMDI);
    chIIR->setObjectName(QStringLiteral("chIIR"));
    // Without the filter offer the box is there but has no width to click on.
    if (!texts_.FilterOffered) chIIR->setFixedWidth(0);
    connect(chIIR, &QCheckBox::clicked, this, [this] { chIIRClick(); });

    alMotion = MotionPlot.alLines;
    alMotion->SetExecute(MotionPlot.acChooseCoords, [this](QAction*) { acChooseCoordsExecute(); });
    // Ctrl+Alt+Z is the main window's device parameters, which work over every window.
    acToolsSetZero = alMotion->Add(QStringLiteral("acToolsSetZero"), QStringLiteral("Установка нуля"),
                                   QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_Z));
    // The shortcut works only while the focus is in this window or its children, so several open
    // windows of this kind do not compete for it. That context is judged by the widget holding the
    // action, which is why the action is added to the window.
    acToolsSetZero->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acToolsSetZero);
    alMotion->SetExecute(acToolsSetZero, [this](QAction*) { acToolsSetZeroExecute(); });

    tBarControls::Place(this, cbMode);
    tBarControls::Place(this, cbRange);
    tBarControls::Place(this, chIIR);
    MotionPlot.PlaceChooser();

    cgSignal = new QProgressBar(this);
    cgSignal->setObjectName(QStringLiteral("cgSignal"));
    cgSignal->setOrientation(Qt::Vertical);
    cgSignal->setRange(0, 100);
    cgSignal->setTextVisible(false);
    cgSignal->setFixedWidth(40);
    cgSignal->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; }"));
    cgSignal->hide();
    // The gauge runs along the right edge of the plot.
    if (auto* column = qobject_cast<QBoxLayout*>(layout())) {
        // The position is noted before the plot is taken out, so the new row with plot and gauge
        // lands where the plot was. The stretch of 1 gives the row the spare height and the plot
        // the spare width, while the gauge keeps its 40 pixels.
        const int at = column->indexOf(Plot0);
        column->removeWidget(Plot0);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(Plot0, 1);
        row->addWidget(cgSignal);
        column->insertLayout(at, row, 1);
    }

    // Created stopped; it runs only while the zero dialog is open.
    tmZero = new TTimer(this, 200, false);
    tmZero->setObjectName(QStringLiteral("tmZero"));
    connect(tmZero, &TTimer::OnTimer, this, [this] { tmZeroTimer(); });

    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// ---- limits and device replies ----

void TfmMotionSensor::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    MotionPlot.ShowXLimits();
}

// The base class takes the limits first and the axis is then set from the FMinY and FMaxY fields,
// not from the parameters.
void TfmMotionSensor::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FMinY, FMaxY);
}

// Stores the new limit and passes it on with the current other one, so until the maximum arrives
// the axis combines a new minimum with the previous maximum.
void TfmMotionSensor::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    FMinY = StrToFloat(FixDecimalSeparator(TrimReply(reply)));
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmMotionSensor::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = StrToFloat(FixDecimalSeparator(TrimReply(reply)));
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

// The name handed to StoreNumber is put together from the window's own texts, because several
// window classes can share this handler.
void TfmMotionSensor::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(QString::fromLatin1(texts_.ClassName) + QStringLiteral("::OnGetAdcRef"), request, reply,
                FAdcRef);
    handled = true;
}

void TfmMotionSensor::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    StoreNumber(QString::fromLatin1(texts_.ClassName) + QStringLiteral("::OnGetAdcDrop"), request, reply,
                FAdcDrop);
    handled = true;
}

// Both the mode and the range handler call this, since the limits depend on what the sensor
// currently delivers.
void TfmMotionSensor::AskLimits() {
    for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

// "A" selects the second entry and "N" the first, the reverse of cbModeChange. Any other reply
// leaves the selection alone, yet the limits are still asked for.
void TfmMotionSensor::OnSetMode(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        if (reply == QStringLiteral("A"))
            cbMode->setCurrentIndex(1);
        else if (reply == QStringLiteral("N"))
            cbMode->setCurrentIndex(0);
    }
    AskLimits();
    handled = true;
}

void TfmMotionSensor::OnSetRange(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        // The digit's character code less that of '0' is the index, so "3" selects the last entry;
        // a character outside '0'..'3' clears the selection.
        const int index = reply.at(0).unicode() - u'0';
        cbRange->setCurrentIndex(index >= 0 && index <= 3 ? index : -1);
    }
    AskLimits();
    handled = true;
}

// Channel 0 takes its quantity from this window's first header; the other channels keep the base
// class's caption.
TfmMeasureMDI::tQuantityCaption TfmMotionSensor::DependencyCaption(int channel) const {
    if (channel != 0) return TfmDatMeasureMDI::DependencyCaption(channel);
    return {texts_.Header[0], Tsp_Axis::ShownCaptionOf(texts_.Header[0]), false};
}

void TfmMotionSensor::Init() {
    TfmDatMeasureMDI::Init();
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    if (texts_.HasRange) SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
}

// Setting the list from a reply does not raise the activated signal, so OnSetMode does not send
// the mode back to the sensor.
void TfmMotionSensor::cbModeChange() {
    if (cbMode->currentIndex() == 0) SendCommand(QStringLiteral("MODE=N"), CMD_REPLY_NONE);
    if (cbMode->currentIndex() == 1) SendCommand(QStringLiteral("MODE=A"), CMD_REPLY_NONE);
}

void TfmMotionSensor::cbRangeChange() {
    const int i = cbRange->currentIndex();
    if (i >= 0 && i <= 3) SendCommand(QStringLiteral("RANGE=") + QString::number(i), CMD_REPLY_NONE);
}

void TfmMotionSensor::ResetFilters() {
    for (tIirState& s : FIirState) s.Reset();
}

// The filter state is dropped at each switch, so filtering begins afresh and does not continue
// from samples taken before a pause. Points already plotted stay as they are.
void TfmMotionSensor::chIIRClick() {
    ResetFilters();
}

// ---- samples ----

void TfmMotionSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values) return;
    if (channel == 15) {
        if (!values->empty()) {
            const double v = std::trunc(values->back());
            // Clamping comes before the conversion to int, so an outsized value cannot overflow
            // it: 103.7 is cut to 103 and shown as 100, and -4.2 is shown as 0.
            cgSignal->setValue(static_cast<int>(std::clamp(v, 0.0, 100.0)));
            cgSignal->show();
        }
        return;
    }
    if (channel > 2) return;
    AddAxisValues(*values, channel);
    // Runs after the axis values are in, because it reads them back from the lines.
    AddMagnitude(FFreq * 0.001 * 0.001);
    MotionPlot.ShowStatusLine();
    Tsp_XYLine* line = AxisLines()[channel];
    // An empty batch at the start of a run leaves the line without points, and there is then no
    // last point to adjust the axes to.
    if (line->Count() > 0) {
        AdjustXAxis(line, line->X(line->Count() - 1));
        AdjustYAxis(line, line->Y(line->Count() - 1));
    }
}

void TfmMotionSensor::AddAxisValues(const std::vector<double>& values, int c) {
    Tsp_XYLine* line = AxisLines()[c];
    const QAction* relative = c == 0 ? miXCoord : c == 1 ? miYCoord : miZCoord;
    // Both switches are read once per batch, so a change takes effect with the next batch.
    const bool isRelative = relative->isChecked();
    const bool filtered = chIIR->isChecked();
    const double period = FFreq * 0.001 * 0.001;
    for (double v : values) {
        // The reference is the raw first value, kept even when the relative reading is off so that
        // it can be switched on later in the run.
        if (line->Count() == 0) FFirstValue[c] = v;
        double y = isRelative ? v - FFirstValue[c] : v;
        // The filter works on the value after the subtraction, so in relative mode it sees
        // differences from the first sample.
        if (filtered) y = IirFilter(FIirState[c], y);
        // The n-th sample lies at n times the period, from its count rather than a running sum.
        line->AddXY(line->Count() * period, y);
        LineMarker0->SetTag(line->Count() - 1);
    }
}

// The channels arrive in separate batches, so the sum can only reach as far as the shortest line.
// With 10, 10 and 8 points it grows to 8, and it gets the last two when the third channel catches
// up. Points already computed are not revised.
void TfmMotionSensor::AddMagnitude(double period) {
    const int shortest = std::min({Line0->Count(), Line1->Count(), Line2->Count()});
    const bool relative = miSum->isChecked();
    while (Line3->Count() < shortest) {
        const int j = Line3->Count();
        // The plotted values are used, so a relative or filtered coordinate enters the sum in that
        // form. Values of 3, 4 and 12 give 13.
        const double m =
            std::sqrt(Line0->Y(j) * Line0->Y(j) + Line1->Y(j) * Line1->Y(j) + Line2->Y(j) * Line2->Y(j));
        // The sum has its own reference: after a first magnitude of 13, a later 15 is plotted as 2
        // when the relative reading is on.
        if (j == 0) FFirstValue[3] = m;
        Line3->AddXY(j * period, relative ? m - FFirstValue[3] : m);
    }
}

// ---- measuring ----

void TfmMotionSensor::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    MotionPlot.StartLines();
    // AddValues adjusts the Y axis as samples come in, so each run starts again from the stored
    // limits.
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FMinY, FMaxY);
    // Without this the first samples would be filtered with the state left by the previous run.
    ResetFilters();
}

void TfmMotionSensor::OnMeasureStop() {
    // The gauge comes back with the next value on channel 15.
    cgSignal->hide();
    MotionPlot.StopLines();
    TfmDatMeasureMDI::OnMeasureStop();
}

// ---- axis chooser, zero levels, points ----

void TfmMotionSensor::acChooseCoordsExecute() {
    MotionPlot.ChooseLines(MotionPlot.Lines(), false);
}

void TfmMotionSensor::SendZeroRow(const QString& row, int replyLen) {
    // A row goes to the sensor as typed; a control character would end or split the command.
    if (HasControlCharacter(row)) {
        // The row is refused and shown with each control character replaced by a question mark, so
        // "ZERO_X=1", a tab and "2" reads "ZERO_X=1?2". Nothing is sent in that case.
        MessageBox(LoadStr(6372) +
                       QString(row).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F]")),
                                            QStringLiteral("?")) +
                       LoadStr(6373),
                   LoadStr(20000), MB_OK | MB_ICONERROR | MB_LAB_STYLE);
        return;
    }
    SendCommand(row, replyLen);
}

// Opens the zero dialog, asks for the stored zero levels and keeps the current readings fresh by
// timer until it closes. FSetZero has to be set before the first query, because OnGetZero and
// OnGetCurrent drop replies while it is null.
void TfmMotionSensor::acToolsSetZeroExecute() {
    FSetZero = new TfmSetZero(this);
    struct Done {
        TfmMotionSensor* w;
        // The destructor runs on every way out, including an exception: it stops the timer,
        // deletes the dialog and clears the pointer, so a late reply finds null and not a deleted
        // dialog.
        ~Done() {
            w->tmZero->SetEnabled(false);
            delete w->FSetZero;
            w->FSetZero = nullptr;
        }
    } done{this};
    TValueListEditor* list = FSetZero->vleData;
    list->setRowCount(0);
    for (const char* q : {"ZERO_X=?", "ZERO_Y=?", "ZERO_Z=?"})
        SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
    // Copies the table into "key=value" strings first, so the sending loops do not depend on the
    // table while commands go out. A row without a value cell becomes "key=".
    auto rows = [list] {
        QStringList r;
        for (int i = 0; i < list->rowCount(); ++i) {
            const QTableWidgetItem* value = list->item(i, 1);
            r << list->Key(i) + u'=' + (value ? value->text() : QString());
        }
        return r;
    };
    for (const QString& row : rows()) SendZeroRow(row, CMD_REPLY_TEXT);
    // The first query is made at once, so the fields need not wait for the first timer tick.
    tmZeroTimer();
    tmZero->SetEnabled(true);
    const int result = FSetZero->exec();
    // The periodic queries end before the accepted rows are sent, so the two do not mix. After a
    // cancel nothing more is sent.
    tmZero->SetEnabled(false);
    if (result == QDialog::Accepted)
        for (const QString& row : rows()) SendZeroRow(row, CMD_REPLY_NONE);
}

void TfmMotionSensor::tmZeroTimer() {
    for (const char* q : {"CURRENT_X=?", "CURRENT_Y=?", "CURRENT_Z=?"})
        SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

// The axis letter in the request picks the field, so "CURRENT_Y=?" fills ZERO_Y. Without a dialog
// the reply is left unhandled.
void TfmMotionSensor::OnGetCurrent(const QString& request, const QString& reply, bool& handled) {
    if (!FSetZero) return;
    QLineEdit* edit = request.contains(QStringLiteral("_X"))   ? FSetZero->ZERO_X
                      : request.contains(QStringLiteral("_Y")) ? FSetZero->ZERO_Y
                      : request.contains(QStringLiteral("_Z")) ? FSetZero->ZERO_Z
                                                               : nullptr;
    if (edit) edit->setText(TrimReply(reply));
    handled = true;
}

void TfmMotionSensor::OnGetZero(const QString& request, const QString& reply, bool& handled) {
    // Only replies to queries fill the list. The rows sent as "ZERO_X=..." reach this handler too,
    // and their replies must not overwrite what the user is editing.
    if (!FSetZero || !request.contains(QStringLiteral("=?"))) return;
    // Cuts off the two characters "=?", so "ZERO_X=?" becomes the list key "ZERO_X".
    const QString key = request.left(request.size() - 2);
    const QString value = TrimReply(reply);
    TValueListEditor* list = FSetZero->vleData;
    // An empty reply means there is no level to edit for this axis: its row is removed if there is
    // one, and so it is not sent back on acceptance.
    if (value.isEmpty()) {
        const int row = FSetZero->RowOf(key);
        if (row >= 0) list->removeRow(row);
    } else {
        list->SetValue(key, value);
    }
    handled = true;
}

// Enters one point for each shown axis line. The two null arguments stand for the horizontal
// markers, which this window does not have.
void TfmMotionSensor::bb0Click() {
    for (Tsp_XYLine* line : AxisLines())
        if (line->Active()) AddPointToTable(bb0, LineMarker0, StaticMarker0, line, true, nullptr, nullptr);
    tPointAddedNotice::Post(Tag);
}

// ---- form ----

void TfmMotionSensor::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    MotionPlot.FormResize();
}
