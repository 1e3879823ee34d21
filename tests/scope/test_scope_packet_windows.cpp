// The triggered packet window and the two-channel voltage oscilloscope on a scripted relay: answers
// into their dialogs, the commands of the dialogs' OK in order, packets drawn and measured, the
// indicator, the single-input models.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "MemoryProcessTable.h"
#include "NumberFormat.h"
#include "TField.h"
#include "TfmL147V2.h"
#include "TfmL147_Params.h"
#include "TfmV949.h"
#include "TfmV949_Params.h"
#include "TfmY749_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tScriptedDialog.h"

namespace {

// Holds one window of class W with everything it talks to: the answerer stands in for the user,
// the relay records the commands sent and gives scripted replies. These members are built before
// the constructor's body makes the window, so commands sent during construction are recorded as
// well.
template <class W>
struct Bench {
    explicit Bench(const QString& model) {
        saved = DecimalSeparator();
        // Set before the window is made, so that texts it formats from its construction on use a
        // dot whatever the machine's locale.
        SetDecimalSeparator(u'.');
        owner.SetRow(0, model);
        window = new W(&owner);
        window->Tag = 0;
    }
    ~Bench() {
        // Switched off before the members go, so that tearing the window down does not run its
        // close notice. The bench does not delete the window itself.
        window->FNotifyClose = false;
        SetDecimalSeparator(saved);
    }
    // Takes the block by value, as AddValues wants a pointer to a vector that can be changed. The
    // block lives until the call returns.
    void Add(unsigned char channel, std::vector<double> values) { window->AddValues(&values, channel, 0); }
    // The caller notes relay.Sent.size() before the step under test and passes it here, which
    // leaves out what the window sent earlier, during construction for example.
    QStringList SentSince(size_t from) const {
        QStringList out;
        for (size_t i = from; i < relay.Sent.size(); ++i) out << relay.Sent[i].first;
        return out;
    }
    QChar saved;
    ScriptedAnswerer answers;  // dialogs and boxes are answered, never shown
    TestOwner owner;
    ScriptedRelay relay;
    W* window = nullptr;
};

// Fills a reply with spaces to 39 characters, so the handlers are tried with a padded text and
// must cope with the blanks before reading a number. A longer text is not cut.
QString Padded(const QString& text) {
    return text.leftJustified(39, u' ');
}

// ---- the triggered packet window ----

TEST(L147, StartLevelAnswers) {
    Bench<TfmL147V2> b(QStringLiteral("L147"));
    // The dialog shows code / 4095 - 0.5 with four decimals. A reply that is no number reads as
    // the middle code 2048, and 2048 / 4095 - 0.5 = 0.00012 explains the "0.0001".
    const std::pair<const char*, const char*> cases[] = {
        {"4095", "0.5000"}, {"0", "-0.5000"}, {"x", "0.0001"}};
    for (const auto& [reply, shown] : cases) {
        bool handled = false;
        b.window->OnGetStartLevel("START_LEVEL=?", Padded(reply), handled);
        EXPECT_EQ(b.window->FParams->lbeStartLevel->text(), QString::fromLatin1(shown)) << reply;
    }
}

// The packet size field counts intervals, so the command carries one more: 500 is sent as 501. A
// level past ±0.5 is clamped, sent as the end code, and the clamped value is written back into the
// field. Mode 0 sends START_CHANNEL=N but still sends the level and the direction.
TEST(L147, DialogOkSendsTheSettingsInOrder) {
    struct Case {
        const char* answer;
        QStringList sent;
        const char* levelAfter;
    };
    // After the settings the window asks for the frequency limits again, in the same order in each
    // case.
    const QStringList freqs = {"MIN_FREQ=?", "MAX_FREQ=?"};
    const Case cases[] = {
        {"cbMode=1;lbePacketSize=500;lbeHistory=10;lbeStartLevel=0;cbDirection=1",
         QStringList{"PACKET_SIZE=501", "HISTORY_SIZE=10", "START_LEVEL=2047", "START_CHANNEL=0",
                     "DIRECTION=D"} +
             freqs,
         "0"},
        {"cbMode=1;lbeStartLevel=0.6;lbePacketSize=99;lbeHistory=x;cbMode=0",
         QStringList{"PACKET_SIZE=100", "HISTORY_SIZE=0", "START_LEVEL=4095", "START_CHANNEL=N",
                     "DIRECTION=U"} +
             freqs,
         "0.5"},
        {"cbMode=1;lbeStartLevel=-0.7;lbePacketSize=9",
         QStringList{"PACKET_SIZE=10", "HISTORY_SIZE=0", "START_LEVEL=0", "START_CHANNEL=0", "DIRECTION=U"} +
             freqs,
         "-0.5"},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no field set by one answer reaches the next.
        Bench<TfmL147V2> b(QStringLiteral("L147"));
        // The answer has to be queued before the action runs, since the dialog takes it while it
        // is open.
        b.answers.AnswerText(QString::fromUtf8(c.answer));
        const size_t from = b.relay.Sent.size();
        ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsProperties));
        EXPECT_EQ(b.SentSince(from), c.sent) << c.answer;
        EXPECT_EQ(b.window->FParams->lbeStartLevel->text(), QString::fromLatin1(c.levelAfter)) << c.answer;
    }
}

TEST(L147, BadLevelSendsNothingAndCancelRestores) {
    Bench<TfmL147V2> b(QStringLiteral("L147"));
    TfmL147_Params& p = *b.window->FParams;
    b.answers.AnswerText(QStringLiteral("cbMode=1;lbeStartLevel=abc"));
    const size_t from = b.relay.Sent.size();
    // The level is converted before the first command goes out; were it converted later, the
    // sensor would be left with half of the new settings.
    EXPECT_THROW(b.window->acToolsPropertiesExecute(), EConvertError);
    EXPECT_TRUE(b.SentSince(from).isEmpty());

    p.lbePacketSize->setText(QStringLiteral("7"));
    b.answers.Cancel();
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsProperties));
    // Cancel brings back what the dialog held when it was opened, not its defaults. The text "abc"
    // left by the failed run is therefore still there, next to the 7 set just above.
    EXPECT_EQ(p.lbePacketSize->text(), QStringLiteral("7"));
    EXPECT_EQ(p.lbeStartLevel->text(), QStringLiteral("abc"));
    EXPECT_TRUE(b.SentSince(from).isEmpty());
    // Automatic mode greys the trigger's fields.
    p.cbMode->setCurrentIndex(0);
    EXPECT_FALSE(p.lbeStartLevel->isEnabled());
    EXPECT_FALSE(p.lbeHistory->isEnabled());
    EXPECT_FALSE(p.cbDirection->isEnabled());
}

// A field of a settings dialog, the texts its OK refuses and the range's ends it takes.
struct TypedField {
    // Points at a control of the dialog under test and does not own it, so the list must not
    // outlive the dialog.
    QLineEdit* edit;
    // The field's name as the refusal box quotes it, in UTF-8; the range below is quoted the same
    // way and has to match the box word for word.
    const char* field;
    const char* range;
    // The first list must be refused and the second accepted. A text present in both would be
    // treated as an accepted end.
    QStringList bad, ends;
};

// Each text typed into its field as a person does (after reset fills the dialog with good settings)
// and OK pressed: a bad one is refused with the field's box and range and the dialog stays open on the
// field; an end of the range closes it.
void ExpectRefusedOnOk(QDialog& d, QPushButton* ok, ScriptedAnswerer& answers,
                       const std::vector<TypedField>& fields, const std::function<void()>& reset) {
    for (const TypedField& c : fields) {
        for (const QString& typed : c.bad + c.ends) {
            SCOPED_TRACE(std::string(c.field) + ": " + typed.toStdString());
            // Runs before each text, so the other fields hold good values and a refusal can come
            // just from the one being typed into.
            reset();
            // An accepted end leaves Accepted in the dialog; without clearing it, the next refusal
            // check would see the old result.
            d.setResult(0);
            d.show();
            // Keyboard focus needs an active window, and both the typing and the focus check below
            // rely on it.
            QApplication::setActiveWindow(&d);
            c.edit->setFocus();
            c.edit->selectAll();
            // Typing over the selection would be enough for most texts, but an empty one presses
            // no key, and the value from reset would stay in the field.
            QTest::keyClick(c.edit, Qt::Key_Delete);
            QTest::keyClicks(c.edit, typed);
            // Forgets earlier boxes, so what is compared below comes from this one press of OK.
            answers.Clear();
            QTest::mouseClick(ok, Qt::LeftButton);
            // An end of the range must raise no box at all, and the dialog closes as accepted.
            if (c.ends.contains(typed)) {
                EXPECT_TRUE(answers.Calls().empty());
                EXPECT_EQ(d.result(), QDialog::Accepted);
                EXPECT_FALSE(d.isVisible());
                continue;
            }
            // An empty field has its own wording without a value. For "12.5" in the points field
            // the box quotes the field's name, the typed text as it stands, and then the range.
            const QString box =
                typed.isEmpty() ? QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.")
                                      .arg(QString::fromUtf8(c.field), QString::fromUtf8(c.range))
                                : QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
                                      .arg(QString::fromUtf8(c.field), typed, QString::fromUtf8(c.range));
            // Comparing whole lists also proves that there was exactly one box.
            EXPECT_EQ(answers.Texts(), QStringList{box});
            EXPECT_TRUE(d.isVisible());
            EXPECT_NE(d.result(), QDialog::Accepted);
            // The second test accepts the dialog's own remembered focus child, for platforms where
            // the window is not really active and hasFocus() stays false.
            EXPECT_TRUE(c.edit->hasFocus() || d.focusWidget() == c.edit);
            // A refused dialog is still open; hiding it lets the next text start from a fresh
            // show().
            d.hide();
        }
    }
}

// The settings typed as a person does and OK pressed: a text out of the field's range, an empty one or
// a word is refused with the field's box and range and the dialog stays open on that field; the ends
// of each range close it. Nothing is sent: the window sends only once the dialog is accepted.
TEST(L147, DialogOkRefusesAFieldOutOfItsRange) {
    Bench<TfmL147V2> b(QStringLiteral("L147"));
    TfmL147_Params& p = *b.window->FParams;
    // The integer fields must refuse a fraction, a number too large for the field and a word
    // alike. 2147483647 fits an int but lies above the limit, so it tells a range check apart from
    // a mere conversion.
    ExpectRefusedOnOk(p, p.bbOK, b.answers,
                      {{p.lbePacketSize,
                        "Количество точек",
                        "целое число от 0 до 1000000000",
                        {"-1", "1e300", "2147483647", "12.5", "", "abc"},
                        {"0", "1000000000"}},
                       {p.lbeHistory,
                        "Предыстория",
                        "целое число от 0 до 1000000000",
                        {"-1", "1e300", "2147483647", "", "abc"},
                        {"0", "1000000000"}},
                       {p.lbeStartLevel,
                        "Уровень запуска",
                        "число от -0.5 до 0.5",
                        {"-1", "0.6", "1e300", "2147483647", "", "abc"},
                        {"-0.5", "0.5"}}},
                      [&] {
                          // The waiting mode keeps the history and level fields enabled, which is
                          // what makes OK check them.
                          p.cbMode->setCurrentIndex(1);
                          p.lbePacketSize->setText(QStringLiteral("100"));
                          p.lbeHistory->setText(QStringLiteral("10"));
                          p.lbeStartLevel->setText(QStringLiteral("0"));
                      });
    // In the automatic mode the greyed trigger fields are not the person's to mend: OK takes them.
    p.cbMode->setCurrentIndex(0);
    // This text is refused in mode 1, as the cases above show; with the field greyed it must not
    // keep the dialog open.
    p.lbeHistory->setText(QStringLiteral("x"));
    p.lbePacketSize->setText(QStringLiteral("100"));
    // The loop above ended on an accepted text, so the result is cleared to make the Accepted
    // below come from this press.
    p.setResult(0);
    p.show();
    b.answers.Clear();
    QTest::mouseClick(p.bbOK, Qt::LeftButton);
    EXPECT_TRUE(b.answers.Calls().empty());
    EXPECT_EQ(p.result(), QDialog::Accepted);
}

// The packet size in use comes from the sensor's reply, while the dialog shows one less. The test
// follows it from unknown, through a good reply and two bad ones, to packets cut from the stream
// of values.
TEST(L147, PacketSizeAnswersAndPackets) {
    Bench<TfmL147V2> b(QStringLiteral("L147"));
    // The sample period in microseconds: 501 points at 20 µs span 500 × 20 = 10000 µs, the 10.0 ms
    // expected of the axis and of the last point.
    b.window->FFreq = 20;
    // Without a size nothing is drawn, and the window says so once.
    b.Add(0, std::vector<double>(600, 100));
    EXPECT_EQ(b.window->Line0->Count(), 0);
    EXPECT_FALSE(b.window->stbData->currentMessage().isEmpty());

    bool handled = false;
    b.window->OnGetPacketSize("PACKET_SIZE=?", Padded("501"), handled);
    EXPECT_EQ(b.window->FParams->lbePacketSize->text(), QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(b.window->Plot0->BottomAxis()->Max(), 10.0);
    // A zero or unreadable size throws and leaves the last good size in force, so drawing can go
    // on with 501 points.
    for (const char* bad : {"0", "x"}) {
        EXPECT_THROW(b.window->OnGetPacketSize("PACKET_SIZE=?", Padded(bad), handled), Exception);
        EXPECT_EQ(b.window->PacketPoints(), 501) << bad;
    }
    // Gives the level a readable number first, since OK converts it too and throws on a bad text
    // before sending.
    b.window->FParams->lbeStartLevel->setText(QStringLiteral("0"));
    b.answers.AnswerText(QStringLiteral("lbePacketSize=abc"));
    const size_t from = b.relay.Sent.size();
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsProperties));
    // An unreadable size falls back to 100 intervals, sent as 101. Sending alone does not change
    // the size in use, which stays 501 because the relay gives no reply here.
    EXPECT_TRUE(b.SentSince(from).contains(QStringLiteral("PACKET_SIZE=101")));
    EXPECT_EQ(b.window->PacketPoints(), 501);

    // One value short of a packet, so nothing is drawn; the single value added next completes it.
    // The 600 values that came before the size was known do not count towards it.
    b.Add(0, std::vector<double>(500, 0));
    EXPECT_EQ(b.window->Line0->Count(), 0);
    b.Add(0, {0});
    ASSERT_EQ(b.window->Line0->Count(), 501);
    // Codes are drawn on the level scale, where 0 is -0.5 and 4095 is 0.5.
    EXPECT_DOUBLE_EQ(b.window->Line0->Y(0), -0.5);
    EXPECT_DOUBLE_EQ(b.window->Line0->X(500), 10.0);

    // Two packets in one block: the second stays on screen.
    std::vector<double> two(501, 0);
    two.resize(1002, 4095);
    // One value beyond the two packets. It must wait in FSamples as the start of the third, which
    // the count of 1 below checks.
    two.push_back(7);
    b.Add(0, two);
    EXPECT_DOUBLE_EQ(b.window->Line0->Y(0), 0.5);
    EXPECT_EQ(b.window->FSamples.size(), 1u);
    QStringList lines;
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, мс\tУровень"));
    // A heading and one line for each of the 501 points on screen.
    EXPECT_EQ(lines.size(), 502);
}

TEST(L147, LevelAnswersChooseTheView) {
    struct Case {
        QString reply;
        bool down, warned;
    };
    // The reply may be a raw byte, as the character with code 1, or a text digit. Anything else
    // raises a warning box, leaves the view as it was and reports the reply as not handled.
    const Case cases[] = {{QString(QChar(1)), true, false}, {"0", false, false}, {"x", false, true}};
    for (const Case& c : cases) {
        Bench<TfmL147V2> b(QStringLiteral("L147"));
        // Set before the reply is handed over, because switching to the level view asks the sensor
        // for the limits of its left axis; the maximum of 110 is checked below.
        b.relay.Replies = {{"MIN_VALUE=?", Padded("20")}, {"MAX_VALUE=?", Padded("110")}};
        bool handled = false;
        b.window->OnSetLevel("LEVEL=?", c.reply, handled);
        EXPECT_EQ(b.window->Screen.sbLevel->isChecked(), c.down);
        EXPECT_EQ(!b.answers.Calls().empty(), c.warned);
        EXPECT_EQ(handled, !c.warned);
        if (c.warned) {
            EXPECT_EQ(b.answers.Calls().front().text, QStringLiteral("Неизвестный ответ на LEVEL."));
        }
        EXPECT_EQ(b.window->Plot0->LeftAxis()->Caption(),
                  c.down ? QStringLiteral("д Б") : QStringLiteral("Значение"));
        if (c.down) {
            EXPECT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Max(), 110.0);
        }
    }
}

// In this view there are no packets: each value is drawn as it comes, at its number times the
// sample period. The reply of 100000 µs puts the points 0.1 s apart, the tenth at 0.9 s.
TEST(L147, LevelViewPlotsEveryValueOverSeconds) {
    Bench<TfmL147V2> b(QStringLiteral("L147"));
    b.relay.Replies = {
        {"FREQ=?", Padded("100000")}, {"MIN_VALUE=?", Padded("20")}, {"MAX_VALUE=?", Padded("110")}};
    b.window->Screen.sbLevel->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand after the button is
    // down.
    b.window->sbLevelClick();
    EXPECT_TRUE(b.SentSince(0).contains(QStringLiteral("LEVEL=1")));
    EXPECT_EQ(b.window->Plot0->BottomAxis()->Caption(), QStringLiteral("t, с"));
    b.window->OnMeasureStart();
    b.Add(0, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39});
    ASSERT_EQ(b.window->Line0->Count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(b.window->Line0->X(i), 0.1 * i, 1e-12);
    EXPECT_DOUBLE_EQ(b.window->Line0->Y(9), 39);
}

// ---- the two-channel voltage oscilloscope ----

struct ApplyCase {
    // Entries of the form control=value, divided by semicolons and put into the dialog before its
    // OK.
    const char* answer;
    QStringList sent;  // in this order among what was sent
    // Commands that must not be sent at all, such as the trigger's direction when there is no
    // trigger.
    QStringList absent;
    double axisMax;
    // Null where the case does not look at the level; otherwise the text the dialog must show
    // after OK, clamped to the gain's range.
    const char* levelAfter;
};

// The first case is two channels at 1 ms per division: 10 × 20 + 1 = 201 points at 50 µs, an axis
// of 10 ms. The second is a single sweep of one channel: 125 samples per division give 1251 points
// at 10 µs, an axis of 12.5 ms, and start position 2 gives 2 × 125 = 250 samples of history. The
// cases that leave cbFreq alone run at 0.1 ms per division, hence their axis of 1.0.
TEST(V949, ApplyParameters) {
    const ApplyCase cases[] = {
        {"cbFreq=3;cbMode=1",
         {"CHANNELS=3", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?", "FREQ=50", "PACKET_SIZE=201", "CHANNEL0=D",
          "CHANNEL1=D", "GAIN0=2", "GAIN1=2", "HISTORY_SIZE=0", "START_CHANNEL=0", "DIRECTION=U",
          "START_LEVEL=2047"},
         {},
         10.0,
         "0.0"},
        {"cbFreq=3;cbMode=2;chChannel1=0;cbGain0=0;cbSignalType0=1;cbStartupPos=2;cbSignalType=1",
         {"CHANNELS=1", "FREQ=10", "PACKET_SIZE=1251", "CHANNEL0=A", "GAIN0=5", "HISTORY_SIZE=250",
          "DIRECTION=D"},
         {},
         12.5,
         nullptr},
        {"cbGain0=4", {"GAIN0=0"}, {}, 1.0, nullptr},
        {"cbGain0=2;cbMode=1;cbStartupLevel=1.5", {"START_LEVEL=2661"}, {}, 1.0, "1.5"},
        {"cbMode=1;cbStartupLevel=-7", {"START_LEVEL=0"}, {}, 1.0, "-5.00"},
        {"cbMode=1;cbStartupLevel=2", {"START_LEVEL=2866"}, {}, 1.0, "2.0"},
        {"cbMode=0", {"START_CHANNEL=N", "HISTORY_SIZE=0"}, {"DIRECTION=U"}, 1.0, nullptr},
    };
    for (const ApplyCase& c : cases) {
        Bench<TfmV949> b(QStringLiteral("V949"));
        b.answers.AnswerText(QString::fromLatin1(c.answer));
        const size_t from = b.relay.Sent.size();
        ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
        const QStringList sent = b.SentSince(from);
        int at = 0;
        for (const QString& s : c.sent) {
            // Looks from the place of the last match on, so other commands may stand between the
            // listed ones but their order is checked.
            const int found = sent.indexOf(s, at);
            EXPECT_GE(found, at) << c.answer << " " << s.toStdString();
            // A command that is not found gives -1; keeping the larger value lets the search for
            // the remaining ones go on from the last match.
            at = std::max(at, found);
        }
        for (const QString& s : c.absent)
            EXPECT_FALSE(sent.contains(s)) << c.answer << " " << s.toStdString();
        EXPECT_DOUBLE_EQ(b.window->GetXAxis(b.window->Line0)->Max(), c.axisMax) << c.answer;
        if (c.levelAfter) {
            EXPECT_EQ(b.window->FParams->cbStartupLevel->currentText(), QString::fromLatin1(c.levelAfter))
                << c.answer;
        }
    }
}

TEST(V949, BadLevelSendsNothingAndCancelKeepsTheSettings) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    b.answers.AnswerText(QStringLiteral("cbMode=1;cbStartupLevel=abc"));
    const size_t from = b.relay.Sent.size();
    // As with the packet window, the level is converted before anything is sent, so a bad text
    // leaves the sensor's settings whole.
    EXPECT_THROW(b.window->acToolsDumbPropertiesExecute(), EConvertError);
    EXPECT_TRUE(b.SentSince(from).isEmpty());

    TfmV949_Params& p = *b.window->FParams;
    // The failed run leaves its answer in the dialog, so mode and level are set back by hand.
    // Cancel must then keep these values.
    p.cbMode->setCurrentIndex(0);
    p.cbStartupLevel->setEditText(QStringLiteral("0"));
    b.answers.Cancel();
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
    EXPECT_EQ(p.cbMode->currentIndex(), 0);
    EXPECT_EQ(p.cbFreq->currentIndex(), 0);
    EXPECT_TRUE(b.SentSince(from).isEmpty());
}

TEST(V949, ZeroLinesAndTheStretchedRange) {
    struct Case {
        const char* answer;
        double code, y;
    };
    // Item 0 puts the zero line at the top, 4096, and item 10 at the bottom, 0; code 2048 is drawn
    // on that line. The last case picks the sensitivity whose range is stretched, where 931 codes
    // above zero are drawn as 1024. The zero position must come first in each answer, as the check
    // at the end reads its number from there.
    const Case cases[] = {{"cbZeroPosition0=5", 2048, 2048},
                          {"cbZeroPosition0=0", 2048, 4096},
                          {"cbZeroPosition0=10", 2048, 0},
                          {"cbZeroPosition0=5;cbGain0=0", 2048 + 931, 2048 + 1024}};
    for (const Case& c : cases) {
        Bench<TfmV949> b(QStringLiteral("V949"));
        b.answers.AnswerText(QString::fromLatin1(c.answer));
        ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
        ASSERT_EQ(b.window->FPacketSize, 101);
        b.Add(0, std::vector<double>(101, c.code));
        // Both channels are on, so a sweep is drawn when each has a whole packet; without this
        // block the first line would stay empty.
        b.Add(1, std::vector<double>(101, 2048));
        ASSERT_EQ(b.window->Line0->Count(), 101) << c.answer;
        EXPECT_NEAR(b.window->Line0->Y(50), c.y, 1e-9) << c.answer;
        // The dialog reads the zero line back as the same item.
        b.answers.Cancel();
        ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
        EXPECT_EQ(b.window->FParams->cbZeroPosition0->currentIndex(),
                  QString::fromLatin1(c.answer).section(u';', 0, 0).section(u'=', 1).toInt());
    }
}

// The reply is a bit mask, bit 0 for the first line and bit 1 for the second, given as a digit or
// as a raw byte. An unreadable reply leaves both lines on.
TEST(V949, ChannelsAnswers) {
    struct Case {
        QString reply;
        bool line0, line1;
    };
    const Case cases[] = {
        {"3", true, true}, {QString(QChar(3)), true, true}, {"2", false, true}, {"ab", true, true}};
    for (const Case& c : cases) {
        Bench<TfmV949> b(QStringLiteral("V949"));
        b.relay.Replies = {{"CHANNELS=?", c.reply}};
        b.window->SendCommand(QStringLiteral("CHANNELS=?"), CMD_REPLY_BYTE);
        EXPECT_EQ(b.window->Line0->Active(), c.line0) << c.reply.toStdString();
        EXPECT_EQ(b.window->Line1->Active(), c.line1) << c.reply.toStdString();
        // Entry 0 is the CHANNELS query itself, as this window sends nothing while it is built. A
        // change of channels makes it ask for the frequency limits and the frequency again, even
        // after a bad reply.
        EXPECT_EQ(b.SentSince(1), QStringList({"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}));
    }
}

// The readout is the mean over one whole packet, so the packet size is settled first by the
// dialog. Choosing the indicator turns the trigger off and sets both inputs to D.
TEST(V949, IndicatorShowsTheMeanOfTheLatestPacket) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    b.answers.AnswerText(QStringLiteral("cbFreq=3"));
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
    ASSERT_EQ(b.window->FPacketSize, 201);
    b.window->cbView->setCurrentIndex(1);
    const size_t from = b.relay.Sent.size();
    b.window->cbViewChange();
    EXPECT_EQ(b.SentSince(from), QStringList({"START_CHANNEL=N", "CHANNEL0=D", "CHANNEL1=D"}));
    EXPECT_TRUE(b.window->Plot0->isHidden());
    EXPECT_FALSE(b.window->lbeCh0->isHidden());
    std::vector<double> codes(201, 0);
    // Two packets in one block, the first all 0 and the second all 4095. A mean over both would
    // come out near 0 V, so the "5" proves that just the latest is used.
    codes.resize(402, 4095);
    b.Add(0, codes);
    EXPECT_EQ(b.window->lbeCh0->text(), QStringLiteral("5"));  // ±5 V range, the second packet
    // Channel 1 has received nothing and stays blank; channel 0 does not wait for it, unlike in
    // the drawn sweeps.
    EXPECT_TRUE(b.window->lbeCh1->text().isEmpty());
    // The indicator leaves the plot's line empty.
    EXPECT_EQ(b.window->Line0->Count(), 0);
}

// The same window class serves a model whose second channel the user may not change: it stays
// checked but greyed, its gain is greyed in both dialogs, and the trigger list has one channel.
TEST(V949, SingleInputModelLocksChannelTwo) {
    Bench<TfmV949> b(QStringLiteral("Y947"));
    b.window->Init();
    // The settings, without the queries that answer them.
    QStringList sent;
    // Leaves out the queries so that the five opening settings can be compared as one unbroken
    // run.
    for (const QString& s : b.SentSince(0))
        if (!s.endsWith(u'?')) sent << s;
    const int reset = sent.indexOf(QStringLiteral("CHANNELS=1"));
    // Stops here if the command was not sent, since the slice and the search below start from this
    // index.
    ASSERT_GE(reset, 0);
    EXPECT_EQ(sent.mid(reset, 5), QStringList({"CHANNELS=1", "HISTORY_SIZE=0", "START_CHANNEL=0",
                                               "START_LEVEL=2048", "PACKET_SIZE=250"}));
    // The opening run works with one channel; both are switched on after it.
    EXPECT_GT(sent.indexOf(QStringLiteral("CHANNELS=3"), reset), reset);
    TfmV949_Params& p = *b.window->FParams;
    EXPECT_TRUE(p.chChannel1->isChecked());
    EXPECT_FALSE(p.chChannel1->isEnabled());
    EXPECT_FALSE(p.cbGain1->isEnabled());
    ASSERT_EQ(p.cbChStartup->count(), 1);
    EXPECT_EQ(p.cbChStartup->itemText(0), QStringLiteral("Канал №1"));
    EXPECT_FALSE(b.window->FScopeSettings->cbGain1->isEnabled());
}

// Start position 1 at 10 samples per division puts 10 samples before the trigger, so the first of
// the 101 points has the time -10 × 10 µs = -0.1 ms. Codes 4095 and 0 are written as the ends of
// the ±5 V range.
TEST(V949, ExportInVoltsFromTheTriggerPoint) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    b.answers.AnswerText(QStringLiteral("cbMode=1;cbStartupPos=1"));
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsDumbProperties));
    ASSERT_EQ(b.window->FHistorySize, 10);
    b.Add(0, std::vector<double>(101, 4095));
    b.Add(1, std::vector<double>(101, 0));
    QStringList lines;
    b.window->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 102);
    EXPECT_EQ(lines.front(), QStringLiteral("t, мс\tU1, В\tU2, В"));
    EXPECT_EQ(lines.at(1), QStringLiteral("-0.1\t5\t-5"));
}

// The amplitude is the difference of the two values given, and it is written just when both the
// line marker and the static marker are shown. Otherwise there is a box and no record.
TEST(V949, AmplitudeIntoTheTable) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    // The table has to offer the _AMP field, into which the amplitude goes.
    MemoryProcessTable site({QStringLiteral("_AMP")});
    b.window->WriteAmplitudeToTable(QStringLiteral("_AMP"), 1, 3);
    ASSERT_EQ(b.answers.Calls().size(), 1u);  // the markers are not set
    EXPECT_EQ(site.Table()->RecordCount(), 0);
    b.window->Screen.hLineMarker0->SetVisible(true);
    b.window->Screen.hStaticMarker0->SetVisible(true);
    b.window->WriteAmplitudeToTable(QStringLiteral("_AMP"), 1, 3);
    b.window->WriteAmplitudeToTable(QStringLiteral("_AMP"), 1, 4);
    ASSERT_EQ(site.Table()->RecordCount(), 2);
    // The second call added its own record and left it current: 4 - 1 = 3, where the first wrote 3
    // - 1 = 2.
    EXPECT_DOUBLE_EQ(site.Table()->FieldByName(QStringLiteral("_AMP"))->AsFloat(), 3);
}

// ---- the dialog of the sensor's values ----

// The oscilloscope's settings typed as a person does and OK pressed: the packet size, the history and
// the level within the trigger channel's gain range (±5 V here) refuse a text out of their range with
// the field's box; the ends are taken.
TEST(Y749Params, OkRefusesAFieldOutOfItsRange) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    TfmY749_Params& s = *b.window->FScopeSettings;
    ExpectRefusedOnOk(s, s.bbOK, b.answers,
                      {{s.lbePacketSize,
                        "Размер пакета",
                        "целое число от 1 до 1000000000",
                        {"0", "-1", "1e300", "2147483647", "", "abc"},
                        {"1", "1000000000"}},
                       {s.lbeHistory,
                        "Предыстория",
                        "целое число от 0 до 1000000000",
                        {"-1", "1e300", "2147483647", "", "abc"},
                        {"0", "1000000000"}},
                       {s.lbeStartLevel,
                        "Уровень запуска",
                        "число от -5 до 5",
                        {"-5.0001", "5.5", "1e300", "2147483647", "", "abc"},
                        {"-5", "5"}}},
                      [&] {
                          // Item 1 makes the second channel the trigger, so its gain, item 2 or ±5
                          // V, sets the level's limits. The channel comes before the level here
                          // because choosing no trigger writes "0" into the level field.
                          s.cbStartChannel->setCurrentIndex(1);
                          s.cbGain1->setCurrentIndex(2);
                          s.lbePacketSize->setText(QStringLiteral("101"));
                          s.lbeHistory->setText(QStringLiteral("10"));
                          s.lbeStartLevel->setText(QStringLiteral("0"));
                      });
}

// In this dialog the packet size is sent as typed, with no extra point. The level is converted
// with the trigger channel's gain: 2.5 V of ±5 V is code 3071, which reads back as 2.4994, so the
// field shows what the sensor really got.
TEST(Y749Params, OkSendsTheSensorSettings) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    TfmY749_Params& s = *b.window->FScopeSettings;
    b.answers.AnswerText(
        QStringLiteral("lbePacketSize=201;lbeHistory=20;cbStartChannel=1;cbGain1=2;lbeStartLevel=2.5;"
                       "cbDirection=1;cbChannel0=1;chChannel0=1;chChannel1=0"));
    size_t from = b.relay.Sent.size();
    b.window->acPropertiesExecute();
    EXPECT_EQ(b.SentSince(from),
              QStringList({"PACKET_SIZE=201", "HISTORY_SIZE=20", "START_CHANNEL=1", "START_LEVEL=3071",
                           "DIRECTION=D", "GAIN0=2", "GAIN1=2", "CHANNEL0=D", "CHANNEL1=A", "CHANNELS=1",
                           "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?", "MIN_FREQ=?", "MAX_FREQ=?", "MIN_VALUE0=?",
                           "MAX_VALUE0=?", "MIN_VALUE1=?", "MAX_VALUE1=?"}));
    EXPECT_EQ(s.lbeStartLevel->text(), QStringLiteral("2.4994"));
    // The channel switched off in the dialog takes its line off the plot too.
    EXPECT_FALSE(b.window->Line1->Active());

    // No trigger channel: the level greys, reads "0" and is not sent.
    b.answers.AnswerText(QStringLiteral("cbStartChannel=2"));
    from = b.relay.Sent.size();
    b.window->acPropertiesExecute();
    EXPECT_FALSE(s.lbeStartLevel->isEnabled());
    EXPECT_EQ(s.lbeStartLevel->text(), QStringLiteral("0"));
    const QStringList sent = b.SentSince(from);
    EXPECT_TRUE(sent.contains(QStringLiteral("START_CHANNEL=N")));
    EXPECT_FALSE(sent.join(u' ').contains(QStringLiteral("START_LEVEL")));
}

TEST(Y749Params, CancelAndBadTextsSendNothing) {
    // The first answer picks a trigger channel, because the level is read just when there is one.
    // The dialog opens with item 2, no trigger, so the other two fail on their own fields.
    const char* const bad[] = {"cbStartChannel=0;lbeStartLevel=x", "lbePacketSize=abc", "lbeHistory=-1"};
    for (const char* answer : bad) {
        Bench<TfmV949> b(QStringLiteral("V949"));
        TfmY749_Params& s = *b.window->FScopeSettings;
        // Good texts for the fields an answer does not name, so each case fails on its own bad
        // value.
        s.lbePacketSize->setText(QStringLiteral("101"));
        s.lbeHistory->setText(QStringLiteral("0"));
        b.answers.AnswerText(QString::fromLatin1(answer));
        const size_t from = b.relay.Sent.size();
        EXPECT_THROW(b.window->acPropertiesExecute(), EConvertError) << answer;
        EXPECT_TRUE(b.SentSince(from).isEmpty()) << answer;
    }
    Bench<TfmV949> b(QStringLiteral("V949"));
    TfmY749_Params& s = *b.window->FScopeSettings;
    s.lbePacketSize->setText(QStringLiteral("101"));
    b.answers.Cancel();
    b.window->acPropertiesExecute();
    EXPECT_EQ(s.lbePacketSize->text(), QStringLiteral("101"));
    EXPECT_EQ(s.cbStartChannel->currentIndex(), 2);
    // Counts from the very start, which shows that building the window sends nothing either.
    EXPECT_EQ(b.relay.Sent.size(), 0u);
}

// A dialog the user changes and then cancels gets back the named controls, the level after the
// trigger channel whose change zeroed it; an accepted one keeps what the user set.
TEST(Y749Params, CancelPutsTheNamedControlsBack) {
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        TfmY749_Params s(nullptr);
        s.lbePacketSize->setText(QStringLiteral("101"));
        s.cbStartChannel->setCurrentIndex(0);
        s.lbeStartLevel->setText(QStringLiteral("1.5"));
        s.chChannel0->setChecked(true);
        s.cbGain0->setCurrentIndex(2);
        // Queued before the dialog opens, as ExecKeeping does not return until it closes; the
        // timer fires inside the dialog's own event loop and plays the user.
        QTimer::singleShot(0, &s, [&s, accept] {
            s.lbePacketSize->setText(QStringLiteral("7"));
            s.cbStartChannel->setCurrentIndex(2);  // greys the level and makes it "0"
            s.chChannel0->setChecked(false);
            s.cbGain0->setCurrentIndex(0);
            accept ? s.accept() : s.reject();
        });
        // The list is also the order of restoring. Were the level put back before the trigger
        // channel, the channel's change could write over it again.
        const int result = tScriptedDialog::ExecKeeping(
            &s, {s.lbePacketSize, s.cbStartChannel, s.lbeStartLevel, s.chChannel0});
        EXPECT_EQ(result, accept ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(s.lbePacketSize->text(), accept ? QStringLiteral("7") : QStringLiteral("101"));
        EXPECT_EQ(s.cbStartChannel->currentIndex(), accept ? 2 : 0);
        EXPECT_EQ(s.lbeStartLevel->text(), accept ? QStringLiteral("0") : QStringLiteral("1.5"));
        // The greying follows the trigger channel, so putting the channel back also enables the
        // level.
        EXPECT_EQ(s.lbeStartLevel->isEnabled(), !accept);
        EXPECT_EQ(s.chChannel0->isChecked(), !accept);
        EXPECT_EQ(s.cbGain0->currentIndex(), 0);  // not named: as the user left it
    }
}

// The settings dialog opened by its action, as its tool button opens it: an answer naming a control the
// dialog does not have is refused whole with the name, before any control is set; nothing changes and
// nothing is sent.
TEST(L147, AnAnswerNamingNoControlIsRefusedWithItsName) {
    // A misspelt name after a good one, an unknown control, and a text with no "=" at all. The
    // faulty entry is the last in each, and the catch below relies on that.
    for (const char* answer : {"lbePacketSize=7;lbePacketSiz=9", "lbePacketSize=7;cbNoSuchList=1", "7"}) {
        Bench<TfmL147V2> b(QStringLiteral("L147"));
        TfmL147_Params& s = *b.window->FParams;
        s.lbePacketSize->setText(QStringLiteral("101"));
        b.answers.AnswerText(QString::fromLatin1(answer));
        const size_t from = b.relay.Sent.size();
        // Caught by hand, because the message has to be read for the name and not just the type
        // checked.
        try {
            b.window->acToolsProperties->trigger();
            ADD_FAILURE() << "accepted " << answer;
        } catch (const Exception& e) {
            const QString named = QString::fromLatin1(answer).section(u';', -1);
            EXPECT_TRUE(e.Message().contains(named)) << e.Message().toStdString();
        }
        // The good first entry must not have been applied either, so the names are checked before
        // any value is set.
        EXPECT_EQ(s.lbePacketSize->text(), QStringLiteral("101")) << answer;
        EXPECT_TRUE(b.SentSince(from).isEmpty()) << answer;
    }
}

TEST(Y749Params, AnswersFillTheDialog) {
    Bench<TfmV949> b(QStringLiteral("V949"));
    TfmY749_Params& s = *b.window->FScopeSettings;
    // Replies outside a list's choices, "x" for a gain and "Q" for an input, leave that list with
    // no item selected and do not keep an old choice that may be wrong.
    b.relay.Replies = {{"GAIN0=?", "3"},         {"GAIN1=?", "x"},
                       {"CHANNEL0=?", "A"},      {"CHANNEL1=?", "Q"},
                       {"START_CHANNEL=?", "0"}, {"START_LEVEL=?", Padded("4095")},
                       {"DIRECTION=?", "D"},     {"PACKET_SIZE=?", Padded("101")}};
    // The gain and the trigger channel are asked before the level, since the level's code is
    // turned into volts with that channel's range: code 4095 at gain 3 is 2.0000.
    for (const char* q : {"GAIN0=?", "GAIN1=?", "CHANNEL0=?", "CHANNEL1=?", "START_CHANNEL=?",
                          "START_LEVEL=?", "DIRECTION=?", "PACKET_SIZE=?"})
        b.window->SendCommand(QString::fromLatin1(q), CMD_REPLY_TEXT);
    EXPECT_EQ(s.cbGain0->currentIndex(), 3);
    EXPECT_EQ(s.cbGain1->currentIndex(), -1);
    EXPECT_EQ(s.cbChannel0->currentIndex(), 0);
    EXPECT_EQ(s.cbChannel1->currentIndex(), -1);
    EXPECT_EQ(s.lbeStartLevel->text(), QStringLiteral("2.0000"));  // gain 3: ±2 V
    EXPECT_EQ(s.cbDirection->currentIndex(), 1);
    EXPECT_EQ(s.lbePacketSize->text(), QStringLiteral("101"));
    // The two gain lists are spelt differently, one with a Latin B and no space, the other with a
    // space and a Cyrillic letter, so the texts are compared exactly.
    EXPECT_EQ(s.cbGain1->itemText(3), QStringLiteral("±2B"));
    EXPECT_EQ(s.cbGain0->itemText(3), QStringLiteral("± 2В"));
}

}  // namespace
