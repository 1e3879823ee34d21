#include "TfmL147V2.h"

#include <QAction>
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
#include <climits>
#include <cmath>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "LogFile.h"
#include "TfmL147_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tScriptedDialog.h"
#include "tSweepMarkers.h"

namespace {

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour,
                       Tsp_LineMarker::TOrientation orientation) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetOrientation(orientation);
    m->SetPen(QPen(colour, 1));
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

Exception ReplyError(const char* name, const QString& request, const QString& reply) {
    return Exception(QString::fromLatin1(name) + QStringLiteral(":\r\n -> \"") + request +
                     QStringLiteral("\"\r\n <- \"") + reply + u'"');
}

// A whole number of the text, or def.
int WholeOr(const QString& text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

}  // namespace

TfmL147V2::TfmL147V2(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmL147V2"));
    FMinY = -0.5;
    FMaxY = 0.5;
    CreateComponents();
    FParams = new TfmL147_Params(this);
    using W = TfmL147V2;
    AddRequestHandler(QStringLiteral("DIRECTION=?"), &W::OnGetDirection);
    AddRequestHandler(QStringLiteral("PACKET_SIZE=?"), &W::OnGetPacketSize);
    AddRequestHandler(QStringLiteral("HISTORY_SIZE=?"), &W::OnGetHistorySize);
    AddRequestHandler(QStringLiteral("START_LEVEL=?"), &W::OnGetStartLevel);
    AddRequestHandler(QStringLiteral("START_CHANNEL=?"), &W::OnGetStartChannel);
    AddCommandHandler(QStringLiteral("LEVEL"), &W::OnSetLevel);
}

TfmL147V2::~TfmL147V2() {
    FSamples.clear();
}

void TfmL147V2::CreateComponents() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            delete layout->takeAt(i);
            break;
        }
    Plot0 = new Tsp_XYPlot(this);
    Plot0->setObjectName(QStringLiteral("Plot0"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {Plot0->LeftAxis(), Plot0->BottomAxis()}) {
        axis->SetTicksCount(11);
        axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
    }
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { Plot0AxisZoom(axis, canZoom); };
    layout->insertWidget(1, Plot0, 1);

    using O = Tsp_LineMarker;
    ZeroLine0 = Marker(this, Plot0, "ZeroLine0", Qt::gray, O::moHorizontal);
    ZeroLine0->SetWhenDraw(Tsp_PlotMarker::wdBeforeSeries);
    ZeroLine0->SetPosition(0);
    ZeroLine0->SetVisible(true);
    Line0 = new Tsp_XYLine(this);
    Line0->setObjectName(QStringLiteral("Line0"));
    TLineAttr attr;
    attr.Color = Qt::red;
    attr.Width = 2;
    Line0->SetLineAttr(attr);
    TPointAttr points = Line0->PointAttr();
    points.Visible = true;
    Line0->SetPointAttr(points);
    Line0->SetPlot(Plot0);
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
    sbLevel = new QToolButton(cbMDI);
    sbLevel->setObjectName(QStringLiteral("sbLevel"));
    sbLevel->setText(QStringLiteral("Интегрирование"));
    sbLevel->setCheckable(true);
    firstRow->insertWidget(firstRow->count() - 1, sbLevel);
    connect(sbLevel, &QToolButton::clicked, this, [this] { sbLevelClick(); });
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

    acToolsProperties = alTools->Add(QStringLiteral("acToolsProperties"), QStringLiteral("&Настройки..."));
    acToolsProperties->setToolTip(QStringLiteral("Настроить параметры датчика"));
    alTools->SetExecute(acToolsProperties, [this](QAction*) { acToolsPropertiesExecute(); });
    tbMDI->addAction(acToolsProperties);
    if (QWidget* w = tbMDI->widgetForAction(acToolsProperties))
        w->setObjectName(QStringLiteral("tbToolsProperties"));
    // A period chosen in the common dialog also moves the packet's time axis.
    alTools->SetExecute(acToolsFreq, [this](QAction*) {
        acToolsFreqExecute();
        if (!LevelView()) UpdateTimeAxis();
    });

    tbXAxis->hide();
    tbYAxis->hide();
    edAVG->hide();
}

void TfmL147V2::ReleaseResources() {
    delete FParams.data();
    FParams = nullptr;
    TfmDatMeasureMDI::ReleaseResources();
}

bool TfmL147V2::LevelView() const {
    return sbLevel && sbLevel->isChecked();
}

// ---- replies ----

void TfmL147V2::OnGetDirection(const QString&, const QString& reply, bool& handled) {
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    FParams->cbDirection->setCurrentIndex(c == u'D' ? 1 : c == u'U' ? 0 : -1);
    handled = true;
}

void TfmL147V2::OnGetPacketSize(const QString& request, const QString& reply, bool& handled) {
    // A size that is no whole number of at least 1 keeps the last one: the packets could not be cut.
    const int size = WholeOr(TrimReply(reply), 0);
    if (size < 1) throw ReplyError("TfmL147V2::OnGetPacketSize", request, reply);
    FParams->lbePacketSize->setText(QString::number(size - 1));
    FPacketPoints = size;
    if (!LevelView()) UpdateTimeAxis();
    handled = true;
}

void TfmL147V2::OnGetHistorySize(const QString&, const QString& reply, bool& handled) {
    FParams->lbeHistory->setText(TrimReply(reply));
    handled = true;
}

void TfmL147V2::OnGetStartLevel(const QString&, const QString& reply, bool& handled) {
    const int code = WholeOr(TrimReply(reply), 2048);
    FParams->lbeStartLevel->setText(FormatFloat(QStringLiteral("0.0000"), code * (1.0 / 4095) - 0.5));
    handled = true;
}

void TfmL147V2::OnGetStartChannel(const QString&, const QString& reply, bool&) {
    FParams->cbMode->setCurrentIndex(!reply.isEmpty() && reply.at(0) == u'N' ? 0 : 1);
    FParams->cbModeChange();
}

void TfmL147V2::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    FMinY = StrToFloatAnySep(TrimReply(reply));
    if (LevelView()) SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmL147V2::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = StrToFloatAnySep(TrimReply(reply));
    if (LevelView()) SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmL147V2::OnSetLevel(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        const char16_t c = reply.at(0).unicode();
        if (c == 0 || c == 1 || c == u'0' || c == u'1') {
            sbLevel->setChecked(c == 1 || c == u'1');
        } else {
            MessageBox(QStringLiteral("Unknown LEVEL response."), QStringLiteral("Warning"),
                       MB_ICONWARNING | MB_LAB_STYLE);
            return;
        }
    }
    handled = true;
    ApplyView();
}

void TfmL147V2::SetXLimits(double min, double max) {
    if (!LevelView()) return;
    TfmDatMeasureMDI::SetXLimits(min, max);
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmL147V2::SetYLimits(double min, double max) {
    if (!LevelView()) return;
    TfmDatMeasureMDI::SetYLimits(min, max);
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
}

// ---- views and commands ----

void TfmL147V2::UpdateTimeAxis() {
    if (FPacketPoints < 1) return;
    FMinX = 0;
    FMaxX = (FPacketPoints - 1) * FFreq * 0.001;
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmL147V2::ApplyView() {
    QPointer<TfmL147V2> self(this);
    const bool level = LevelView();
    if (level) {
        Plot0->BottomAxis()->SetCaption(QStringLiteral("t, c"));
        Plot0->LeftAxis()->SetCaption(QStringLiteral("д Б"));
        FMinX = 0;
        FMaxX = 20;
    } else {
        Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
        Plot0->LeftAxis()->SetCaption(QStringLiteral("Значение"));
        FMinX = 0;
        if (FPacketPoints >= 1) FMaxX = (FPacketPoints - 1) * FFreq * 0.001;
    }
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    if (!self) return;
    tbXAxis->setVisible(level);
    tbYAxis->setVisible(level);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

void TfmL147V2::Init() {
    QPointer<TfmL147V2> self(this);
    auto send = [&](const char* command, int length) {
        if (self) SendCommand(QString::fromLatin1(command), length);
    };
    send("PACKET_SIZE=?", CMD_REPLY_TEXT);
    if (!self) return;
    TfmDatMeasureMDI::Init();
    for (const char* q : {"PACKET_SIZE=?", "HISTORY_SIZE=?", "START_LEVEL=?"}) send(q, CMD_REPLY_TEXT);
    for (const char* q : {"DIRECTION=?", "LEVEL=?", "START_CHANNEL=?"}) send(q, CMD_REPLY_BYTE);
}

void TfmL147V2::sbLevelClick() {
    QPointer<TfmL147V2> self(this);
    SendCommand(LevelView() ? QStringLiteral("LEVEL=1") : QStringLiteral("LEVEL=0"), CMD_REPLY_NONE);
    for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        if (self) SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
    if (!self) return;
    ApplyView();
    if (!self) return;
    Line0->Clear();
    FSamples.clear();
    stbData->clearMessage();
    lbData->clear();
    lbData->hide();
}

int TfmL147V2::StartLevelCode(double level, bool& clamped, double& shown) {
    const double x = (level + 0.5) * 4095;
    clamped = true;
    if (x > 4095) {
        shown = 0.5;
        return 4095;
    }
    if (x < -0.5) {
        shown = -0.5;
        return 0;
    }
    clamped = false;
    shown = level;
    return static_cast<int>(std::trunc(x));
}

void TfmL147V2::TakePacketText(const QString& text) {
    bool ok = false;
    const int points = text.trimmed().toInt(&ok);
    if (ok && points >= 0 && points < INT_MAX) FPacketPoints = points + 1;
}

void TfmL147V2::acToolsPropertiesExecute() {
    if (!FParams) return;
    TfmL147_Params& p = *FParams;
    const QString packet = p.lbePacketSize->text(), history = p.lbeHistory->text(),
                  level = p.lbeStartLevel->text();
    const int direction = p.cbDirection->currentIndex();
    if (tScriptedDialog::Exec(&p) != QDialog::Accepted) {
        p.lbePacketSize->setText(packet);
        p.lbeHistory->setText(history);
        p.lbeStartLevel->setText(level);
        p.cbDirection->setCurrentIndex(direction);
        return;
    }
    // The level is read before anything goes out, so a level that is no number leaves the sensor
    // as it was rather than half set.
    const double v = StrToFloatAnySep(p.lbeStartLevel->text());
    bool clamped = false;
    double shown = v;
    const int code = StartLevelCode(v, clamped, shown);
    if (clamped) p.lbeStartLevel->setText(FormatFloat(QStringLiteral("0.0###"), shown));

    QPointer<TfmL147V2> self(this);
    auto send = [&](const QString& command, int length) {
        if (self) SendCommand(command, length);
    };
    send(QStringLiteral("PACKET_SIZE=%1").arg(WholeOr(p.lbePacketSize->text(), 100) + 1), CMD_REPLY_NONE);
    send(QStringLiteral("HISTORY_SIZE=%1").arg(WholeOr(p.lbeHistory->text(), 0)), CMD_REPLY_NONE);
    send(QStringLiteral("START_LEVEL=%1").arg(code), CMD_REPLY_NONE);
    send(
        p.cbMode->currentIndex() == 0 ? QStringLiteral("START_CHANNEL=N") : QStringLiteral("START_CHANNEL=0"),
        CMD_REPLY_NONE);
    send(p.cbDirection->currentIndex() == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"),
         CMD_REPLY_NONE);
    send(QStringLiteral("MIN_FREQ=?"), CMD_REPLY_TEXT);
    send(QStringLiteral("MAX_FREQ=?"), CMD_REPLY_TEXT);
    if (!self) return;
    TakePacketText(p.lbePacketSize->text());
    if (!LevelView()) UpdateTimeAxis();
}

// ---- measuring ----

void TfmL147V2::SetAllActionsEnabled(bool enabled) {
    for (TActionList* list : findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void TfmL147V2::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    SetAllActionsEnabled(false);
    Line0->Clear();
    FSamples.clear();
    for (Tsp_LineMarker* m : {LineMarker0, hLineMarker0, StaticMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
    sbLevel->setEnabled(false);
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
    sbMarker->setEnabled(false);
    bb0->hide();
}

void TfmL147V2::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    sbMarker->setEnabled(true);
    sbLevel->setEnabled(true);
    FSamples.clear();
    bb0->show();
    FormResize();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmL147V2::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0 || !values) return;
    if (LevelView()) {
        const double step = FFreq * 0.001 * 0.001;
        for (double v : *values) Line0->AddXY(Line0->Count() * step, v);
        if (Line0->Count() > 0) AdjustXAxis(Line0, Line0->X(Line0->Count() - 1));
    } else if (FPacketPoints < 1) {
        // Without a packet size nothing can be cut; the codes are not kept.
        if (!FToldNoPacketSize) {
            FToldNoPacketSize = true;
            const QString text = QStringLiteral("Размер пакета неизвестен: пакеты не отображаются.");
            LogLine(QStringLiteral("TfmL147V2: ") + text);
            stbData->showMessage(text);
        }
    } else {
        FSamples.insert(FSamples.end(), values->begin(), values->end());
        const size_t n = static_cast<size_t>(FPacketPoints);
        const size_t packets = FSamples.size() / n;
        if (packets > 0) {
            // Every complete packet is drawn in turn; only the last stays, so it alone is drawn.
            const size_t first = (packets - 1) * n;
            const double step = FFreq * 0.001;
            Line0->SetLockInvalidate(true);
            Line0->Clear();
            Line0->SetCapacity(static_cast<int>(n));
            for (size_t k = 0; k < n; ++k)
                Line0->AddXY(static_cast<double>(k) * step, FSamples[first + k] * (1.0 / 4095) - 0.5);
            Line0->SetLockInvalidate(false);
            FSamples.erase(FSamples.begin(), FSamples.begin() + static_cast<std::ptrdiff_t>(packets * n));
        }
    }
    if (Line0->Count() > 0) AdjustYAxis(Line0, Line0->Y(Line0->Count() - 1));
}

// ---- markers, adding, export ----

void TfmL147V2::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (bb0->isHidden() || Line0->Count() == 0) return;
    const tSweepMarkers markers{Line0,          LineMarker0, StaticMarker0, hLineMarker0,
                                hStaticMarker0, lbData,      stbData,       sbMarker};
    markers.MouseUp(button, GetXAxis(Line0)->ValueFromPixel(x), GetYAxis(Line0)->ValueFromPixel(y), FFormatX,
                    FFormatY);
}

void TfmL147V2::Plot0DblClick() {
    for (Tsp_Axis* axis : {Plot0->LeftAxis(), Plot0->BottomAxis(), Plot0->RightAxis(), Plot0->TopAxis()})
        PopAxisLimits(axis);
}

void TfmL147V2::Plot0AxisZoom(Tsp_Axis* axis, bool& canZoom) {
    if (canZoom) PushAxisLimits(axis);
}

void TfmL147V2::bb0Click(QObject* sender) {
    AddPointToTable(sender, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, Tag, 0));
}

void TfmL147V2::ExportToList(QStringList* lines) {
    lines->append(GetXAxis(Line0)->Caption() + QStringLiteral("\tУровень"));
    for (int i = 0; i < Line0->Count(); ++i)
        lines->append(FormatFloat(FFormatX, Line0->X(i)) + u'\t' + FormatFloat(FFormatY, Line0->Y(i)));
}

void TfmL147V2::FormResize() {
    if (!bb0 || !Plot0) return;
    bb0->move(Plot0->x() + Plot0->width() - bb0->width() - 5, Plot0->y() + 5);
    bb0->raise();
}

void TfmL147V2::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}
