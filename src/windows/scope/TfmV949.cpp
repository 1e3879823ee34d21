#include "TfmV949.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Experiment.h"
#include "FormatFloat.h"
#include "IniFile.h"
#include "LogFile.h"
#include "StringList.h"
#include "TfmV949_Params.h"
#include "TfmY749_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tScopePeriodTable.h"
#include "tScopeVolts.h"
#include "tStreamPlot.h"

namespace {

Tsp_LineMarker* Marker(QObject* owner, Tsp_XYPlot* plot, const char* name, const QColor& colour,
                       Tsp_LineMarker::TOrientation orientation, bool beforeSeries = false) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(QString::fromLatin1(name));
    m->SetOrientation(orientation);
    m->SetPen(QPen(colour, 2));
    m->SetVisible(false);
    m->SetWhenDraw(beforeSeries ? Tsp_PlotMarker::wdBeforeSeries : Tsp_PlotMarker::wdAfterSeries);
    m->SetPlot(plot);
    return m;
}

QPushButton* GlyphButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(24, 24);
    b->setToolTip(hint);
    b->hide();
    return b;
}

int ParamInt(const QStringList& params, const char* key, int def) {
    return StrToIntDef(strlist::Value(params, QString::fromLatin1(key)), def);
}

void SetLineDrawn(Tsp_XYLine* line, bool drawn) {
    TLineAttr attr = line->LineAttr();
    attr.Visible = drawn;
    line->SetLineAttr(attr);
}

void Grey(QWidget* w) {
    w->setEnabled(false);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    w->setPalette(p);
}

}  // namespace

TfmV949::TfmV949(QWidget* owner) : TfmDatMeasureMDI(owner) {
    setObjectName(QStringLiteral("fmV949"));
    FMinY = 0;
    FMaxY = 4095;
    CreateComponents();
    FScopeSettings = new TfmY749_Params(this);
    FParams = new TfmV949_Params(this);
    using W = TfmV949;
    AddRequestHandler(QStringLiteral("MIN_VALUE0=?"), &W::OnGetMinValue0);
    AddRequestHandler(QStringLiteral("MAX_VALUE0=?"), &W::OnGetMaxValue0);
    AddRequestHandler(QStringLiteral("MIN_VALUE1=?"), &W::OnGetMinValue1);
    AddRequestHandler(QStringLiteral("MAX_VALUE1=?"), &W::OnGetMaxValue1);
    AddRequestHandler(QStringLiteral("GAIN0=?"), &W::OnGetGain0);
    AddRequestHandler(QStringLiteral("GAIN1=?"), &W::OnGetGain1);
    AddRequestHandler(QStringLiteral("CHANNEL0=?"), &W::OnGetChannel0);
    AddRequestHandler(QStringLiteral("CHANNEL1=?"), &W::OnGetChannel1);
    AddRequestHandler(QStringLiteral("DIRECTION=?"), &W::OnGetDirection);
    AddRequestHandler(QStringLiteral("PACKET_SIZE=?"), &W::OnGetPacketSize);
    AddRequestHandler(QStringLiteral("HISTORY_SIZE=?"), &W::OnGetHistorySize);
    AddRequestHandler(QStringLiteral("START_LEVEL=?"), &W::OnGetStartLevel);
    AddRequestHandler(QStringLiteral("START_CHANNEL=?"), &W::OnGetStartChannel);
    AddRequestHandler(QStringLiteral("FREQ=?"), &W::OnGetFreq);
    AddCommandHandler(QStringLiteral("CHANNELS"), &W::OnSetChannels);
    ShowReadouts(false);
    lbeCh0->clear();
    lbeCh1->clear();
    sbMarker->hide();
    sbMarker->show();
    ConfigureSweeps();
}

TfmV949::~TfmV949() {
    FSweeps.Clear();
}

void TfmV949::CreateComponents() {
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
        axis->SetTicksCount(11);
        axis->SetGridAttr(grid);
        axis->SetNoTicksLabel(true);
        axis->SetEqualDivisions(true);  // the grid is the screen's 10 x 10 cells
    }
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    Plot0->SetZoomShiftKeys(ssAlt);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    Plot0->OnDblClick = [this](Tsp_XYPlot*) { Plot0DblClick(); };
    Plot0->OnAxisZoom = [this](Tsp_Axis* axis, bool& canZoom) { Plot0AxisZoom(axis, canZoom); };
    layout->insertWidget(1, Plot0, 1);

    // The digital indicator takes the plot's place while the plot is hidden.
    pnIndicator = new QWidget(this);
    pnIndicator->setObjectName(QStringLiteral("pnIndicator"));
    auto* readouts = new QGridLayout(pnIndicator);
    readouts->setRowStretch(0, 1);
    readouts->setRowStretch(3, 1);
    auto readout = [&](const char* name, const QString& label, const QColor& colour, int row) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(32);
        font.setItalic(row == 1);
        auto* caption = new QLabel(label, pnIndicator);
        caption->setFont(font);
        auto* edit = new QLineEdit(pnIndicator);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setFont(font);
        QPalette p = edit->palette();
        p.setColor(QPalette::Text, colour);
        edit->setPalette(p);
        caption->setPalette(p);
        readouts->addWidget(caption, row, 0, Qt::AlignRight);
        readouts->addWidget(edit, row, 1, Qt::AlignLeft);
        return edit;
    };
    lbeCh0 = readout("lbeCh0", QStringLiteral("Канал 1, В : "), Qt::red, 1);
    lbeCh1 = readout("lbeCh1", QStringLiteral("Канал 2, В : "), Qt::blue, 2);
    layout->insertWidget(2, pnIndicator, 1);

    using O = Tsp_LineMarker;
    ZeroLine0 = Marker(this, Plot0, "ZeroLine0", Qt::red, O::moHorizontal, true);
    ZeroLine1 = Marker(this, Plot0, "ZeroLine1", QColor(0, 0, 128), O::moHorizontal, true);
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
    cbView = new QComboBox(cbMDI);
    cbView->setObjectName(QStringLiteral("cbView"));
    cbView->addItems({QStringLiteral("Осциллограмма"), QStringLiteral("Цифровой индикатор")});
    cbView->setCurrentIndex(0);
    firstRow->insertWidget(firstRow->count() - 1, cbView);
    connect(cbView, &QComboBox::activated, this, [this] { cbViewChange(); });

    // Hidden choices that only travel with the experiment scenario.
    chTime = new QRadioButton(QStringLiteral("Время"), cbMDI);
    chTime->setObjectName(QStringLiteral("chTime"));
    chChannel0 = new QRadioButton(QStringLiteral("Канал №1"), cbMDI);
    chChannel0->setObjectName(QStringLiteral("chChannel0"));
    chChannel1 = new QRadioButton(QStringLiteral("Канал №2"), cbMDI);
    chChannel1->setObjectName(QStringLiteral("chChannel1"));
    for (QRadioButton* r : {chTime, chChannel0, chChannel1}) {
        r->setAutoExclusive(false);
        r->hide();
    }

    bb0 = GlyphButton(this, "bb0", QStringLiteral("+"), QString());
    bb1 = GlyphButton(this, "bb1", QStringLiteral("1"), QStringLiteral("Канал №1"));
    bb2 = GlyphButton(this, "bb2", QStringLiteral("2"), QStringLiteral("Канал №2"));
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(bb0); });
    connect(bb1, &QPushButton::clicked, this, [this] { bb1Click(bb1); });
    connect(bb2, &QPushButton::clicked, this, [this] { bb2Click(bb2); });

    acToolsDumbProperties =
        alTools->Add(QStringLiteral("acToolsDumbProperties"), QStringLiteral("&Настройка..."));
    acToolsDumbProperties->setToolTip(QStringLiteral("Настройка параметров осциллографа"));
    alTools->SetExecute(acToolsDumbProperties, [this](QAction*) { acToolsDumbPropertiesExecute(); });
    tbMDI->addAction(acToolsDumbProperties);
    if (QWidget* w = tbMDI->widgetForAction(acToolsDumbProperties))
        w->setObjectName(QStringLiteral("tbToolsDumbProperties"));
    acProperties = alTools->Add(QStringLiteral("acProperties"), QStringLiteral("&Настройка..."));
    acProperties->setToolTip(QStringLiteral("Настройка параметров осциллографа"));
    acProperties->setVisible(false);
    alTools->SetExecute(acProperties, [this](QAction*) { acPropertiesExecute(); });
    tbMDI->addAction(acProperties);

    tbXAxis->hide();
    tbYAxis->hide();
    edAVG->hide();
}

void TfmV949::ReleaseResources() {
    delete FScopeSettings.data();
    FScopeSettings = nullptr;
    TfmDatMeasureMDI::ReleaseResources();
}

bool TfmV949::SingleChannelModel() const {
    return FModelCode == QStringLiteral("Y947") || FModelCode == QStringLiteral("V947");
}

bool TfmV949::Indicator() const {
    return cbView->currentIndex() == 1;
}

Tsp_XYLine* TfmV949::ChannelLine(int channel) const {
    return channel == 0 ? Line0 : Line1;
}

double TfmV949::ChannelRange(int channel) const {
    if (!FParams) return 0;
    return tScopeVolts::RangeOfSensitivity(
        (channel == 0 ? FParams->cbGain0 : FParams->cbGain1)->currentIndex());
}

bool TfmV949::Stretched(int channel) const {
    return FParams && (channel == 0 ? FParams->cbGain0 : FParams->cbGain1)->currentIndex() == 0;
}

double TfmV949::ZeroPosition(int channel) const {
    return (channel == 0 ? ZeroLine0 : ZeroLine1)->Position();
}

double TfmV949::PlotToVolts(int channel, double y) const {
    return tScopeVolts::CodeToVolts(tScopeVolts::PlotToCode(y, ZeroPosition(channel), Stretched(channel)),
                                    ChannelRange(channel));
}

void TfmV949::ShowReadouts(bool shown) {
    pnIndicator->setVisible(shown);
    lbeCh0->setVisible(shown);
    lbeCh1->setVisible(shown);
}

void TfmV949::ConfigureSweeps() {
    FSweeps.Configure(static_cast<size_t>(std::max(FPacketSize, 1)), Line0->Active(), Line1->Active(),
                      tSweepBuffers::BoundFor(static_cast<size_t>(std::max(FPacketSize, 1)), FFreq));
}

QJsonObject TfmV949::State() const {
    return QJsonObject{{QStringLiteral("view"), cbView->currentIndex()},
                       {QStringLiteral("readouts"), !pnIndicator->isHidden()},
                       {QStringLiteral("ch0"), lbeCh0->text()},
                       {QStringLiteral("ch1"), lbeCh1->text()},
                       {QStringLiteral("packet"), FPacketSize},
                       {QStringLiteral("period"), FFreq},
                       {QStringLiteral("history"), FHistorySize}};
}

// ---- replies ----

void TfmV949::StoreValueRange(bool& handled) {
    // The screen is in codes: the sensor's ranges never move it.
    FMinValue0 = 0;
    FMinValue1 = 0;
    FMaxValue0 = 4096;
    FMaxValue1 = 4096;
    FMinY = std::min(FMinValue0, FMinValue1);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmV949::OnGetMinValue0(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}
void TfmV949::OnGetMaxValue0(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}
void TfmV949::OnGetMinValue1(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}
void TfmV949::OnGetMaxValue1(const QString&, const QString&, bool& handled) {
    StoreValueRange(handled);
}

void TfmV949::OnGetGain0(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->cbGain0->setCurrentIndex(StrToIntDef(TrimReply(reply), -1));
    handled = true;
}

void TfmV949::OnGetGain1(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->cbGain1->setCurrentIndex(StrToIntDef(TrimReply(reply), -1));
    handled = true;
}

namespace {
int InputTypeIndex(const QString& reply) {
    const QString t = TrimReply(reply);
    return t == QStringLiteral("A") ? 0 : t == QStringLiteral("D") ? 1 : -1;
}
}  // namespace

void TfmV949::OnGetChannel0(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->cbChannel0->setCurrentIndex(InputTypeIndex(reply));
    handled = true;
}

void TfmV949::OnGetChannel1(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->cbChannel1->setCurrentIndex(InputTypeIndex(reply));
    handled = true;
}

void TfmV949::OnGetDirection(const QString&, const QString& reply, bool& handled) {
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    FScopeSettings->cbDirection->setCurrentIndex(c == u'D' ? 1 : c == u'U' ? 0 : -1);
    handled = true;
}

void TfmV949::OnGetPacketSize(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->lbePacketSize->setText(TrimReply(reply));
    handled = true;
}

void TfmV949::OnGetHistorySize(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->lbeHistory->setText(TrimReply(reply));
    handled = true;
}

void TfmV949::OnGetStartLevel(const QString&, const QString& reply, bool& handled) {
    TfmY749_Params& s = *FScopeSettings;
    const int channel = s.cbStartChannel->currentIndex();
    if (channel == 2) {
        s.lbeStartLevel->setText(QStringLiteral("0"));
        return;
    }
    if (channel != 0 && channel != 1) return;
    const double range = tScopeVolts::RangeOfGainCode((channel == 0 ? s.cbGain0 : s.cbGain1)->currentIndex());
    const int code = StrToIntDef(TrimReply(reply), 0);
    s.lbeStartLevel->setText(
        range > 0 ? FormatFloat(QStringLiteral("0.0000"), tScopeVolts::CodeToVolts(code, range)) : QString());
    handled = true;
}

void TfmV949::OnGetStartChannel(const QString&, const QString& reply, bool&) {
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    FScopeSettings->cbStartChannel->setCurrentIndex(c == u'0' ? 0 : c == u'1' ? 1 : c == u'N' ? 2 : -1);
}

void TfmV949::OnSetChannels(const QString&, const QString& reply, bool& handled) {
    // The mask comes as a character or as a byte; its two low bits are the channels either way.
    if (reply.size() == 1 && reply.at(0).unicode() < 0x80) {
        const int mask = reply.at(0).unicode();
        FScopeSettings->chChannel0->setChecked(mask & 1);
        FScopeSettings->chChannel1->setChecked(mask & 2);
        Line0->SetActive(FScopeSettings->chChannel0->isChecked());
        Line1->SetActive(FScopeSettings->chChannel1->isChecked());
        ConfigureSweeps();
    }
    handled = true;
    QPointer<TfmV949> self(this);
    for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        if (self) SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

void TfmV949::OnGetFreq(const QString& request, const QString& reply, bool& handled) {
    TfmDatMeasureMDI::OnGetFreq(request, reply, handled);
    UpdateTimeAxis();
}

void TfmV949::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmV949::SetYLimits(double, double) {}

// ---- set-up ----

void TfmV949::UpdateTimeAxis() {
    FMinX = 0;
    FMaxX = (FPacketSize - 1) * FFreq * 0.001;
    GetXAxis(Line0)->SetMinMax(FMinX, FMaxX);
}

void TfmV949::Init() {
    QPointer<TfmV949> self(this);
    auto send = [&](const char* command, int length) {
        if (self) SendCommand(QString::fromLatin1(command), length);
    };
    send("GAIN0=?", CMD_REPLY_BYTE);
    send("GAIN1=?", CMD_REPLY_BYTE);
    send("PACKET_SIZE=?", CMD_REPLY_TEXT);
    if (!self) return;
    TfmDatMeasureMDI::Init();
    for (const char* q : {"MIN_VALUE0=?", "MAX_VALUE0=?", "MIN_VALUE1=?", "MAX_VALUE1=?", "HISTORY_SIZE=?"})
        send(q, CMD_REPLY_TEXT);
    send("START_CHANNEL=?", CMD_REPLY_BYTE);
    send("START_LEVEL=?", CMD_REPLY_TEXT);
    send("DIRECTION=?", CMD_REPLY_BYTE);
    for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}) send(q, CMD_REPLY_TEXT);
    send("CHANNEL0=?", CMD_REPLY_BYTE);
    send("CHANNEL1=?", CMD_REPLY_BYTE);
    send("PACKET_SIZE=?", CMD_REPLY_TEXT);
    send("HISTORY_SIZE=?", CMD_REPLY_TEXT);
    send("START_CHANNEL=?", CMD_REPLY_BYTE);
    send("START_LEVEL=?", CMD_REPLY_TEXT);
    send("CHANNELS=?", CMD_REPLY_BYTE);
    if (!self) return;
    if (SingleChannelModel()) {
        for (const char* c :
             {"CHANNELS=1", "HISTORY_SIZE=0", "START_CHANNEL=0", "START_LEVEL=2048", "PACKET_SIZE=250"})
            send(c, CMD_REPLY_NONE);
        if (!self) return;
        TfmY749_Params& s = *FScopeSettings;
        for (QWidget* w : {static_cast<QWidget*>(s.cbGain1), static_cast<QWidget*>(s.cbChannel1),
                           static_cast<QWidget*>(s.chChannel1), static_cast<QWidget*>(s.cbChannel0)})
            w->setEnabled(false);
        TfmV949_Params& p = *FParams;
        p.chChannel1->setChecked(true);
        p.chChannel1->setEnabled(false);
        for (QCheckBox* c : {p.chDrawSignal1, p.chDrawZeroLine1}) {
            c->setChecked(false);
            c->setEnabled(false);
        }
        for (QComboBox* c : {p.cbGain1, p.cbSignalType1, p.cbZeroPosition1}) Grey(c);
        p.cbChStartup->removeItem(p.cbChStartup->count() - 1);
        p.cbChStartup->setCurrentIndex(0);
    }
    for (const char* c : {"CHANNELS=3", "PACKET_SIZE=101", "START_CHANNEL=N", "HISTORY_SIZE=0"})
        send(c, CMD_REPLY_NONE);
    if (self) ApplyParameters();
}

void TfmV949::ApplyParameters() {
    if (!FParams) return;
    TfmV949_Params& p = *FParams;
    const bool active0 = p.chChannel0->isChecked(), active1 = p.chChannel1->isChecked();
    const int mode = p.cbMode->currentIndex();
    int period = 20, perCell = 0;
    const bool timeBase =
        tScopePeriodTable::Lookup(p.cbFreq->currentIndex(), p.cbFreq->currentText(),
                                  (active0 ? 1 : 0) + (active1 ? 1 : 0), mode == 2, period, perCell);
    // The level is read before the first command, so a level that is no number leaves the sensor as it
    // was rather than half set.
    const QString typedLevel = p.cbStartupLevel->currentText();
    const double level = mode != 0 ? StrToFloatAnySep(typedLevel) : 0;

    ZeroLine0->SetPosition(tScopeVolts::ZeroLinePosition(p.cbZeroPosition0->currentIndex()));
    ZeroLine1->SetPosition(tScopeVolts::ZeroLinePosition(p.cbZeroPosition1->currentIndex()));
    SetLineDrawn(Line0, p.chDrawSignal0->isChecked());
    SetLineDrawn(Line1, p.chDrawSignal1->isChecked());
    Line0->SetActive(active0);
    Line1->SetActive(active1);
    ZeroLine0->SetVisible(p.chDrawZeroLine0->isChecked() && active0);
    ZeroLine1->SetVisible(p.chDrawZeroLine1->isChecked() && active1);
    ConfigureSweeps();
    if (!timeBase) {
        // A time per division that names no item sends nothing: the sensor keeps a whole set.
        LogLine(QStringLiteral("TfmV949: no time per division, nothing sent"));
        return;
    }

    QPointer<TfmV949> self(this);
    auto send = [&](const QString& command) {
        if (self) SendCommand(command, CMD_REPLY_NONE);
        return bool(self);
    };
    if (!send(QStringLiteral("CHANNELS=%1").arg(2 * (active1 ? 1 : 0) + (active0 ? 1 : 0)))) return;
    FPacketSize = 10 * perCell + 1;
    send(QStringLiteral("FREQ=%1").arg(period));
    if (!send(QStringLiteral("PACKET_SIZE=%1").arg(FPacketSize))) return;
    FFreq = period;
    GetXAxis(Line0)->SetMinMax(0, period * (FPacketSize - 1) * 0.001);
    ConfigureSweeps();
    for (int c = 0; c < 2; ++c) {
        const int type = (c == 0 ? p.cbSignalType0 : p.cbSignalType1)->currentIndex();
        if (type == 0 || type == 1)
            send(QStringLiteral("CHANNEL%1=%2").arg(c).arg(QChar(type == 0 ? u'D' : u'A')));
    }
    for (int c = 0; c < 2; ++c) {
        const int gain = tScopeVolts::GainCodeOfSensitivity((c == 0 ? p.cbGain0 : p.cbGain1)->currentIndex());
        if (gain >= 0) send(QStringLiteral("GAIN%1=%2").arg(c).arg(gain));
    }
    if (mode == 0) {
        send(QStringLiteral("START_CHANNEL=N"));
        send(QStringLiteral("HISTORY_SIZE=0"));
        if (self) FHistorySize = 0;
        return;
    }
    const int history = p.cbStartupPos->currentIndex() * perCell;
    if (!send(QStringLiteral("HISTORY_SIZE=%1").arg(history))) return;
    FHistorySize = history;
    const int channel = p.cbChStartup->currentIndex();
    send(QStringLiteral("START_CHANNEL=%1").arg(channel));
    send(p.cbSignalType->currentIndex() == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"));
    if (!self) return;
    const double range = ChannelRange(channel == 1 ? 1 : 0);
    const int code = tScopeVolts::VoltsToCode(level, range);
    p.cbStartupLevel->setEditText(tScopeVolts::LevelText(typedLevel, tScopeVolts::CodeToVolts(code, range)));
    send(QStringLiteral("START_LEVEL=%1").arg(code));
}

void TfmV949::InitExperiment(const tMySensor& sensor) {
    TfmDatMeasureMDI::InitExperiment(sensor);
    if (!FParams) return;
    TfmV949_Params& p = *FParams;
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
    p.cbGain0->setCurrentIndex(ParamInt(params, "Gain0", 2));
    p.cbZeroPosition0->setCurrentIndex(ParamInt(params, "ZeroPosition0", 5));
    p.chDrawZeroLine0->setChecked(ParamInt(params, "DrawZero0", 1) != 0);
    p.chDrawSignal0->setChecked(ParamInt(params, "DrawChannel0", 1) != 0);
    p.cbSignalType0->setCurrentIndex(ParamInt(params, "SignalType0", 1));
    p.chChannel1->setChecked(ParamInt(params, "Channel1", 1) != 0);
    p.cbGain1->setCurrentIndex(ParamInt(params, "Gain1", 2));
    p.cbZeroPosition1->setCurrentIndex(ParamInt(params, "ZeroPosition1", 5));
    p.chDrawZeroLine1->setChecked(ParamInt(params, "DrawZero1", 1) != 0);
    p.chDrawSignal1->setChecked(ParamInt(params, "DrawChannel1", 1) != 0);
    p.cbSignalType1->setCurrentIndex(ParamInt(params, "SignalType1", 1));
    QPointer<TfmV949> self(this);
    ApplyParameters();
    if (!self) return;
    chTime->setChecked(ParamInt(params, "CheckedTime", 1) != 0);
    chChannel1->setChecked(ParamInt(params, "Checked1", 1) != 0);
    chChannel0->setChecked(ParamInt(params, "Checked0", 1) != 0);
    sbMarker->hide();
    sbMarker->show();
}

void TfmV949::WriteDescriptor(TIniFile* ini, QString section) {
    TfmDatMeasureMDI::WriteDescriptor(ini, section);
    if (!ini || !FParams) return;
    TfmV949_Params& p = *FParams;
    const QString s = section + QStringLiteral("_Params");
    auto put = [&](const char* key, int value) { ini->WriteInteger(s, QString::fromLatin1(key), value); };
    put("Mode", p.cbMode->currentIndex());
    put("TimePerCell", p.cbFreq->currentIndex());
    put("StartChannel", p.cbChStartup->currentIndex());
    ini->WriteString(s, QStringLiteral("StartLevel"), p.cbStartupLevel->currentText());
    put("StartDrection", p.cbSignalType->currentIndex());
    put("StartPosition", p.cbStartupPos->currentIndex());
    put("Channel0", p.chChannel0->isChecked());
    put("Gain0", p.cbGain0->currentIndex());
    put("ZeroPosition0", p.cbZeroPosition0->currentIndex());
    put("DrawZero0", p.chDrawZeroLine0->isChecked());
    put("DrawChannel0", p.chDrawSignal0->isChecked());
    put("SignalType0", p.cbSignalType0->currentIndex());
    put("Channel1", p.chChannel1->isChecked());
    put("Gain1", p.cbGain1->currentIndex());
    put("ZeroPosition1", p.cbZeroPosition1->currentIndex());
    put("DrawZero1", p.chDrawZeroLine1->isChecked());
    put("DrawChannel1", p.chDrawSignal1->isChecked());
    put("SignalType1", p.cbSignalType1->currentIndex());
    QPointer<TfmV949> self(this);
    ApplyParameters();
    if (!self) return;
    put("CheckedTime", chTime->isChecked());
    put("Checked0", chChannel0->isChecked());
    put("Checked1", chChannel1->isChecked());
}

// ---- measuring ----

void TfmV949::SetAllActionsEnabled(bool enabled) {
    for (TActionList* list : findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void TfmV949::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    SetAllActionsEnabled(false);
    Line0->Clear();
    Line1->Clear();
    FSweeps.Clear();
    for (Tsp_LineMarker* m : {LineMarker0, hLineMarker0, StaticMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetPosition(0);
        m->SetTag(0);
    }
    UpdateTimeAxis();
    GetYAxis(Line0)->SetMinMax(FMinY, FMaxY);
    Plot0->SetZoom(zpdNone);
    Plot0->SetPan(zpdNone);
    sbMarker->setEnabled(false);
    cbView->setEnabled(false);
    bb0->hide();
    bb1->hide();
    bb2->hide();
}

void TfmV949::OnMeasureStop() {
    SetAllActionsEnabled(true);
    Plot0->SetZoom(zpdBoth);
    Plot0->SetPan(zpdBoth);
    // The trigger point.
    StaticMarker0->SetPosition(FHistorySize * FFreq * 0.001);
    StaticMarker0->SetTag(FHistorySize);
    StaticMarker0->SetVisible(true);
    sbMarker->setEnabled(true);
    FSweeps.Clear();
    cbView->setEnabled(true);
    bb1->show();
    bb2->show();
    bb0->hide();
    FormResize();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmV949::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel > 1 || !values) return;
    const size_t P = static_cast<size_t>(std::max(FPacketSize, 1));
    const bool single = FParams && FParams->cbMode->currentIndex() == 2;
    const bool indicator = Indicator();
    // A single sweep stays on screen until the next start.
    if (single && !indicator &&
        ((Line0->Active() && static_cast<size_t>(Line0->Count()) >= P) ||
         (Line1->Active() && static_cast<size_t>(Line1->Count()) >= P))) {
        FSweeps.Clear();
        return;
    }
    const size_t dropped = FSweeps.Append(channel, values->data(), values->size());
    if (dropped)
        LogLine(QStringLiteral("TfmV949: channel %1 waits for the other; %2 oldest samples dropped")
                    .arg(channel)
                    .arg(dropped));
    if (indicator) {
        for (int c = 0; c < 2; ++c) {
            if (!ChannelLine(c)->Active() || FSweeps.AssembleChannel(c) == 0) continue;
            const std::vector<double>& packet = FSweeps.Sweep(c);
            double sum = 0;
            for (double code : packet) sum += code;
            const double mean = sum / static_cast<double>(packet.size());
            (c == 0 ? lbeCh0 : lbeCh1)
                ->setText(FormatFloat(FFormatY, tScopeVolts::CodeToVolts(mean, ChannelRange(c))));
        }
        return;
    }
    if (FSweeps.Assemble(single)) DrawSweeps();
}

void TfmV949::DrawSweeps() {
    const double step = FFreq * 0.001;
    for (int c = 0; c < 2; ++c) {
        Tsp_XYLine* line = ChannelLine(c);
        if (!line->Active()) continue;
        const std::vector<double>& sweep = FSweeps.Sweep(c);
        const double z = ZeroPosition(c);
        const bool stretched = Stretched(c);
        line->SetLockInvalidate(true);
        line->Clear();
        line->SetCapacity(static_cast<int>(sweep.size()));
        for (size_t k = 0; k < sweep.size(); ++k)
            line->AddXY(static_cast<double>(k) * step, tScopeVolts::PlotValue(sweep[k], z, stretched));
        line->SetLockInvalidate(false);
    }
}

void TfmV949::cbViewChange() {
    QPointer<TfmV949> self(this);
    if (Indicator()) {
        Plot0->hide();
        bb0->hide();
        FParams->cbMode->setCurrentIndex(0);
        SendCommand(QStringLiteral("START_CHANNEL=N"), CMD_REPLY_NONE);
        if (!self) return;
        FParams->cbSignalType0->setCurrentIndex(0);
        SendCommand(QStringLiteral("CHANNEL0=D"), CMD_REPLY_NONE);
        if (!self) return;
        FParams->cbSignalType1->setCurrentIndex(0);
        SendCommand(QStringLiteral("CHANNEL1=D"), CMD_REPLY_NONE);
        if (!self) return;
        lbeCh0->clear();
        lbeCh1->clear();
        ShowReadouts(true);
    } else {
        ShowReadouts(false);
        Plot0->show();
        bb0->setVisible(Line0->Count() > 0 || Line1->Count() > 0);
    }
    FormResize();
}

void TfmV949::FormResize() {
    if (!bb0 || !Plot0) return;
    const int right = Plot0->x() + Plot0->width();
    bb0->move(right - bb0->width() - 5, Plot0->y() + 5);
    bb2->move(right - bb2->width() - 5, Plot0->y() + 5);
    bb1->move(right - 2 * bb1->width() - 10, Plot0->y() + 5);
    for (QPushButton* b : {bb0, bb1, bb2}) b->raise();
}

void TfmV949::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
}

// ---- peaks ----

double TfmV949::AverageRun(int channel, bool maxima) {
    Tsp_XYLine* line = ChannelLine(channel);
    if (!line->Active()) return 0;
    double sum = 0, peak = 0;
    int peaks = 0;
    bool inRun = false;
    for (int i = 1; i < line->Count(); ++i) {
        const double y = line->Y(i), previous = line->Y(i - 1);
        const bool continues = maxima ? (y >= previous && y > 2048) : (y <= previous && y < 2048);
        if (continues) {
            peak = inRun ? (maxima ? std::max(peak, y) : std::min(peak, y)) : y;
            inRun = true;
        } else if (inRun) {
            sum += peak;
            ++peaks;
            inRun = false;
        }
    }
    return peaks ? PlotToVolts(channel, sum / peaks) : 0;
}

double TfmV949::GetAverageMinimum1() {
    return AverageRun(1, false);
}
double TfmV949::GetAverageMaximum1() {
    return AverageRun(1, true);
}
double TfmV949::GetAverageMinimum0() {
    return AverageRun(0, false);
}
double TfmV949::GetAverageMaximum0() {
    return AverageRun(0, true);
}
