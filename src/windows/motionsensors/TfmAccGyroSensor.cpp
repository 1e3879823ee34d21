#include "TfmAccGyroSensor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "FormatFloat.h"
#include "MotionPlot.h"
#include "NumberFormat.h"
#include "PlainStreamPlot.h"
#include "StringList.h"
#include "TfmChooseCoords.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

Tsp_XYLine* MakeLine(QObject* owner, Tsp_XYPlot* plot, const char* name, const char* legend,
                     const QColor& colour, Qt::PenStyle style, Tsp_Axis::TAxisKind axis) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(QString::fromLatin1(name));
    line->SetLegend(QString::fromUtf8(legend));
    TLineAttr attr;
    attr.Color = colour;
    attr.Width = 2;
    attr.Style = style;
    line->SetLineAttr(attr);
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetYAxis(axis);
    line->SetPlot(plot);
    return line;
}

Tsp_LineMarker* MakeMarker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour,
                           bool horizontal) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    if (horizontal) m->SetOrientation(Tsp_LineMarker::moHorizontal);
    m->SetPen(QPen(colour, 2));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

QJsonObject AxisState(const Tsp_Axis* a) {
    if (!a) return {};
    return {{QStringLiteral("caption"), a->Caption()},
            {QStringLiteral("min"), a->Min()},
            {QStringLiteral("max"), a->Max()},
            {QStringLiteral("ticks"), a->TicksCount()},
            {QStringLiteral("labels"), !a->NoTicksLabel()}};
}

const QColor kFuchsia(255, 0, 255);
const QColor kBlue(0, 0, 255);

}  // namespace

TfmAccGyroSensor::TfmAccGyroSensor(QWidget* owner, const tAccGyroTexts& texts)
    : TfmDatMeasureMDI(owner), texts_(texts) {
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
}

TfmAccGyroSensor::~TfmAccGyroSensor() = default;

void TfmAccGyroSensor::CreateComponents() {
    tbYAxis->hide();
    edAVG->hide();
    chAVG->setFixedWidth(0);

    Plot0 = CreatePlainStreamPlot(this);
    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* right = Plot0->RightAxis();
    Tsp_Axis* bottom = Plot0->BottomAxis();
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    left->SetCaption(QStringLiteral("a, м/с^2"));
    left->SetTicksCount(9);
    left->SetMinMax(-160, 160);
    left->SetGridAttr(grid);
    right->SetCaption(QStringLiteral("w, рад/c"));
    right->SetTicksCount(11);
    right->SetMinMax(-35, 35);
    bottom->SetCaption(QStringLiteral("t, с"));
    bottom->SetTicksCount(11);
    bottom->SetMinMax(0, 20);
    bottom->SetGridAttr(grid);
    for (Tsp_Axis* axis : {left, right, bottom}) axis->SetLabelFormat(QStringLiteral("###0.##"));
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->SetBufferedDisplay(true);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { Plot0AxisZoom(axis, canZoom); };
    Plot0->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { Plot0DrawEnd(canvas); };

    const auto L = Tsp_Axis::akLeft, R = Tsp_Axis::akRight;
    Line0 = MakeLine(this, Plot0, "Line0", "Ускорение X", Qt::red, Qt::SolidLine, L);
    Line1 = MakeLine(this, Plot0, "Line1", "Ускорение Y", Qt::blue, Qt::SolidLine, L);
    Line2 = MakeLine(this, Plot0, "Line2", "Ускорение Z", kFuchsia, Qt::SolidLine, L);
    WLine0 = MakeLine(this, Plot0, "WLine0", "Угл. скорость X", QColor(128, 0, 0), Qt::DotLine, R);
    WLine1 = MakeLine(this, Plot0, "WLine1", "Угл. скорость Y", QColor(0, 0, 128), Qt::DotLine, R);
    WLine2 = MakeLine(this, Plot0, "WLine2", "Угл. скорость Z", QColor(128, 0, 128), Qt::DotLine, R);
    LineMarker0 = MakeMarker(this, Plot0, "LineMarker0", QColor(255, 255, 0), false);
    StaticMarker0 = MakeMarker(this, Plot0, "StaticMarker0", QColor(0, 255, 0), false);
    hLLineMarker0 = MakeMarker(this, Plot0, "hLLineMarker0", kFuchsia, true);
    hLStaticMarker0 = MakeMarker(this, Plot0, "hLStaticMarker0", kBlue, true);
    hRLineMarker0 = MakeMarker(this, Plot0, "hRLineMarker0", kFuchsia, true);
    hRStaticMarker0 = MakeMarker(this, Plot0, "hRStaticMarker0", kBlue, true);

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    lbData = new QLabel(cbMDI);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->hide();
    lbData->installEventFilter(this);
    firstRow->insertWidget(0, lbData);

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
        list->setCurrentIndex(-1);
        return list;
    };
    cbAccRange =
        rangeList("cbAccRange", {QStringLiteral("±19.6 м/с^2 (2g)"), QStringLiteral("±39.2 м/с^2 (4g)"),
                                 QStringLiteral("±78.4 м/с^2 (8g)"), QStringLiteral("±156.8 м/с^2 (16g)")});
    cbGyroRange = rangeList("cbGyroRange", {QStringLiteral("±2.18 рад/с"), QStringLiteral("±4.36 рад/с"),
                                            QStringLiteral("±8.72 рад/с"), QStringLiteral("±17.4 рад/с"),
                                            QStringLiteral("±34.8 рад/с")});
    // Only the user's choice sends a command; a selection made from a reply does not.
    connect(cbAccRange, &QComboBox::activated, this, [this] { cbAccRangeChange(); });
    connect(cbGyroRange, &QComboBox::activated, this, [this] { cbGyroRangeChange(); });

    alAccGyro = new TActionList(this);
    alAccGyro->setObjectName(QStringLiteral("alAccGyro"));
    acChooseCoords = alAccGyro->Add(QStringLiteral("acChooseCoords"), QStringLiteral("В&ыбор координат..."));
    acChooseCoords->setToolTip(QStringLiteral("Выбрать отображаемые координаты"));
    alAccGyro->SetExecute(acChooseCoords, [this](QAction*) { acChooseCoordsExecute(); });

    pmZero = new QMenu(this);
    pmZero->setObjectName(QStringLiteral("pmZero"));
    QAction* title = pmZero->addAction(QStringLiteral("Относительные показания по:"));
    title->setEnabled(false);
    pmZero->addSeparator();
    auto item = [this](const char* name, const char* caption) {
        QAction* a = pmZero->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        return a;
    };
    miXAcc = item("miXAcc", "Ускорение Х");
    miYAcc = item("miYAcc", "Ускорение Y");
    miZAcc = item("miZAcc", "Ускорение Z");
    miXGyro = item("miXGyro", "Угл. скорость X");
    miYGyro = item("miYGyro", "Угл. скорость Y");
    miZGyro = item("miZGyro", "Угл. скорость Z");
    tbToolsChooseCoords = new QToolButton(cbMDI);
    tbToolsChooseCoords->setObjectName(QStringLiteral("tbToolsChooseCoords"));
    tbToolsChooseCoords->setDefaultAction(acChooseCoords);
    tbToolsChooseCoords->setMenu(pmZero);
    tbToolsChooseCoords->setPopupMode(QToolButton::MenuButtonPopup);

    const int at = firstRow->count() - 1;
    firstRow->insertWidget(at, sbMarker);
    firstRow->insertWidget(at + 1, cbAccRange);
    firstRow->insertWidget(at + 2, cbGyroRange);
    firstRow->insertWidget(at + 3, tbToolsChooseCoords);

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(26, 25);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

void TfmAccGyroSensor::BindHorizontalMarkers() {
    // Each pair stands on the Y axis of its side's first line, wherever that axis is drawn.
    for (Tsp_LineMarker* m : {hLLineMarker0, hLStaticMarker0}) m->SetAxis(Line0->YAxisKind());
    for (Tsp_LineMarker* m : {hRLineMarker0, hRStaticMarker0}) m->SetAxis(WLine0->YAxisKind());
}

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
    if (QWidget* owner = Owner())
        if (auto* list = owner->findChild<QTreeWidget*>(QStringLiteral("lvSensors")))
            if (QTreeWidgetItem* row = list->topLevelItem(Tag)) FModelCode = row->text(1);
    for (const char* query : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("ACC_RANGE=?"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("GYRO_RANGE=?"), CMD_REPLY_BYTE);
}

namespace {
// A one-character reply is the range digit; a digit beyond the list selects nothing.
void SelectRange(QComboBox* list, const QString& reply) {
    if (reply.size() != 1) return;
    const int index = reply.at(0).unicode() - u'0';
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}
}  // namespace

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

double TfmAccGyroSensor::ReadLimit(const QString& reply) {
    return StrToFloat(FixDecimalSeparator(TrimmedReply(reply)));
}

void TfmAccGyroSensor::OnGetAccMinValue(const QString&, const QString& reply, bool& handled) {
    FAccMin = ReadLimit(reply);
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FAccMin, FAccMax);
    handled = true;
}

void TfmAccGyroSensor::OnGetAccMaxValue(const QString&, const QString& reply, bool& handled) {
    FAccMax = ReadLimit(reply);
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FAccMin, FAccMax);
    handled = true;
}

void TfmAccGyroSensor::OnGetGyroMinValue(const QString&, const QString& reply, bool& handled) {
    FGyroMin = ReadLimit(reply);
    if (Tsp_Axis* a = GetYAxis(WLine0)) {
        a->SetMinMax(FGyroMin, FGyroMax);
        a->SetTicksCount(11);
    }
    handled = true;
}

void TfmAccGyroSensor::OnGetGyroMaxValue(const QString&, const QString& reply, bool& handled) {
    FGyroMax = ReadLimit(reply);
    if (Tsp_Axis* a = GetYAxis(WLine0)) {
        a->SetMinMax(FGyroMin, FGyroMax);
        a->SetTicksCount(11);
    }
    handled = true;
}

void TfmAccGyroSensor::cbAccRangeChange() {
    const int i = cbAccRange->currentIndex();
    if (i >= 0 && i <= 3) SendCommand(QStringLiteral("ACC_RANGE=") + QString::number(i), CMD_REPLY_NONE);
}

void TfmAccGyroSensor::cbGyroRangeChange() {
    const int i = cbGyroRange->currentIndex();
    if (i >= 0 && i <= 4) SendCommand(QStringLiteral("GYRO_RANGE=") + QString::number(i), CMD_REPLY_NONE);
}

void TfmAccGyroSensor::InitExperiment(const tMySensor& sensor) {
    TfmDatMeasureMDI::InitExperiment(sensor);
    auto param = [&sensor](const char* name, int def) {
        return StrToIntDef(strlist::Value(sensor.Params, QString::fromLatin1(name)), def);
    };
    auto choose = [](QComboBox* list, int index) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    choose(cbAccRange, param("AccelRange", 0));
    cbAccRangeChange();
    choose(cbGyroRange, param("GyroRange", 0));
    cbGyroRangeChange();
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
    if (Tsp_Axis* a = GetXAxis(Line0)) a->SetMinMax(FMinX, FMaxX);
}

void TfmAccGyroSensor::SetYLimits(double, double) {
    // The Y axes follow the limits the sensor reports for its ranges.
}

// ---- samples ----

double TfmAccGyroSensor::SampleTime(int n, double period) const {
    return n * period;
}

void TfmAccGyroSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values || channel > 5) return;
    Tsp_XYLine* line = Lines()[channel];
    const QAction* relative = RelativeItems()[channel];
    const double period = FFreq * 0.001 * 0.001;
    for (double v : *values) {
        const int n = line->Count();
        if (n == 0) FFirstValue[channel] = v;
        // The menu is read for every sample: a change during a run applies to the later samples only.
        line->QuickAddXY(SampleTime(n, period), relative->isChecked() ? v - FFirstValue[channel] : v);
        LineMarker0->SetTag(line->Count() - 1);
    }
    ShowStatusLine();
    if (line->Count() > 0) AdjustXAxis(line, line->X(line->Count() - 1));
}

void TfmAccGyroSensor::ShowStatusLine() {
    QString text;
    const auto lines = Lines();
    for (int i = 0; i < 6; ++i)
        if (lines[i]->Active() && lines[i]->Count() > 0)
            text += texts_.Status[i] + FormatFloat(FFormatY, lines[i]->Y(lines[i]->Count() - 1)) + u'\t';
    stbData->showMessage(text);
}

// ---- measuring ----

void TfmAccGyroSensor::SetRunControlsEnabled(bool enabled) {
    sbMarker->setEnabled(enabled);
}

void TfmAccGyroSensor::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    cbAccRange->setEnabled(false);
    cbGyroRange->setEnabled(false);
    SetFormActionsEnabled(this, false);
    for (Tsp_XYLine* line : Lines()) line->Clear();
    LineMarker0->SetVisible(false);
    LineMarker0->SetTag(0);
    if (Tsp_Axis* a = GetXAxis(Line0)) a->SetMinMax(FMinX, FMaxX);
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FAccMin, FAccMax);
    if (Tsp_Axis* a = GetYAxis(WLine0)) a->SetMinMax(FGyroMin, FGyroMax);
    bb0->hide();
    StaticMarker0->SetVisible(false);
    StaticMarker0->SetTag(0);
    SetRunControlsEnabled(false);
    for (Tsp_LineMarker* m : {hLLineMarker0, hLStaticMarker0, hRLineMarker0, hRStaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
}

void TfmAccGyroSensor::OnMeasureStop() {
    SetFormActionsEnabled(this, true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    FormResize();
    bb0->show();
    TfmDatMeasureMDI::OnMeasureStop();
    cbAccRange->setEnabled(true);
    cbGyroRange->setEnabled(true);
    SetRunControlsEnabled(true);
}

// ---- markers and readouts ----

QString TfmAccGyroSensor::XCaption() const {
    const Tsp_Axis* a = GetXAxis(Line0);
    return a ? a->Caption() : QString();
}

QString TfmAccGyroSensor::AccAxisCaption() const {
    const Tsp_Axis* a = GetYAxis(Line0);
    return a ? a->Caption() : QString();
}

QString TfmAccGyroSensor::RateAxisCaption() const {
    const Tsp_Axis* a = GetYAxis(WLine0);
    return a ? a->Caption() : QString();
}

QString TfmAccGyroSensor::ValueLines(int index) const {
    QString text;
    const auto lines = Lines();
    for (int i = 0; i < 6; ++i)
        if (lines[i]->Active() && index >= 0 && index < lines[i]->Count())
            text += texts_.Readout[i] + FormatFloat(FFormatY, lines[i]->Y(index)) + QStringLiteral("\r\n");
    return text;
}

void TfmAccGyroSensor::PlaceMarker(Tsp_LineMarker* marker, int k) {
    marker->SetPosition(Line0->X(k));
    marker->SetVisible(true);
    marker->SetTag(k);
}

void TfmAccGyroSensor::HorizontalClick(TMouseButton button, double yl, double yr) {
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
    hRLineMarker0->SetVisible(hLLineMarker0->Visible());
    hRStaticMarker0->SetVisible(hLStaticMarker0->Visible());
    lbData->show();
    stbData->showMessage(capL + QStringLiteral(" = ") + FormatFloat(FFormatY, yl) + u'\t' + capR +
                         QStringLiteral(" = ") + FormatFloat(FFormatY, yr));
}

void TfmAccGyroSensor::Plot0MouseUp(TMouseButton button, int x, int y) {
    // Markers are set only after a run, never during one.
    if (bb0->isHidden()) return;
    const Tsp_Axis* xAxis = GetXAxis(Line0);
    const Tsp_Axis* accAxis = GetYAxis(Line0);
    const Tsp_Axis* rateAxis = GetYAxis(WLine0);
    if (!xAxis || !accAxis || !rateAxis) return;
    const double x0 = xAxis->ValueFromPixel(x);
    if (sbMarker->isChecked()) {
        HorizontalClick(button, accAxis->ValueFromPixel(y), rateAxis->ValueFromPixel(y));
        return;
    }
    const QString xcap = XCaption();
    const int marked = LineMarker0->Tag();
    if (button == mbRight && x0 < xAxis->Min() && marked >= 0 && marked < Line0->Count()) {
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        const double p = LineMarker0->Position();
        const QString text = ValueLines(marked) + xcap + QStringLiteral(" = ") + FormatFloat(FFormatX, p) +
                             QStringLiteral("\r\nd") + xcap + QStringLiteral(" = ") +
                             FormatFloat(FFormatX, p - StaticMarker0->Position());
        PostMarkerMoved(StaticMarker0);
        lbData->setText(text);
        lbData->show();
        return;
    }
    // Without samples there is nothing to mark.
    const int k = NearestPoint(Line0, x0);
    if (k < 0) return;
    const double at = Line0->X(k);
    if (button == mbLeft) {
        PlaceMarker(LineMarker0, k);
        const QString values = ValueLines(k);
        PostMarkerMoved(LineMarker0);
        lbData->setText(values + xcap + QStringLiteral(" = ") + FormatFloat(FFormatX, at) +
                        QStringLiteral("\r\nd") + xcap + QStringLiteral(" = ") +
                        FormatFloat(FFormatX, at - StaticMarker0->Position()));
        lbData->show();
        stbData->showMessage(QString(values).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
    } else if (button == mbRight) {
        PlaceMarker(StaticMarker0, k);
        PostMarkerMoved(StaticMarker0);
        LineMarker0->SetVisible(true);
        lbData->show();
    }
}

void TfmAccGyroSensor::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(Line0, source->Position());
    if (k < 0) return;
    PlaceMarker(StaticMarker0, k);
    LineMarker0->SetVisible(true);
    lbData->setText(u' ' + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
    lbData->show();
}

void TfmAccGyroSensor::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(Line0, source->Position());
    if (k < 0) return;
    PlaceMarker(LineMarker0, k);
    const QString value = AccAxisCaption() + QStringLiteral(" = ") + FormatFloat(FFormatY, Line0->Y(k));
    const QString xcap = XCaption();
    lbData->setText(value + QStringLiteral("\r\n") + xcap + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, Line0->X(k)) + QStringLiteral("\r\nd") + xcap +
                    QStringLiteral(" = ") + FormatFloat(FFormatX, Line0->X(k) - StaticMarker0->Position()));
    lbData->show();
    stbData->showMessage(value);
}

void TfmAccGyroSensor::Plot0DrawEnd(TCanvas& canvas) {
    DrawLegendBox(Plot0, canvas);
}

// ---- points, export, chooser ----

void TfmAccGyroSensor::bb0Click() {
    // Per side only the first shown line takes the side's horizontal markers, so an amplitude is
    // written once for the accelerations and once for the rates.
    bool given[2] = {false, false};
    const auto lines = Lines();
    for (int i = 0; i < 6; ++i) {
        if (!lines[i]->Active()) continue;
        const int side = i < 3 ? 0 : 1;
        Tsp_LineMarker* hStatic = side == 0 ? hLStaticMarker0 : hRStaticMarker0;
        Tsp_LineMarker* hLine = side == 0 ? hLLineMarker0 : hRLineMarker0;
        Tsp_LineMarker* passStatic = !given[side] && hStatic->Visible() ? hStatic : nullptr;
        Tsp_LineMarker* passLine = !given[side] && hLine->Visible() ? hLine : nullptr;
        AddPointToTable(bb0, LineMarker0, StaticMarker0, lines[i], true, passLine, passStatic);
        if (hStatic->Visible() || hLine->Visible()) given[side] = true;
    }
    PostPointAdded(Tag);
}

void TfmAccGyroSensor::ExportToList(QStringList* lines) {
    if (!lines) return;
    const auto all = Lines();
    QString header = QStringLiteral("t, с\t");
    for (int i = 0; i < 6; ++i)
        if (all[i]->Active()) header += texts_.Export[i] + u'\t';
    lines->append(header);
    auto row = [&](int i) {
        if (i < 0 || i >= Line0->Count()) return;
        QString text = FormatFloat(FFormatX, Line0->X(i)) + u'\t';
        for (Tsp_XYLine* line : all)
            if (line->Active()) {
                // A line shorter than the time line leaves its cell empty.
                if (i < line->Count()) text += FormatFloat(FFormatY, line->Y(i));
                text += u'\t';
            }
        lines->append(text);
    };
    if (!FMarkedPoints.empty()) {
        std::sort(FMarkedPoints.begin(), FMarkedPoints.end());
        for (size_t k = 0; k < FMarkedPoints.size(); ++k)
            if (k == 0 || FMarkedPoints[k] != FMarkedPoints[k - 1]) row(FMarkedPoints[k]);
    } else if (Line0->Count() > 0) {
        const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        const int b = LineMarker0->Visible() ? LineMarker0->Tag() : Line0->Count() - 1;
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) row(i);
    }
}

std::vector<Tsp_XYLine*> TfmAccGyroSensor::ChooserLines() const {
    const auto all = Lines();
    return {all.begin(), all.end()};
}

void TfmAccGyroSensor::acChooseCoordsExecute() {
    const std::vector<Tsp_XYLine*> lines = ChooserLines();
    std::unique_ptr<TfmChooseCoords> dialog(new TfmChooseCoords(this));
    QStringList legends;
    for (const Tsp_XYLine* line : lines) legends << line->Legend();
    dialog->SetItems(legends);
    for (size_t i = 0; i < lines.size(); ++i) dialog->SetChecked(int(i), lines[i]->Active());
    if (dialog->exec() != QDialog::Accepted) return;
    for (size_t i = 0; i < lines.size(); ++i) lines[i]->SetActive(dialog->Checked(int(i)));
}

// ---- plot and form handlers ----

void TfmAccGyroSensor::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmAccGyroSensor::Plot0DblClick() {
    PopAxisLimits(Plot0->LeftAxis());
    PopAxisLimits(Plot0->BottomAxis());
    PopAxisLimits(Plot0->RightAxis());
    PopAxisLimits(Plot0->TopAxis());
}

void TfmAccGyroSensor::lbDataDblClick() {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(lbData->text());
}

void TfmAccGyroSensor::FormResize() {
    const QRect plot = Plot0->geometry();
    const int top = cbMDI->isVisible() ? cbMDI->y() + cbMDI->height() : cbMDI->y();
    bb0->move(plot.x() + plot.width() - bb0->width() - 5, top + 5);
    bb0->raise();
}

void TfmAccGyroSensor::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

bool TfmAccGyroSensor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbData && event->type() == QEvent::MouseButtonDblClick) {
        lbDataDblClick();
        return true;
    }
    return TfmDatMeasureMDI::eventFilter(watched, event);
}

QJsonObject TfmAccGyroSensor::State() const {
    QJsonArray shown;
    for (const Tsp_XYLine* line : Lines())
        if (line->Active()) shown.append(line->objectName());
    QJsonObject o{{QStringLiteral("left"), AxisState(Plot0->LeftAxis())},
                  {QStringLiteral("right"), AxisState(Plot0->RightAxis())},
                  {QStringLiteral("shown"), shown},
                  {QStringLiteral("status"), stbData->currentMessage()},
                  {QStringLiteral("accRange"), cbAccRange->currentIndex()},
                  {QStringLiteral("gyroRange"), cbGyroRange->currentIndex()}};
    if (const auto* offset = findChild<QToolButton*>(QStringLiteral("sbOffset")))
        o.insert(QStringLiteral("offset"), offset->text());
    return o;
}
