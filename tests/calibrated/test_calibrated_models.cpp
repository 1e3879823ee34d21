// The calibrated sensor models' windows against simulated sensors behind a hub, their commands going
// through the real main window's relay: the start-up queries, the choice cycle (a choice sends its
// command, the answer updates the control and the value range is re-read), the scenario keys, the
// display ranges, the illuminance sensor's range list and the fallback window's plot.
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

#include "CalibratedTestSupport.h"
#include "DeviceTypes.h"
#include "Experiment.h"
#include "NamedControl.h"
#include "TfmG047.h"
#include "TfmMagnetSensor.h"
#include "TfmN747.h"
#include "TfmN749.h"
#include "TfmS042.h"
#include "TfmS047.h"
#include "TfmU940.h"
#include "TfmUnknown.h"
#include "TfmV647.h"
#include "TfmV649.h"
#include "TfmV664.h"
#include "TfmV6UU.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tCommandRelay.h"

namespace {

using Sent = std::vector<std::pair<QString, int>>;
using Make = std::function<TfmCalibratedSensor*(QWidget*)>;

// Wraps the constructor of a window class in one common function type, so that a table row can
// carry the class to build as a plain value.
template <class W>
Make Of() {
    return [](QWidget* owner) { return new W(owner); };
}

// A window of the given class on a simulated sensor of the model at the hub's port 0.
struct ModelWindow {
    // Builds the site first, because its simulated sensor and main window must exist before the
    // window under test. The site's own window is then replaced by the one from make, which
    // becomes a child of the same main window.
    ModelWindow(const QString& model, const std::string& keys, const Make& make) : site(keys, model) {
        // The site's own window stays unused.
        site.window->FNotifyClose = false;
        delete site.window;
        // Cleared so that nothing can reach the deleted window through the site.
        site.window = nullptr;
        w = make(site.main.get());
        // Row 0 and port 0 are what the error boxes name later ("№ 0 в списке, порт 0"), so the
        // tests on those texts depend on this caption and Tag.
        w->ShowRowCaption(0, model);
        w->Tag = 0;
        // Created last, so the record starts with what a test does, normally Init, and not with
        // the building of the window.
        recorder = std::make_unique<RelayRecorder>();
    }
    // The recorder goes first, then the window, and the site goes last as a member, after this
    // body has run. The window is therefore deleted while the main window and the simulated sensor
    // still exist.
    ~ModelWindow() {
        recorder.reset();
        w->FNotifyClose = false;
        delete w;
    }
    QComboBox* Combo(const char* name) const { return NamedControl<QComboBox>(w, QString::fromLatin1(name)); }
    QString YCaption() const { return w->Plot0->LeftAxis()->Caption(); }
    std::pair<double, double> YLimits() const {
        return {w->Plot0->LeftAxis()->Min(), w->Plot0->LeftAxis()->Max()};
    }
    // The user picks an item: the index changes and the control's change handler runs.
    void Pick(const char* name, int index) {
        QComboBox* box = Combo(name);
        box->setCurrentIndex(index);
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand. The index is set first, so a handler that reads the control sees the new
        // choice.
        emit box->activated(index);
    }
    // A scenario's sensor entry with these keys and the limits -5 .. 5.
    void Experiment(const QStringList& params) {
        // The limits -5 .. 5 differ from the range the sensor itself gives in the rows that use
        // this, so the axis tells which of the two the window ended up with: N747 ends at -5 .. 5,
        // S047 at its probe's -40 .. 40.
        tMySensor sensor;
        sensor.Name = w->GetModelCode();
        sensor.Params = params;
        sensor.Min = -5;
        sensor.Max = 5;
        w->InitExperiment(sensor);
    }

    // Declared first and so destroyed last. The window below is a raw pointer that the destructor
    // deletes, which is why that must happen while the site is alive.
    SimSensorWindow site;
    TfmCalibratedSensor* w = nullptr;
    std::unique_ptr<RelayRecorder> recorder;
};

// Short names for the expected reply kinds, to keep the rows readable. They are the second half of
// each recorded pair, so a command sent with the wrong kind of reply fails the comparison too.
constexpr int N = CMD_REPLY_NONE, B = CMD_REPLY_BYTE, T = CMD_REPLY_TEXT;
// The two queries that make up a re-read of the value range, in the order in which they are sent.
const std::pair<QString, int> kMin{QStringLiteral("MIN_VALUE=?"), T}, kMax{QStringLiteral("MAX_VALUE=?"), T};

// One scenario for one window: how to build it, what to do to it, and what must be seen
// afterwards. The control's index and the axis limits are checked in every row; the commands and
// the caption can be left out.
struct Cycle {
    const char* name;
    QString model;
    std::string keys;
    Make make;
    std::function<void(ModelWindow&)> act;  // after Init; null: Init alone is looked at
    // Empty: the commands are not looked at, as in the V664 row that changes just the display
    // range.
    Sent sentRun;                           // commands sent one after the other, with reply lengths
    const char* combo;
    int index;
    QString caption;  // empty: not looked at
    std::pair<double, double> limits;
};

// gtest finds this by argument-dependent lookup and prints the row's name in a failure. Without it
// the struct would be dumped as raw bytes.
void PrintTo(const Cycle& c, std::ostream* os) {
    *os << c.name;
}

// Puts the recorded commands on one line for a failure message, each as command/reply length.
std::string Text(const Sent& sent) {
    std::string s;
    for (const auto& [command, length] : sent)
        s += command.toStdString() + "/" + std::to_string(length) + " ";
    return s;
}

class ChoiceCycle : public ::testing::TestWithParam<Cycle> {};

// Runs one row: build the window, Init, the optional action, then compare the commands, the
// control, the caption and the value axis. The answers travel through the relay and the simulated
// sensor, so the final state shows the whole cycle and not just what was sent.
TEST_P(ChoiceCycle, CommandsControlCaptionAndRange) {
    const Cycle& c = GetParam();
    ModelWindow m(c.model, c.keys, c.make);
    m.w->Init();
    if (c.act) {
        // Init already sends queries such as MIN_VALUE=? and MAX_VALUE=?. Clearing them makes the
        // expected run come from the action itself.
        m.recorder->sent.clear();
        c.act(m);
    }
    const Sent& sent = m.recorder->sent;
    if (!c.sentRun.empty()) {
        // The run must appear without gaps, though other commands may come before or after it. For
        // the raw ADC row this is what proves the point: CAPTION=? directly after MODE=? leaves no
        // place for a unit query between them.
        EXPECT_NE(std::search(sent.begin(), sent.end(), c.sentRun.begin(), c.sentRun.end()), sent.end())
            << "sent: " << Text(sent);
    }
    // Ends the test here, since the next line uses the pointer.
    ASSERT_NE(m.Combo(c.combo), nullptr);
    EXPECT_EQ(m.Combo(c.combo)->currentIndex(), c.index);
    if (!c.caption.isEmpty()) {
        EXPECT_EQ(m.YCaption(), c.caption);
    }
    EXPECT_NEAR(m.YLimits().first, c.limits.first, 1e-6);
    EXPECT_NEAR(m.YLimits().second, c.limits.second, 1e-6);
    // No row may raise a message box, not even the one where the sensor answers with a unit letter
    // that the window does not list.
    EXPECT_TRUE(m.site.answers.Calls().empty()) << m.site.answers.Texts().join(u'|').toStdString();
}

// 10 / 9.80665 * 1000 = 1019.716, which is 1019.72 at two decimals. The limits are compared to
// 1e-6, so the rounded figure has to stand here and not the exact one.
const double kGramsMax = 1019.72;  // 10 N in grams as the sensor gives it

// The name in each row becomes the test's name, so it must be unique and made of letters and
// digits. Rows expecting 0 .. 100 set no min_value or max_value key. Where alternating current or
// voltage is chosen and the limits are known to be symmetric, the axis starts at zero: the
// ammeter's -2 .. 2 is shown as 0 .. 2. V649 expects the range to be read twice, after RANGE=? and
// again after VOLTAGE=?, because either answer can change it.
INSTANTIATE_TEST_SUITE_P(
    Windows, ChoiceCycle,
    ::testing::Values(Cycle{"GramsPickedKeepTheChoiceAndRereadTheRange",
                            "N747",
                            "",
                            Of<TfmN747>(),
                            [](ModelWindow& m) { m.Pick("cbMeasure", 1); },
                            {{"MEASURE=G", N}, kMin, kMax},
                            "cbMeasure",
                            1,
                            QStringLiteral("m, г"),
                            {-kGramsMax, kGramsMax}},
                      Cycle{"SensorInGramsAtStart",
                            "N747",
                            "measure = G\n",
                            Of<TfmN747>(),
                            nullptr,
                            {{"MEASURE=?", B}, kMin, kMax},
                            "cbMeasure",
                            1,
                            QStringLiteral("m, г"),
                            {-kGramsMax, kGramsMax}},
                      Cycle{"UnlistedLetterLeavesTheControlAndStillRereads",
                            "N747",
                            "measure = X\n",
                            Of<TfmN747>(),
                            nullptr,
                            {{"MEASURE=?", B}, kMin, kMax},
                            "cbMeasure",
                            0,
                            QString(),
                            {0, 100}},
                      Cycle{"RawAdcAsksNoUnit",
                            "N747",
                            "mode = A\nmin_value = -10\nmax_value = 10\n",
                            Of<TfmN747>(),
                            nullptr,
                            {{"MODE=?", B}, {"CAPTION=?", T}},
                            "cbMeasure",
                            0,
                            QString(),
                            {-10, 10}},
                      Cycle{"NewtonsKeyZeroSelectsGrams",
                            "N747",
                            "",
                            Of<TfmN747>(),
                            [](ModelWindow& m) { m.Experiment({QStringLiteral("Newtons=0")}); },
                            {{"MEASURE=G", N}, kMin, kMax},
                            "cbMeasure",
                            1,
                            QStringLiteral("m, г"),
                            {-5, 5}},
                      Cycle{"NewtonsKeyTwoSelectsGrams",
                            "N747",
                            "",
                            Of<TfmN747>(),
                            [](ModelWindow& m) { m.Experiment({QStringLiteral("Newtons=2")}); },
                            {{"MEASURE=G", N}, kMin, kMax},
                            "cbMeasure",
                            1,
                            QStringLiteral("m, г"),
                            {-5, 5}},
                      Cycle{"NoNewtonsKeySelectsNewtons",
                            "N747",
                            "measure = G\n",
                            Of<TfmN747>(),
                            [](ModelWindow& m) { m.Experiment({}); },
                            {{"MEASURE=N", N}, kMin, kMax},
                            "cbMeasure",
                            0,
                            QStringLiteral("F, Н"),
                            {-5, 5}},
                      Cycle{"AmmeterShowsAlternatingCurrent",
                            "V699",
                            "voltage = A\nmin_value = -2\nmax_value = 2\n",
                            Of<TfmV6UU>(),
                            nullptr,
                            {{"VOLTAGE=?", B}, kMin, kMax},
                            "cbVoltage",
                            1,
                            QStringLiteral("I, А"),
                            {0, 2}},
                      Cycle{"VoltageKeySendsTheKindAfterTheBase",
                            "V677",
                            "",
                            Of<TfmV6UU>(),
                            [](ModelWindow& m) { m.Experiment({QStringLiteral("Voltage=A")}); },
                            {{"VOLTAGE=A", N}, kMin, kMax},
                            "cbVoltage",
                            1,
                            QString(),
                            {0, 100}},
                      Cycle{"CurrentRangeAnswerSelectsTheRange",
                            "V649",
                            "range = 1\n",
                            Of<TfmV649>(),
                            nullptr,
                            {{"RANGE=?", B}, kMin, kMax, {"VOLTAGE=?", B}, kMin, kMax},
                            "cbRange",
                            1,
                            QString(),
                            {-3000, 3000}},
                      Cycle{"ProbeKeyAbsentSelectsTheWideRange",
                            "S047",
                            "sensor = E\n",
                            Of<TfmS047>(),
                            [](ModelWindow& m) { m.Experiment({}); },
                            {{"SENSOR=M", N}, kMin, kMax},
                            "cbSensor",
                            0,
                            QString(),
                            {-40, 40}},
                      Cycle{"ProbeAnswerSelectsTheNarrowRange",
                            "S042",
                            "sensor = E\n",
                            Of<TfmS042>(),
                            nullptr,
                            {{"SENSOR=?", B}, kMin, kMax},
                            "cbSensor",
                            1,
                            QString(),
                            {-5, 5}},
                      Cycle{"ConductivityLowRangeAnswer",
                            "U940",
                            "range = 0\n",
                            Of<TfmU940>(),
                            nullptr,
                            {{"RANGE=?", B}, kMin, kMax},
                            "cbRange",
                            1,
                            QString(),
                            {0, 2}},
                      Cycle{"ConductivityLowestDisplayRange",
                            "U940",
                            "range = 1\n",
                            Of<TfmU940>(),
                            [](ModelWindow& m) { m.Pick("cbRange", 0); },
                            {{"RANGE=0", N}, kMin, kMax},
                            "cbRange",
                            0,
                            QString(),
                            {0, 0.2}},
                      Cycle{"VoltmeterAlternatingDisplayRange",
                            "V664",
                            "voltage = A\ncaption = U\nunits = В\n",
                            Of<TfmV664>(),
                            [](ModelWindow& m) { m.Pick("cbRange", 1); },
                            {},
                            "cbVoltage",
                            1,
                            QStringLiteral("U, В"),
                            {0, 5}},
                      Cycle{"VoltmeterBackToDirect",
                            "V664",
                            "voltage = A\ncaption = U\nunits = В\n",
                            Of<TfmV664>(),
                            [](ModelWindow& m) {
                                // The display range is picked while the sensor is still on
                                // alternating voltage, giving 0 .. 5.
                                m.Pick("cbRange", 1);
                                // Going back to direct voltage must keep the picked range and open
                                // its negative half: 0 .. 5 becomes -5 .. 5.
                                m.Pick("cbVoltage", 0);
                            },
                            {{"VOLTAGE=D", N}},
                            "cbVoltage",
                            0,
                            QStringLiteral("U, В"),
                            {-5, 5}},
                      Cycle{"OneCharacterLanguageRmsState",
                            "V647",
                            "value_mode = 1\nmin_value = -10\nmax_value = 10\n",
                            Of<TfmV647>(),
                            nullptr,
                            {{"ADC_DROP", T}, {"6", B}, kMin, kMax, {"MIN_FREQ=?", T}, {"MAX_FREQ=?", T}},
                            "cbMode",
                            1,
                            QString(),
                            {-10, 10}},
                      Cycle{"OneCharacterLanguageAcknowledgedThroughTheHub",
                            "V647",
                            "value_mode = 1\n",
                            Of<TfmV647>(),
                            [](ModelWindow& m) { m.Pick("cbMode", 0); },
                            {{"0", N}, kMin, kMax, {"MIN_FREQ=?", T}, {"MAX_FREQ=?", T}},
                            "cbMode",
                            0,
                            QString(),
                            {0, 100}}),
    [](const ::testing::TestParamInfo<Cycle>& info) { return std::string(info.param.name); });

TEST(CalibratedModels, V664StartsInLinearModeAndNeverSendsTheDisplayRange) {
    ModelWindow m(QStringLiteral("V664"), "", Of<TfmV664>());
    m.w->Init();
    const Sent& sent = m.recorder->sent;
    // The position is kept because the order matters here, not just the presence of the command.
    const auto mode =
        std::find(sent.begin(), sent.end(), std::pair<QString, int>{QStringLiteral("MODE=L"), N});
    ASSERT_NE(mode, sent.end());
    // Searching from MODE=L onwards requires a voltage query after the linear mode was set; one
    // sent earlier would not count.
    EXPECT_NE(std::find(mode, sent.end(), std::pair<QString, int>{QStringLiteral("VOLTAGE=?"), B}),
              sent.end());
    m.recorder->sent.clear();
    m.Pick("cbRange", 0);
    // The V664 range is a matter of the plot alone: the axis moves to -2 .. 2 and the sensor hears
    // nothing.
    EXPECT_TRUE(m.recorder->sent.empty());
    EXPECT_EQ(m.YLimits(), (std::pair<double, double>(-2, 2)));
}

TEST(CalibratedModels, StrayVoltageLetterRaisesAndLeavesTheRange) {
    ModelWindow m(QStringLiteral("V649"), "voltage = Z\n", Of<TfmV649>());
    m.w->Init();
    const Sent& sent = m.recorder->sent;
    // Must hold before back() is called below, which is undefined on an empty vector.
    ASSERT_FALSE(sent.empty());
    // The voltage query being the last command shows that no MIN_VALUE=? or MAX_VALUE=? followed
    // the letter Z, so the axis was not re-read on the strength of a bad answer.
    EXPECT_EQ(sent.back(), (std::pair<QString, int>{QStringLiteral("VOLTAGE=?"), B}));
    EXPECT_EQ(m.Combo("cbVoltage")->currentIndex(), 0);
    EXPECT_TRUE(m.site.answers.Texts().join(u'|').contains(QStringLiteral("Неверный ответ о напряжении.")));
}

TEST(CalibratedModels, ARejectedQueryShowsTheSensorsStatusAndReadsNoRange) {
    // A static flag shared by all windows in the process, so it is set here and not taken as an
    // earlier test left it.
    TfmMeasureMDI::ShowReplyErrors = true;
    // The simulated sensor refuses MEASURE with status 3, which the box shows padded to three
    // digits as 003.
    ModelWindow m(QStringLiteral("N747"), "fail = MEASURE:3\n", Of<TfmN747>());
    m.w->Init();
    // Nothing is sent after the refused query, so the range is not read for a unit that is
    // unknown.
    EXPECT_EQ(m.recorder->sent.back(), (std::pair<QString, int>{QStringLiteral("MEASURE=?"), B}));
    const QString texts = m.site.answers.Texts().join(u'|');
    // The sensor is named by its row, its port and its hub (a pseudo-terminal, its name the system's).
    static const QRegularExpression named(QStringLiteral(
        "Датчик N747 \\(№ 0 в списке, порт 0 измерительного блока [^)]+\\) не выполнил команду "
        "\\(код ошибки 003\\)"));
    EXPECT_TRUE(texts.contains(named)) << texts.toStdString();
    // The arrows mark the raw exchange, which must stay out of what the user sees.
    EXPECT_FALSE(texts.contains(QStringLiteral("->")) || texts.contains(QStringLiteral("<-")))
        << texts.toStdString();
}

// A sensor pulled while its window is open: the next command's box names the sensor, says that it
// does not answer and what to do, in the person's words; the exchange itself ("->MEASURE=?
// <-CONNECT: Error #14") is for the log alone.
TEST(CalibratedModels, ACommandToAPulledSensorSaysSoWithoutTheExchange) {
    TfmMeasureMDI::ShowReplyErrors = true;
    ModelWindow m(QStringLiteral("N747"), "", Of<TfmN747>());
    m.w->Init();
    // Drops whatever Init may have shown, so that the count below is that of the one command sent
    // after the sensor is gone.
    m.site.answers.Clear();
    m.site.host->Vanish();
    m.w->SendCommand(QStringLiteral("MEASURE=?"), B);
    // Exactly one box for one failed command. It also guards the access to the first element on
    // the next line.
    ASSERT_EQ(m.site.answers.Calls().size(), 1u);
    const DialogCall& box = m.site.answers.Calls()[0];
    EXPECT_EQ(box.caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(
        box.text.startsWith(QStringLiteral("Датчик N747 (№ 0 в списке, порт 0 измерительного блока ")))
        << box.text.toStdString();
    // Beginning and end are compared separately because the hub's name between them is a
    // pseudo-terminal chosen by the system and differs from run to run.
    EXPECT_TRUE(box.text.endsWith(
        QStringLiteral(") не отвечает: он не подключен или связь с ним прервана.\r\n"
                       "Проверьте кабель датчика и подключите датчик снова (\"Подключение...\").\r\n"
                       "OK: не показывать это сообщение, пока датчик снова не ответит.")))
        << box.text.toStdString();
}

TEST(CalibratedModels, IlluminanceRangesComeFromTheSensor) {
    // The list is filled from the sensor's answers: three listed ranges give three items and a
    // visible box, none gives an empty, hidden one.
    struct Case {
        int listed;
        QStringList items;
        bool visible;
    };
    for (const Case& c :
         {Case{3, {QStringLiteral("0..1000"), QStringLiteral("0..10000"), QStringLiteral("0..100000")}, true},
          Case{0, {}, false}}) {
        ModelWindow m(QStringLiteral("G047"), "minmax_count = " + std::to_string(c.listed) + "\nrange = 0\n",
                      Of<TfmG047>());
        m.w->Init();
        QComboBox* box = m.Combo("cbRange");
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, c.items);
        // isVisibleTo asks whether the box would show if the window did, so the check works
        // without the window being on screen.
        EXPECT_EQ(box->isVisibleTo(m.w), c.visible);
        // Qt reports -1 as the current index of an empty combo box; with items, the sensor's
        // "range = 0" selects the first.
        EXPECT_EQ(box->currentIndex(), c.listed > 0 ? 0 : -1);
        const Sent& sent = m.recorder->sent;
        // The current range is asked for even when the sensor listed none.
        EXPECT_NE(std::find(sent.begin(), sent.end(), std::pair<QString, int>{QStringLiteral("RANGE=?"), B}),
                  sent.end());
        // The error that ends the list shows no box.
        EXPECT_TRUE(m.site.answers.Calls().empty());
    }
}

TEST(CalibratedModels, IlluminanceListEndsAtItsBoundWhenTheSensorNeverStops) {
    // With a count of -1 the simulated sensor goes on answering with further ranges, so the
    // window's own bound has to end the loop.
    ModelWindow m(QStringLiteral("G047"), "minmax_count = -1\n", Of<TfmG047>());
    m.w->Init();
    EXPECT_EQ(m.Combo("cbRange")->count(), TfmG047::kMaxRanges);
    EXPECT_EQ(m.Combo("cbRange")->currentIndex(), 0);
    // Init went on past the list to its last step, the range re-read, instead of stopping at the
    // bound.
    EXPECT_EQ(m.recorder->sent.back(), kMax);
    // A user's choice reaches the sensor and re-reads the range.
    m.Pick("cbRange", 1);
    // Index 1 is the second range, 0 .. 10000, so these limits can only follow from the choice
    // having reached the sensor.
    EXPECT_EQ(m.YLimits(), (std::pair<double, double>(0, 10000)));
}

// Only the magnetic field windows with two probe ranges have the probe choice: they ask for the probe
// after the unit, and a scenario's "Range" sets it; the others never send a probe command.
TEST(CalibratedModels, ProbeChoiceOnlyWhereTheSensorHasTwoProbes) {
    // An empty range list marks a window without the probe choice, and the same field decides
    // below whether the control may exist.
    const struct {
        const char* model;
        Make make;
        std::vector<QString> init;  // the unit and probe commands of Init, in order
        std::vector<QString> range;
    } cases[] = {
        {"S049", Of<TfmMagnetSensor>(), {QStringLiteral("MEASURE=?")}, {}},
        {"S042",
         Of<TfmS042>(),
         {QStringLiteral("MEASURE=?"), QStringLiteral("SENSOR=?")},
         {QStringLiteral("SENSOR=E")}},
        {"S047",
         Of<TfmS047>(),
         {QStringLiteral("MEASURE=?"), QStringLiteral("SENSOR=?")},
         {QStringLiteral("SENSOR=E")}},
    };
    // Keeps just the unit and probe commands in their order, so the comparison does not depend on
    // the other queries of Init.
    const auto unitAndProbe = [](const Sent& sent) {
        std::vector<QString> commands;
        for (const auto& [command, length] : sent)
            if (command.startsWith(QLatin1String("MEASURE")) || command.startsWith(QLatin1String("SENSOR")))
                commands.push_back(command);
        return commands;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ModelWindow m(QString::fromLatin1(c.model), "", c.make);
        // The control and the commands must go together: S049 has neither, S042 and S047 have
        // both.
        EXPECT_EQ(m.w->findChild<QComboBox*>(QStringLiteral("cbSensor")) != nullptr, !c.range.empty());
        m.w->Init();
        EXPECT_EQ(unitAndProbe(m.recorder->sent), c.init);
        m.recorder->sent.clear();
        m.Experiment({QStringLiteral("Range=1")});
        // The unit commands pass the filter as well, so this also shows that a scenario without a
        // unit key sends none to these windows.
        EXPECT_EQ(unitAndProbe(m.recorder->sent), c.range);
    }
}

// After zeroing or taring, the window waits for the sensor to finish: 6000 after ZERO, 3000 after
// BALANCE. The wait is recorded by the test site, so the test checks the length that was asked
// for.
TEST(CalibratedModels, ZeroAndTarePauseTheWindow) {
    {
        ModelWindow m(QStringLiteral("S046"), "", Of<TfmMagnetSensor>());
        m.w->Init();
        // Reset after Init, so that a wait made during start-up cannot be taken for the button's.
        m.site.noWaits.waited = 0;
        NamedControl<QToolButton>(m.w, QStringLiteral("sbZero"))->click();
        EXPECT_EQ(m.recorder->sent.back(), (std::pair<QString, int>{QStringLiteral("ZERO"), N}));
        EXPECT_EQ(m.site.noWaits.waited, 6000);
        EXPECT_EQ(m.w->FFormatY, QStringLiteral("0.00"));
        // S046 has the unit box as a control but hides it, so the check is on visibility and not
        // on whether it exists.
        EXPECT_FALSE(m.Combo("cbMeasure")->isVisibleTo(m.w));
    }
    {
        ModelWindow m(QStringLiteral("Q747"), "", Of<TfmN749>());
        m.w->Init();
        m.site.noWaits.waited = 0;
        NamedControl<QToolButton>(m.w, QStringLiteral("sbBalance"))->click();
        EXPECT_EQ(m.recorder->sent.back(), (std::pair<QString, int>{QStringLiteral("BALANCE"), N}));
        EXPECT_EQ(m.site.noWaits.waited, 3000);
    }
}

TEST(CalibratedModels, ChoicesAreLockedWhileMeasuring) {
    ModelWindow m(QStringLiteral("V664"), "", Of<TfmV664>());
    m.w->Init();
    // Called directly, as no data stream is needed to see the controls lock and unlock.
    m.w->OnMeasureStart();
    EXPECT_FALSE(m.Combo("cbVoltage")->isEnabled());
    EXPECT_FALSE(m.Combo("cbRange")->isEnabled());
    m.w->OnMeasureStop();
    EXPECT_TRUE(m.Combo("cbVoltage")->isEnabled());
    EXPECT_TRUE(m.Combo("cbRange")->isEnabled());
}

// A model's own choices lock with those of every stream window (averaging, conversion, zoom) for a
// measurement, and all are usable again after it.
TEST(CalibratedModels, EachModelLocksItsChoicesWhileMeasuring) {
    // Controls that every stream window has. They are looked up together with the model's own, so
    // one list goes through all three states.
    const char* const shared[] = {"edAVG", "chAVG", "cbInterpol", "sbAutoMinMax"};
    const struct {
        const char* model;
        Make make;
        std::vector<const char*> own;
    } cases[] = {
        {"V649", Of<TfmV649>(), {"cbRange", "cbVoltage"}},
        {"V647", Of<TfmV647>(), {"cbMode"}},
        {"G047", Of<TfmG047>(), {"cbRange"}},
        {"N747", Of<TfmN747>(), {"cbMeasure"}},
        {"S046", Of<TfmMagnetSensor>(), {"cbMeasure", "sbZero"}},
        {"Q747", Of<TfmN749>(), {"sbBalance"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ModelWindow m(QString::fromLatin1(c.model), "", c.make);
        m.w->Init();
        // Held as plain widgets because the list mixes combo boxes, edits, check boxes and
        // buttons.
        std::vector<QWidget*> locked;
        for (const char* name : shared) locked.push_back(m.w->findChild<QWidget*>(QString::fromLatin1(name)));
        for (const char* name : c.own) locked.push_back(m.w->findChild<QWidget*>(QString::fromLatin1(name)));
        // Done for the whole list before any control is used. A missing name ends the test at
        // once, and the models after it are then not checked.
        for (QWidget* control : locked) ASSERT_NE(control, nullptr);
        // Enabled before the start is checked too; otherwise a control that is disabled for good
        // would pass the locked check.
        for (QWidget* control : locked)
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        m.w->OnMeasureStart();
        for (QWidget* control : locked)
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        m.w->OnMeasureStop();
        for (QWidget* control : locked)
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
}

TEST(CalibratedModels, V647TimeAxisOnlyMovesForward) {
    ModelWindow m(QStringLiteral("V647"), "", Of<TfmV647>());
    Tsp_Axis* x = m.w->Plot0->BottomAxis();
    // A known window of 40 .. 60, so that 10 lies left of it and 61 just past its right end.
    x->SetMinMax(40, 60);
    m.w->AdjustXAxis(m.w->Line0, 10);  // left of the axis: stays
    EXPECT_EQ(std::make_pair(x->Min(), x->Max()), std::make_pair(40.0, 60.0));
    m.w->AdjustXAxis(m.w->Line0, 61);
    // Asks just that the axis moved on, not by how much, so the step can be changed without
    // touching this test.
    EXPECT_GT(x->Max(), 60);
}

// Sends the event straight to the widget, so the result does not depend on the real pointer.
// button is the one that caused the event and buttons those held down, which differ for a move and
// a release.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Press, two moves and a release, as Qt reports a real drag: moves carry no causing button but the
// left one as held, and the release no longer counts it as held.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
}

// Built on a bare owner, with no hub, sensor or relay, since panning and zooming have to work
// before any data arrives.
TEST(CalibratedModels, FallbackWindowPansWithCtrlAndZoomsWithAltBeforeAnyMeasurement) {
    QWidget owner;
    auto* w = new TfmUnknown(&owner);
    w->FNotifyClose = false;
    Tsp_XYPlot* plot = w->Plot0;
    // The plot is never laid out on screen here, so it gets a fixed size for the conversion
    // between values and pixels.
    plot->resize(400, 300);
    plot->BottomAxis()->SetMinMax(0, 100);
    plot->LeftAxis()->SetMinMax(0, 10);
    EXPECT_EQ(plot->LeftAxis()->Caption(), QStringLiteral("Значение"));
    EXPECT_EQ(plot->RightAxis()->Margin(), 20);
    EXPECT_EQ(plot->TopAxis()->Margin(), 20);
    // Reads the axes at the moment of the call, so after the pan the same lambda gives positions
    // on the moved scale.
    auto pixel = [plot](double x, double y) {
        return QPoint(plot->BottomAxis()->PixelFromValue(x), plot->LeftAxis()->PixelFromValue(y));
    };
    Drag(plot, pixel(50, 5), pixel(40, 5), Qt::ControlModifier);
    // The content follows the pointer: dragging from 50 to 40 moves the axis from 0 .. 100 to
    // about 10 .. 110. Pixels are whole numbers, and over at most 400 of them one is worth 0.25 or
    // more, hence the tolerance of 0.5. The width is not rounded and must stay at 100.
    EXPECT_NEAR(plot->BottomAxis()->Min(), 10, 0.5);
    EXPECT_NEAR(plot->BottomAxis()->Max() - plot->BottomAxis()->Min(), 100, 1e-9);
    Drag(plot, pixel(20, 2), pixel(40, 6), Qt::AltModifier);
    // The Alt drag marks a rectangle from 20 to 40, and the axis shrinks to that width, 20, give
    // or take the rounding of its two corners to pixels.
    EXPECT_NEAR(plot->BottomAxis()->Max() - plot->BottomAxis()->Min(), 20, 1);
    // Deleted ahead of its owner, which lives on the stack; Qt takes a deleted child off its
    // parent's list, so it is not freed twice.
    delete w;
}

}  // namespace
