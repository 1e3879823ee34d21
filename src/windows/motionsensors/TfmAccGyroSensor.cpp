/*
 * Runs a measuring window that plots six channels against time on two Y axes and keeps each axis
 * at the limits the sensor reports. A range chosen by the user goes out as a command; a range
 * reply selects the list entry and asks for the minimum and maximum, whose replies set the axis.
 * Samples enter through AddValues, which appends them to the line at the channel's index, less the
 * run's first value when that channel's menu item is checked. The line order set in LinesOf is
 * shared by the sample routing, the menu items and the point table.
 */
#include "TfmAccGyroSensor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "tMainWindowSite.h"
#include "tPointAddedNotice.h"
#include "tStreamMarkers.h"

namespace {

const QColor kFuchsia(255, 0, 255);
const QColor kBlue(0, 0, 255);

// The row order is the channel order. AddValues uses the channel number as an index into these
// lines, bb0Click takes rows 0-2 as one side and 3-5 as the other, and CreateComponents hands its
// pointers to NameParts in the same sequence, so moving a row means changing all of them.
std::vector<tMotionLine> LinesOf(const tAccGyroTexts& t) {
    const auto L = Tsp_Axis::akLeft, R = Tsp_Axis::akRight;
    const auto S = Qt::SolidLine, D = Qt::DotLine;
    return {{"Line0", "Ускорение X", Qt::red, S, L, "miXAcc", "Ускорение Х", t.Status[0], t.Readout[0],
             t.Export[0]},
            {"Line1", "Ускорение Y", Qt::blue, S, L, "miYAcc", "Ускорение Y", t.Status[1], t.Readout[1],
             t.Export[1]},
            {"Line2", "Ускорение Z", kFuchsia, S, L, "miZAcc", "Ускорение Z", t.Status[2], t.Readout[2],
             t.Export[2]},
            {"WLine0", "Угл. скорость X", QColor(128, 0, 0), D, R, "miXGyro", "Угл. скорость X", t.Status[3],
             t.Readout[3], t.Export[3]},
            {"WLine1", "Угл. скорость Y", QColor(0, 0, 128), D, R, "miYGyro", "Угл. скорость Y", t.Status[4],
             t.Readout[4], t.Export[4]},
            {"WLine2", "Угл. скорость Z", QColor(128, 0, 128), D, R, "miZGyro", "Угл. скорость Z",
             t.Status[5], t.Readout[5], t.Export[5]}};
}

// A missing axis gives an empty object, so its key still appears in the state.
QJsonObject AxisState(const Tsp_Axis* a) {
    if (!a) return {};
    return {{QStringLiteral("caption"), a->Caption()},
            {QStringLiteral("min"), a->Min()},
            {QStringLiteral("max"), a->Max()},
            {QStringLiteral("ticks"), a->TicksCount()},
            {QStringLiteral("labels"), !a->NoTicksLabel()}};
}

}  // namespace

// The line descriptions are built from the parameter and not from texts_: MotionPlot is declared
// before texts_, so it is constructed while texts_ does not exist yet.
TfmAccGyroSensor::TfmAccGyroSensor(QWidget* owner, const tAccGyroTexts& texts)
    : TfmDatMeasureMDI(owner), MotionPlot(this, this, LinesOf(texts), "alAccGyro"), texts_(texts) {
    // This has to come first: BindHorizontalMarkers reads Line0, WLine0 and the four markers, and
    // LockWhileMeasuring takes the two range lists, all of which are null until the components are
    // made.
    CreateComponents();
    acToolsPrint->setVisible(false);
    using W = TfmAccGyroSensor;
    AddRequestHandler(QStringLiteral("ACC_MIN_VALUE=?"), &W::OnGetAccMinValue);
    AddRequestHandler(QStringLiteral("ACC_MAX_VALUE=?"), &W::OnGetAccMaxValue);
    AddRequestHandler(QStringLiteral("GYRO_MIN_VALUE=?"), &W::OnGetGyroMinValue);
    AddRequestHandler(QStringLiteral("GYRO_MAX_VALUE=?"), &W::OnGetGyroMaxValue);
    // A range query and a range command reach the same handler.
    AddCommandHandler(QStringLiteral("ACC_RANGE"), &W::OnSetAccRange);
    AddCommandHandler(QStringLiteral("GYRO_RANGE"), &W::OnSetGyroRange);
    BindHorizontalMarkers();
    LockWhileMeasuring({cbAccRange, cbGyroRange});
}

TfmAccGyroSensor::~TfmAccGyroSensor() = default;

void TfmAccGyroSensor::CreateComponents() {
    tbYAxis->hide();
    // A fixed width of 0 leaves the box in the bar without any area to click on.
    chAVG->setFixedWidth(0);

    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* right = Plot0->RightAxis();
    Tsp_Axis* bottom = Plot0->BottomAxis();
    left->SetCaption(QStringLiteral("a, м/с^2"));
    left->SetTicksCount(9);
    left->SetMinMax(-160, 160);
    right->SetCaption(QStringLiteral("w, рад/с"));
    right->SetTicksCount(11);
    right->SetMinMax(-35, 35);
    right->SetLabelFormat(QStringLiteral("###0.##"));
    bottom->SetMinMax(0, 20);

    // The line and menu pointers are set here, in channel order; the markers, the axis binding and
    // the limit display rely on them afterwards.
    MotionPlot.NameParts({&Line0, &Line1, &Line2, &WLine0, &WLine1, &WLine2},
                         {&miXAcc, &miYAcc, &miZAcc, &miXGyro, &miYGyro, &miZGyro});
    hLLineMarker0 = MotionPlot.MakeMarker("hLLineMarker0", kFuchsia, true);
    hLStaticMarker0 = MotionPlot.MakeMarker("hLStaticMarker0", kBlue, true);
    hRLineMarker0 = MotionPlot.MakeMarker("hRLineMarker0", kFuchsia, true);
    hRStaticMarker0 = MotionPlot.MakeMarker("hRStaticMarker0", kBlue, true);

    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setText(QStringLiteral("═"));
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    sbMarker->setCheckable(true);

    auto rangeList = [this](const char* name, const QStringList& items) {
        auto* list = new QComboBox(cbMDI);
        list->setObjectName(QString::fromLatin1(name));
        list->setToolTip(QStringLiteral("Выбор диапазона измерений"));
        list->addItems(items);
        // Index -1 means no range is shown until a sensor reply or a scenario selects one.
        list->setCurrentIndex(-1);
        return list;
    };
    cbAccRange = rangeList("cbAccRange", {LoadStr(5364), LoadStr(5365), LoadStr(5366), LoadStr(5367)});
    cbGyroRange =
        rangeList("cbGyroRange", {LoadStr(5368), LoadStr(5369), LoadStr(5370), LoadStr(5371), LoadStr(5372)});
    // Only the user's choice sends a command; a selection made from a reply does not.
    connect(cbAccRange, &QComboBox::activated, this, [this] { cbAccRangeChange(); });
    connect(cbGyroRange, &QComboBox::activated, this, [this] { cbGyroRangeChange(); });

    alAccGyro = MotionPlot.alLines;
    // The plot's chooser action is routed through this window, so that an override of ChooserLines
    // decides which lines are listed.
    alAccGyro->SetExecute(MotionPlot.acChooseCoords, [this](QAction*) { acChooseCoordsExecute(); });

    tBarControls::Place(this, sbMarker);
    tBarControls::Place(this, cbAccRange);
    tBarControls::Place(this, cbGyroRange);
    MotionPlot.PlaceChooser();
    MotionPlot.HorizontalClick = [this](TMouseButton button, int y) { return HorizontalClick(button, y); };
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// Needs the lines and all four markers to exist. It reads the axis from the lines at the moment of
// the call, so it must be repeated whenever the lines change sides, as PutRatesOnLeft does.
void TfmAccGyroSensor::BindHorizontalMarkers() {
    // Each pair stands on the Y axis of its side's first line, wherever that axis is drawn.
    for (Tsp_LineMarker* m : {hLLineMarker0, hLStaticMarker0}) m->SetAxis(Line0->YAxisKind());
    for (Tsp_LineMarker* m : {hRLineMarker0, hRStaticMarker0}) m->SetAxis(WLine0->YAxisKind());
}

// Only the lines and markers change sides. The limits follow by themselves, because the
// Show...Limits methods find the axis through the line, but the captions and label format set in
// CreateComponents stay with their axes.
void TfmAccGyroSensor::PutRatesOnLeft() {
    for (Tsp_XYLine* line : {Line0, Line1, Line2}) line->SetYAxis(Tsp_Axis::akRight);
    for (Tsp_XYLine* line : {WLine0, WLine1, WLine2}) line->SetYAxis(Tsp_Axis::akLeft);
    BindHorizontalMarkers();
}

void TfmAccGyroSensor::HideAxisLabels(Tsp_Axis* axis) {
    axis->SetCaption(QString());
    axis->SetTicksLines(false);
    axis->SetNoTicksLabel(true);
}

// ---- device ----

void TfmAccGyroSensor::Init() {
    // The device keeps its own period and the window no stored settings: only the sensor is asked.
    FModelCode.clear();
    // The code was cleared above, so without a main window it stays empty and does not keep an
    // earlier value.
    if (tMainWindowSite* main = tMainWindowSite::Instance()) FModelCode = main->SensorModelCode(Tag);
    for (const char* query : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
    // These two queries start a chain: each reply reaches its OnSet...Range handler, which selects
    // the list entry and then asks for the limits of that range.
    SendCommand(QStringLiteral("ACC_RANGE=?"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("GYRO_RANGE=?"), CMD_REPLY_BYTE);
}

namespace {
// A one-character reply is the range digit; a digit beyond the list selects nothing.
void SelectRange(QComboBox* list, const QString& reply) {
    // A reply of any other length leaves the current selection as it is.
    if (reply.size() != 1) return;
    // The difference of the character codes is the index: '2' gives 2, while '/' gives -1 and '9'
    // gives 9, which is why both ends are checked.
    const int index = reply.at(0).unicode() - u'0';
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}
}  // namespace

// The limits are requested whatever the reply selected, since they come from the sensor and not
// from the list. Their replies arrive in OnGetAccMinValue and OnGetAccMaxValue.
void TfmAccGyroSensor::OnSetAccRange(const QString&, const QString& reply, bool& handled) {
    handled = true;
    SelectRange(cbAccRange, reply);
    SendCommand(QStringLiteral("ACC_MIN_VALUE=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("ACC_MAX_VALUE=?"), CMD_REPLY_TEXT);
}

void TfmAccGyroSensor::OnSetGyroRange(const QString&, const QString& reply, bool& handled) {
    handled = true;
    SelectRange(cbGyroRange, reply);
    SendCommand(QStringLiteral("GYRO_MIN_VALUE=?"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("GYRO_MAX_VALUE=?"), CMD_REPLY_TEXT);
}

// The reply is trimmed and its decimal separator adapted before the conversion, so both steps have
// to precede StrToFloat.
double TfmAccGyroSensor::ReadLimit(const QString& reply) {
    return StrToFloat(FixDecimalSeparator(TrimReply(reply)));
}

// Called after each of the two limit replies, so between them the axis gets one new and one older
// limit. At first both fields are 0: a minimum of -160 sets -160..0, and a maximum of 160 then
// completes -160..160.
void TfmAccGyroSensor::ShowAccLimits() {
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FAccMin, FAccMax);
}

void TfmAccGyroSensor::ShowGyroLimits() {
    if (Tsp_Axis* a = GetYAxis(WLine0)) {
        a->SetMinMax(FGyroMin, FGyroMax);
        // The count is set again because the rates may stand on the left axis, which
        // CreateComponents gave 9 ticks instead of 11.
        a->SetTicksCount(11);
    }
}

void TfmAccGyroSensor::OnGetAccMinValue(const QString&, const QString& reply, bool& handled) {
    FAccMin = ReadLimit(reply);
    ShowAccLimits();
    handled = true;
}

void TfmAccGyroSensor::OnGetAccMaxValue(const QString&, const QString& reply, bool& handled) {
    FAccMax = ReadLimit(reply);
    ShowAccLimits();
    handled = true;
}

void TfmAccGyroSensor::OnGetGyroMinValue(const QString&, const QString& reply, bool& handled) {
    FGyroMin = ReadLimit(reply);
    ShowGyroLimits();
    handled = true;
}

void TfmAccGyroSensor::OnGetGyroMaxValue(const QString&, const QString& reply, bool& handled) {
    FGyroMax = ReadLimit(reply);
    ShowGyroLimits();
    handled = true;
}

// Sends the list index as the range digit, so the third entry gives "ACC_RANGE=2". With nothing
// selected the index is -1 and no command goes out.
void TfmAccGyroSensor::cbAccRangeChange() {
    const int i = cbAccRange->currentIndex();
    if (i >= 0 && i <= 3) SendCommand(QStringLiteral("ACC_RANGE=") + QString::number(i), CMD_REPLY_NONE);
}

void TfmAccGyroSensor::cbGyroRangeChange() {
    const int i = cbGyroRange->currentIndex();
    // This list has five entries against four for the accelerations, hence the upper bound of 4.
    if (i >= 0 && i <= 4) SendCommand(QStringLiteral("GYRO_RANGE=") + QString::number(i), CMD_REPLY_NONE);
}

// Applies a scenario's parameters on top of what the base class sets: the ranges are sent to the
// sensor, then the line switches and the marker mode are taken over. An absent or non-numeric
// parameter falls back to its default, which is range 0, lines on and horizontal markers off.
void TfmAccGyroSensor::InitExperiment(const tMySensor& sensor) {
    TfmDatMeasureMDI::InitExperiment(sensor);
    auto param = [&sensor](const char* name, int def) {
        return StrToIntDef(strlist::Value(sensor.Params, QString::fromLatin1(name)), def);
    };
    auto choose = [](QComboBox* list, int index) {
        // An index outside the list clears the selection, and the change method called next then
        // sends nothing.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    choose(cbAccRange, param("AccelRange", 0));
    // Setting the index from code does not raise the activated signal, so the command has to be
    // sent by an explicit call.
    cbAccRangeChange();
    choose(cbGyroRange, param("GyroRange", 0));
    cbGyroRangeChange();
    // A window class that does not offer the acceleration lines clears this flag, and the scenario
    // then cannot switch them on.
    if (FAccLinesOffered) {
        SetYLimitsOf(sensor);
        Line0->SetActive(param("AccX_Enable", 1) == 1);
        Line1->SetActive(param("AccY_Enable", 1) == 1);
        Line2->SetActive(param("AccZ_Enable", 1) == 1);
    }
    WLine0->SetActive(param("GyroX_Enable", 1) == 1);
    WLine1->SetActive(param("GyroY_Enable", 1) == 1);
    WLine2->SetActive(param("GyroZ_Enable", 1) == 1);
    sbMarker->setChecked(param("HorizMarker", 0) == 1);
    Plot0->setFocus();
}

void TfmAccGyroSensor::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    MotionPlot.ShowXLimits();
}

void TfmAccGyroSensor::SetYLimits(double, double) {
    // The Y axes follow the limits the sensor reports for its ranges.
}

// ---- samples ----

double TfmAccGyroSensor::SampleTime(int n, double period) const {
    // With a period of 0.01 s, sample 250 lies at 2.5. Multiplying the index avoids the rounding
    // error that a running sum would collect.
    return n * period;
}

// The channel is the index into both the lines and their menu items, so anything above 5 is
// dropped before it is used. The last parameter plays no part here.
void TfmAccGyroSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel > 5) return;
    Tsp_XYLine* line = MotionPlot.Lines()[channel];
    const QAction* relative = MotionPlot.RelativeItems()[channel];
    // Two factors of 0.001 turn microseconds into seconds: an FFreq of 10000 gives a period of
    // 0.01.
    const double period = FFreq * 0.001 * 0.001;
    for (double v : *values) {
        const int n = line->Count();
        // The first value is kept even while the relative reading is off, so switching it on
        // during a run has a reference to subtract. With a first value of 9.5, a later 10 is then
        // plotted as 0.5.
        if (n == 0) FFirstValue[channel] = v;
        // The menu is read for every sample: a change during a run applies to the later samples only.
        line->QuickAddXY(SampleTime(n, period), relative->isChecked() ? v - FFirstValue[channel] : v);
        // The tag holds the index of the newest sample, which is one less than the count.
        LineMarker0->SetTag(line->Count() - 1);
    }
    MotionPlot.ShowStatusLine();
    // The X axis is adjusted once per batch, from the last point, and not at all while the line is
    // empty.
    if (line->Count() > 0) AdjustXAxis(line, line->X(line->Count() - 1));
}

// ---- measuring ----

void TfmAccGyroSensor::SetRunControlsEnabled(bool enabled) {
    // Only the button is locked. Its checked state remains, so a horizontal mode chosen before the
    // run keeps directing clicks to HorizontalClick.
    sbMarker->setEnabled(enabled);
}

void TfmAccGyroSensor::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    MotionPlot.StartLines();
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FAccMin, FAccMax);
    if (Tsp_Axis* a = GetYAxis(WLine0)) a->SetMinMax(FGyroMin, FGyroMax);
    SetRunControlsEnabled(false);
    // Hidden markers make the first click of the new run show plain values: SetHorizontalPair
    // writes a difference only when the opposite marker is visible.
    for (Tsp_LineMarker* m : {hLLineMarker0, hLStaticMarker0, hRLineMarker0, hRStaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
}

void TfmAccGyroSensor::OnMeasureStop() {
    // The lines are stopped before the base class ends the measurement, the reverse of the order
    // in OnMeasureStart.
    MotionPlot.StopLines();
    TfmDatMeasureMDI::OnMeasureStop();
    SetRunControlsEnabled(true);
}

// ---- markers, points, chooser ----

QString TfmAccGyroSensor::AccAxisCaption() const {
    // The caption is taken from the axis the line stands on, so the readout stays right when the
    // sides are exchanged.
    const Tsp_Axis* a = GetYAxis(Line0);
    return a ? a->ShownCaption() : QString();
}

QString TfmAccGyroSensor::RateAxisCaption() const {
    const Tsp_Axis* a = GetYAxis(WLine0);
    return a ? a->ShownCaption() : QString();
}

// Returns whether the click belongs to the horizontal mode. One pixel height is read on both axes:
// on linear axes of -160..160 and -35..35, a click a quarter of the way down gives 80 and 17.5.
bool TfmAccGyroSensor::HorizontalClick(TMouseButton button, int y) {
    if (!sbMarker->isChecked()) return false;
    const Tsp_Axis* accAxis = GetYAxis(Line0);
    const Tsp_Axis* rateAxis = GetYAxis(WLine0);
    if (accAxis && rateAxis)
        SetHorizontalPair(button, accAxis->ValueFromPixel(y), rateAxis->ValueFromPixel(y));
    return true;
}

// The left button moves the line markers and the right button the static ones. A difference is
// line minus static whichever was clicked: with the static marker at 2, a left click at 5 shows 3,
// and a right click at 1 then shows 4.
void TfmAccGyroSensor::SetHorizontalPair(TMouseButton button, double yl, double yr) {
    const QString capL = AccAxisCaption(), capR = RateAxisCaption();
    auto pair = [&](const QString& prefix, double l, double r) {
        return prefix + capL + QStringLiteral(" = ") + FormatFloat(FFormatY, l) + QStringLiteral("\r\n") +
               prefix + capR + QStringLiteral(" = ") + FormatFloat(FFormatY, r);
    };
    if (button == mbLeft) {
        hLLineMarker0->SetVisible(true);
        hLLineMarker0->SetPosition(yl);
        hRLineMarker0->SetPosition(yr);
        lbData->setText(hLStaticMarker0->Visible()
                            ? pair(QStringLiteral(" d"), yl - hLStaticMarker0->Position(),
                                   yr - hRStaticMarker0->Position())
                            : pair(QStringLiteral(" "), yl, yr));
    } else if (button == mbRight) {
        hLStaticMarker0->SetVisible(true);
        hLStaticMarker0->SetPosition(yl);
        hRStaticMarker0->SetPosition(yr);
        lbData->setText(hLLineMarker0->Visible() ? pair(QStringLiteral(" d"), hLLineMarker0->Position() - yl,
                                                        hRLineMarker0->Position() - yr)
                                                 : pair(QStringLiteral(" "), yl, yr));
    }
    // The right-hand markers copy the visibility of the left-hand ones, so a pair is shown or
    // hidden as a whole and testing the left marker is enough above.
    hRLineMarker0->SetVisible(hLLineMarker0->Visible());
    hRStaticMarker0->SetVisible(hLStaticMarker0->Visible());
    lbData->show();
    stbData->showMessage(capL + QStringLiteral(" = ") + FormatFloat(FFormatY, yl) + u'\t' + capR +
                         QStringLiteral(" = ") + FormatFloat(FFormatY, yr));
}

void TfmAccGyroSensor::bb0Click() {
    // Per side only the first shown line takes the side's horizontal markers, so an amplitude is
    // written once for the accelerations and once for the rates.
    bool given[2] = {false, false};
    const auto& lines = MotionPlot.Lines();
    for (int i = 0; i < 6; ++i) {
        if (!lines[i]->Active()) continue;
        const int side = i < 3 ? 0 : 1;
        Tsp_LineMarker* hStatic = side == 0 ? hLStaticMarker0 : hRStaticMarker0;
        Tsp_LineMarker* hLine = side == 0 ? hLLineMarker0 : hRLineMarker0;
        // A null marker means that this line is entered without a horizontal reading. With Line1,
        // Line2 and WLine0 shown and both pairs visible, Line1 and WLine0 receive their side's
        // markers and Line2 receives none.
        Tsp_LineMarker* passStatic = !given[side] && hStatic->Visible() ? hStatic : nullptr;
        Tsp_LineMarker* passLine = !given[side] && hLine->Visible() ? hLine : nullptr;
        AddPointToTable(bb0, LineMarker0, StaticMarker0, lines[i], true, passLine, passStatic);
        if (hStatic->Visible() || hLine->Visible()) given[side] = true;
    }
    // Posted once after the loop, however many lines were entered.
    tPointAddedNotice::Post(Tag);
}

// By default all six lines are offered, in channel order.
std::vector<Tsp_XYLine*> TfmAccGyroSensor::ChooserLines() const {
    return MotionPlot.Lines();
}

void TfmAccGyroSensor::acChooseCoordsExecute() {
    MotionPlot.ChooseLines(ChooserLines(), true);
}

QJsonObject TfmAccGyroSensor::State() const {
    QJsonArray shown;
    for (const Tsp_XYLine* line : MotionPlot.Lines())
        if (line->Active()) shown.append(line->objectName());
    QJsonObject o{{QStringLiteral("left"), AxisState(Plot0->LeftAxis())},
                  {QStringLiteral("right"), AxisState(Plot0->RightAxis())},
                  {QStringLiteral("shown"), shown},
                  {QStringLiteral("status"), stbData->currentMessage()},
                  {QStringLiteral("accRange"), cbAccRange->currentIndex()},
                  {QStringLiteral("gyroRange"), cbGyroRange->currentIndex()}};
    // The offset key is left out altogether for a window that has none, so a reader must expect it
    // to be absent.
    if (const QString offset = OffsetText(); !offset.isEmpty()) o.insert(QStringLiteral("offset"), offset);
    return o;
}

// ---- form ----

void TfmAccGyroSensor::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    MotionPlot.FormResize();
}
