#include "TfmL149.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "StringList.h"
#include "TfmL149_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tNearestSample.h"
#include "tStreamPlot.h"

namespace {

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour,
                       Tsp_LineMarker::TOrientation orientation, bool beforeSeries = false) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetOrientation(orientation);
    m->SetPen(QPen(colour, 1));
    m->SetVisible(false);
    m->SetWhenDraw(beforeSeries ? Tsp_PlotMarker::wdBeforeSeries : Tsp_PlotMarker::wdAfterSeries);
    m->SetPlot(plot);
    return m;
}

int ParamInt(const QStringList& params, const char* key, int def) {
    return StrToIntDef(strlist::Value(params, QString::fromLatin1(key)), def);
}

void SetLineDrawn(Tsp_XYLine* line, bool drawn) {
    TLineAttr attr = line->LineAttr();
    attr.Visible = drawn;
    line->SetLineAttr(attr);
}

}  // namespace

TfmL149::TfmL149(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmL149"));
    FMinY = -0.5;
    FMaxY = 0.5;
    CreateComponents();
    sbMarker->hide();
    FParams = new TfmL149_Params(this);
    using W = TfmL149;
    AddRequestHandler(QStringLiteral("MIN_VALUE0=?"), &W::OnGetMinValue0);
    AddRequestHandler(QStringLiteral("MAX_VALUE0=?"), &W::OnGetMaxValue0);
    AddRequestHandler(QStringLiteral("MIN_VALUE1=?"), &W::OnGetMinValue1);
    AddRequestHandler(QStringLiteral("MAX_VALUE1=?"), &W::OnGetMaxValue1);
    AddRequestHandler(QStringLiteral("FREQ=?"), &W::OnGetFreq);
    FSweeps.Configure(FPacketSize, true, true, tSweepBuffers::BoundFor(FPacketSize, FFreq));
}

TfmL149::~TfmL149() = default;

void TfmL149::CreateComponents() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            delete layout->takeAt(i);
            break;
        }
    Plot0 = new Tsp_XYPlot(this);
    Plot0->setObjectName(QStringLiteral("Plot0"));
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {Plot0->LeftAxis(), Plot0->BottomAxis()}) {
        axis->SetCaption(QString());
        axis->SetTicksCount(11);
        axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
        axis->SetNoTicksLabel(true);
        axis->SetEqualDivisions(true);  // the grid is the screen's 10 x 10 divisions
    }
    Plot0->LeftAxis()->SetMinMax(-0.5, 0.5);
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { Plot0AxisZoom(axis, canZoom); };
    layout->insertWidget(1, Plot0, 1);

    using O = Tsp_LineMarker;
    ZeroLine0 = Marker(this, Plot0, "ZeroLine0", Qt::red, O::moHorizontal, true);
    ZeroLine1 = Marker(this, Plot0, "ZeroLine1", QColor(0, 0, 128), O::moHorizontal, true);
    ZeroLine0->SetVisible(true);
    ZeroLine1->SetVisible(true);
    Line0 = tStreamPlot::CreateLine(this, Plot0, "Line0", Qt::red);
    Line1 = tStreamPlot::CreateLine(this, Plot0, "Line1", QColor(0, 0, 128));
    LineMarker0 = Marker(this, Plot0, "LineMarker0", QColor(255, 255, 0), O::moVertical);
    StaticMarker0 = Marker(this, Plot0, "StaticMarker0", QColor(0, 255, 0), O::moVertical);
    hLineMarker0 = Marker(this, Plot0, "hLineMarker0", QColor(255, 0, 255), O::moHorizontal);
    hStaticMarker0 = Marker(this, Plot0, "hStaticMarker0", QColor(0, 0, 255), O::moHorizontal);

    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    auto* firstRow = static_cast<QHBoxLayout*>(bar->itemAt(0)->layout());
    lbData = new QLabel(cbMDI);
    lbData->setObjectName(QStringLiteral("lbData"));
    lbData->hide();
    firstRow->insertWidget(0, lbData);
    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setText(QStringLiteral("|"));
    sbMarker->setCheckable(true);
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    firstRow->insertWidget(firstRow->count() - 1, sbMarker);

    bb0 = new QPushButton(QStringLiteral("+"), this);
    bb0->setObjectName(QStringLiteral("bb0"));
    bb0->setFixedSize(24, 24);
    bb0->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(bb0); });

    acToolsDumbProperties =
        alTools->Add(QStringLiteral("acToolsDumbProperties"), QStringLiteral("&Настройка..."));
    acToolsDumbProperties->setToolTip(QStringLiteral("Настройка параметров осциллографа"));
    alTools->SetExecute(acToolsDumbProperties, [this](QAction*) { acToolsDumbPropertiesExecute(); });
    tbMDI->addAction(acToolsDumbProperties);
    if (QWidget* w = tbMDI->widgetForAction(acToolsDumbProperties))
        w->setObjectName(QStringLiteral("tbToolsDumbProperties"));

    tbXAxis->hide();
    tbYAxis->hide();
    edAVG->hide();
}

void TfmL149::ReleaseResources() {
    delete FParams.data();
    FParams = nullptr;
    TfmDatMeasureMDI::ReleaseResources();
}

// ---- replies ----

void TfmL149::StoreValueRange(bool& handled) {
    // The screen is normalised: the sensor's ranges never move it.
    FMinY0 = -0.5;
    FMaxY0 = 0.5;
    FMinY1 = -0.5;
    FMaxY1 = 0.5;
    FMinY = std::min(FMinY0, FMinY1);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmL149::OnGetMinValue0(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}
void TfmL149::OnGetMaxValue0(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}
void TfmL149::OnGetMinValue1(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}
void TfmL149::OnGetMaxValue1(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}

void TfmL149::OnGetFreq(const QString& request, const QString& reply, bool& handled) {
    TfmDatMeasureMDI::OnGetFreq(request, reply, handled);
    UpdateTimeAxis();
}

void TfmL149::OnSetFreq(const QString& request, const QString& reply, bool& handled) {
    const int n = StrToIntDef(request.mid(5).trimmed(), -1);
    if ((!reply.isEmpty() && reply.trimmed() != QStringLiteral("CONNECT: Ok.")) || n == -1)
        throw Exception(QStringLiteral("TfmL149::OnSetFreq:\r\n -> \"") + request +
                        QStringLiteral("\"\r\n <- \"") + reply + u'"');
    FFreq = n;
    handled = true;
}

void TfmL149::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmL149::SetYLimits(double, double) {}

// ---- set-up ----

void TfmL149::UpdateTimeAxis() {
    FMinX = 0;
    FMaxX = (static_cast<double>(FPacketSize) - 1) * FFreq * 0.001;
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmL149::Init() {
    QPointer<TfmL149> self(this);
    auto send = [&](const char* command, int length) {
        if (self) SendCommand(QString::fromLatin1(command), length);
    };
    send("PACKET_SIZE=?", CMD_REPLY_TEXT);
    if (!self) return;
    TfmDatMeasureMDI::Init();
    for (const char* q : {"MIN_VALUE0=?", "MAX_VALUE0=?", "MIN_VALUE1=?", "MAX_VALUE1=?", "HISTORY_SIZE=?"})
        send(q, CMD_REPLY_TEXT);
    send("START_CHANNEL=?", CMD_REPLY_BYTE);
    send("START_LEVEL=?", CMD_REPLY_TEXT);
    send("DIRECTION=?", CMD_REPLY_BYTE);
    for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?", "PACKET_SIZE=?", "HISTORY_SIZE=?"})
        send(q, CMD_REPLY_TEXT);
    send("START_CHANNEL=?", CMD_REPLY_BYTE);
    send("START_LEVEL=?", CMD_REPLY_TEXT);
    send("CHANNELS=?", CMD_REPLY_BYTE);
    for (const char* c : {"CHANNELS=3", "PACKET_SIZE=101", "START_CHANNEL=N", "HISTORY_SIZE=0"})
        send(c, CMD_REPLY_NONE);
    if (self) ApplyScopeSettings();
}

tScopeSetup TfmL149::CurrentSetup() const {
    tScopeSetup s;
    s.Mode = FParams->cbMode->currentIndex();
    s.TimePerCell = FParams->cbFreq->currentIndex();
    s.TimePerCellText = FParams->cbFreq->currentText();
    s.Channel0 = FParams->chChannel0->isChecked();
    s.Channel1 = FParams->chChannel1->isChecked();
    s.StartChannel = FParams->cbChStartup->currentIndex();
    s.SignalType = FParams->cbSignalType->currentIndex();
    s.StartPosition = FParams->cbStartupPos->currentIndex();
    s.StartLevel = FParams->cbStartupLevel->currentText();
    return s;
}

bool TfmL149::LineActive(int channel) const {
    return (channel == 0 ? Line0 : Line1)->Active();
}

double TfmL149::ScreenValue(int channel, double code) const {
    return code * (1.0 / 4095) - 0.5 + (channel == 0 ? ZeroLine0 : ZeroLine1)->Position();
}

void TfmL149::ApplyScopeSettings() {
    if (!FParams) return;
    TfmL149_Params& p = *FParams;
    ZeroLine0->SetPosition((5 - p.cbZeroPosition0->currentIndex()) * 0.1);
    ZeroLine1->SetPosition((5 - p.cbZeroPosition1->currentIndex()) * 0.1);
    SetLineDrawn(Line0, p.chDrawSignal0->isChecked());
    SetLineDrawn(Line1, p.chDrawSignal1->isChecked());
    Line0->SetActive(p.chChannel0->isChecked());
    Line1->SetActive(p.chChannel1->isChecked());
    ZeroLine0->SetVisible(p.chDrawZeroLine0->isChecked() && Line0->Active());
    ZeroLine1->SetVisible(p.chDrawZeroLine1->isChecked() && Line1->Active());

    tScopePlan plan;
    // A time base that cannot be read sends nothing, so the sensor keeps a whole set of settings.
    if (!tScopePeriodTable::Plan(CurrentSetup(), plan)) return;
    QPointer<TfmL149> self(this);
    for (int i = 0; i < plan.Commands.size() && self; ++i) {
        SendCommand(plan.Commands[i], CMD_REPLY_NONE);
        if (i == 2 && self) {
            FPacketSize = plan.PacketSize;
            FFreq = plan.Period;
            Plot0->BottomAxis()->SetMinMax(0, (FPacketSize - 1) * FFreq * 0.001);
        }
    }
    if (!self) return;
    FHistorySize = plan.HistorySize;
    if (p.cbMode->currentIndex() != 0) p.cbStartupLevel->setEditText(plan.StartLevel);
    FSweeps.Configure(FPacketSize, Line0->Active(), Line1->Active(),
                      tSweepBuffers::BoundFor(FPacketSize, FFreq));
}

void TfmL149::InitExperiment(const tMySensor& sensor) {
    TfmDatMeasureMDI::InitExperiment(sensor);
    if (!FParams) return;
    TfmL149_Params& p = *FParams;
    const QStringList& params = sensor.Params;
    p.cbMode->setCurrentIndex(ParamInt(params, "Mode", 0));
    // A time per division that names no item keeps the current one: without it nothing could be sent.
    const int cell = ParamInt(params, "TimePerCell", 0);
    if (cell >= 0 && cell < p.cbFreq->count()) p.cbFreq->setCurrentIndex(cell);
    p.cbChStartup->setCurrentIndex(ParamInt(params, "StartChannel", 0));
    if (strlist::IndexOfName(params, QStringLiteral("StartLevel")) >= 0)
        p.cbStartupLevel->setEditText(strlist::Value(params, QStringLiteral("StartLevel")));
    p.cbSignalType->setCurrentIndex(ParamInt(params, "StartDrection", 0));
    p.cbStartupPos->setCurrentIndex(ParamInt(params, "StartPosition", 0));
    p.chChannel0->setChecked(ParamInt(params, "Channel0", 1) != 0);
    p.chChannel1->setChecked(ParamInt(params, "Channel1", 1) != 0);
    p.cbZeroPosition0->setCurrentIndex(ParamInt(params, "ZeroPosition0", 5));
    p.cbZeroPosition1->setCurrentIndex(ParamInt(params, "ZeroPosition1", 5));
    p.chDrawZeroLine0->setChecked(ParamInt(params, "DrawZero0", 1) != 0);
    p.chDrawZeroLine1->setChecked(ParamInt(params, "DrawZero1", 1) != 0);
    p.chDrawSignal0->setChecked(ParamInt(params, "DrawChannel0", 1) != 0);
    p.chDrawSignal1->setChecked(ParamInt(params, "DrawChannel1", 1) != 0);
    ApplyScopeSettings();
    sbMarker->hide();
}

// ---- measuring ----

void TfmL149::SetAllActionsEnabled(bool enabled) {
    for (TActionList* list : findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void TfmL149::LogAxis(const char* name) const {
    const Tsp_Axis* axis = GetYAxis(Line0);
    LogLine(QStringLiteral("AxisMin%1 : ").arg(QLatin1String(name)) +
            FormatFloat(QStringLiteral("0.00"), axis->Min()));
    LogLine(QStringLiteral("AxisMax%1 : ").arg(QLatin1String(name)) +
            FormatFloat(QStringLiteral("0.00"), axis->Max()));
}

void TfmL149::ResetScopeLimits() {
    LogAxis("2");
    GetYAxis(Line0)->SetMinMax(-0.5, 0.5);
    LogAxis("3");
}

void TfmL149::OnMeasureStart() {
    LogAxis("0");
    TfmDatMeasureMDI::OnMeasureStart();
    SetAllActionsEnabled(false);
    Line0->Clear();
    Line1->Clear();
    for (Tsp_LineMarker* m : {LineMarker0, hLineMarker0, StaticMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
    UpdateTimeAxis();
    ResetScopeLimits();
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
    sbMarker->setEnabled(false);
    bb0->hide();
    LogAxis("1");
}

void TfmL149::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    // The trigger point.
    StaticMarker0->SetPosition(FHistorySize * FFreq * 0.001);
    StaticMarker0->SetTag(FHistorySize);
    StaticMarker0->SetVisible(true);
    sbMarker->show();
    sbMarker->setEnabled(true);
    FSweeps.Clear();
    bb0->show();
    FormResize();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmL149::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel > 1 || !values) return;
    const bool single = FParams && FParams->cbMode->currentIndex() == 2;
    // Single mode keeps the first sweep of a measurement.
    if (single && (Line0->Count() > 0 || Line1->Count() > 0)) return;
    const size_t dropped = FSweeps.Append(channel, values->data(), values->size());
    if (dropped)
        LogLine(QStringLiteral("TfmL149: channel %1 waits for the other; %2 oldest samples dropped")
                    .arg(channel)
                    .arg(dropped));
    if (FSweeps.Assemble(single)) DrawSweeps();
}

void TfmL149::DrawSweeps() {
    const double step = FFreq * 0.001;
    for (int c = 0; c < 2; ++c) {
        Tsp_XYLine* line = c == 0 ? Line0 : Line1;
        if (!line->Active()) continue;
        const std::vector<double>& sweep = FSweeps.Sweep(c);
        const double z = (c == 0 ? ZeroLine0 : ZeroLine1)->Position();
        line->SetLockInvalidate(true);
        line->Clear();
        line->SetCapacity(static_cast<int>(sweep.size()));
        for (size_t k = 0; k < sweep.size(); ++k)
            line->AddXY(static_cast<double>(k) * step, sweep[k] * (1.0 / 4095) - 0.5 + z);
        line->SetLockInvalidate(false);
    }
}

// ---- markers, adding, export ----

void TfmL149::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (Line0->Count() == 0 && Line1->Count() == 0) return;
    const double xv = GetXAxis(Line0)->ValueFromPixel(x);
    const double yv = GetYAxis(Line0)->ValueFromPixel(y);
    const bool a0 = Line0->Active(), a1 = Line1->Active();
    if (sbMarker->isChecked()) {
        auto difference = [this] {
            return QStringLiteral(" dКанал  = ") +
                   FormatFloat(FFormatY, hLineMarker0->Position() - hStaticMarker0->Position());
        };
        const QString plain = QStringLiteral(" Канал  = ") + FormatFloat(FFormatY, yv);
        if (button == mbLeft) {
            hLineMarker0->SetPosition(yv);
            hLineMarker0->SetVisible(true);
            lbData->setText(hStaticMarker0->Visible() ? difference() : plain);
        } else if (button == mbRight) {
            hStaticMarker0->SetPosition(yv);
            hStaticMarker0->SetVisible(true);
            lbData->setText(hLineMarker0->Visible() ? difference() : plain);
        }
        lbData->show();
        stbData->showMessage(QStringLiteral("Канал = ") + FormatFloat(FFormatY, yv));
        return;
    }
    Tsp_XYLine* reference = a0 ? Line0 : Line1;
    if (reference->Count() == 0) return;
    const int best = tNearestSample::Find(reference, xv);
    const bool has0 = a0 && best < Line0->Count(), has1 = a1 && best < Line1->Count();
    const double y0 = has0 ? Line0->Y(best) - ZeroLine0->Position() : 0;
    const double y1 = has1 ? Line1->Y(best) - ZeroLine1->Position() : 0;
    const double px = reference->X(best);
    if (button == mbLeft) {
        LineMarker0->SetPosition(px);
        LineMarker0->SetVisible(true);
        LineMarker0->SetTag(best);
        double t = px;
        if (!StaticMarker0->Visible()) t -= FHistorySize * FFreq * 0.001;
        QString text = QStringLiteral("t, мс = ") + FormatFloat(FFormatX, t - StaticMarker0->Position());
        if (a0) text += QStringLiteral("\r\nКанал1 = ") + FormatFloat(FFormatY, y0);
        if (a1) text += QStringLiteral("\r\nКанал2 = ") + FormatFloat(FFormatY, y1);
        lbData->setText(text);
        lbData->show();
        QString status;
        if (a0) status = QStringLiteral("Канал1 = ") + FormatFloat(FFormatY, y0);
        if (a1) status += QStringLiteral("\tКанал2 = ") + FormatFloat(FFormatY, y1);
        stbData->showMessage(status);
    } else if (button == mbRight) {
        StaticMarker0->SetPosition(px);
        StaticMarker0->SetVisible(true);
        StaticMarker0->SetTag(best);
        LineMarker0->SetVisible(true);
        lbData->setText(QStringLiteral(" t, мс = ") +
                        FormatFloat(FFormatX, LineMarker0->Position() - StaticMarker0->Position()));
        lbData->show();
    }
}

void TfmL149::Plot0DblClick() {
    for (Tsp_Axis* axis : {Plot0->LeftAxis(), Plot0->BottomAxis(), Plot0->RightAxis(), Plot0->TopAxis()})
        PopAxisLimits(axis);
}

void TfmL149::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmL149::bb0Click(QObject* sender) {
    AddPointToTable(sender, LineMarker0, StaticMarker0, Line0, true, hLineMarker0, hStaticMarker0);
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, Tag, 0));
}

void TfmL149::ExportToList(QStringList* lines) {
    lines->append(QStringLiteral("t, мс\tКанал1\tКанал2"));
    const bool a0 = Line0->Active(), a1 = Line1->Active();
    const int count = std::max(Line0->Count(), Line1->Count());
    const double history = FHistorySize * FFreq * 0.001;
    Tsp_XYLine* timeLine = a0 ? Line0 : Line1;
    for (int i = 0; i < count; ++i) {
        QString row;
        if (i < timeLine->Count()) row = FormatFloat(FFormatX, timeLine->X(i) - history);
        row += u'\t';
        if (a0 && i < Line0->Count()) row += FormatFloat(FFormatY, Line0->Y(i) - ZeroLine0->Position());
        row += u'\t';
        if (a1 && i < Line1->Count()) row += FormatFloat(FFormatY, Line1->Y(i) - ZeroLine1->Position());
        lines->append(row);
    }
}

void TfmL149::acToolsDumbPropertiesExecute() {
    if (!FParams) return;
    TfmL149_Params& p = *FParams;
    p.chDrawZeroLine0->setChecked(ZeroLine0->Visible());
    p.chDrawZeroLine1->setChecked(ZeroLine1->Visible());
    p.cbZeroPosition0->setCurrentIndex(static_cast<int>(std::lround(5 - ZeroLine0->Position() * 10)));
    p.cbZeroPosition1->setCurrentIndex(static_cast<int>(std::lround(5 - ZeroLine1->Position() * 10)));
    p.chDrawSignal0->setChecked(Line0->LineAttr().Visible);
    p.chDrawSignal1->setChecked(Line1->LineAttr().Visible);
    p.chChannel0->setChecked(Line0->Active());
    p.chChannel1->setChecked(Line1->Active());
    const int mode = p.cbMode->currentIndex(), freq = p.cbFreq->currentIndex(),
              signal = p.cbSignalType->currentIndex(), channel = p.cbChStartup->currentIndex(),
              position = p.cbStartupPos->currentIndex();
    const QString level = p.cbStartupLevel->currentText();
    if (p.exec() == QDialog::Accepted) {
        ApplyScopeSettings();
        return;
    }
    p.cbMode->setCurrentIndex(mode);
    p.cbFreq->setCurrentIndex(freq);
    p.cbSignalType->setCurrentIndex(signal);
    p.cbChStartup->setCurrentIndex(channel);
    p.cbStartupPos->setCurrentIndex(position);
    p.cbStartupLevel->setEditText(level);
}

void TfmL149::FormResize() {
    if (!bb0 || !Plot0) return;
    bb0->move(Plot0->x() + Plot0->width() - bb0->width() - 5, Plot0->y() + 5);
    bb0->raise();
}

void TfmL149::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}
