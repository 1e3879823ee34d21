#include "TfmMotionSensor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "MotionPlot.h"
#include "NumberFormat.h"
#include "PlainStreamPlot.h"
#include "TValueListEditor.h"
#include "TfmChooseCoords.h"
#include "TfmSetZero.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

Exception ReplyError(const char* className, const char* handler, const QString& request,
                     const QString& reply) {
    return Exception(QString::fromLatin1(className) + QStringLiteral("::") + QString::fromLatin1(handler) +
                     QStringLiteral(":\r\n -> \"") + request + QStringLiteral("\"\r\n <- \"") + reply + u'"');
}

Tsp_XYLine* MakeLine(QObject* owner, Tsp_XYPlot* plot, const char* name, const char* legend,
                     const QColor& colour) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(QString::fromLatin1(name));
    line->SetLegend(QString::fromUtf8(legend));
    TLineAttr attr;
    attr.Color = colour;
    attr.Width = 2;
    line->SetLineAttr(attr);
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetPlot(plot);
    return line;
}

Tsp_LineMarker* MakeMarker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetPen(QPen(colour, 2));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

bool HasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

}  // namespace

TfmMotionSensor::TfmMotionSensor(QWidget* owner, const tMotionTexts& texts)
    : TfmDatMeasureMDI(owner), texts_(texts) {
    CreateComponents();
    for (tIirState& s : FIirState) s.Reset();
    using W = TfmMotionSensor;
    // "MIN_VALUE=?" and "MAX_VALUE=?" reach this window's handlers through the base registrations.
    AddRequestHandler(QStringLiteral("ADC_REF"), &W::OnGetAdcRef);
    AddRequestHandler(QStringLiteral("ADC_DROP"), &W::OnGetAdcDrop);
    AddCommandHandler(QStringLiteral("MODE"), &W::OnSetMode);
    if (texts_.HasRange) AddCommandHandler(QStringLiteral("RANGE"), &W::OnSetRange);
    for (const char* key : {"CURRENT_X", "CURRENT_Y", "CURRENT_Z"})
        AddCommandHandler(QString::fromLatin1(key), &W::OnGetCurrent);
    for (const char* key : {"ZERO_X", "ZERO_Y", "ZERO_Z"})
        AddCommandHandler(QString::fromLatin1(key), &W::OnGetZero);
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmMotionSensor::~TfmMotionSensor() = default;

void TfmMotionSensor::CreateComponents() {
    edAVG->hide();
    Plot0 = CreatePlainStreamPlot(this);
    Tsp_Axis* left = Plot0->LeftAxis();
    Tsp_Axis* bottom = Plot0->BottomAxis();
    left->SetCaption(texts_.YCaption);
    bottom->SetCaption(QStringLiteral("t, с"));
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {left, bottom}) {
        axis->SetTicksCount(11);
        axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
    }
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->SetBufferedDisplay(true);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { Plot0AxisZoom(axis, canZoom); };
    Plot0->OnDrawEnd = [this](Tsp_XYPlot*, TCanvas& canvas) { Plot0DrawEnd(canvas); };

    Line0 = MakeLine(this, Plot0, "Line0", "X - Координата", Qt::red);
    Line1 = MakeLine(this, Plot0, "Line1", "Y - Координата", Qt::blue);
    Line2 = MakeLine(this, Plot0, "Line2", "Z - Координата", Qt::magenta);
    Line3 = MakeLine(this, Plot0, "Line3", "Сумма", Qt::green);
    LineMarker0 = MakeMarker(this, Plot0, "LineMarker0", QColor(255, 255, 0));
    StaticMarker0 = MakeMarker(this, Plot0, "StaticMarker0", QColor(0, 255, 0));

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    lbData = new QLabel(cbMDI);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->hide();
    lbData->installEventFilter(this);
    firstRow->insertWidget(0, lbData);

    cbMode = new QComboBox(cbMDI);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->setToolTip(QStringLiteral("Выбор типа получаемых данных"));
    cbMode->addItems({texts_.FirstMode, QStringLiteral("АЦП")});
    cbMode->setCurrentIndex(0);
    connect(cbMode, &QComboBox::activated, this, [this] { cbModeChange(); });
    cbRange = new QComboBox(cbMDI);
    cbRange->setObjectName(QStringLiteral("cbRange"));
    cbRange->setToolTip(QStringLiteral("Выбор диапазона измерений"));
    cbRange->addItems({QStringLiteral("±19.6 м/с^2 (2g)"), QStringLiteral("±39.2 м/с^2 (4g)"),
                       QStringLiteral("±78.4 м/с^2 (8g)"), QStringLiteral("±156.8 м/с^2 (16g)")});
    cbRange->setCurrentIndex(-1);
    cbRange->setVisible(texts_.HasRange);
    connect(cbRange, &QComboBox::activated, this, [this] { cbRangeChange(); });
    chIIR = new QCheckBox(QStringLiteral("Фильтрация"), cbMDI);
    chIIR->setObjectName(QStringLiteral("chIIR"));
    // Without the filter offer the box is there but has no width to click on.
    if (!texts_.FilterOffered) chIIR->setFixedWidth(0);
    connect(chIIR, &QCheckBox::clicked, this, [this] { chIIRClick(); });

    alMotion = new TActionList(this);
    alMotion->setObjectName(QStringLiteral("alMotion"));
    acChooseCoords = alMotion->Add(QStringLiteral("acChooseCoords"), QStringLiteral("В&ыбор координат..."));
    acChooseCoords->setToolTip(QStringLiteral("Выбрать отображаемые координаты"));
    alMotion->SetExecute(acChooseCoords, [this](QAction*) { acChooseCoordsExecute(); });
    acToolsSetZero = alMotion->Add(QStringLiteral("acToolsSetZero"), QStringLiteral("Установка нуля"),
                                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    acToolsSetZero->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(acToolsSetZero);
    alMotion->SetExecute(acToolsSetZero, [this](QAction*) { acToolsSetZeroExecute(); });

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
    miXCoord = item("miXCoord", "Х - Координате");
    miYCoord = item("miYCoord", "Y - Координате");
    miZCoord = item("miZCoord", "Z - Координате");
    miSum = item("miSum", "Сумме координат");
    tbToolsChooseCoords = new QToolButton(cbMDI);
    tbToolsChooseCoords->setObjectName(QStringLiteral("tbToolsChooseCoords"));
    tbToolsChooseCoords->setDefaultAction(acChooseCoords);
    tbToolsChooseCoords->setMenu(pmZero);
    tbToolsChooseCoords->setPopupMode(QToolButton::MenuButtonPopup);

    const int at = firstRow->count() - 1;
    firstRow->insertWidget(at, cbMode);
    firstRow->insertWidget(at + 1, cbRange);
    firstRow->insertWidget(at + 2, chIIR);
    firstRow->insertWidget(at + 3, tbToolsChooseCoords);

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
        const int at = column->indexOf(Plot0);
        column->removeWidget(Plot0);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(Plot0, 1);
        row->addWidget(cgSignal);
        column->insertLayout(at, row, 1);
    }

    tmZero = new TTimer(this, 200, false);
    tmZero->setObjectName(QStringLiteral("tmZero"));
    connect(tmZero, &TTimer::OnTimer, this, [this] { tmZeroTimer(); });

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(26, 25);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
}

// ---- limits and device replies ----

void TfmMotionSensor::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    if (Tsp_Axis* a = GetXAxis(Line0)) a->SetMinMax(FMinX, FMaxX);
}

void TfmMotionSensor::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FMinY, FMaxY);
}

void TfmMotionSensor::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    FMinY = StrToFloat(FixDecimalSeparator(TrimmedReply(reply)));
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmMotionSensor::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = StrToFloat(FixDecimalSeparator(TrimmedReply(reply)));
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmMotionSensor::OnGetAdcRef(const QString& request, const QString& reply, bool& handled) {
    if (!TryStrToFloatAnySep(TrimmedReply(reply), &FAdcRef))
        throw ReplyError(texts_.ClassName, "OnGetAdcRef", request, reply);
    handled = true;
}

void TfmMotionSensor::OnGetAdcDrop(const QString& request, const QString& reply, bool& handled) {
    if (!TryStrToFloatAnySep(TrimmedReply(reply), &FAdcDrop))
        throw ReplyError(texts_.ClassName, "OnGetAdcDrop", request, reply);
    handled = true;
}

void TfmMotionSensor::AskLimits() {
    for (const char* q : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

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
        const int index = reply.at(0).unicode() - u'0';
        cbRange->setCurrentIndex(index >= 0 && index <= 3 ? index : -1);
    }
    AskLimits();
    handled = true;
}

void TfmMotionSensor::Init() {
    TfmDatMeasureMDI::Init();
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    if (texts_.HasRange) SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
    SendCommand(QStringLiteral("MODE=?"), CMD_REPLY_BYTE);
}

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

void TfmMotionSensor::chIIRClick() {
    ResetFilters();
}

// ---- samples ----

void TfmMotionSensor::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (!values) return;
    if (channel == 15) {
        if (!values->empty()) {
            const double v = std::trunc(values->back());
            cgSignal->setValue(static_cast<int>(std::clamp(v, 0.0, 100.0)));
            cgSignal->show();
        }
        return;
    }
    if (channel > 2) return;
    AddAxisValues(*values, channel);
    AddMagnitude(FFreq * 0.001 * 0.001);
    ShowReadouts();
    Tsp_XYLine* line = AxisLines()[channel];
    if (line->Count() > 0) {
        AdjustXAxis(line, line->X(line->Count() - 1));
        AdjustYAxis(line, line->Y(line->Count() - 1));
    }
}

void TfmMotionSensor::AddAxisValues(const std::vector<double>& values, int c) {
    Tsp_XYLine* line = AxisLines()[c];
    const QAction* relative = c == 0 ? miXCoord : c == 1 ? miYCoord : miZCoord;
    const bool isRelative = relative->isChecked();
    const bool filtered = chIIR->isChecked();
    const double period = FFreq * 0.001 * 0.001;
    for (double v : values) {
        if (line->Count() == 0) FFirstValue[c] = v;
        double y = isRelative ? v - FFirstValue[c] : v;
        if (filtered) y = IirFilter(FIirState[c], y);
        // The n-th sample lies at n times the period, from its count rather than a running sum.
        line->AddXY(line->Count() * period, y);
        LineMarker0->SetTag(line->Count() - 1);
    }
}

void TfmMotionSensor::AddMagnitude(double period) {
    const int shortest = std::min({Line0->Count(), Line1->Count(), Line2->Count()});
    const bool relative = miSum->isChecked();
    while (Line3->Count() < shortest) {
        const int j = Line3->Count();
        const double m =
            std::sqrt(Line0->Y(j) * Line0->Y(j) + Line1->Y(j) * Line1->Y(j) + Line2->Y(j) * Line2->Y(j));
        if (j == 0) FFirstValue[3] = m;
        Line3->AddXY(j * period, relative ? m - FFirstValue[3] : m);
    }
}

void TfmMotionSensor::ShowReadouts() {
    QString text;
    const auto lines = AxisLines();
    for (int i = 0; i < 4; ++i)
        if (lines[i]->Active() && lines[i]->Count() > 0)
            text += texts_.Readout[i] + FormatFloat(FFormatY, lines[i]->Y(lines[i]->Count() - 1)) + u'\t';
    stbData->showMessage(text);
}

// ---- measuring ----

void TfmMotionSensor::SetAllActionsEnabled(bool enabled) {
    SetFormActionsEnabled(this, enabled);
}

void TfmMotionSensor::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    cbRange->setEnabled(false);
    cbMode->setEnabled(false);
    SetAllActionsEnabled(false);
    for (Tsp_XYLine* line : AxisLines()) line->Clear();
    LineMarker0->SetVisible(false);
    LineMarker0->SetTag(0);
    if (Tsp_Axis* a = GetXAxis(Line0)) a->SetMinMax(FMinX, FMaxX);
    if (Tsp_Axis* a = GetYAxis(Line0)) a->SetMinMax(FMinY, FMaxY);
    bb0->hide();
    StaticMarker0->SetVisible(false);
    StaticMarker0->SetTag(0);
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
    ResetFilters();
}

void TfmMotionSensor::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    cgSignal->hide();
    FormResize();
    bb0->show();
    TfmDatMeasureMDI::OnMeasureStop();
    cbRange->setEnabled(true);
    cbMode->setEnabled(true);
}

// ---- markers and readouts ----

QString TfmMotionSensor::XCaption() const {
    const Tsp_Axis* a = GetXAxis(Line0);
    return a ? a->Caption() : QString();
}

QString TfmMotionSensor::YCaption() const {
    const Tsp_Axis* a = GetYAxis(Line0);
    return a ? a->Caption() : QString();
}

QString TfmMotionSensor::Readouts(int index) const {
    QString text;
    const auto lines = AxisLines();
    for (int i = 0; i < 4; ++i)
        if (lines[i]->Active() && index >= 0 && index < lines[i]->Count())
            text += texts_.Readout[i] + FormatFloat(FFormatY, lines[i]->Y(index)) + QStringLiteral("\r\n");
    return text;
}

QString TfmMotionSensor::MovingText(int k) const {
    const double x = Line0->X(k);
    return Readouts(k) + XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, x) +
           QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
           FormatFloat(FFormatX, x - StaticMarker0->Position());
}

void TfmMotionSensor::PlaceMarker(Tsp_LineMarker* marker, int k) {
    marker->SetPosition(Line0->X(k));
    marker->SetVisible(true);
    marker->SetTag(k);
}

void TfmMotionSensor::AfterStaticPlaced() {
    LineMarker0->SetVisible(true);
}

void TfmMotionSensor::Plot0MouseUp(TMouseButton button, int x, int) {
    if (bb0->isHidden()) return;
    const Tsp_Axis* axis = GetXAxis(Line0);
    if (!axis) return;
    const double xv = axis->ValueFromPixel(x);
    const int marked = LineMarker0->Tag();
    if (button == mbRight && xv < axis->Min() && marked >= 0 && marked < Line0->Count()) {
        StaticMarker0->SetVisible(false);
        StaticMarker0->SetPosition(0);
        StaticMarker0->SetTag(0);
        const double at = LineMarker0->Position();
        lbData->setText(Readouts(marked) + XCaption() + QStringLiteral(" = ") + FormatFloat(FFormatX, at) +
                        QStringLiteral("\r\nd") + XCaption() + QStringLiteral(" = ") +
                        FormatFloat(FFormatX, at - StaticMarker0->Position()));
        PostMarkerMoved(StaticMarker0);
        lbData->show();
        return;
    }
    // A click on an empty line marks nothing.
    const int k = NearestPoint(Line0, xv);
    if (k < 0) return;
    if (button == mbLeft) {
        PlaceMarker(LineMarker0, k);
        PostMarkerMoved(LineMarker0);
        lbData->setText(MovingText(k));
        lbData->show();
        stbData->showMessage(Readouts(k).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
    } else if (button == mbRight) {
        PlaceMarker(StaticMarker0, k);
        PostMarkerMoved(StaticMarker0);
        AfterStaticPlaced();
        lbData->show();
    }
}

void TfmMotionSensor::SyncStaticMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(Line0, source->Position());
    if (k < 0) return;
    PlaceMarker(StaticMarker0, k);
    LineMarker0->SetVisible(true);
    lbData->setText(u' ' + XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
    lbData->show();
}

void TfmMotionSensor::SyncLineMarker(Tsp_LineMarker* source) {
    if (!source) return;
    const int k = NearestPoint(Line0, source->Position());
    if (k < 0) return;
    PlaceMarker(LineMarker0, k);
    const QString y = FormatFloat(FFormatY, Line0->Y(k));
    lbData->setText(YCaption() + QStringLiteral(" = ") + y + QStringLiteral("\r\n") + XCaption() +
                    QStringLiteral(" = ") + FormatFloat(FFormatX, Line0->X(k)) + QStringLiteral("\r\nd") +
                    XCaption() + QStringLiteral(" = ") +
                    FormatFloat(FFormatX, Line0->X(k) - StaticMarker0->Position()));
    lbData->show();
    stbData->showMessage(YCaption() + QStringLiteral(" = ") + y);
}

void TfmMotionSensor::Plot0DrawEnd(TCanvas& canvas) {
    DrawLegendBox(Plot0, canvas);
}

// ---- axis chooser, zero levels, points ----

void TfmMotionSensor::acChooseCoordsExecute() {
    std::unique_ptr<TfmChooseCoords> dialog(new TfmChooseCoords(this));
    const auto lines = AxisLines();
    for (int i = 0; i < 4; ++i) dialog->SetChecked(i, lines[i]->Active());
    if (dialog->exec() != QDialog::Accepted) return;
    for (int i = 0; i < 4; ++i) lines[i]->SetActive(dialog->Checked(i));
}

void TfmMotionSensor::SendZeroRow(const QString& row, int replyLen) {
    // A row goes to the sensor as typed; a control character would end or split the command.
    if (HasControlCharacter(row)) {
        MessageBox(QStringLiteral("Строка \"") +
                       QString(row).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1F\\x7F]")),
                                            QStringLiteral("?")) +
                       QStringLiteral("\" содержит управляющий символ и не отправлена датчику."),
                   QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR | MB_LAB_STYLE);
        return;
    }
    SendCommand(row, replyLen);
}

void TfmMotionSensor::acToolsSetZeroExecute() {
    FSetZero = new TfmSetZero(this);
    struct Done {
        TfmMotionSensor* w;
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
    auto rows = [list] {
        QStringList r;
        for (int i = 0; i < list->rowCount(); ++i) {
            const QTableWidgetItem* value = list->item(i, 1);
            r << list->Key(i) + u'=' + (value ? value->text() : QString());
        }
        return r;
    };
    for (const QString& row : rows()) SendZeroRow(row, CMD_REPLY_TEXT);
    tmZeroTimer();
    tmZero->SetEnabled(true);
    const int result = FSetZero->exec();
    tmZero->SetEnabled(false);
    if (result == QDialog::Accepted)
        for (const QString& row : rows()) SendZeroRow(row, CMD_REPLY_NONE);
}

void TfmMotionSensor::tmZeroTimer() {
    for (const char* q : {"CURRENT_X=?", "CURRENT_Y=?", "CURRENT_Z=?"})
        SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

void TfmMotionSensor::OnGetCurrent(const QString& request, const QString& reply, bool& handled) {
    if (!FSetZero) return;
    QLineEdit* edit = request.contains(QStringLiteral("_X"))   ? FSetZero->ZERO_X
                      : request.contains(QStringLiteral("_Y")) ? FSetZero->ZERO_Y
                      : request.contains(QStringLiteral("_Z")) ? FSetZero->ZERO_Z
                                                               : nullptr;
    if (edit) edit->setText(TrimmedReply(reply));
    handled = true;
}

void TfmMotionSensor::OnGetZero(const QString& request, const QString& reply, bool& handled) {
    if (!FSetZero || !request.contains(QStringLiteral("=?"))) return;
    const QString key = request.left(request.size() - 2);
    const QString value = TrimmedReply(reply);
    TValueListEditor* list = FSetZero->vleData;
    if (value.isEmpty()) {
        const int row = FSetZero->RowOf(key);
        if (row >= 0) list->removeRow(row);
    } else {
        list->SetValue(key, value);
    }
    handled = true;
}

void TfmMotionSensor::PostPointAdded() {
    ::PostPointAdded(Tag);
}

void TfmMotionSensor::bb0Click() {
    for (Tsp_XYLine* line : AxisLines())
        if (line->Active()) AddPointToTable(bb0, LineMarker0, StaticMarker0, line, true, nullptr, nullptr);
    PostPointAdded();
}

void TfmMotionSensor::ExportToList(QStringList* lines) {
    if (!lines) return;
    const auto axis = AxisLines();
    QString header = QStringLiteral("t, с\t");
    for (int i = 0; i < 4; ++i)
        if (axis[i]->Active()) header += texts_.Header[i] + u'\t';
    lines->append(header);
    auto row = [&](int i) {
        if (i < 0 || i >= Line0->Count()) return;
        QString text = FormatFloat(FFormatX, Line0->X(i)) + u'\t';
        for (Tsp_XYLine* line : axis)
            if (line->Active()) {
                // A line shorter than the time line leaves its cell empty.
                if (i < line->Count()) text += FormatFloat(FFormatY, line->Y(i));
                text += u'\t';
            }
        lines->append(text);
    };
    if (FMarkedPoints.empty()) {
        // Without samples only the header.
        if (Line0->Count() == 0) return;
        const int a = StaticMarker0->Visible() ? StaticMarker0->Tag() : 0;
        const int b = LineMarker0->Visible() ? LineMarker0->Tag() : Line0->Count() - 1;
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) row(i);
    } else {
        std::sort(FMarkedPoints.begin(), FMarkedPoints.end());
        for (size_t k = 0; k < FMarkedPoints.size(); ++k)
            if (k == 0 || FMarkedPoints[k] != FMarkedPoints[k - 1]) row(FMarkedPoints[k]);
    }
}

// ---- plot and form handlers ----

void TfmMotionSensor::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmMotionSensor::Plot0DblClick() {
    PopAxisLimits(Plot0->LeftAxis());
    PopAxisLimits(Plot0->BottomAxis());
    PopAxisLimits(Plot0->RightAxis());
    PopAxisLimits(Plot0->TopAxis());
}

void TfmMotionSensor::lbDataDblClick() {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(lbData->text());
}

void TfmMotionSensor::FormResize() {
    const QRect plot = Plot0->geometry();
    const int top = cbMDI->isVisible() ? cbMDI->y() + cbMDI->height() : cbMDI->y();
    bb0->move(plot.x() + plot.width() - bb0->width() - 5, top + 5);
    bb0->raise();
}

void TfmMotionSensor::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

bool TfmMotionSensor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbData && event->type() == QEvent::MouseButtonDblClick) {
        lbDataDblClick();
        return true;
    }
    return TfmDatMeasureMDI::eventFilter(watched, event);
}
