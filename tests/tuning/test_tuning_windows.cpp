// The readiness question of the optical and volume windows, the optical sensors' averaging, LED
// choice and set-up button, the CO2 sensor's calibration dialogue, and the heating and power unit's
// dialogues and forced stop, on a scripted relay.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "DeviceTypes.h"
#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "Sleeper.h"
#include "TfmCorrector.h"
#include "TfmJ449.h"
#include "TfmR611.h"
#include "TfmR613.h"
#include "TfmR61U.h"
#include "TfmS647.h"
#include "TfmU079.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"

namespace {

// A relay whose device may give no answer to "READY=?" (no device, or an error reply, which is not
// dispatched).
class Relay : public ScriptedRelay {
public:
    // Only the readiness question can go silent. Other commands still get their scripted replies,
    // so a window can be opened and dated as usual before Silent is set.
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        if (Silent && command == QLatin1String("READY=?")) {
            // The scripted relay is bypassed on this path, so the request is recorded by hand.
            // Tests can then still count it in Sent although no reply reached the window.
            Sent.push_back({command, replyLen});
            return 0;
        }
        return ScriptedRelay::RelayCommand(sender, command, replyLen);
    }
    bool Silent = false;
};

// Records the waits; each wait may look at the window.
class Waits : public tSleeper {
public:
    // There is one device sleeper at a time, and the destructor leaves none installed. Two of
    // these must therefore not overlap, which is why tests that need several windows give each
    // bench its own scope.
    Waits() { SetDeviceSleeper(this); }
    ~Waits() override { SetDeviceSleeper(nullptr); }
    // Returns at once, so waits cost no test time. The length is stored before the callback runs,
    // so a callback sees the current wait already in the list.
    void Sleep(int ms) override {
        waits.push_back(ms);
        if (onWait) onWait();
    }
    std::vector<int> waits;
    std::function<void()> onWait;
};

// A window of class W on a scripted owner, relay, answerer and sleeper. Tests put further replies
// into the relay, call the window or click its buttons, then compare what was sent, asked and
// waited for.
template <class W>
struct Bench {
    explicit Bench(const QString& model) {
        owner.SetRow(0, model);
        owner.resize(900, 700);
        // The replies are in place before the window is created, so a command sent from its
        // construction onwards already finds its answer. A test may replace any of them later, as
        // the relay looks them up by command text.
        relay.Replies[QStringLiteral("MIN_FREQ=?")] = QStringLiteral("100000");
        relay.Replies[QStringLiteral("MAX_FREQ=?")] = QStringLiteral("500000");
        relay.Replies[QStringLiteral("FREQ=?")] = QStringLiteral("100000");
        relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("0");
        relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("100");
        relay.Replies[QStringLiteral("ADC_REF")] = QStringLiteral("3.3");
        relay.Replies[QStringLiteral("ADC_DROP")] = QStringLiteral("4096");
        relay.Replies[QStringLiteral("MODE=?")] = QStringLiteral("L");
        relay.Replies[QStringLiteral("TABLE=?")] = QStringLiteral("B");
        window = new W(&owner);
        window->Tag = 0;
        window->ShowRowCaption(0, model);
    }
    // Members are destroyed in reverse order, the relay and the sleeper before the owner. The
    // closing notice is switched off here, while all of them still exist.
    ~Bench() { window->FNotifyClose = false; }
    // The commands sent from the given one on.
    std::vector<std::pair<QString, int>> SentFrom(size_t first) const {
        // The start is clamped to the list's length, so a position past the end gives an empty
        // result instead of an invalid iterator.
        return {relay.Sent.begin() + static_cast<std::ptrdiff_t>(std::min(first, relay.Sent.size())),
                relay.Sent.end()};
    }
    std::vector<QString> Commands() const {
        std::vector<QString> c;
        for (const auto& [command, length] : relay.Sent) c.push_back(command);
        return c;
    }
    // Compares whole commands, so counting "LED_SELECT=1" does not pick up the question
    // "LED_SELECT=?".
    int Count(const QString& command) const {
        const std::vector<QString> c = Commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }
    ScriptedAnswerer answers;
    TestOwner owner;
    Relay relay;
    Waits waits;
    W* window = nullptr;
};

// Queues the typed texts, each refusal's warning answered with OK.
void Type(ScriptedAnswerer& answers, const std::vector<const char*>& typed) {
    for (size_t i = 0; i < typed.size(); ++i) {
        // An OK goes before each text except the first: {"0", "31", "30"} queues 0, OK, 31, OK,
        // 30. When the last text is refused as well, the caller has to queue the answers to that
        // final warning itself.
        if (i > 0) answers.Answer(IDOK);
        answers.AnswerText(QString::fromUtf8(typed[i]));
    }
}

// An optical window whose device is dated on the given day.
template <class W>
void SetDate(W* window, const QString& date) {
    // The flag is derived from the date's own text, so "12.05.2019" sets it and "05/12/2019"
    // clears it. The averaging that Init chooses depends on this.
    window->FDateHasDots = date.contains(u'.');
    window->SetDeviceDate(date);
}

}  // namespace

// Asks each reply of the window's sensor in turn; the readiness after each.
template <class W>
std::vector<bool> Answers(const QString& model, const std::vector<QString>& replies, int* asked) {
    Bench<W> b(model);
    // The date lies after 28.09.2018. An optical sensor dated earlier would count as ready without
    // being asked, and the replies would go untested.
    SetDate(b.window, QStringLiteral("01.10.2020"));
    std::vector<bool> ready;
    for (const QString& reply : replies) {
        // The same window is asked again with a new reply, so a readiness remembered from an
        // earlier start would show up as a wrong result.
        b.relay.Replies[QStringLiteral("READY=?")] = reply;
        ready.push_back(b.window->IsReadyToStart());
    }
    *asked = b.Count(QStringLiteral("READY=?"));
    // The question must be the last command sent, and it asks for a one-byte reply.
    EXPECT_EQ(b.relay.Sent.back(), std::make_pair(QStringLiteral("READY=?"), int(CMD_REPLY_BYTE)));
    return ready;
}

TEST(Readiness, TheStartGoesOnOnlyForAReplyBeginningWithCapitalY) {
    // "N" follows two positive replies to show that an earlier yes is not kept. "y" checks that
    // case matters, and the empty text checks that a missing first letter counts as a refusal.
    const std::vector<QString> replies = {"Y", "Yes", "N", "y", ""};
    const std::vector<bool> expected = {true, true, false, false, false};
    // Asked afresh at every start.
    int asked = 0;
    EXPECT_EQ(Answers<TfmR61U>(QStringLiteral("R617"), replies, &asked), expected);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(Answers<TfmS647>(QStringLiteral("S647"), replies, &asked), expected);
    EXPECT_EQ(asked, 5);
}

TEST(Readiness, NoAnswerRefusesTheStartAtOnce) {
    {
        Bench<TfmS647> s(QStringLiteral("S647"));
        s.relay.Silent = true;
        EXPECT_FALSE(s.window->IsReadyToStart());
        EXPECT_EQ(s.window->FReady, 0);
    }
    Bench<TfmR61U> r(QStringLiteral("R619"));
    // This is the first day on which optical sensors are asked. One day earlier the silence would
    // not matter, because the window would be ready without a question.
    SetDate(r.window, QStringLiteral("28.09.2018"));
    r.relay.Silent = true;
    EXPECT_FALSE(r.window->IsReadyToStart());
    EXPECT_EQ(r.window->FReady, 0);
}

TEST(Readiness, OpticalSensorsDatedBeforeTheTwentyEighthOfSeptember2018AreNotAsked) {
    // The first two dates sit on either side of the limit. The slashed ones show that both
    // day-first and year-first order are understood: 27/09/2018 falls before the limit and
    // 2019/1/5 after it.
    const struct {
        const char* date;
        bool asked;
    } cases[] = {{"27.09.2018", false}, {"28.09.2018", true}, {"27/09/2018", false}, {"2019/1/5", true}};
    for (const auto& c : cases) {
        Bench<TfmR611> r(QStringLiteral("R611"));
        // The device would refuse, so the window can be ready only if it did not ask. Result and
        // question count then have to agree for each date.
        r.relay.Replies[QStringLiteral("READY=?")] = QStringLiteral("N");
        SetDate(r.window, QString::fromLatin1(c.date));
        EXPECT_EQ(r.window->IsReadyToStart(), !c.asked) << c.date;
        EXPECT_EQ(r.Count(QStringLiteral("READY=?")), c.asked ? 1 : 0) << c.date;
    }
}

TEST(OpticalWindows, AveragingFollowsTheDatesDotsAndTheFormsAreSet) {
    const struct {
        const char* date;
        const char* average;
    } cases[] = {{"12.05.2019", "1"}, {"05/12/2019", "10"}};
    // The average is read after Init, which picks it from the date's form: 1 for a date with dots,
    // 10 for one with slashes.
    for (const auto& c : cases) {
        Bench<TfmR61U> r(QStringLiteral("R564"));
        SetDate(r.window, QString::fromLatin1(c.date));
        r.window->Init();
        EXPECT_EQ(r.window->edAVG->text(), QString::fromLatin1(c.average)) << c.date;
    }
    {
        Bench<TfmS647> s(QStringLiteral("S647"));
        EXPECT_EQ(s.window->Plot0->LeftAxis()->Caption(), QStringLiteral("V, мл"));
        // The relay would answer 100000 to the frequency question, so 20000 is the window's own
        // starting value and not one read from the device.
        EXPECT_EQ(s.window->FFreq, 20000);
    }
    Bench<TfmR613> r(QStringLiteral("R613"));
    EXPECT_EQ(r.window->FFreq, 100000);
    EXPECT_EQ(r.window->FMinFreq, 100000);
    EXPECT_EQ(r.window->FMaxFreq, 500000);
    EXPECT_EQ(r.window->FMaxX, 60);
    EXPECT_EQ(r.window->FMaxY, 100);
    EXPECT_EQ(r.window->edAVG->text(), QStringLiteral("10"));
    EXPECT_EQ(r.window->Plot0->LeftAxis()->Caption(), QStringLiteral("τ, %"));
    EXPECT_EQ(r.window->bbSetup->text(), QStringLiteral("&Настройка"));
}

TEST(OpticalWindows, TheSensorsLedAnswerSelectsWithoutSendingItBack) {
    {
        Bench<TfmR613> r613(QStringLiteral("R613"));
        // The answer is a position in the window's list, so the same "1" selects green here and
        // 525 nm in the R611 window below.
        r613.relay.Replies[QStringLiteral("LED_SELECT=?")] = QStringLiteral("1");
        r613.window->Init();
        EXPECT_EQ(r613.window->cbLedType->currentText(), QStringLiteral("Зеленый"));
        EXPECT_EQ(r613.Count(QStringLiteral("LED_SELECT=1")), 0);
    }
    Bench<TfmR611> r611(QStringLiteral("R611"));
    r611.relay.Replies[QStringLiteral("LED_SELECT=?")] = QStringLiteral("1");
    r611.window->Init();
    EXPECT_EQ(r611.window->cbLedType->currentText(), QStringLiteral("525 нм"));
    EXPECT_EQ(r611.relay.Sent.back(), std::make_pair(QStringLiteral("LED_SELECT=?"), int(CMD_REPLY_TEXT)));
    EXPECT_EQ(r611.Count(QStringLiteral("LED_SELECT=1")), 0);

    // The user's choice is sent; its acknowledgement through a hub keeps the choice.
    r611.relay.Replies[QStringLiteral("LED_SELECT=2")] = QStringLiteral("CONNECT: Ok.");
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits the
    // signal itself. The window relies on the same difference: selecting the sensor's answer must
    // not send a command.
    r611.window->cbLedType->setCurrentIndex(2);
    emit r611.window->cbLedType->activated(2);
    EXPECT_EQ(r611.relay.Sent.back(), std::make_pair(QStringLiteral("LED_SELECT=2"), int(CMD_REPLY_NONE)));
    EXPECT_EQ(r611.window->cbLedType->currentText(), QStringLiteral("590 нм"));
    // An empty answer changes nothing.
    bool handled = false;
    // The empty reply is still marked as handled, but the selection stays at index 2 instead of
    // falling back to another entry.
    r611.window->OnGetLedSelect(QStringLiteral("LED_SELECT=?"), QString(), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(r611.window->cbLedType->currentIndex(), 2);
}

TEST(OpticalWindows, SetupAsksTheMainWindowToTuneAndIsLockedWhileMeasuring) {
    Bench<TfmR611> r(QStringLiteral("R611"));
    LabMessages messages;
    r.window->bbSetup->click();
    const auto got = messages.Take();
    // Stops the test here if the count is wrong, since the checks below read the first message.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_LAB_TUNE_SENSOR);
    EXPECT_EQ(got[0].wObject.data(), r.window);
    EXPECT_EQ(got[0].lParam, 300);
    r.window->OnMeasureStart();
    EXPECT_FALSE(r.window->bbSetup->isEnabled());
    EXPECT_FALSE(r.window->cbLedType->isEnabled());
    r.window->OnMeasureStop();
    EXPECT_TRUE(r.window->bbSetup->isEnabled());
    EXPECT_TRUE(r.window->cbLedType->isEnabled());
}

TEST(CarbonDioxide, TheCalibrationDialogueChecksTheConcentrationAndWaitsInHundredSteps) {
    Bench<TfmU079> u(QStringLiteral("U079"));
    // The spaces around the number are trimmed: " 400 " is stored as 400, and the dialogue later
    // offers "400" as its starting text.
    u.relay.Replies[QStringLiteral("Concentration(ppm)=?")] = QStringLiteral(" 400 ");
    u.window->Init();
    EXPECT_TRUE(u.answers.Calls().empty());
    EXPECT_EQ(u.window->FConcentration, 400);
    std::vector<int> bar;
    // Samples the bar during each wait. A missing or hidden bar gives -1, so the comparison below
    // also proves that it was on screen throughout.
    u.waits.onWait = [&] {
        auto* pb = u.window->findChild<QProgressBar*>(QStringLiteral("pb"));
        bar.push_back(pb && pb->isVisible() ? pb->value() : -1);
    };
    // One value above the range, one that is not an integer and one below the range are refused in
    // turn. Then 10000, the upper limit itself, is accepted.
    Type(u.answers, {"10001", "400.5", "-1", "10000"});
    const size_t before = u.relay.Sent.size();
    u.window->sbCalibrate->click();

    const auto& calls = u.answers.Calls();
    // Four inputs at the even positions and three warnings at the odd ones make seven calls.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].kind, DialogCall::Input);
    EXPECT_EQ(calls[0].caption, QStringLiteral("Ввод данных"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Введите концентрацию CO2, ppm:"));
    EXPECT_EQ(calls[0].value, QStringLiteral("400"));
    for (int i : {1, 3, 5}) {
        // An input's value is the text it opens with. The refused text is therefore read from the
        // input after the warning, which offers it again.
        const QString typed = calls[i + 1].value;
        EXPECT_EQ(calls[i].text,
                  QStringLiteral("Поле \"Концентрация CO2, ppm\": значение \"%1\" не принято.\r\n"
                                 "Введите целое число от 0 до 10000.")
                      .arg(typed));
        EXPECT_EQ(calls[i].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(calls[i].flags, unsigned(MB_ICONWARNING | MB_OK | MB_LAB_STYLE));
    }
    EXPECT_EQ(calls[2].value, QStringLiteral("10001"));  // asked again with the text as typed
    // The order matters here: the concentration has to reach the sensor before the command that
    // starts the calibration.
    EXPECT_EQ(u.SentFrom(before), (std::vector<std::pair<QString, int>>{
                                      {QStringLiteral("Concentration(ppm)=10000"), CMD_REPLY_NONE},
                                      {QStringLiteral("Calibr=1"), CMD_REPLY_NONE}}));
    EXPECT_EQ(u.window->FConcentration, 10000);
    // A hundred waits of 300 ms make up the 30 seconds of the calibration.
    EXPECT_EQ(u.waits.waits, std::vector<int>(100, 300));
    std::vector<int> steps(100);
    for (int i = 0; i < 100; ++i) steps[i] = i;
    // The bar moves on after each wait, so the first wait sees 0 and the last one 99.
    EXPECT_EQ(bar, steps);
    // The progress window is gone.
    EXPECT_EQ(u.window->findChild<QProgressBar*>(QStringLiteral("pb")), nullptr);

    // Cancelled: nothing is sent.
    const size_t sent = u.relay.Sent.size();
    // The seven queued answers are used up, so this dialogue finds none and counts as cancelled.
    u.window->sbCalibrate->click();
    EXPECT_EQ(u.relay.Sent.size(), sent);
}

TEST(CarbonDioxide, AConcentrationThatIsNoIntegerReadsAsZeroAndTheParameterDialogHearsItToo) {
    Bench<TfmU079> u(QStringLiteral("U079"));
    bool handled = false;
    // "4x" must not be read as 4: a text that is not wholly an integer gives 0. With no parameter
    // dialog open, the window marks the reply as handled.
    u.window->OnGetConcentration(QStringLiteral("Concentration(ppm)=?"), QStringLiteral("4x"), handled);
    EXPECT_EQ(u.window->FConcentration, 0);
    EXPECT_TRUE(handled);
    TfmCorrector corrector(u.window);
    // With a dialog attached the window still takes the value, but leaves the reply unhandled so
    // that it can travel on to the dialog.
    u.window->FCorrector = &corrector;
    handled = false;
    u.window->OnGetConcentration(QStringLiteral("Concentration(ppm)=?"), QStringLiteral("350"), handled);
    // The corrector is a local declared after the bench and is destroyed first, so the window must
    // let go of it before the test ends.
    u.window->FCorrector = nullptr;
    EXPECT_EQ(u.window->FConcentration, 350);
    EXPECT_FALSE(handled);
}

TEST(HeatingUnit, StartUpShowsTheUnitsPowerAndTimeTrimmed) {
    Bench<TfmJ449> j(QStringLiteral("J449"));
    j.relay.Replies[QStringLiteral("POWER=?")] = QStringLiteral("  75 ");
    j.relay.Replies[QStringLiteral("TIME=?")] = QStringLiteral("12");
    j.window->Init();
    EXPECT_EQ(j.window->btnPower->text(), QStringLiteral("Мощность : 75"));
    EXPECT_EQ(j.window->btnTime->text(), QStringLiteral("Время эксперимента : 12"));
    const std::vector<QString> c = j.Commands();
    const auto power = std::find(c.begin(), c.end(), QStringLiteral("POWER=?"));
    ASSERT_NE(power, c.end());
    // The distance of 1 means that the time is asked directly after the power, with no other
    // command between them.
    EXPECT_EQ(std::find(power, c.end(), QStringLiteral("TIME=?")) - power, 1);
    EXPECT_EQ(j.window->Plot0->LeftAxis()->TicksCount(), 13);
    EXPECT_TRUE(j.window->bbStop->text().isEmpty());
    EXPECT_TRUE(j.window->bbCooling->text().isEmpty());
    EXPECT_TRUE(j.window->sbZero->isHidden());
}

TEST(HeatingUnit, DialoguesRefuseOutOfRangeAndTextAndSendTheValueAsTyped) {
    const struct {
        const char* button;
        // "050" shows that the accepted text is sent and displayed as typed, not rewritten as 50.
        // The limits 1, 100 and 30 pass, while 0, 101 and 31 are refused.
        std::vector<const char*> typed;  // the last one accepted, or cancelled when none is
        const char* field;               // and its range, as the refusal names them
        const char* range;
        const char* sent;
        const char* caption;
    } cases[] = {
        {"btnPower",
         {"0", "101", "abc", "", "050"},
         "Мощность",
         "целое число от 1 до 100",
         "POWER=050",
         "Мощность : 050"},
        {"btnPower", {"1"}, "", "", "POWER=1", "Мощность : 1"},
        {"btnPower", {"100"}, "", "", "POWER=100", "Мощность : 100"},
        {"btnTime",
         {"0", "31", "30"},
         "Время эксперимента, с",
         "целое число от 1 до 30",
         "TIME=30",
         "Время эксперимента : 30"},
        {"btnTime",
         {"31"},
         "Время эксперимента, с",
         "целое число от 1 до 30",
         nullptr,
         "Время эксперимента : 10"},
    };
    for (const auto& c : cases) {
        Bench<TfmJ449> j(QStringLiteral("J449"));
        j.relay.Replies[QStringLiteral("POWER=?")] = QStringLiteral("50");
        j.relay.Replies[QStringLiteral("TIME=?")] = QStringLiteral("10");
        j.window->Init();
        Type(j.answers, c.typed);
        // With no acceptable text the dialogue would keep asking, so the last warning gets its OK
        // and the reopened input is cancelled.
        if (!c.sent) {
            j.answers.Answer(IDOK);
            j.answers.Cancel();
        }
        const size_t before = j.relay.Sent.size();
        j.window->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        const auto& calls = j.answers.Calls();
        // Every refusal shows its warning and asks again with the refused text.
        const size_t refused = c.typed.size() - (c.sent ? 1 : 0);
        // Each text is one input and each refusal adds a warning. Five texts with four refusals
        // give 9 calls; the cancelled case gives 1 + 1 and the reopened input, 3 in all.
        ASSERT_EQ(calls.size(), c.typed.size() + refused + (c.sent ? 0 : 1)) << c.sent;
        for (size_t i = 0; i < refused; ++i) {
            const QString typed = QString::fromUtf8(c.typed[i]);
            const QString field = QString::fromUtf8(c.field), range = QString::fromUtf8(c.range);
            // An empty text has its own wording, without a quoted value. The warning for input i
            // is call 2i + 1, and the repeated input is call 2i + 2.
            EXPECT_EQ(calls[2 * i + 1].text,
                      typed.isEmpty()
                          ? QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.").arg(field, range)
                          : QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
                                .arg(field, typed, range));
            EXPECT_EQ(calls[2 * i + 1].flags, unsigned(MB_ICONWARNING | MB_LAB_STYLE));
            EXPECT_EQ(calls[2 * i + 2].value, QString::fromUtf8(c.typed[i]));
        }
        EXPECT_EQ(calls[0].caption, QStringLiteral("Ввод данных"));
        const auto sent = j.SentFrom(before);
        if (c.sent)
            EXPECT_EQ(sent,
                      (std::vector<std::pair<QString, int>>{{QString::fromLatin1(c.sent), CMD_REPLY_NONE}}));
        else
            EXPECT_TRUE(sent.empty());
        // After a cancel the button still shows the 10 the unit reported in Init, not the refused
        // 31.
        EXPECT_EQ(j.window->findChild<QPushButton*>(QString::fromLatin1(c.button))->text(),
                  QString::fromUtf8(c.caption));
    }
}

TEST(HeatingUnit, TheForcedStopStaysAtHandWhileMeasuringAndWaitsFiftyMilliseconds) {
    Bench<TfmJ449> j(QStringLiteral("J449"));
    // The marker is shown and given a tag first, so that the start has something to clear: it must
    // hide the marker and set the tag back to 0.
    j.window->hLineMarker0->SetVisible(true);
    j.window->hLineMarker0->SetTag(3);
    j.window->OnMeasureStart();
    for (QWidget* w : {static_cast<QWidget*>(j.window->btnPower), static_cast<QWidget*>(j.window->btnTime),
                       static_cast<QWidget*>(j.window->bbCooling), static_cast<QWidget*>(j.window->sbMarker)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(j.window->hLineMarker0->Visible());
    EXPECT_EQ(j.window->hLineMarker0->Tag(), 0);
    // The stop button has to stay enabled during a measurement, unlike the buttons checked above,
    // because that is when it is needed.
    EXPECT_TRUE(j.window->bbStop->isEnabled());
    j.window->bbStop->click();
    // The click makes exactly one wait of 50 ms, and STOP goes out without expecting a reply.
    EXPECT_EQ(j.waits.waits, std::vector<int>{50});
    EXPECT_EQ(j.relay.Sent.back(), std::make_pair(QStringLiteral("STOP"), int(CMD_REPLY_NONE)));
    j.window->OnMeasureStop();
    EXPECT_TRUE(j.window->bbCooling->isEnabled());
    EXPECT_TRUE(j.window->sbMarker->isEnabled());
    // Cooling is locked while measuring, so its command can be tried only after the stop has
    // enabled the button again.
    j.window->bbCooling->click();
    EXPECT_EQ(j.relay.Sent.back(), std::make_pair(QStringLiteral("COOLING"), int(CMD_REPLY_NONE)));
}
