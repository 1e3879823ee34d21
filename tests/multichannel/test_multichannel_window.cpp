// The hub window on a scripted device: the channel table it learns (port count, motion block, channel
// list), the binding of experiment sensors, the percent plot fed by the stream in the measurement
// modes, the check-list rules, the mode question, and the settings pages run on their channels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <cmath>
#include <map>

#include "ActionList.h"
#include "Dialogs.h"
#include "EnglishMode.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "TValueListEditor.h"
#include "TfmMultiSensor.h"
#include "TfmSettings.h"
#include "TfrR61USettings.h"
#include "TfrRangeSettings.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// A multichannel device answering for the channel "SRC_CHANNEL=<n>" selected.
struct Channel {
    // The defaults describe a channel without name, code or units that measures 0 to 100. Braces
    // fill the fields in this order; table and range have no argument and are changed afterwards
    // by the tests that need it.
    Channel(QString n = {}, QString h = {}, QString c = {}, QString u = {}, QString lo = "0",
            QString hi = "100")
        : name(n), hw(h), caption(c), units(u), min(lo), max(hi) {}
    QString name, hw, caption, units, min, max;
    // Whether TABLE=? is answered with a table or with the device's error text.
    bool table = true;
    // Kept as text, so that a test can also have the device report a range that is no number.
    QString range = "0";
};

// Takes the place of the program's command relay for as long as it lives: the constructor makes it
// the shared instance and the destructor withdraws it. Commands are answered from the channel
// table, within the call itself.
class HubRelay : public tCommandRelay {
public:
    HubRelay() { tCommandRelay::SetInstance(this); }
    ~HubRelay() override { tCommandRelay::SetInstance(nullptr); }
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        // Logged before the command takes effect, so a selection is recorded with the channel it
        // leaves: the first SRC_CHANNEL=6 after channel 0 is stored as {"SRC_CHANNEL=6", 0}.
        Sent.push_back({command, current});
        QString reply;
        // The query form is no selection. Converted to a number it would give 0 and silently move
        // the device to channel 0.
        if (command.startsWith(u"SRC_CHANNEL=") && command != u"SRC_CHANNEL=?") {
            // The prefix is 12 characters long, so "SRC_CHANNEL=6" leaves "6". The number is not
            // checked here; a channel outside the table just gets empty replies.
            current = command.mid(12).toInt();
        } else if (current < static_cast<int>(channels.size())) {
            const Channel& c = channels[static_cast<size_t>(current)];
            // Built anew for each command, so the answers are those of the channel selected now.
            // The motion limits, ADC and frequency values are the same for every channel.
            const std::map<QString, QString> answers = {
                {"NAME=?", c.name},           {"HW_NAME=?", c.hw},
                {"MIN_VALUE=?", c.min},       {"MAX_VALUE=?", c.max},
                {"CAPTION=?", c.caption},     {"UNITS=?", c.units},
                {"RANGE=?", c.range},         {"ACC_MIN_VALUE=?", "-19.6"},
                {"ACC_MAX_VALUE=?", "19.6"},  {"GYRO_MIN_VALUE=?", "-2.18"},
                {"GYRO_MAX_VALUE=?", "2.18"}, {"ADC_REF", "3.3"},
                {"ADC_DROP", "4096"},         {"MIN_FREQ=?", "1000"},
                {"MAX_FREQ=?", "1000000"},    {"FREQ=?", "20000"}};
            // The table query is answered whatever reply length was asked for. The other answers
            // need a length other than 0, and a length of 39 gets the text padded with spaces to
            // that width.
            if (command == u"TABLE=?")
                reply = c.table ? QStringLiteral("B")
                                : QStringLiteral("CONNECT: Error #18(005)").leftJustified(39);
            else if (auto it = answers.find(command); it != answers.end() && replyLen != 0)
                reply = replyLen == 39 ? it->second.leftJustified(39) : it->second;
        }
        // Every command gets its reply before the call returns, an empty one where nothing
        // matched. That is why the tests can check the window right after Init or a handler, with
        // no event loop run in between.
        sender->OnReply(command, reply, true);
        return 1;
    }
    // The commands sent after the n-th, each with the channel it reached.
    std::vector<std::pair<QString, int>> From(size_t n) const {
        // A copy of the log's tail, so later commands do not disturb it. The argument must not
        // exceed the log's length; the tests take it from Sent.size() before the action.
        return {Sent.begin() + static_cast<std::ptrdiff_t>(n), Sent.end()};
    }
    // The position in this list is the number that SRC_CHANNEL= selects.
    std::vector<Channel> channels;
    int current = 0;
    std::vector<std::pair<QString, int>> Sent;
};

// A hub window with its owner, scripted device and scripted dialog answers. Construction does not
// call Init; each test does so itself, after any further preparation.
struct HubWindow {
    HubWindow(const QString& name, int ports, std::vector<Channel> channels) {
        relay.channels = std::move(channels);
        owner.SetRow(0, QStringLiteral("LD47"));
        // The hook is static and is called after this constructor has returned, hence the captures
        // by value. It knows a device only under tag 0, so a window must carry that tag to find
        // its link.
        TfmMultiSensor::FindLink = [name, ports](QWidget*, int tag, TfmMultiSensor::tLink& link) {
            if (tag != 0) return false;
            link.name = name;
            link.ports = ports;
            return true;
        };
        w = new TfmMultiSensor(&owner);
        w->ShowRowCaption(0, QStringLiteral("LD47"));
        w->Tag = 0;
        w->FModelCode = QStringLiteral("LD47");
        w->resize(800, 500);
    }
    // The window is deleted in the destructor's body, while the owner, relay and answers it works
    // with still exist; members are destroyed only after the body. The static hook is emptied so
    // that it does not reach into the next test.
    ~HubWindow() {
        w->FNotifyClose = false;
        delete w;
        TfmMultiSensor::FindLink = nullptr;
    }
    // Hands one channel a block of samples, as the stream would. The vector lives only for the
    // duration of the call.
    void Feed(int channel, std::vector<double> values) {
        w->AddValues(&values, static_cast<unsigned char>(channel), 0);
    }
    QStringList Combo() const {
        QStringList items;
        for (int i = 0; i < w->cbChannel->count(); ++i) items << w->cbChannel->itemText(i);
        return items;
    }
    TestOwner owner;
    HubRelay relay;
    ScriptedAnswerer answers;
    TfmMultiSensor* w;
};

// Channels K0, K1 and so on with hardware codes X0, X1 and so on. Their range of 0 to 100 makes a
// value equal to its percentage, which keeps the expected plot values readable.
std::vector<Channel> Plain(int n) {
    std::vector<Channel> list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        list[static_cast<size_t>(i)] = {QStringLiteral("K%1").arg(i), QStringLiteral("X%1").arg(i)};
    return list;
}

}  // namespace

TEST(HubDiscovery, MotionBlockAndChannelList) {
    // Four ports make nine channels, because the motion block on the first port takes six: 6 + 3 =
    // 9. Entries 1 to 5 stay blank, since the block is read through channel 0 alone.
    std::vector<Channel> ch(9);
    ch[0] = {"Акселерометр", "R773"};
    ch[0].table = false;
    ch[6] = {"Освещенность", "G079", "E", "лк", "0", "20000"};
    ch[7] = {"Ток", "V679", "I", "А", "-1", "1"};
    ch[8] = {"Поле", "S047", "B", "мТл", "-40", "40"};
    ch[8].table = false;
    HubWindow h(QStringLiteral("LD47"), 4, ch);
    h.w->Init();
    ASSERT_EQ(h.w->FChannels.size(), 9u);
    std::vector<QString> selections;
    for (const auto& [command, channel] : h.relay.Sent)
        if (command.startsWith(u"SRC_CHANNEL=")) selections.push_back(command);
    // One selection per device, not per channel: 1 to 5 are never selected.
    EXPECT_EQ(selections,
              (std::vector<QString>{"SRC_CHANNEL=0", "SRC_CHANNEL=6", "SRC_CHANNEL=7", "SRC_CHANNEL=8"}));
    // Four entries stand for nine channels, so an entry's position is not its channel number:
    // positions 0, 1, 2, 3 are channels 0, 6, 7, 8.
    EXPECT_EQ(h.Combo(), QStringList({"Акселерометр", "Освещенность", "Ток", "Поле"}));
    // Within the block, channels 0 to 2 are accelerations and 3 to 5 rotations. Channel 1
    // therefore takes its minimum from ACC_MIN_VALUE and channel 5 its maximum from
    // GYRO_MAX_VALUE.
    EXPECT_EQ(h.w->FChannels[2].Name, QStringLiteral("Ускорение Z"));
    EXPECT_EQ(h.w->FChannels[4].Caption, QStringLiteral("wy"));
    EXPECT_DOUBLE_EQ(h.w->FChannels[5].Max, 2.18);
    EXPECT_DOUBLE_EQ(h.w->FChannels[1].Min, -19.6);
    // The block's six channels share channel 0's answer about the table, which is the error text.
    // Channel 8 has the same answer of its own.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(h.w->FChannels[static_cast<size_t>(i)].Calibratable) << i;
    EXPECT_TRUE(h.w->FChannels[6].Calibratable);
    EXPECT_FALSE(h.w->FChannels[8].Calibratable);
    EXPECT_EQ(h.w->FChannels[3].Line->LineAttr().Color, QColor(128, 0, 0));
    EXPECT_EQ(h.w->FChannels[6].Line->LineAttr().Color, QColor(128, 0, 128));
    EXPECT_EQ(h.w->FChannels[7].Line->LineAttr().Color, QColor(Qt::red));
    EXPECT_EQ(h.w->FChannels[6].Line->Legend(), QStringLiteral(" Освещенность [0 .. 20000]"));
    // The last channel read stays selected; its missing tables disable the calibration actions.
    EXPECT_EQ(h.w->FCurrentChannel, 8);
    EXPECT_EQ(h.w->cbChannel->currentIndex(), 3);
    EXPECT_FALSE(h.w->acCalibrateTable->isEnabled());
    // Pages for the channels whose hardware has settings, queried at once on their channel.
    EXPECT_NE(h.w->FSettings->FindFrame(0), nullptr);
    EXPECT_NE(h.w->FSettings->FindFrame(6), nullptr);
    // The block has a single page, held under its first channel.
    EXPECT_EQ(h.w->FSettings->FindFrame(1), nullptr);
    bool queried = false;
    // The log's second part proves that the query went out while channel 0 was selected, not
    // merely that it was sent.
    for (const auto& [command, channel] : h.relay.Sent) queried |= command == u"ACC_RANGE=?" && channel == 0;
    EXPECT_TRUE(queried);

    // Choosing the second entry selects channel 6.
    const size_t before = h.relay.Sent.size();
    // Index and handler are driven by hand in place of a user's choice.
    h.w->cbChannel->setCurrentIndex(1);
    h.w->cbChannelChange();
    EXPECT_EQ(h.relay.Sent[before].first, QStringLiteral("SRC_CHANNEL=6"));
    EXPECT_EQ(h.w->FCurrentChannel, 6);
    EXPECT_TRUE(h.w->acCalibrateTable->isEnabled());
}

// The channel switch names a motion block by the program's word for it, in the language in use and
// anew when the language is switched while the window is open; the other channels as their devices
// name them.
TEST(HubDiscovery, TheMotionBlocksEntryIsNamedInTheLanguageInUse) {
    std::vector<Channel> ch(7);
    ch[0] = {"Акселерометр", "R773"};
    ch[0].table = false;
    ch[6] = {"Освещенность", "G079", "E", "лк", "0", "20000"};
    HubWindow h(QStringLiteral("LD47"), 2, ch);
    {
        // The object's scope is the time English is on. Leaving the block switches the language
        // back while the window stays open, and the entry must change without another Init.
        EnglishMode english;
        ASSERT_TRUE(english.Active());
        h.w->Init();
        EXPECT_EQ(h.Combo(), QStringList({"Accelerometer", "Освещенность"}));
    }
    EXPECT_EQ(h.Combo(), QStringList({"Акселерометр", "Освещенность"}));
}

TEST(HubDiscovery, PortCountsAndBadSelections) {
    {
        // A device reporting no ports still gets one channel, and that channel uses the window's
        // own first line.
        HubWindow h(QStringLiteral("HUB4"), 0, Plain(1));
        h.w->Init();
        ASSERT_EQ(h.w->FChannels.size(), 1u);
        EXPECT_EQ(h.w->FChannels[0].Name, QStringLiteral("K0"));
        EXPECT_EQ(h.w->FChannels[0].Line, h.w->Line0);
    }
    {
        // A single port on this model already gives the motion block's six channels, numbered 0 to
        // 5.
        HubWindow h(QStringLiteral("LD49"), 1, Plain(6));
        h.w->Init();
        EXPECT_EQ(h.w->FChannels.size(), 6u);
        // A number part that is no integer is left alone; a channel outside the table is refused.
        bool handled = false;
        h.w->OnSetSrcChannel(QStringLiteral("SRC_CHANNEL=x"), QString(), handled);
        EXPECT_FALSE(handled);
        // 6 is the first number past the table. The refusal leaves channel 5 selected, the last
        // one read by Init.
        EXPECT_THROW(h.w->OnSetSrcChannel(QStringLiteral("SRC_CHANNEL=6"), QString(), handled), Exception);
        EXPECT_EQ(h.w->FCurrentChannel, 5);
    }
    HubWindow none(QStringLiteral("LD47"), 4, Plain(1));
    // Emptied only now, because the fixture's constructor installs the hook. Init then finds no
    // device and must report it.
    TfmMultiSensor::FindLink = nullptr;
    try {
        none.w->Init();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Невозможно получить устройство."));
    }
}

TEST(HubBinding, FirstChannelOfACodeAndAlternatives) {
    std::vector<Channel> ch = Plain(3);
    // Two channels with the same code: the sensor has to go to the lower one and leave the other
    // unbound.
    ch[1].hw = ch[2].hw = QStringLiteral("G079");
    HubWindow h(QStringLiteral("HUB4"), 3, ch);
    h.w->Init();
    tMySensor sensor;
    // The part before the dot is the window's model code, LD47, although the linked device is
    // named HUB4. The part after it is the channel's hardware code.
    sensor.Name = QStringLiteral("LD47.G079");
    EXPECT_TRUE(h.w->MatchesExperimentSensor(sensor));
    EXPECT_EQ(h.w->BindExperimentSensor(sensor).Name, sensor.Name);
    EXPECT_EQ(h.w->FChannels[1].ExperimentSensor, sensor.Name);
    EXPECT_TRUE(h.w->FChannels[2].ExperimentSensor.isEmpty());

    tMySensor other;
    // No channel has the code V679, so the match comes through the alternative X0, which is
    // channel 0.
    other.Name = QStringLiteral("LD47.V679");
    tMySensor alt;
    alt.Name = QStringLiteral("LD47.X0");
    other.Alternatives.push_back(alt);
    EXPECT_TRUE(h.w->MatchesExperimentSensor(other));
    EXPECT_EQ(h.w->BindExperimentSensor(other).Name, alt.Name);
    // The caller gets back the alternative that fitted, while the channel remembers the name of
    // the sensor the experiment asked for.
    EXPECT_EQ(h.w->FChannels[0].ExperimentSensor, other.Name);
    // Only lines of bound channels are left showing, so channel 2 goes off.
    h.w->ApplyExperimentBindings();
    EXPECT_TRUE(h.w->FChannels[0].Line->Active());
    EXPECT_TRUE(h.w->FChannels[1].Line->Active());
    EXPECT_FALSE(h.w->FChannels[2].Line->Active());

    h.w->ClearExperimentSensor();
    EXPECT_TRUE(h.w->FChannels[1].ExperimentSensor.isEmpty());
    tMySensor stranger;
    stranger.Name = QStringLiteral("LD47.Q999");
    EXPECT_FALSE(h.w->MatchesExperimentSensor(stranger));
    EXPECT_TRUE(h.w->BindExperimentSensor(stranger).Name.isEmpty());
}

TEST(HubEngine, PercentScaleLogarithmAndSpanGuard) {
    std::vector<Channel> ch = Plain(3);
    ch[0].max = "200";
    // Code G079 is plotted on a logarithmic scale, where the percentage is 100 * ln(value) /
    // ln(20000).
    ch[1] = {"E", "G079", "", "", "0", "20000"};
    // An empty span, which would mean a division by zero in the percentage.
    ch[2].min = ch[2].max = "5";
    HubWindow h(QStringLiteral("HUB4"), 3, ch);
    h.w->Init();
    EXPECT_DOUBLE_EQ(h.w->ValueToPercent(100, 0), 50);
    EXPECT_DOUBLE_EQ(h.w->PercentToValue(50, 0), 100);
    // Zero has no logarithm, so it yields a tiny positive result, about 0.00001 percent, instead
    // of minus infinity.
    EXPECT_NEAR(h.w->ValueToPercent(0, 1), 1e-6 * 100 / std::log(20000.0), 1e-12);
    // Values between 0 and 1 are not clamped: ln(0.5) is about -0.69, which gives roughly -7
    // percent.
    EXPECT_LT(h.w->ValueToPercent(0.5, 1), 0);
    // The inverse at half scale is the square root of 20000, about 141.4.
    EXPECT_NEAR(h.w->PercentToValue(50, 1), std::exp(std::log(20000.0) / 2), 1e-9);
    // The empty span counts as 0.000001, so a value that much above the minimum is already at 100
    // percent.
    EXPECT_NEAR(h.w->ValueToPercent(5 + 1e-6, 2), 100, 1e-6);
}

TEST(HubEngine, AveragingAndTimeMode) {
    HubWindow h(QStringLiteral("HUB4"), 2, Plain(2));
    h.w->Init();
    // One sample every 0.001 s.
    h.w->FFreq = 1000;
    for (const bool averaging : {false, true}) {
        h.w->chAVG->setChecked(averaging);
        h.w->edAVG->setText(QStringLiteral("5"));
        // Starting a measurement drops the previous points; otherwise the second pass would count
        // four instead of two.
        h.w->OnMeasureStart();
        h.Feed(0, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
        const Tsp_XYLine* line = h.w->FChannels[0].Line;
        ASSERT_EQ(line->Count(), 2) << averaging;
        // A point stands at the middle of its group of five samples: 0.0025 s for the first and
        // 0.0075 s for the second.
        EXPECT_DOUBLE_EQ(line->X(0), 0.5 * 5 * 0.001);
        EXPECT_DOUBLE_EQ(line->X(1), 1.5 * 5 * 0.001);
        // With averaging the point is the group's mean, (10 + 20 + 30 + 40 + 50) / 5 = 30; without
        // it, the group's last sample, 50.
        EXPECT_DOUBLE_EQ(line->Y(0), averaging ? 30 : 50) << averaging;
        EXPECT_DOUBLE_EQ(line->Y(1), averaging ? 80 : 100) << averaging;
        h.w->OnMeasureStop();
    }
}

// Space twice before the next samples: the abscissa steps twice and every channel adds one point.
TEST(HubEngine, KeyPressModeTakesOnePointPerChannel) {
    HubWindow h(QStringLiteral("HUB4"), 3, Plain(3));
    h.w->Init();
    h.w->cbMode->setCurrentIndex(1);
    h.w->cbModeChange();
    ASSERT_EQ(h.w->cbMode->currentIndex(), 1);
    // This mode sets the averaging count to 1, so each single sample reaches the plot.
    EXPECT_EQ(h.w->edAVG->text(), QStringLiteral("1"));
    h.w->OnMeasureStart();
    EXPECT_TRUE(h.w->acPointsSetPoint->isEnabled());
    // Gives every line its first point, before any key press.
    for (int c = 0; c < 3; ++c) h.Feed(c, {10});
    EXPECT_TRUE(h.w->alPoints->Trigger(h.w->acPointsSetPoint));
    EXPECT_TRUE(h.w->alPoints->Trigger(h.w->acPointsSetPoint));
    EXPECT_DOUBLE_EQ(h.w->FAbscissa, 2);
    // The first samples after the presses add the new point at abscissa 2. Two presses add one
    // point, not two, since no samples came between them.
    for (int c = 0; c < 3; ++c) h.Feed(c, {20});
    // With no new press these samples overwrite the last point's value, so the count stays at 2.
    for (int c = 0; c < 3; ++c) h.Feed(c, {30});
    for (int c = 0; c < 3; ++c) {
        const Tsp_XYLine* line = h.w->FChannels[static_cast<size_t>(c)].Line;
        ASSERT_EQ(line->Count(), 2) << c;
        EXPECT_DOUBLE_EQ(line->X(1), 2) << c;
        EXPECT_DOUBLE_EQ(line->Y(1), 30) << c;  // the live point follows the newest value
    }
    // The request is used up once the channels have taken their points.
    EXPECT_FALSE(h.w->FPointRequested);
    h.w->OnMeasureStop();
}

// The readouts refresh once per cycle of channels, counted per window.
TEST(HubEngine, ReadoutsRefreshPerWindowCycle) {
    HubWindow h(QStringLiteral("HUB4"), 2, Plain(2));
    h.w->Init();
    h.w->OnMeasureStart();
    auto* second = new TfmMultiSensor(&h.owner);
    // The same tag gives the second window the same scripted device.
    second->Tag = 0;
    second->Init();
    second->OnMeasureStart();
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The two windows are fed in turn, so that a cycle counter common to both would be upset
        // by the second window's samples.
        h.Feed(0, {10. + cycle});
        h.Feed(1, {20. + cycle});
        std::vector<double> v{1};
        second->AddValues(&v, 0, 0);
    }
    // The last refresh comes with channel 0's sample of the third cycle. By then channel 0 is at
    // 12, while channel 1 still holds 21 from the cycle before; its 22 arrives after the refresh.
    EXPECT_EQ(h.w->FChannels[1].Label->text(), QStringLiteral("K1=21   "));
    EXPECT_EQ(h.w->vleData->item(0, 1)->text(), QStringLiteral("12"));
    second->FNotifyClose = false;
    delete second;
}

TEST(HubEngine, LastCheckedEntryCannotBeHidden) {
    HubWindow h(QStringLiteral("HUB4"), 3, Plain(3));
    h.w->Init();
    h.w->show();
    // A click on a check box: the check changes, then the click itself arrives.
    for (int row : {1, 2}) {
        // The state is already changed when the click handler runs, so the handler must recognise
        // this and not toggle the entry back.
        h.w->chList->item(row)->setCheckState(Qt::Unchecked);
        h.w->chListClick(h.w->chList->item(row));
    }
    // Entry 0 is now the only one checked and is disabled, so the plot cannot be left without a
    // line. The unchecked entries stay enabled to be brought back.
    EXPECT_FALSE(h.w->chList->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(h.w->chList->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(h.w->FChannels[2].Line->Active());
    EXPECT_EQ(h.w->vleData->rowCount(), 1);
    // A click on an entry's text toggles it.
    h.w->chListClick(h.w->chList->item(2));
    EXPECT_TRUE(h.w->FChannels[2].Line->Active());
    // With two entries checked again, the first may be unchecked and is released.
    EXPECT_TRUE(h.w->chList->item(0)->flags() & Qt::ItemIsEnabled);
}

// Yes to the mode question, then Cancel in the abscissa dialog: mode 0 and its data stay.
TEST(HubEngine, CancelledAbscissaKeepsModeAndData) {
    HubWindow h(QStringLiteral("HUB4"), 2, Plain(2));
    h.w->Init();
    h.w->OnMeasureStart();
    for (int i = 0; i < 3; ++i) {
        h.Feed(0, {10});
        h.Feed(1, {20});
    }
    h.w->OnMeasureStop();
    // Forgets earlier dialogs, so that the two calls counted below are the question and the
    // abscissa choice.
    h.answers.Clear();
    h.answers.Answer(IDYES);
    h.answers.Cancel();
    // Opening the list comes before the index changes, as it does when a user picks a mode.
    h.w->cbModeDropDown();
    h.w->cbMode->setCurrentIndex(3);
    h.w->cbModeChange();
    // The list had already moved to 3, so the cancelled change must put it back as well as keep
    // the data.
    EXPECT_EQ(h.w->cbMode->currentIndex(), 0);
    EXPECT_EQ(h.w->Line0->Count(), 3);
    ASSERT_EQ(h.answers.Calls().size(), 2u);
    EXPECT_EQ(h.answers.Calls()[0].text,
              QStringLiteral("При смене режима текущие данные будут утеряны. Продолжить?"));
    EXPECT_EQ(h.answers.Calls()[0].caption, QStringLiteral("Внимание"));

    // Yes and the second channel as abscissa: channel 0 is plotted against channel 1's values.
    h.answers.Answer(IDYES);
    h.answers.AnswerText(QStringLiteral("1"));
    h.w->cbMode->setCurrentIndex(3);
    h.w->cbModeChange();
    EXPECT_EQ(h.w->cbMode->currentIndex(), 3);
    EXPECT_EQ(h.w->FXLine, h.w->FChannels[1].Line);
    // Once the abscissa is accepted, the old points are dropped as the question warned.
    EXPECT_EQ(h.w->Line0->Count(), 0);
    h.w->OnMeasureStart();
    // The abscissa channel is fed first: its 40 becomes the X of the point that channel 0's next
    // sample makes.
    h.Feed(1, {40});
    h.Feed(0, {10});
    ASSERT_EQ(h.w->Line0->Count(), 1);
    EXPECT_DOUBLE_EQ(h.w->Line0->X(0), 40);
}

// OK in the dialog selects each channel with a page and runs its page's apply script there; a
// tuning request posts the tuning and leaves its channel selected.
TEST(HubSettings, ApplyRunsEachPageOnItsChannel) {
    // Channels 1 to 3 have codes with a settings page; channel 0, with code X0, has none and must
    // be passed over.
    std::vector<Channel> ch = Plain(4);
    ch[1].hw = QStringLiteral("G079");
    ch[1].range = QStringLiteral("2");
    ch[2].hw = QStringLiteral("R617");
    ch[3].hw = QStringLiteral("S047");
    HubWindow h(QStringLiteral("HUB4"), 4, ch);
    h.w->Init();
    LabMessages messages;
    // The cast relies on code G079 producing this page class; FindFrame itself returns only the
    // common base.
    auto* g079 = static_cast<TfrG079Settings*>(h.w->FSettings->FindFrame(1));
    ASSERT_NE(g079, nullptr);
    // The page already shows the 2 the device reported, read during Init.
    EXPECT_EQ(g079->cbRange->currentIndex(), 2);
    h.w->acToolsSettingsUpdate();
    EXPECT_TRUE(h.w->acToolsSettings->isEnabled());

    size_t before = h.relay.Sent.size();
    // A cancelled dialog must send nothing at all, not even a channel selection.
    h.answers.Cancel();
    EXPECT_TRUE(h.w->alSettings->Trigger(h.w->acToolsSettings));
    EXPECT_EQ(h.relay.Sent.size(), before);

    // The tuning request is ticked while the dialog is open (opening clears it); then OK.
    auto* r617 = static_cast<TfrR61USettings*>(h.w->FSettings->FindFrame(2));
    r617->chNeedSetup->setChecked(true);
    before = h.relay.Sent.size();
    // Called directly in place of the dialog's OK, because opening the dialog would clear the tick
    // just set.
    h.w->ApplyAllSettings();
    const std::vector<std::pair<QString, int>> sent = h.relay.From(before);
    std::vector<std::pair<QString, int>> settings;
    // ZERO is let through the filter too, so an unwanted one would show up in the comparison.
    for (const auto& s : sent)
        if (s.first.startsWith(u"RANGE=") || s.first == u"ZERO") settings.push_back(s);
    // Channel 3 sends 0, the range its device reported by default. Channel 2 contributes no range
    // command.
    EXPECT_EQ(settings, (std::vector<std::pair<QString, int>>{{"RANGE=2", 1}, {"RANGE=0", 3}}));
    EXPECT_EQ(sent.front().first, QStringLiteral("SRC_CHANNEL=1"));
    QString lastSelection;
    for (const auto& s : sent)
        if (s.first.startsWith(u"SRC_CHANNEL=")) lastSelection = s.first;
    // Channel 3's page is applied after channel 2's, so channel 2 has to be selected again at the
    // end for the tuning.
    EXPECT_EQ(lastSelection, QStringLiteral("SRC_CHANNEL=2"));
    EXPECT_EQ(h.relay.current, 2);
    std::vector<LabMessages::Message> got;
    // Other messages posted during the run are ignored; only the number of tuning requests
    // matters.
    for (const auto& m : messages.Take())
        if (m.message == WM_LAB_TUNE_SENSOR) got.push_back(m);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, static_cast<uint32_t>(WM_LAB_TUNE_SENSOR));
    EXPECT_EQ(got[0].lParam, 300);
    EXPECT_EQ(got[0].wObject, h.w);
    EXPECT_EQ(h.w->FActiveFrame, nullptr);
}

// A page whose script cannot be written ends the run: nothing of it is sent and no page stays active.
TEST(HubSettings, RefusedScriptClearsTheActivePage) {
    std::vector<Channel> ch = Plain(2);
    ch[1].hw = QStringLiteral("V673");
    // The device reports a range that is no number, which leaves the page without a usable value
    // for its script.
    ch[1].range = QStringLiteral("x");
    HubWindow h(QStringLiteral("HUB4"), 2, ch);
    h.w->Init();
    TfrSettings* v673 = h.w->FSettings->FindFrame(1);
    ASSERT_NE(v673, nullptr);
    const size_t before = h.relay.Sent.size();
    EXPECT_THROW(h.w->ApplySettings(v673), Exception);
    // The failure comes before the channel is even selected, so the device is left exactly as it
    // was.
    EXPECT_EQ(h.relay.Sent.size(), before);
    EXPECT_EQ(h.w->FActiveFrame, nullptr);
}
