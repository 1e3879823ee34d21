/*
 * Runs the window of a two-input voltage oscilloscope: it asks the sensor for its settings, sends
 * it a chosen configuration and shows the incoming codes as curves or as mean voltages. Replies
 * land in the hidden dialog FScopeSettings, while the configuration sent by ApplyParameters and
 * the scaling of samples come from FParams, so the two can differ. Init asks first and ends in
 * ApplyParameters, which InitExperiment, WriteDescriptor and ApplySettings also call. Samples
 * enter through AddValues, gather in FSweeps and, once a packet is complete, are drawn or averaged
 * according to cbView. Command sequences hold a QPointer to the window, because it may be
 * destroyed while a command is being sent.
 */
#include "TfmV949.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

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

namespace {

// Disabling alone may leave the field's background as it was, so the base colour is also set to
// the button colour. The colour is set for every colour group, so enabling the widget again would
// not bring the old background back.
void Grey(QWidget* w) {
    w->setEnabled(false);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    w->setPalette(p);
}

}  // namespace

TfmV949::TfmV949(QWidget* owner) : TfmTwoChannelSweep(owner) {
    setObjectName(QStringLiteral("fmV949"));
    // The vertical range is that of a 12-bit code, 0 to 4095. It has to be set before
    // CreateComponents, which passes it to the left axis.
    FMinY = 0;
    FMaxY = 4095;
    FScreenBottom = 0;
    FLevelName = QStringLiteral("U, В");
    FLevelStatusName = FLevelName;
    FChannelName[0] = QStringLiteral("U1, В");
    FChannelName[1] = QStringLiteral("U2, В");
    Screen.MarkerPenWidth = 2;
    CreateComponents();
    // The dialogs are made after the controls, so FParams is still null while CreateComponents
    // runs; ChannelRange and Stretched therefore test it.
    FScopeSettings = new TfmY749_Params(this);
    FParams = new TfmV949_Params(this);
    using W = TfmV949;
    AddRequestHandler(QStringLiteral("GAIN0=?"), &W::OnGetGain0);
    AddRequestHandler(QStringLiteral("GAIN1=?"), &W::OnGetGain1);
    AddRequestHandler(QStringLiteral("CHANNEL0=?"), &W::OnGetChannel0);
    AddRequestHandler(QStringLiteral("CHANNEL1=?"), &W::OnGetChannel1);
    AddRequestHandler(QStringLiteral("DIRECTION=?"), &W::OnGetDirection);
    AddRequestHandler(QStringLiteral("PACKET_SIZE=?"), &W::OnGetPacketSize);
    AddRequestHandler(QStringLiteral("HISTORY_SIZE=?"), &W::OnGetHistorySize);
    AddRequestHandler(QStringLiteral("START_LEVEL=?"), &W::OnGetStartLevel);
    AddRequestHandler(QStringLiteral("START_CHANNEL=?"), &W::OnGetStartChannel);
    AddCommandHandler(QStringLiteral("CHANNELS"), &W::OnSetChannels);
    ShowReadouts(false);
    lbeCh0->clear();
    lbeCh1->clear();
    Screen.sbMarker->hide();
    Screen.sbMarker->show();
    ConfigureSweeps();
    LockWhileMeasuring({cbView});
}

TfmV949::~TfmV949() = default;

void TfmV949::CreateComponents() {
    CreatePlot(tSweepScreen::plNoTickLabels | tSweepScreen::plEqualDivisions);  // the screen's 10 x 10 cells
    Plot0->BottomAxis()->SetCaption(QStringLiteral("t, мс"));
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    CreateIndicator();
    CreateChannelLines();
    Screen.CreateReadout();
    Screen.CreateMarkerToggle();
    cbView = new QComboBox(cbMDI);
    cbView->setObjectName(QStringLiteral("cbView"));
    cbView->addItems({QStringLiteral("Осциллограмма"), QStringLiteral("Цифровой индикатор")});
    cbView->setCurrentIndex(0);
    Screen.AddToControlRow(cbView);
    // activated comes from a choice by the user and not from setCurrentIndex, so setting the view
    // in code sends no commands to the sensor.
    connect(cbView, &QComboBox::activated, this, [this] { cbViewChange(); });

    // Hidden choices that only travel with the experiment scenario.
    chTime = new QRadioButton(QStringLiteral("Время"), cbMDI);
    chTime->setObjectName(QStringLiteral("chTime"));
    chChannel0 = new QRadioButton(QStringLiteral("Канал №1"), cbMDI);
    chChannel0->setObjectName(QStringLiteral("chChannel0"));
    chChannel1 = new QRadioButton(QStringLiteral("Канал №2"), cbMDI);
    chChannel1->setObjectName(QStringLiteral("chChannel1"));
    for (QRadioButton* r : {chTime, chChannel0, chChannel1}) {
        // Radio buttons with the same parent exclude one another by default. These three are
        // independent flags, and InitExperiment may check them all at once.
        r->setAutoExclusive(false);
        r->hide();
    }

    Screen.CreateAddButton();
    bb1 = Screen.CreateGlyphButton("bb1", QStringLiteral("1"), QStringLiteral("Канал №1"));
    bb2 = Screen.CreateGlyphButton("bb2", QStringLiteral("2"), QStringLiteral("Канал №2"));
    connect(bb1, &QPushButton::clicked, this, [this] { bb1Click(bb1); });
    connect(bb2, &QPushButton::clicked, this, [this] { bb2Click(bb2); });

    CreateSettingsAction();
    acProperties = AddToolAction("acProperties", QStringLiteral("&Настройка..."),
                                 QStringLiteral("Настройка параметров осциллографа"), nullptr,
                                 [this] { acPropertiesExecute(); });
    acProperties->setVisible(false);
    Screen.HideLimitBars();
}

// Builds the panel with the two mean voltages; the stretch on rows 0 and 3 keeps the readouts in
// rows 1 and 2 vertically centred.
void TfmV949::CreateIndicator() {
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
        // The caption's object name is derived from the field's: lbeCh0 gives lbCh0.
        caption->setObjectName(
            QString::fromLatin1(name).replace(QStringLiteral("lbe"), QStringLiteral("lb")));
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
    // The index counts what the window's layout already holds, so the panel's place depends on
    // when CreateComponents calls this method. The cast is unchecked and needs the layout to be a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, pnIndicator, 1);
}

// Deletes just the dialog of reported settings, before the base releases its own resources;
// FParams is left to its parent, the window.
void TfmV949::ReleaseResources() {
    delete FScopeSettings.data();
    FScopeSettings = nullptr;
    TfmTwoChannelSweep::ReleaseResources();
}

// An exact match of the model code. Init uses it to lock the controls of the second input.
bool TfmV949::SingleChannelModel() const {
    return FModelCode == QStringLiteral("Y947") || FModelCode == QStringLiteral("V947");
}

// Relies on the order of the items in cbView: 0 is the oscillogram, 1 the digital indicator.
bool TfmV949::Indicator() const {
    return cbView->currentIndex() == 1;
}

// The range follows the sensitivity item chosen in FParams, not the gain the sensor reported. It
// is 0 while there is no dialog.
double TfmV949::ChannelRange(int channel) const {
    if (!FParams) return 0;
    return tScopeVolts::RangeOfSensitivity(
        (channel == 0 ? FParams->cbGain0 : FParams->cbGain1)->currentIndex());
}

bool TfmV949::Stretched(int channel) const {
    return FParams && (channel == 0 ? FParams->cbGain0 : FParams->cbGain1)->currentIndex() == 0;
}

// The inverse of PlotValue: it takes off the zero line and the stretch to get the code back, then
// scales the code to volts. The result is right for a point drawn with the zero line and
// sensitivity that are selected now.
double TfmV949::PlotToVolts(int channel, double y) const {
    return tScopeVolts::CodeToVolts(tScopeVolts::PlotToCode(y, ZeroPosition(channel), Stretched(channel)),
                                    ChannelRange(channel));
}

double TfmV949::PlotValue(int channel, double code) const {
    return tScopeVolts::PlotValue(code, ZeroPosition(channel), Stretched(channel));
}

double TfmV949::SampleValue(int channel, double y) const {
    return PlotToVolts(channel, y);
}

// A level marker belongs to no channel, so its height is read with the zero line and range of
// channel index 0.
double TfmV949::LevelValue(double y) const {
    return PlotToVolts(0, y);
}

void TfmV949::ShowReadouts(bool shown) {
    pnIndicator->setVisible(shown);
    lbeCh0->setVisible(shown);
    lbeCh1->setVisible(shown);
}

QJsonObject TfmV949::State() const {
    // The readouts entry uses isHidden, which tells whether the panel itself was hidden; isVisible
    // would also be false while the whole window is not shown. The period entry is FFreq, which
    // holds the sampling period.
    return QJsonObject{{QStringLiteral("view"), cbView->currentIndex()},
                       {QStringLiteral("readouts"), !pnIndicator->isHidden()},
                       {QStringLiteral("ch0"), lbeCh0->text()},
                       {QStringLiteral("ch1"), lbeCh1->text()},
                       {QStringLiteral("packet"), FPacketSize},
                       {QStringLiteral("period"), FFreq},
                       {QStringLiteral("history"), FHistorySize}};
}

// ---- replies ----

void TfmV949::OnGetGain0(const QString&, const QString& reply, bool& handled) {
    // A reply that is no number gives -1, which leaves the list with nothing selected.
    FScopeSettings->cbGain0->setCurrentIndex(StrToIntDef(TrimReply(reply), -1));
    handled = true;
}

void TfmV949::OnGetGain1(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->cbGain1->setCurrentIndex(StrToIntDef(TrimReply(reply), -1));
    handled = true;
}

namespace {
// Here A is item 0 and D item 1. The signal type lists of FParams run the other way, 0 for D and 1
// for A, so an index must not be copied from one dialog to the other.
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
    FScopeSettings->cbDirection->setCurrentIndex(tSweepScreen::DirectionIndex(reply));
    handled = true;
}

// Records the reported size as text; FPacketSize, which the sweeps work with, is not changed by
// the reply.
void TfmV949::OnGetPacketSize(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->lbePacketSize->setText(TrimReply(reply));
    handled = true;
}

void TfmV949::OnGetHistorySize(const QString&, const QString& reply, bool& handled) {
    FScopeSettings->lbeHistory->setText(TrimReply(reply));
    handled = true;
}

// The level arrives as a code and means volts only together with the start channel and that
// channel's gain, so those replies have to be in FScopeSettings first. Start channel item 2 stands
// for no trigger and shows 0; with no channel selected the field keeps its text.
void TfmV949::OnGetStartLevel(const QString&, const QString& reply, bool& handled) {
    TfmY749_Params& s = *FScopeSettings;
    const int channel = s.cbStartChannel->currentIndex();
    if (channel == 2) {
        s.lbeStartLevel->setText(QStringLiteral("0"));
        return;
    }
    if (channel != 0 && channel != 1) return;
    // The reported gain is a gain code, hence RangeOfGainCode; ChannelRange looks up a sensitivity
    // item of the other dialog instead. A range that is not positive leaves the field empty.
    const double range = tScopeVolts::RangeOfGainCode((channel == 0 ? s.cbGain0 : s.cbGain1)->currentIndex());
    const int code = StrToIntDef(TrimReply(reply), 0);
    s.lbeStartLevel->setText(
        range > 0 ? FormatFloat(QStringLiteral("0.0000"), tScopeVolts::CodeToVolts(code, range)) : QString());
    handled = true;
}

// Looks at the first character alone: 0 and 1 are the channels, N is no trigger, and an empty or
// other reply clears the selection.
void TfmV949::OnGetStartChannel(const QString&, const QString& reply, bool&) {
    const QChar c = reply.isEmpty() ? QChar() : reply.at(0);
    FScopeSettings->cbStartChannel->setCurrentIndex(c == u'0' ? 0 : c == u'1' ? 1 : c == u'N' ? 2 : -1);
}

void TfmV949::OnSetChannels(const QString&, const QString& reply, bool& handled) {
    // The mask comes as a character or as a byte; its two low bits are the channels either way.
    if (reply.size() == 1 && reply.at(0).unicode() < 0x80) {
        // The character 3 is 0x33 and the byte 3 is 0x03, and both have the two low bits set, so
        // both channels are on. The character 2 is 0x32, which turns on just the second.
        const int mask = reply.at(0).unicode();
        FScopeSettings->chChannel0->setChecked(mask & 1);
        FScopeSettings->chChannel1->setChecked(mask & 2);
        Line0->SetActive(FScopeSettings->chChannel0->isChecked());
        Line1->SetActive(FScopeSettings->chChannel1->isChecked());
        ConfigureSweeps();
    }
    handled = true;
    // The frequency limits and the period are asked again after this reply, even when its mask was
    // not usable. The pointer is tested before each query because sending may end with the window
    // gone.
    QPointer<TfmV949> self(this);
    for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        if (self) SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
}

// Asks for the settings in a fixed order and stops at the first step that fails, so nothing is
// configured after a broken start. The gains come first; OnGetStartLevel needs them to turn its
// code into volts.
void TfmV949::Init() {
    if (!SendInOrder(
            {{"GAIN0=?", CMD_REPLY_BYTE}, {"GAIN1=?", CMD_REPLY_BYTE}, {"PACKET_SIZE=?", CMD_REPLY_TEXT}}))
        return;
    TfmTwoChannelSweep::Init();
    if (!AskScopeSettings() ||
        !SendInOrder({{"CHANNEL0=?", CMD_REPLY_BYTE}, {"CHANNEL1=?", CMD_REPLY_BYTE}}) ||
        !AskPacketSettings())
        return;
    if (SingleChannelModel()) {
        // A one-input model starts with mask 1, which is the first channel alone, and with a
        // trigger level of 2048, the middle of the 4096 codes. ApplyParameters at the end can
        // replace these values with the dialog's.
        if (!SendInOrder({{"CHANNELS=1", CMD_REPLY_NONE},
                          {"HISTORY_SIZE=0", CMD_REPLY_NONE},
                          {"START_CHANNEL=0", CMD_REPLY_NONE},
                          {"START_LEVEL=2048", CMD_REPLY_NONE},
                          {"PACKET_SIZE=250", CMD_REPLY_NONE}}))
            return;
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
        // Drops whichever item is last, so it counts on the second input standing at the end of
        // the trigger channel list.
        p.cbChStartup->removeItem(p.cbChStartup->count() - 1);
        p.cbChStartup->setCurrentIndex(0);
    }
    // The window's own configuration goes out after the common defaults, so that it has the last
    // word, and not at all if those failed.
    if (SendScopeDefaults()) ApplyParameters();
}

TfmTwoChannelParams* TfmV949::Settings() const {
    return FParams.data();
}

void TfmV949::ApplySettings() {
    ApplyParameters();
}

double TfmV949::ZeroLinePosition(int index) const {
    return tScopeVolts::ZeroLinePosition(index);
}

int TfmV949::ZeroLineIndex(double position) const {
    return tScopeVolts::ZeroLineIndex(position);
}

// Brings the screen and the sensor in line with FParams. Mode 0 runs freely, 1 is triggered and 2
// takes a single sweep. The order is: read the inputs, update the screen, then send the mask, time
// base, input types and gains, and last the trigger.
void TfmV949::ApplyParameters() {
    if (!FParams) return;
    TfmV949_Params& p = *FParams;
    const bool active0 = p.chChannel0->isChecked(), active1 = p.chChannel1->isChecked();
    const int mode = p.cbMode->currentIndex();
    int period = 20, perCell = 0;
    // Lookup fills in the sampling period and the samples per cell from the chosen time per
    // division, the number of active channels and whether the sweep is single.
    const bool timeBase =
        tScopePeriodTable::Lookup(p.cbFreq->currentIndex(), p.cbFreq->currentText(),
                                  (active0 ? 1 : 0) + (active1 ? 1 : 0), mode == 2, period, perCell);
    // The level is read before the first command, so a level that is no number leaves the sensor as it
    // was rather than half set.
    const QString typedLevel = p.cbStartupLevel->currentText();
    // Free-running mode has no use for a level, so whatever is typed there is not parsed.
    const double level = mode != 0 ? StrToFloatAnySep(typedLevel) : 0;

    // The screen follows the dialog even when the time base turns out to be missing and nothing is
    // sent.
    ShowChannels();
    ConfigureSweeps();
    if (!timeBase) {
        // A time per division that names no item sends nothing: the sensor keeps a whole set.
        LogLine(QStringLiteral("TfmV949: no time per division, nothing sent"));
        return;
    }

    QPointer<TfmV949> self(this);
    // The result tells whether the window still exists after the command, not whether the sensor
    // accepted it.
    auto send = [&](const QString& command) {
        if (self) SendCommand(command, CMD_REPLY_NONE);
        return bool(self);
    };
    // Bit 0 is the first channel and bit 1 the second: both active give 3, the second alone gives
    // 2.
    if (!send(QStringLiteral("CHANNELS=%1").arg(2 * (active1 ? 1 : 0) + (active0 ? 1 : 0)))) return;
    // Ten cells need one sample more than they have intervals, so that both edges of the screen
    // are covered. With 50 samples per cell the packet is 501.
    FPacketSize = 10 * perCell + 1;
    send(QStringLiteral("FREQ=%1").arg(period));
    if (!send(QStringLiteral("PACKET_SIZE=%1").arg(FPacketSize))) return;
    FFreq = period;
    // The period is in microseconds and the axis in milliseconds. A period of 20 with 501 samples
    // gives 20 * 500 * 0.001 = 10 ms, or 1 ms per cell.
    GetXAxis(Line0)->SetMinMax(0, period * (FPacketSize - 1) * 0.001);
    // Called a second time because FPacketSize has changed since the call above.
    ConfigureSweeps();
    for (int c = 0; c < 2; ++c) {
        // Item 0 sends D and item 1 sends A; with nothing selected the input keeps the type it
        // has.
        const int type = (c == 0 ? p.cbSignalType0 : p.cbSignalType1)->currentIndex();
        if (type == 0 || type == 1)
            send(QStringLiteral("CHANNEL%1=%2").arg(c).arg(QChar(type == 0 ? u'D' : u'A')));
    }
    for (int c = 0; c < 2; ++c) {
        const int gain = tScopeVolts::GainCodeOfSensitivity((c == 0 ? p.cbGain0 : p.cbGain1)->currentIndex());
        if (gain >= 0) send(QStringLiteral("GAIN%1=%2").arg(c).arg(gain));
    }
    // Free running switches the trigger off and needs no samples before it, so the history is 0
    // here and on the sensor, and the trigger settings below are skipped.
    if (mode == 0) {
        send(QStringLiteral("START_CHANNEL=N"));
        send(QStringLiteral("HISTORY_SIZE=0"));
        if (self) FHistorySize = 0;
        return;
    }
    // The trigger position is counted in cells from the left edge: item 3 at 50 samples per cell
    // keeps 150 samples before the trigger.
    const int history = p.cbStartupPos->currentIndex() * perCell;
    if (!send(QStringLiteral("HISTORY_SIZE=%1").arg(history))) return;
    FHistorySize = history;
    const int channel = p.cbChStartup->currentIndex();
    send(QStringLiteral("START_CHANNEL=%1").arg(channel));
    send(p.cbSignalType->currentIndex() == 0 ? QStringLiteral("DIRECTION=U") : QStringLiteral("DIRECTION=D"));
    if (!self) return;
    const double range = ChannelRange(channel == 1 ? 1 : 0);
    // The sensor takes the level as a whole code, so the volts are converted to a code and back,
    // and the field is rewritten from the level that was really set.
    const int code = tScopeVolts::VoltsToCode(level, range);
    p.cbStartupLevel->setEditText(tScopeVolts::LevelText(typedLevel, tScopeVolts::CodeToVolts(code, range)));
    send(QStringLiteral("START_LEVEL=%1").arg(code));
}

// Loads the scenario's parameters into the dialog and then sends them. The keys must match those
// WriteDescriptor writes; a missing key takes the default given here.
void TfmV949::InitExperiment(const tMySensor& sensor) {
    TfmTwoChannelSweep::InitExperiment(sensor);
    if (!FParams) return;
    TfmV949_Params& p = *FParams;
    const QStringList& params = sensor.Params;
    ReadChannelParams(params);
    p.cbGain0->setCurrentIndex(ParamInt(params, "Gain0", 2));
    p.cbSignalType0->setCurrentIndex(ParamInt(params, "SignalType0", 1));
    p.cbGain1->setCurrentIndex(ParamInt(params, "Gain1", 2));
    p.cbSignalType1->setCurrentIndex(ParamInt(params, "SignalType1", 1));
    QPointer<TfmV949> self(this);
    ApplyParameters();
    if (!self) return;
    chTime->setChecked(ParamInt(params, "CheckedTime", 1) != 0);
    chChannel1->setChecked(ParamInt(params, "Checked1", 1) != 0);
    chChannel0->setChecked(ParamInt(params, "Checked0", 1) != 0);
    Screen.sbMarker->hide();
    Screen.sbMarker->show();
}

// Saves list choices as item indices, so reordering a list in the dialog changes what stored
// scenarios mean. Without a file or a dialog just the base part is written.
void TfmV949::WriteDescriptor(TIniFile* ini, QString section) {
    TfmTwoChannelSweep::WriteDescriptor(ini, section);
    if (!ini || !FParams) return;
    TfmV949_Params& p = *FParams;
    const QString s = section + QStringLiteral("_Params");
    auto put = [&](const char* key, int value) { ini->WriteInteger(s, QString::fromLatin1(key), value); };
    put("Mode", p.cbMode->currentIndex());
    put("TimePerCell", p.cbFreq->currentIndex());
    put("StartChannel", p.cbChStartup->currentIndex());
    ini->WriteString(s, QStringLiteral("StartLevel"), p.cbStartupLevel->currentText());
    // The key goes into the file exactly as spelled here, so whatever reads it has to use the same
    // spelling.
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
    // Saving a scenario also sends the configuration to the sensor. StartLevel is already stored
    // by now, so the file holds the text as typed, before the level is rounded to a code.
    ApplyParameters();
    if (!self) return;
    put("CheckedTime", chTime->isChecked());
    put("Checked0", chChannel0->isChecked());
    put("Checked1", chChannel1->isChecked());
}

// ---- measuring ----

void TfmV949::OnMeasureStart() {
    TfmTwoChannelSweep::OnMeasureStart();
    bb1->hide();
    bb2->hide();
}

// Replaces the base behaviour instead of adding to it: one button per channel is shown and the
// plain one is hidden.
void TfmV949::ShowAddButtons() {
    bb1->show();
    bb2->show();
    bb0->hide();
}

// Takes one block of one channel; a null block or a channel above 1 is ignored. The last argument
// is not used.
void TfmV949::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel > 1 || !values) return;
    // At least 1, since with a packet size of 0 an empty line would count as a finished single
    // sweep and new samples would be thrown away.
    const size_t P = static_cast<size_t>(std::max(FPacketSize, 1));
    const bool single = FParams && FParams->cbMode->currentIndex() == 2;
    const bool indicator = Indicator();
    // A single sweep stays on screen until the next start.
    if (single && !indicator &&
        ((Line0->Active() && static_cast<size_t>(Line0->Count()) >= P) ||
         (Line1->Active() && static_cast<size_t>(Line1->Count()) >= P))) {
        // Emptying the buffers keeps samples that arrive after the finished sweep from becoming
        // part of a later one.
        FSweeps.Clear();
        return;
    }
    AppendBlock(channel, *values, "TfmV949");
    if (indicator) {
        for (int c = 0; c < 2; ++c) {
            // Both channels are tried whichever one the block was for. A channel without a
            // complete packet keeps its last reading, and the check also keeps the mean from being
            // taken before a packet is assembled.
            if (!ChannelLine(c)->Active() || FSweeps.AssembleChannel(c) == 0) continue;
            const std::vector<double>& packet = FSweeps.Sweep(c);
            double sum = 0;
            for (double code : packet) sum += code;
            // The codes are averaged raw and then scaled, so unlike PlotToVolts the zero line and
            // the stretch play no part.
            const double mean = sum / static_cast<double>(packet.size());
            (c == 0 ? lbeCh0 : lbeCh1)
                ->setText(FormatFloat(FFormatY, tScopeVolts::CodeToVolts(mean, ChannelRange(c))));
        }
        return;
    }
    if (FSweeps.Assemble(single)) DrawSweeps();
}

// Choosing the indicator forces free running and input type D on both channels, changing the
// dialog before each command so that it agrees with the sensor. Going back merely swaps the
// panels: the mode and the input types stay as the indicator set them.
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
        // The add button returns just when a line holds points that could be added.
        bb0->setVisible(Line0->Count() > 0 || Line1->Count() > 0);
    }
    FormResize();
}

void TfmV949::FormResize() {
    TfmTwoChannelSweep::FormResize();
    // A resize can come before the controls exist. bb2 is created after bb1, so testing bb2 covers
    // both buttons.
    if (!bb2 || !Plot0) return;
    const int right = Plot0->x() + Plot0->width();
    bb2->move(right - bb2->width() - 5, Plot0->y() + 5);
    // Assumes the buttons are equally wide. With a right edge at 600 and widths of 25, bb2 starts
    // at 570 and bb1 at 540, which leaves a gap of 5 between them.
    bb1->move(right - 2 * bb1->width() - 10, Plot0->y() + 5);
    for (QPushButton* b : {bb1, bb2}) b->raise();
}
