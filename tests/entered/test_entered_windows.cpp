// The windows that take an entered setting, against simulated sensors behind a hub with their commands
// going through the real main window's relay: what each asks at start-up, how its answers show, which
// typed values each dialogue accepts and what then reaches the sensor, and the syringe and electrode
// windows' conversions of the values they plot.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "CalibratedTestSupport.h"
#include "DeviceTypes.h"
#include "NamedControl.h"
#include "NumberFormat.h"
#include "TfmF147.h"
#include "TfmF547.h"
#include "TfmG647.h"
#include "TfmL247.h"
#include "TfmU747.h"
#include "TfmV843.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tCommandRelay.h"

namespace {

using Sent = std::vector<std::pair<QString, int>>;
// Short names for the reply kinds. Sent pairs each command with its kind, so a comparison fails
// both on a wrong command and on a right one sent with the wrong kind of reply.
constexpr int N = CMD_REPLY_NONE, B = CMD_REPLY_BYTE, T = CMD_REPLY_TEXT;

// A window of class W on a simulated sensor of the model at the hub's port 0, started up.
template <class W>
struct Entered {
    // The site comes with a window of its own, which is deleted here so that W can take its place
    // at row 0. Pass init as false when the test calls Init itself. The recorder is a member with
    // an initializer, so it already records when this body runs and start-up commands land in its
    // record.
    Entered(const QString& model, const std::string& keys, bool init = true) : site(keys, model) {
        site.window->FNotifyClose = false;
        delete site.window;
        site.window = nullptr;
        w = new W(site.main.get());
        w->ShowRowCaption(0, model);
        w->Tag = 0;
        if (init) w->Init();
    }
    // The recorder goes first, so it records nothing of the closing. The window goes next, while
    // the main window it was built with still exists: site is a member and is destroyed after this
    // body.
    ~Entered() {
        recorder.reset();
        w->FNotifyClose = false;
        delete w;
    }
    template <class C = QAbstractButton>
    C* Control(const char* name) const {
        return NamedControl<C>(w, QString::fromLatin1(name));
    }
    // Clicks the button with the answers queued, from a clean record of commands and boxes.
    void Click(const char* name, const std::function<void(ScriptedAnswerer&)>& answers) {
        // Both records are emptied and the answers queued before the click, because the button's
        // dialogues run inside click(). What sent and Calls() hold afterwards therefore comes from
        // this one click.
        recorder->sent.clear();
        site.answers.Clear();
        answers(site.answers);
        Control(name)->click();
    }
    // The warning boxes shown, in order.
    QStringList Warnings() const {
        // Collects the message boxes and passes over the input dialogues. Caption and flags are
        // checked on the way, so a box with the right text but the wrong style still fails the
        // test.
        QStringList texts;
        for (const DialogCall& c : site.answers.Calls())
            if (c.kind == DialogCall::Message) {
                EXPECT_EQ(c.caption, QStringLiteral("Внимание"));
                EXPECT_EQ(c.flags, unsigned(MB_OK | MB_ICONWARNING | MB_LAB_STYLE));
                texts << c.text;
            }
        return texts;
    }
    // The limits the left axis really has, which shows whether a reported range got as far as the
    // plot.
    std::pair<double, double> YLimits() const {
        return {w->Plot0->LeftAxis()->Min(), w->Plot0->LeftAxis()->Max()};
    }

    // The order of these members matters: site must exist before the constructor body builds w on
    // its main window.
    SimSensorWindow site;
    W* w = nullptr;
    std::unique_ptr<RelayRecorder> recorder = std::make_unique<RelayRecorder>();
};

// Answers to a dialogue: typed texts in order, each refusal's warning box closed with OK; the last
// text accepted, or the box cancelled after them.
std::function<void(ScriptedAnswerer&)> Typed(const QStringList& texts, bool cancelAfter = false) {
    // The lambda captures copies, since it runs after Typed has returned. For {"40.1", "10"}
    // without a cancel it queues 40.1, OK, 10; for {"9,9"} with one it queues 9,9, OK, Cancel; for
    // an empty list with one, just Cancel.
    return [texts, cancelAfter](ScriptedAnswerer& a) {
        for (int i = 0; i < texts.size(); ++i) {
            a.AnswerText(texts[i]);
            if (i + 1 < texts.size() || cancelAfter) a.Answer(IDOK);
        }
        if (cancelAfter) a.Cancel();
    };
}

// The box that refuses a text typed into a field of that range.
QString Refused(const char* field, const char* typed, const char* range) {
    // The three texts go into one arg() call, which fills the places in a single pass, so a
    // percent sign in the typed text can't be taken for a place marker.
    return QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
        .arg(QString::fromUtf8(field), QString::fromUtf8(typed), QString::fromUtf8(range));
}
QString RoomRefused(const char* typed) {
    return Refused("Комнатная температура, °C", typed, "число от 10 до 40");
}
QString MagnetRefused(const char* typed) {
    return Refused("Мощность магнита", typed, "целое число от 0 до 255");
}

// Makes the comma the decimal separator for the length of a scope. The separator is shared by the
// whole program, so the destructor puts the former one back for the tests that follow.
class CommaSeparator {
public:
    CommaSeparator() { SetDecimalSeparator(u','); }
    ~CommaSeparator() { SetDecimalSeparator(saved_); }

private:
    // This initializer runs before the constructor body, so it catches the separator as it was
    // before the comma is set.
    QChar saved_ = DecimalSeparator();
};

}  // namespace

// ---- thermometer with scopes ----

TEST(EnteredWindows, ThermometerReadsItsScopeAndRoomTemperature) {
    Entered<TfmF547> m(QStringLiteral("F547"), "scope = 2\next_temp = 21.5\n", false);
    m.w->Init();
    const Sent& sent = m.recorder->sent;
    const Sent expected{{QStringLiteral("SCOPE=?"), B},
                        {QStringLiteral("MIN_VALUE=?"), T},
                        {QStringLiteral("MAX_VALUE=?"), T},
                        {QStringLiteral("EXT_TEMP=?"), T},
                        {QStringLiteral("EXT_TEMP=?"), T}};
    // Guards the iterator arithmetic below: with fewer commands, end() minus the expected size
    // would point before the beginning. Just the tail is compared, because the record also holds
    // whatever was sent earlier in the start-up.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Sent(sent.end() - expected.size(), sent.end()), expected);
    // The answer "2" selects the widest scope, whose range the sensor then reports.
    EXPECT_EQ(m.w->cbScope->currentText(), QStringLiteral("до 1000 °C"));
    EXPECT_EQ(m.YLimits(), (std::pair<double, double>(-20, 1000)));
    EXPECT_EQ(m.w->sbTemp->text(), QStringLiteral("To=21.5"));
}

TEST(EnteredWindows, ChosenScopeReachesTheSensorAndRereadsRangeAndTemperature) {
    // The same window class on model F540 with no keys set, which starts at the first scope.
    Entered<TfmF547> m(QStringLiteral("F540"), "");
    EXPECT_EQ(m.w->cbScope->currentIndex(), 0);
    m.recorder->sent.clear();
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself. The whole record is then compared, so a command sent twice would fail.
    m.w->cbScope->setCurrentIndex(1);
    emit m.w->cbScope->activated(1);
    EXPECT_EQ(m.recorder->sent, (Sent{{QStringLiteral("SCOPE=1"), N},
                                      {QStringLiteral("MIN_VALUE=?"), T},
                                      {QStringLiteral("MAX_VALUE=?"), T},
                                      {QStringLiteral("EXT_TEMP=?"), T}}));
    // The limits come from the sensor's answers to the two range queries that follow SCOPE=1, so
    // they also show that the simulated sensor took the new scope.
    EXPECT_EQ(m.YLimits(), (std::pair<double, double>(-20, 400)));
    EXPECT_EQ(m.w->cbScope->currentIndex(), 1);
}

// One row for the dialogues of the thermometer, the pH meter and the magnet. The typed texts,
// except an accepted last one, should each have their box in warnings; with cancelAfter set, the
// last one is refused too.
struct Entry {
    const char* name;
    QStringList typed;  // the texts typed in turn
    bool cancelAfter;   // the box cancelled after them
    QStringList warnings;
    QString sent;     // the command that reaches the sensor; empty: none
    QString caption;  // the button's caption afterwards
};

// GoogleTest finds this through the type's own namespace, so it has to stay in the namespace of
// Entry. Without it a failing case would be printed as raw bytes.
void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name;
}

class RoomTemperature : public ::testing::TestWithParam<Entry> {};

TEST_P(RoomTemperature, TypedValueGoesOutWithOneDecimalAndAPoint) {
    const Entry& e = GetParam();
    // Set before the window is built, so start-up runs under the comma as well. The row "25,5"
    // then shows that the command and the caption get a point whatever separator is in use.
    CommaSeparator comma;
    Entered<TfmF547> m(QStringLiteral("F547"), "ext_temp = 22.0\n");
    m.Click("sbTemp", Typed(e.typed, e.cancelAfter));
    EXPECT_EQ(m.Warnings(), e.warnings);
    // The whole record is compared: an accepted value sends a single command with no query after
    // it, and a cancelled dialogue sends nothing.
    EXPECT_EQ(m.recorder->sent, (e.sent.isEmpty() ? Sent{} : Sent{{e.sent, N}}));
    EXPECT_EQ(m.w->sbTemp->text(), e.caption);
    // The dialogue offered the value after the prefix first.
    ASSERT_FALSE(m.site.answers.Calls().empty());
    // The caption was "To=22.0", so the dialogue has to open with "22.0", without the prefix.
    EXPECT_EQ(m.site.answers.Calls().front().value, QStringLiteral("22.0"));
    EXPECT_EQ(m.site.answers.Calls().front().caption, QStringLiteral("Ввод данных"));
    // Writing the number with a point must not leave the program's separator changed.
    EXPECT_EQ(DecimalSeparator(), u',');
}

// Both ends belong to the range: 40 is accepted at once and 10 on the second try, while 40.1 and
// 9,9 are refused. Whole numbers gain a decimal, so 40 goes out as 40.0.
INSTANTIATE_TEST_SUITE_P(
    F547, RoomTemperature,
    ::testing::Values(
        Entry{"CommaAccepted", {"25,5"}, false, {}, "EXT_TEMP=25.5", "To=25.5"},
        Entry{"UpperEndAccepted", {"40"}, false, {}, "EXT_TEMP=40.0", "To=40.0"},
        Entry{
            "AboveRangeAskedAgain", {"40.1", "10"}, false, {RoomRefused("40.1")}, "EXT_TEMP=10.0", "To=10.0"},
        Entry{"TextAskedAgain", {"тепло", "20"}, false, {RoomRefused("тепло")}, "EXT_TEMP=20.0", "To=20.0"},
        Entry{"CancelSendsNothing", {}, true, {}, "", "To=22.0"},
        Entry{"CancelAfterRefusalSendsNothing", {"9,9"}, true, {RoomRefused("9,9")}, "", "To=22.0"}));

// ---- pH meter ----

TEST(EnteredWindows, PhMeterSetsTwentyDegreesAtStartAndCaptionsWithoutUnits) {
    // The sensor starts at 31.0 so that the 20 seen below can't be a value it already had. It also
    // reports units, which the window is expected to drop: the axis caption stays "pH" and FUnits
    // stays empty.
    Entered<TfmU747> m(QStringLiteral("U747"), "ext_temp = 31.0\ncaption = pH\nunits = ед\n", false);
    m.w->Init();
    const Sent& sent = m.recorder->sent;
    const Sent expected{{QStringLiteral("EXT_TEMP=20"), N}, {QStringLiteral("EXT_TEMP=?"), T}};
    // Two commands must be there before end() - 2 is formed. Their order counts: the 20 is set
    // first and then read back, and the caption is made from that answer.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(Sent(sent.end() - 2, sent.end()), expected);
    // The sensor took the 20 °C.
    EXPECT_EQ(m.w->sbTemp->text(), QStringLiteral("T раствора,°C=20"));
    EXPECT_EQ(m.w->Plot0->LeftAxis()->Caption(), QStringLiteral("pH"));
    EXPECT_TRUE(m.w->FUnits.isEmpty());
}

class SolutionTemperature : public ::testing::TestWithParam<Entry> {};

// No separator is set here, yet "36,6" typed with a comma must go out as 36.6. An accepted value
// is shown with one decimal, while after a cancel the caption keeps the "20" read at start-up.
TEST_P(SolutionTemperature, BothEndsAccepted) {
    const Entry& e = GetParam();
    Entered<TfmU747> m(QStringLiteral("U747"), "");
    m.Click("sbTemp", Typed(e.typed, e.cancelAfter));
    EXPECT_EQ(m.Warnings(), e.warnings);
    EXPECT_EQ(m.recorder->sent, (e.sent.isEmpty() ? Sent{} : Sent{{e.sent, N}}));
    EXPECT_EQ(m.w->sbTemp->text(), e.caption);
}

INSTANTIATE_TEST_SUITE_P(
    U747, SolutionTemperature,
    ::testing::Values(Entry{"Zero", {"0"}, false, {}, "EXT_TEMP=0.0", "T раствора,°C=0.0"},
                      Entry{"Hundred", {"100"}, false, {}, "EXT_TEMP=100.0", "T раствора,°C=100.0"},
                      Entry{"BelowZeroAskedAgain",
                            {"-0,1", "36,6"},
                            false,
                            {Refused("Температура раствора, °C", "-0,1", "число от 0 до 100")},
                            "EXT_TEMP=36.6",
                            "T раствора,°C=36.6"},
                      Entry{"CancelSendsNothing", {}, true, {}, "", "T раствора,°C=20"}));

// ---- electromagnet ----

TEST(EnteredWindows, MagnetShowsThePowerTheSensorReports) {
    Entered<TfmL247> m(QStringLiteral("L247"), "magnet_power = 120\n");
    // The power is asked last of all at start-up, so a new start-up command sent after it would
    // fail here.
    EXPECT_EQ(m.recorder->sent.back(), (std::pair<QString, int>{QStringLiteral("MAGNET=?"), T}));
    EXPECT_EQ(m.w->btnMagnet->text(), QStringLiteral("Магнит : 120"));
}

class MagnetPower : public ::testing::TestWithParam<Entry> {};

TEST_P(MagnetPower, IntegerFromZeroTo255SentAsTyped) {
    const Entry& e = GetParam();
    Entered<TfmL247> m(QStringLiteral("L247"), "magnet_power = 7\n");
    m.Click("btnMagnet", Typed(e.typed, e.cancelAfter));
    EXPECT_EQ(m.Warnings(), e.warnings);
    EXPECT_EQ(m.recorder->sent, (e.sent.isEmpty() ? Sent{} : Sent{{e.sent, N}}));
    EXPECT_EQ(m.w->btnMagnet->text(), e.caption);
    // The first call is the input dialogue itself, and it must offer the power the sensor
    // reported, taken without the caption's prefix.
    EXPECT_EQ(m.site.answers.Calls().front().value, QStringLiteral("7"));
}

// 256 is one above the top, and the 0 typed after it shows that the lower end is allowed.
// 2147483647 still fits a 32-bit int, so it has to fail on the range and not on the conversion. A
// trailing tab makes "12" unacceptable although the box shows the text without it, and an empty
// field gets a message of its own.
INSTANTIATE_TEST_SUITE_P(
    L247, MagnetPower,
    ::testing::Values(
        Entry{"TooStrongThenZero", {"256", "0"}, false, {MagnetRefused("256")}, "MAGNET=0", "Магнит : 0"},
        Entry{"Full", {"255"}, false, {}, "MAGNET=255", "Магнит : 255"},
        Entry{"FractionRefused", {"12.5"}, true, {MagnetRefused("12.5")}, "", "Магнит : 7"},
        Entry{"ControlCharacterRefused", {"12\t"}, true, {MagnetRefused("12")}, "", "Магнит : 7"},
        Entry{"NegativeRefused", {"-1"}, true, {MagnetRefused("-1")}, "", "Магнит : 7"},
        Entry{"HugeRefused", {"2147483647"}, true, {MagnetRefused("2147483647")}, "", "Магнит : 7"},
        Entry{"EmptyRefused",
              {""},
              true,
              {QStringLiteral("Поле \"Мощность магнита\" не заполнено.\r\nВведите целое число от 0 до 255.")},
              "",
              "Магнит : 7"},
        Entry{"TextRefused", {"abc"}, true, {MagnetRefused("abc")}, "", "Магнит : 7"},
        Entry{"CancelSendsNothing", {}, true, {}, "", "Магнит : 7"}));

// ---- heater ----

TEST(EnteredWindows, HeaterInPreciseModeEchoesTheModeAndShowsOnlyItsTemperature) {
    // Init is held back so the test can start it itself. The answer 1 to HEAT_MODE=? makes the
    // window send HEAT_MODE=1 back before it asks for the three temperatures.
    Entered<TfmF147> m(QStringLiteral("F147"),
                       "heat_mode = 1\ntemp_lim = 38.5\ntemp_low = 30\ntemp_high = 50\n", false);
    m.w->Init();
    const Sent& sent = m.recorder->sent;
    const Sent expected{{QStringLiteral("HEAT_MODE=?"), T},
                        {QStringLiteral("HEAT_MODE=1"), N},
                        {QStringLiteral("TEMP_LIM=?"), T},
                        {QStringLiteral("TEMP_LOW=?"), T},
                        {QStringLiteral("TEMP_HIGH=?"), T}};
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(Sent(sent.end() - expected.size(), sent.end()), expected);
    EXPECT_EQ(m.w->cbHeatMode->currentText(), QStringLiteral("Точно"));
    // isHidden tells a button's own state, whereas isVisible would also depend on the window being
    // on screen. The hidden buttons get their captions too, so a change of mode needs no new
    // queries.
    EXPECT_FALSE(m.w->sbTemp->isHidden());
    EXPECT_TRUE(m.w->sbLow->isHidden());
    EXPECT_TRUE(m.w->sbHigh->isHidden());
    EXPECT_EQ(m.w->sbTemp->text(), QStringLiteral("T = 38.5"));
    EXPECT_EQ(m.w->sbLow->text(), QStringLiteral("Tmin = 30"));
    EXPECT_EQ(m.w->sbHigh->text(), QStringLiteral("Tmax = 50"));
    // The user's choice of the coarse mode goes to the device and switches the buttons.
    m.recorder->sent.clear();
    // As with the scope, the user's choice has to be emitted by hand. The single command expected
    // shows that the temperatures are not asked again.
    m.w->cbHeatMode->setCurrentIndex(0);
    emit m.w->cbHeatMode->activated(0);
    EXPECT_EQ(m.recorder->sent, (Sent{{QStringLiteral("HEAT_MODE=0"), N}}));
    EXPECT_TRUE(m.w->sbTemp->isHidden());
    EXPECT_FALSE(m.w->sbLow->isHidden());
    EXPECT_FALSE(m.w->sbHigh->isHidden());
}

TEST(EnteredWindows, HeatModeAnswerIsTrimmedAndAnOtherAnswerChangesNothing) {
    // 7 is neither of the two modes, so the list is left with no selection, index -1, and none of
    // the buttons is hidden.
    Entered<TfmF147> m(QStringLiteral("F147"), "heat_mode = 7\n");
    // The device's "7" selected nothing: every button as the form has it.
    EXPECT_EQ(m.w->cbHeatMode->currentIndex(), -1);
    for (QToolButton* b : {m.w->sbTemp, m.w->sbLow, m.w->sbHigh}) EXPECT_FALSE(b->isHidden());
    bool handled = false;
    // The handler is called directly to give it answers the simulated sensor would not send. "2"
    // must leave handled false, and the same variable is used again below, so the second call has
    // to set it to true itself.
    m.w->OnGetHeatMode(QStringLiteral("HEAT_MODE=?"), QStringLiteral("2"), handled);
    EXPECT_FALSE(handled);
    m.recorder->sent.clear();
    m.w->OnGetHeatMode(QStringLiteral("HEAT_MODE=?"), QStringLiteral(" 1 "), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(m.w->cbHeatMode->currentIndex(), 1);
    EXPECT_EQ(m.recorder->sent, (Sent{{QStringLiteral("HEAT_MODE=1"), N}}));
}

// Unlike Entry, a row names its button and can expect one refusal at most. The refused field holds
// the text as the box shows it, which may differ from the typed one: "36", a tab and "6" appear as
// "36?6".
struct HeaterEntry {
    const char* name;
    const char* button;
    QStringList typed;
    bool cancelAfter;
    const char* refused;  // the text refused with the field's box, or none
    QString sent;         // empty: nothing sent
    QString caption;      // of the button afterwards
};

void PrintTo(const HeaterEntry& e, std::ostream* os) {
    *os << e.name;
}

class HeaterTemperature : public ::testing::TestWithParam<HeaterEntry> {};

// The accepted text goes out unchanged, so "36,6" keeps its comma in the command and the caption,
// where the thermometer would send 36.6. The limits of the dialogue are the sensor's own min_value
// and max_value, 0 and 100 here.
TEST_P(HeaterTemperature, WithinTheValueRangeSentAsTyped) {
    const HeaterEntry& e = GetParam();
    Entered<TfmF147> m(QStringLiteral("F147"),
                       "min_value = 0\nmax_value = 100\ntemp_lim = 40\ntemp_low = 35\ntemp_high = 45\n");
    m.Click(e.button, Typed(e.typed, e.cancelAfter));
    // The comparison goes through std::string because comparing two char pointers would compare
    // addresses and not the names.
    const char* field = e.button == std::string("sbTemp")  ? "T"
                        : e.button == std::string("sbLow") ? "Tmin"
                                                           : "Tmax";
    // With nothing refused this list holds one empty string and is not used: the next line then
    // expects an empty list.
    const QStringList refusal{e.refused ? Refused(field, e.refused, "число от 0 до 100") : QString()};
    EXPECT_EQ(m.Warnings(), e.refused ? refusal : QStringList{});
    EXPECT_EQ(m.recorder->sent, (e.sent.isEmpty() ? Sent{} : Sent{{e.sent, N}}));
    EXPECT_EQ(m.Control(e.button)->text(), e.caption);
}

// The three temperatures are not checked against each other: Tmin may become 80 while Tmax is 45.
// 1e300 is a valid number, so it is the range that refuses it.
INSTANTIATE_TEST_SUITE_P(
    F147, HeaterTemperature,
    ::testing::Values(
        HeaterEntry{"CommaKeptAsTyped", "sbTemp", {"36,6"}, false, nullptr, "TEMP_LIM=36,6", "T = 36,6"},
        HeaterEntry{"UpperLimitAccepted", "sbTemp", {"100"}, false, nullptr, "TEMP_LIM=100", "T = 100"},
        HeaterEntry{"LowerLimitAccepted", "sbTemp", {"0"}, false, nullptr, "TEMP_LIM=0", "T = 0"},
        HeaterEntry{"AboveLimitRefused", "sbTemp", {"100.5"}, true, "100.5", "", "T = 40"},
        HeaterEntry{"HugeRefused", "sbTemp", {"1e300"}, true, "1e300", "", "T = 40"},
        HeaterEntry{"ControlCharacterRefused", "sbTemp", {"36\t6"}, true, "36?6", "", "T = 40"},
        HeaterEntry{"LowAboveHighAccepted", "sbLow", {"80"}, false, nullptr, "TEMP_LOW=80", "Tmin = 80"},
        HeaterEntry{"HighAfterRefusal", "sbHigh", {"-1", "60"}, false, "-1", "TEMP_HIGH=60", "Tmax = 60"},
        HeaterEntry{"CancelSendsNothing", "sbHigh", {}, true, nullptr, "", "Tmax = 45"}));

// No range is given to the sensor here, so the texts are compared up to where the limits would
// begin. The null QString stands for an empty field, which has its own message.
TEST(EnteredWindows, HeaterTextThatIsNoNumberAsksAgain) {
    Entered<TfmF147> m(QStringLiteral("F147"), "");
    m.Click("sbLow", Typed({QStringLiteral("abc"), QString()}, true));
    const QStringList warnings = m.Warnings();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("Поле \"Tmin\": значение \"abc\" не принято.\r\nВведите число от ")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("Поле \"Tmin\" не заполнено.")))
        << warnings[1].toStdString();
    EXPECT_TRUE(m.recorder->sent.empty());
}

// ---- syringe ----

struct Syringe {
    // The sensor's range of 57 equals the window's starting length, so with the starting volume of
    // 10 ml the full travel gives exactly 10.
    Entered<TfmG647> m{QStringLiteral("G647"), "min_value = 0\nmax_value = 57\n"};
    // Feeds one block and compares what the window plots of it.
    void Plot(std::vector<double> values, const std::vector<double>& shown) {
        // Counting from here limits the comparison to the new points, whatever the line already
        // holds. The block is taken by value because AddValues gets a pointer through which it
        // could change it. A failed ASSERT leaves this helper but not the test that called it.
        const int before = m.w->Line0->Count();
        m.w->AddValues(&values, 0, 0);
        ASSERT_EQ(m.w->Line0->Count() - before, int(shown.size()));
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(m.w->Line0->Y(before + int(i)), shown[i], 1e-9);
    }
};

// A value is shown as value * volume / length: 28.5 * 10 / 57 = 5. With sbZero down the first
// value is taken off beforehand, so 12 gives 0 and 69 gives (69 - 12) * 10 / 57 = 10.
TEST(EnteredWindows, SyringeShowsMillilitresByLengthAndVolume) {
    Syringe s;
    EXPECT_EQ(s.m.YLimits(), (std::pair<double, double>(0, 10)));
    s.m.w->OnMeasureStart();
    s.Plot({57, 28.5}, {10, 5});
    s.m.w->OnMeasureStop();
    // The first value taken as zero.
    s.m.w->sbZero->setChecked(true);
    s.m.w->OnMeasureStart();
    s.Plot({12, 69}, {0, 10});
    s.m.w->OnMeasureStop();
    // In the raw ADC mode neither the values nor the range are converted.
    s.m.w->cbInterpol->setCurrentIndex(2);
    // Asking again sends the answer through the range handling in the new mode: the axis must now
    // end at 57 and not at 10.
    s.m.w->SendCommand(QStringLiteral("MAX_VALUE=?"), T);
    EXPECT_EQ(s.m.YLimits().second, 57);
    s.m.w->OnMeasureStart();
    s.Plot({57}, {57});
}

// The first run ends at 22.8 * 10 / 57 = 4 ml. The second reaches 10 ml, shown as 14 with sbAdd
// down and as 10 without it. Each pass builds a new window, so no volume is carried over from the
// other one.
TEST(EnteredWindows, SyringeAddsThePreviousVolumeOnlyWithAddDown) {
    for (const bool add : {true, false}) {
        Syringe s;
        s.m.site.main->Action(QStringLiteral("acServiceContinue"))->setChecked(true);
        s.m.w->OnMeasureStart();
        s.Plot({22.8}, {4});
        s.m.w->OnMeasureStop();
        s.m.w->sbAdd->setChecked(add);
        s.m.w->OnMeasureStart();
        s.Plot({57}, {add ? 14.0 : 10.0});
    }
}

TEST(EnteredWindows, SyringeLengthTakesWholeMillimetresFromOne) {
    Syringe s;
    // A refused text is told, asked again, and keeps the length; nothing reaches the sensor.
    for (const char* kept : {"60.5", "0", "-3", "длина"}) {
        s.m.Click("btnL", Typed({QString::fromUtf8(kept)}, true));
        EXPECT_EQ(s.m.w->FSyringeLength, 57) << kept;
        EXPECT_EQ(s.m.w->btnL->text(), QStringLiteral("L, мм = 57"));
        EXPECT_EQ(s.m.Warnings(), QStringList{QStringLiteral("Поле \"L, мм\": значение \"%1\" не принято.\r\n"
                                                             "Введите целое число от 1 до 1000.")
                                                  .arg(QString::fromUtf8(kept))});
        EXPECT_TRUE(s.m.recorder->sent.empty());
    }
    // The length is not sent to the sensor, but an accepted one makes the window ask for the range
    // again, since the limits in millilitres depend on it: 57 * 10 / 28 is about 20.36. The cancel
    // below must not cause these queries.
    s.m.Click("btnL", Typed({QStringLiteral("28")}));
    EXPECT_EQ(s.m.w->btnL->text(), QStringLiteral("L, мм = 28"));
    EXPECT_EQ(s.m.recorder->sent,
              (Sent{{QStringLiteral("MIN_VALUE=?"), T}, {QStringLiteral("MAX_VALUE=?"), T}}));
    EXPECT_NEAR(s.m.YLimits().second, 57 * 10 / 28.0, 1e-9);
    s.m.Click("btnL", [](ScriptedAnswerer& a) { a.Cancel(); });
    EXPECT_TRUE(s.m.recorder->sent.empty());
}

TEST(EnteredWindows, SyringeVolumeAsksUntilANumberAndShowsItAsTyped) {
    Syringe s;
    s.m.Click("btnV", Typed({QStringLiteral("много"), QStringLiteral("20,5")}));
    // The lower limit is written with the separator in use: the first arg puts in the separator
    // and the second the digit 1, which gives 0.1 or 0,1.
    EXPECT_EQ(s.m.Warnings(), QStringList{QStringLiteral("Поле \"V, мл\": значение \"много\" не принято.\r\n"
                                                         "Введите число от 0%1%2 до 1000.")
                                              .arg(DecimalSeparator())
                                              .arg(1)});
    EXPECT_EQ(s.m.site.answers.Calls().front().value, QStringLiteral("10"));
    // The number is parsed from the comma form, while the caption keeps the text as typed. With
    // the length still 57, the top of the axis equals the new volume.
    EXPECT_EQ(s.m.w->FSyringeVolume, 20.5);
    EXPECT_EQ(s.m.w->btnV->text(), QStringLiteral("V, мл = 20,5"));
    EXPECT_NEAR(s.m.YLimits().second, 20.5, 1e-9);
    s.m.Click("btnV", [](ScriptedAnswerer& a) { a.Cancel(); });
    EXPECT_TRUE(s.m.recorder->sent.empty());
    EXPECT_EQ(s.m.w->btnV->text(), QStringLiteral("V, мл = 20,5"));
}

// Checked in both directions, because a button left disabled after the stop would be as wrong as
// one left open during the measurement.
TEST(EnteredWindows, SyringeSettingsAreLockedWhileMeasuring) {
    Syringe s;
    s.m.w->OnMeasureStart();
    for (QToolButton* b : {s.m.w->sbAdd, s.m.w->sbZero, s.m.w->btnL, s.m.w->btnV})
        EXPECT_FALSE(b->isEnabled());
    s.m.w->OnMeasureStop();
    for (QToolButton* b : {s.m.w->sbAdd, s.m.w->sbZero, s.m.w->btnL, s.m.w->btnV})
        EXPECT_TRUE(b->isEnabled());
}

// ---- electrode potential ----

TEST(EnteredWindows, ElectrodeAddsTheOffsetInTheLinearModeOnly) {
    Entered<TfmV843> m(QStringLiteral("V843"), "");
    // The starting offset is 0.21, so in mode 0 the value 0.1 is plotted as 0.31; in modes 1 and 2
    // it stays 0.1. The vector is made anew in each pass, since AddValues may change it.
    for (const auto& [mode, shown] : {std::pair{0, 0.31}, std::pair{1, 0.1}, std::pair{2, 0.1}}) {
        m.w->cbInterpol->setCurrentIndex(mode);
        m.w->OnMeasureStart();
        EXPECT_FALSE(m.w->sbSHE->isEnabled());
        std::vector<double> values{0.1};
        m.w->AddValues(&values, 0, 0);
        EXPECT_NEAR(m.w->Line0->Y(m.w->Line0->Count() - 1), shown, 1e-12) << mode;
        m.w->OnMeasureStop();
        EXPECT_TRUE(m.w->sbSHE->isEnabled());
    }
}

TEST(EnteredWindows, ElectrodeOffsetCaptionInTheLocaleThenWithAPoint) {
    CommaSeparator comma;
    Entered<TfmV843> m(QStringLiteral("V843"), "");
    EXPECT_EQ(m.w->sbSHE->text(), QStringLiteral("φ, В = 0,210"));
    // Four refusals and then an accepted value, all in one dialogue. Under the comma separator the
    // starting caption has a comma, but after an entry it is written with a point and three
    // decimals.
    m.Click("sbSHE", Typed({QStringLiteral("0.6"), QStringLiteral("нет"), QStringLiteral("1e300"),
                            QStringLiteral("-0,5001"), QStringLiteral("-0,5")}));
    EXPECT_EQ(m.site.answers.Calls().front().value, QStringLiteral("0,210"));
    const char* range = "число от -0,5 до 0,5";
    EXPECT_EQ(
        m.Warnings(),
        (QStringList{Refused("Потенциал, В", "0.6", range), Refused("Потенциал, В", "нет", range),
                     Refused("Потенциал, В", "1e300", range), Refused("Потенциал, В", "-0,5001", range)}));
    EXPECT_EQ(m.w->FPotentialOffset, -0.5);
    EXPECT_EQ(m.w->sbSHE->text(), QStringLiteral("φ, В = -0.500"));
    // Within the relative tolerance of the upper end; nothing goes to the sensor.
    m.Click("sbSHE", Typed({QStringLiteral("0.5000001")}));
    EXPECT_TRUE(m.Warnings().isEmpty());
    EXPECT_EQ(m.w->FPotentialOffset, 0.5000001);
    EXPECT_TRUE(m.recorder->sent.empty());
    m.Click("sbSHE", [](ScriptedAnswerer& a) { a.Cancel(); });
    EXPECT_EQ(m.w->FPotentialOffset, 0.5000001);
    EXPECT_EQ(DecimalSeparator(), u',');
}

// ---- locks ----

TEST(EnteredWindows, SettingsAreLockedWhileMeasuring) {
    // The parameter is auto* so that OnMeasureStart and OnMeasureStop are called on the window's
    // own class. The list of QWidget pointers lets combo boxes and buttons stand side by side, and
    // the object name tells which one failed.
    const auto locked = [](auto* w, std::initializer_list<QWidget*> controls) {
        w->OnMeasureStart();
        for (QWidget* c : controls) EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        w->OnMeasureStop();
        for (QWidget* c : controls) EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    };
    {
        // Each window lives in a block of its own, so it and its simulated sensor are gone before
        // the next pair is built.
        Entered<TfmF547> m(QStringLiteral("F547"), "");
        locked(m.w, {m.w->cbScope, m.w->sbTemp});
    }
    {
        Entered<TfmU747> m(QStringLiteral("U747"), "");
        locked(m.w, {m.w->sbTemp});
    }
    {
        Entered<TfmL247> m(QStringLiteral("L247"), "");
        locked(m.w, {m.w->btnMagnet});
    }
    {
        Entered<TfmF147> m(QStringLiteral("F147"), "");
        // All the heater's controls are checked whatever the mode, as being hidden does not affect
        // isEnabled.
        locked(m.w, {m.w->cbHeatMode, m.w->sbTemp, m.w->sbLow, m.w->sbHigh});
    }
}
