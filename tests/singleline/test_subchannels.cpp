// The two sub-channel meters and the force and displacement rig on a scripted relay: their start-up
// commands, the sub-channel and range answers, pairing, markers and export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>

#include "Dialogs.h"
#include "Exceptions.h"
#include "SingleLineTestSupport.h"
#include "TfmF749.h"
#include "TfmKF49.h"
#include "TfmV610.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// Builds the expected command lists. The conversion is from Latin-1, so it suits the plain ASCII
// commands but not Cyrillic text, for which the tests use QStringLiteral.
std::vector<QString> List(std::initializer_list<const char*> items) {
    std::vector<QString> v;
    for (const char* s : items) v.push_back(QString::fromLatin1(s));
    return v;
}

// The commands after the last of the base class's start-up.
std::vector<QString> AfterBaseInit(const ScriptedRelay& relay) {
    // Cuts after the first TABLE=? only, because the sub-channel start-up asks the same question
    // again and those later ones must stay in the result. If the question was never sent, the
    // whole list is returned, so the comparison fails with the full list shown and nothing is read
    // past the end.
    const std::vector<QString> all = Sent(relay);
    const auto at = std::find(all.begin(), all.end(), QStringLiteral("TABLE=?"));
    return at == all.end() ? all : std::vector<QString>(at + 1, all.end());
}

}  // namespace

// ---- two sub-channel meters ----

TEST(SubChannelInit, EachSubChannelIsReadAndTheDeviceEndsOnTheSecond) {
    // The expected list is put together from two passes, one for each sub-channel. A pass selects
    // its sub-channel and asks for the mode, the answer sets off a re-read of both sub-channels,
    // and then the limits and the table are asked for.
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    b.relay.Replies[QStringLiteral("MODE=?")] = QStringLiteral("S");
    b.window->Init();
    // The re-read in the second pass, when sub-channel 1 is selected: 0 is visited first and 1
    // last, so the device is left where it was. The frequency questions follow once, after both.
    const std::vector<QString> mode0 =
        List({"SUBCHANNEL=0", "MIN_VALUE=?", "MAX_VALUE=?", "SUBCHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?",
              "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"});
    std::vector<QString> expected = List({"ADC_REF", "ADC_DROP", "SUBCHANNEL=0", "MODE=?"});
    // Each mode answer reads both sub-channels again, the chosen one last.
    std::vector<QString> reread0 = List({"SUBCHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?", "SUBCHANNEL=0",
                                         "MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"});
    expected.insert(expected.end(), reread0.begin(), reread0.end());
    // Ends the first pass with the limits and the table of sub-channel 0, then opens the second
    // pass. The limits are asked for again although the re-read has just fetched them.
    for (const char* c : {"MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?", "SUBCHANNEL=1", "MODE=?"})
        expected.push_back(QString::fromLatin1(c));
    expected.insert(expected.end(), mode0.begin(), mode0.end());
    for (const char* c : {"MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?"})
        expected.push_back(QString::fromLatin1(c));
    EXPECT_EQ(AfterBaseInit(b.relay), expected);
    EXPECT_EQ(b.window->cbChannel->currentIndex(), 1);
    EXPECT_EQ(b.window->FSubChannel, 1);
    // The answer S selects the item at index 1. The count shows that the answer picked one of the
    // three items and didn't add a new one.
    EXPECT_EQ(b.window->cbInterpol->currentIndex(), 1);
    EXPECT_EQ(b.window->cbInterpol->count(), 3);
}

TEST(SubChannelInit, TheValueAxisSpansBothRanges) {
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    // The relay answers by the sub-channel last selected.
    struct Relay : ScriptedRelay {
        // Indexes the two-entry tables below, so the window may select only 0 or 1 through this
        // relay.
        int sub = 0;
        // Updates the canned answer before handing over to the base relay, so that a question
        // about limits is answered for the sub-channel selected at that moment. With one fixed
        // answer both ranges would be equal, and the test couldn't tell a span from a copy.
        int RelayCommand(TfmMeasureMDI* sender, const QString& command, int len) override {
            // The prefix is 11 characters long, so SUBCHANNEL=1 leaves "1".
            if (command.startsWith(QStringLiteral("SUBCHANNEL="))) sub = command.mid(11).toInt();
            static const char* mins[] = {"-5", "0"};
            static const char* maxs[] = {"10", "40"};
            if (command == QStringLiteral("MIN_VALUE=?")) Replies[command] = QString::fromLatin1(mins[sub]);
            if (command == QStringLiteral("MAX_VALUE=?")) Replies[command] = QString::fromLatin1(maxs[sub]);
            return ScriptedRelay::RelayCommand(sender, command, len);
        }
    } relay;
    // Carries over the bench's prepared answers, so the base class's start-up is answered as in
    // the other tests and just the mode and the limits differ.
    relay.Replies = b.relay.Replies;
    relay.Replies[QStringLiteral("MODE=?")] = QStringLiteral("L");
    b.window->Init();
    // The ranges are -5..10 and 0..40, so the axis must run from -5 to 40. The second
    // sub-channel's own limits stay apart in FMinY2 and FMaxY2 and are not widened.
    EXPECT_DOUBLE_EQ(b.window->FMinY, -5);
    EXPECT_DOUBLE_EQ(b.window->FMaxY, 40);
    EXPECT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Min(), -5);
    EXPECT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Max(), 40);
    EXPECT_DOUBLE_EQ(b.window->FMinY2, 0);
    EXPECT_DOUBLE_EQ(b.window->FMaxY2, 40);
}

// The order of the cases matters. The first moves the window to 1, so the padded " 0 " has to be
// trimmed and accepted to bring it back. The bad replies then arrive while 0 is selected and must
// leave it there.
TEST(SubChannelAnswers, OnlyTheTwoKnownSubChannelsAreTaken) {
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    const struct {
        const char* reply;
        int channel;
    } cases[] = {{"1", 1}, {" 0 ", 0}, {"2", 0}, {"-1", 0}, {"x", 0}};
    for (const auto& c : cases) {
        b.relay.Replies[QStringLiteral("SUBCHANNEL=?")] = QString::fromLatin1(c.reply);
        b.window->SendCommand(QStringLiteral("SUBCHANNEL=?"), 1);
        EXPECT_EQ(b.window->FSubChannel, c.channel) << c.reply;
    }
    // The same limit holds for a command the window sends itself: a number outside 0 and 1 changes
    // neither the field nor the box.
    b.window->SendCommand(QStringLiteral("SUBCHANNEL=5"), 0);
    EXPECT_EQ(b.window->FSubChannel, 0);
    EXPECT_EQ(b.window->cbChannel->currentIndex(), 0);
}

// Samples gather in one buffer per sub-channel, and a pair is made only when both hold a full
// block of four. The values 1 to 4 give a mean of 2.5 or a sum of 10, and 10 to 40 give 25 or 100.
TEST(SubChannelPairing, BlocksPairAtTheirCentresAsMeansOrSums) {
    const struct {
        bool average;
        std::vector<double> y0, y1;
    } cases[] = {{true, {2.5}, {25}}, {false, {10}, {100}}};
    for (const auto& c : cases) {
        SingleLineBench<TfmF749> b(QStringLiteral("F749"));
        b.window->chAVG->setChecked(c.average);
        b.Start(QStringLiteral("4"), 10000);
        b.Add(0, {1, 2, 3, 4, 5});
        b.Add(1, {10, 20, 30});
        // Five samples are waiting on the first sub-channel but just three on the second, so there
        // is no pair yet.
        EXPECT_EQ(b.window->Line0->Count(), 0);
        b.Add(1, {40});
        // Samples of a third sub-channel must not reach either buffer, which the sizes below
        // confirm.
        b.Add(2, {7, 7, 7, 7});
        EXPECT_EQ(Ys(b.window->Line0), c.y0);
        EXPECT_EQ(Ys(b.window->Line1), c.y1);
        ASSERT_EQ(b.window->Line0->Count(), 1);
        // At 10000 microseconds a sample the block lasts 0.04 s, and its centre is at 0.02 s.
        EXPECT_NEAR(b.window->Line0->X(0), 0.02, 1e-12);
        // The fifth sample, 5, stays behind and opens the next block.
        EXPECT_EQ(b.window->FBuffer1.size(), 1u);
        EXPECT_EQ(b.window->FBuffer2.size(), 0u);
    }
}

TEST(SubChannelPairing, TheStatusShowsBothValuesAndTheirDifference) {
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    b.window->Plot0->LeftAxis()->SetCaption(QStringLiteral("t, °C"));
    b.Start(QStringLiteral("3"), 10000);
    b.Add(0, {1, 2, 3, 4, 5});
    b.Add(1, {1, 1, 1, 2, 2});
    ASSERT_EQ(b.window->Line0->Count(), 1);
    EXPECT_NEAR(b.window->Line0->X(0), 0.015, 1e-12);
    // The means are 2 from 1, 2, 3 and 1 from 1, 1, 1, so the difference is 1. The labels come
    // from the axis caption set above. The trailing spaces belong to the message and have to
    // match.
    EXPECT_EQ(b.window->stbData->currentMessage(),
              QStringLiteral("1) t, °C = 2\t2) t, °C = 1\t(1) - (2)=1        "));
    b.Add(0, {6, 7, 8, 9, 10});
    b.Add(1, {2, 3, 3, 3, 3});
    // The leftovers join the new samples: 4, 5 with 6, then 7, 8, 9 on the first sub-channel, and
    // 2, 2 with 2, then 3, 3, 3 on the second. That makes two more pairs. The third block covers
    // 0.06 to 0.09 s, so its centre is 0.075.
    EXPECT_EQ(b.window->Line0->Count(), 3);
    EXPECT_NEAR(b.window->Line0->X(2), 0.075, 1e-12);
}

TEST(SubChannelMarkers, HalfWayPicksTheLowerPairAndTheStaticMarkerGivesTheTimeBetween) {
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    b.owner.show();
    b.window->show();
    b.Start(QStringLiteral("1"));
    b.window->OnMeasureStop();
    QApplication::processEvents();
    Tsp_Axis* bottom = b.window->Plot0->BottomAxis();
    bottom->SetMinMax(0, 3);
    const int pixel = bottom->PixelFromValue(1.5);
    // A pixel seldom falls exactly on 1.5, so the value is read back from the pixel. The pairs are
    // then placed around the point the click really stands for.
    const double v = bottom->ValueFromPixel(pixel);
    // Within these bounds v and both of its neighbours a quarter away lie between 1 and 2, where
    // doubles are evenly spaced. Adding and subtracting 0.25 is therefore exact, and the two
    // distances are truly equal. Rounding could otherwise decide the tie.
    ASSERT_GE(v, 1.25);
    ASSERT_LT(v, 1.75);
    // Two pairs exactly a quarter either side of the click.
    b.window->Line0->AddXY(v - 0.25, 10);
    b.window->Line1->AddXY(v - 0.25, 4);
    b.window->Line0->AddXY(v + 0.25, 20);
    b.window->Line1->AddXY(v + 0.25, 5);
    b.window->PlotMouseUp(b.window->Plot0, mbLeft, pixel, 10);
    // The tag holds the index of the marked pair. With equal distances the pair with the lower
    // index is taken.
    EXPECT_EQ(b.window->LineMarker0->Tag(), 0);
    EXPECT_TRUE(b.window->lbData->text().startsWith(
        QStringLiteral("1) a, ° = 10\r\n2) a, ° = 4\r\n(1) - (2)=6\r\n")));
    EXPECT_FALSE(b.window->lbData->text().contains(QStringLiteral("dt")));
    // The static marker on the second pair: the readout stays the moving marker's pair, its time
    // where it stands, then the time between the markers.
    b.window->PlotMouseUp(b.window->Plot0, mbRight, bottom->PixelFromValue(2.5), 10);
    // The right button places the static marker. The second pair lies below 2, so it is the
    // closest one to the click at 2.5.
    EXPECT_EQ(b.window->StaticMarker0->Tag(), 1);
    // Sections count from zero, so this is the fourth line of the readout, after the two values
    // and their difference.
    const QString time = b.window->lbData->text().section(QStringLiteral("\r\n"), 3, 3);
    EXPECT_TRUE(time.startsWith(QStringLiteral("t, с = "))) << time.toStdString();
    EXPECT_NEAR(time.mid(7).replace(u',', u'.').toDouble(), v - 0.25, 0.051) << time.toStdString();
    EXPECT_TRUE(b.window->lbData->text().startsWith(
        QStringLiteral("1) a, ° = 10\r\n2) a, ° = 4\r\n(1) - (2)=6\r\n")));
    EXPECT_TRUE(b.window->lbData->text().endsWith(QStringLiteral("\r\ndt, с = 0.5")))
        << b.window->lbData->text().toStdString();
    // The status bar repeats the readout on a single line, with tabs in place of the line breaks.
    EXPECT_EQ(b.window->stbData->currentMessage(),
              QString(b.window->lbData->text()).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
}

// Samples on one sub-channel alone never make a pair, so both lines are empty. Neither button may
// show a marker then, as there is no point for it to stand on.
TEST(SubChannelMarkers, AClickWithoutPairsDoesNothing) {
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    b.Start(QStringLiteral("1"));
    b.Add(0, {1, 2});
    b.window->OnMeasureStop();
    b.window->PlotMouseUp(b.window->Plot0, mbLeft, 50, 10);
    b.window->PlotMouseUp(b.window->Plot0, mbRight, 50, 10);
    EXPECT_FALSE(b.window->LineMarker0->Visible());
    EXPECT_FALSE(b.window->StaticMarker0->Visible());
    EXPECT_TRUE(b.window->lbData->isHidden());
}

// One header line and ten pairs. With blocks of one sample at half a second each, the second pair
// covers 0.5 to 1 s. Its centre is 0.75, with the values 1 and 0.5.
TEST(SubChannelExport, TenPairsGiveElevenLines) {
    SingleLineBench<TfmF749> b(QStringLiteral("F749"));
    b.Start(QStringLiteral("1"), 500000);
    std::vector<double> a, c;
    for (int i = 0; i < 10; ++i) {
        a.push_back(i);
        c.push_back(i * 0.5);
    }
    b.Add(0, a);
    b.Add(1, c);
    QStringList lines;
    b.window->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.at(0), QStringLiteral("t, с\ta, °\ta, °"));
    EXPECT_EQ(lines.at(2), QStringLiteral("0.75\t1\t0.5"));
}

TEST(SubChannelVoltage, TheVoltageKindFollowsTheSensorAndReReadsTheLimits) {
    SingleLineBench<TfmV610> b(QStringLiteral("V610"));
    b.relay.Replies[QStringLiteral("VOLTAGE=?")] = QStringLiteral("A");
    b.window->cbChannel->setCurrentIndex(0);
    b.window->cbChannelChange();
    // The limits are asked for twice: once for the newly selected sub-channel, and again after the
    // kind of voltage is known.
    EXPECT_EQ(Sent(b.relay), List({"SUBCHANNEL=0", "MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?", "VOLTAGE=?",
                                   "MIN_VALUE=?", "MAX_VALUE=?"}));
    EXPECT_EQ(b.window->cbVoltage->currentIndex(), 1);
    b.relay.Sent.clear();
    b.window->cbVoltage->setCurrentIndex(0);
    b.window->cbVoltageChange(b.window->cbVoltage);
    EXPECT_EQ(Sent(b.relay), List({"VOLTAGE=D", "MIN_VALUE=?", "MAX_VALUE=?"}));
    // A one-letter answer other than D or A is refused with its message.
    b.relay.Replies[QStringLiteral("VOLTAGE=?")] = QStringLiteral("X");
    b.window->SendCommand(QStringLiteral("VOLTAGE=?"), 1);
    ASSERT_FALSE(b.answers.Texts().isEmpty());
    EXPECT_TRUE(b.answers.Texts().back().contains(QStringLiteral("Неверный ответ о напряжении.")));
    // A box with no item selected has no kind to send, so the handler throws.
    b.window->cbVoltage->setCurrentIndex(-1);
    EXPECT_THROW(b.window->cbVoltageChange(b.window->cbVoltage), Exception);
    // Locked while measuring, like the sub-channel choice.
    b.Start(QStringLiteral("1"));
    EXPECT_FALSE(b.window->cbVoltage->isEnabled());
    EXPECT_FALSE(b.window->cbChannel->isEnabled());
    b.window->OnMeasureStop();
    EXPECT_TRUE(b.window->cbVoltage->isEnabled());
}

// ---- force and displacement rig ----

TEST(RigInit, BothChannelsAreReadAndTheDeviceEndsOnDisplacement) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.window->Init();
    const std::vector<QString> all = Sent(b.relay);
    const auto at = std::find(all.begin(), all.end(), QStringLiteral("ADC_REF"));
    // The ranges below reach up to thirteen commands past this point, so the test must stop if the
    // start of the sequence isn't found.
    ASSERT_NE(at, all.end());
    // Empty mode answers select no interpolation but still re-read both channels.
    EXPECT_EQ(std::vector<QString>(at, at + 4), List({"ADC_REF", "ADC_DROP", "SRC_CHANNEL=0", "MODE=?"}));
    // The re-read visits displacement first and force last, because force is the selected channel
    // at this point. The questions differ: displacement is asked for its caption and units, force
    // for its range, and both for their limits.
    EXPECT_EQ(std::vector<QString>(at + 4, at + 13),
              List({"SRC_CHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?", "SRC_CHANNEL=0",
                    "RANGE=?", "MIN_VALUE=?", "MAX_VALUE=?"}));
    // The caption and units questions close a displacement read, so this last command fits a
    // start-up that ends on the second channel.
    EXPECT_EQ(all.back(), QStringLiteral("UNITS=?"));
    EXPECT_EQ(b.window->cbChannel->currentIndex(), 1);
    // Balancing and the ranges belong to the force channel, so their controls are hidden while
    // displacement is selected.
    EXPECT_TRUE(b.window->sbBalance->isHidden());
    EXPECT_TRUE(b.window->cbRange->isHidden());
    // The second number of an entry is the length passed along with the command: 1 for an answer
    // of one character, 0 for a command that only sets something.
    for (const auto& s : b.relay.Sent) {
        if (s.first == QStringLiteral("RANGE=?") || s.first == QStringLiteral("MODE=?")) {
            EXPECT_EQ(s.second, 1);
        } else if (s.first.startsWith(QStringLiteral("SRC_CHANNEL="))) {
            EXPECT_EQ(s.second, 0);
        }
    }
}

TEST(RigRange, ARangeDigitSelectsItsItemAndReReadsTheLimits) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.relay.Replies[QStringLiteral("RANGE=?")] = QStringLiteral("1");
    b.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("5000");
    b.window->SendCommand(QStringLiteral("RANGE=?"), 1);
    EXPECT_EQ(b.window->cbRange->currentText(), QStringLiteral("до 500 кг"));
    // A new range brings new limits, so the answer itself sets off both limit questions. Without
    // them the axis would keep the span of the previous range.
    EXPECT_EQ(Sent(b.relay), List({"RANGE=?", "MIN_VALUE=?", "MAX_VALUE=?"}));
    EXPECT_DOUBLE_EQ(b.window->FMaxY, 5000);
    b.relay.Sent.clear();
    b.window->cbRange->setCurrentIndex(0);
    b.window->cbRangeChange();
    EXPECT_EQ(Sent(b.relay), List({"RANGE=0", "MIN_VALUE=?", "MAX_VALUE=?"}));
    b.window->cbRange->setCurrentIndex(-1);
    b.relay.Sent.clear();
    // The exception is caught by hand so that its message can be compared. ADD_FAILURE doesn't end
    // the test, so the check that nothing was sent still runs.
    try {
        b.window->cbRangeChange();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неизвестный диапазон!"));
    }
    EXPECT_TRUE(b.relay.Sent.empty());
}

TEST(RigBalance, TheTareWaitsThreeSeconds) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    // Has to exist before the click, so that the wait is recorded here instead of holding up the
    // test for three seconds.
    NoSleeps sleeps;
    b.window->sbBalanceClick();
    EXPECT_EQ(Sent(b.relay), List({"BALANCE"}));
    EXPECT_EQ(b.relay.Sent.front().second, 0);
    EXPECT_EQ(sleeps.Slept, std::vector<int>{3000});
}

TEST(RigCaptions, TheChannelsCaptionsNameThePagesAndAxes) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.relay.Replies[QStringLiteral("CAPTION=?")] = QStringLiteral("F");
    b.relay.Replies[QStringLiteral("UNITS=?")] = QStringLiteral("Н");
    // Captions and units carry no channel number. They are stored for the channel selected last,
    // so each group of answers needs its SRC_CHANNEL command first.
    b.window->SendCommand(QStringLiteral("SRC_CHANNEL=0"), 0);
    b.window->SendCommand(QStringLiteral("CAPTION=?"), 39);
    b.window->SendCommand(QStringLiteral("UNITS=?"), 39);
    // Covers two edge cases for the second channel: the spaces around the caption are trimmed, and
    // with empty units the axis title is just "L", with no comma after it.
    b.relay.Replies[QStringLiteral("CAPTION=?")] = QStringLiteral(" L ");
    b.relay.Replies[QStringLiteral("UNITS=?")] = QString();
    b.window->SendCommand(QStringLiteral("SRC_CHANNEL=1"), 0);
    b.window->SendCommand(QStringLiteral("CAPTION=?"), 39);
    b.window->SendCommand(QStringLiteral("UNITS=?"), 39);
    EXPECT_EQ(b.window->cbView->itemText(0), QStringLiteral("F(L)"));
    EXPECT_EQ(b.window->cbView->itemText(1), QStringLiteral("F(t);L(t)"));
    // The items are renamed in place, so the page chosen before must still be the current one.
    EXPECT_EQ(b.window->cbView->currentIndex(), 0);
    EXPECT_EQ(b.window->PlotF->LeftAxis()->Caption(), QStringLiteral("F, Н"));
    // The force over displacement plot takes its titles from both channels: force on the left axis
    // and displacement on the bottom one.
    EXPECT_EQ(b.window->PlotFX->LeftAxis()->Caption(), QStringLiteral("F, Н"));
    EXPECT_EQ(b.window->PlotX->LeftAxis()->Caption(), QStringLiteral("L"));
    EXPECT_EQ(b.window->PlotFX->BottomAxis()->Caption(), QStringLiteral("L"));
}

// Displacement is the bottom axis of PlotFX but the left axis of PlotX. Its new maximum of 50 must
// reach both, while the bottom axis of PlotF shows time and keeps the 20 set by hand. The page on
// view must not change either.
TEST(RigLimits, DisplacementLimitsLeaveTheTimePageAndItsAxes) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.window->ShowPage(1);
    b.window->SetXLimits(0, 20);
    b.window->SendCommand(QStringLiteral("SRC_CHANNEL=1"), 0);
    b.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("50");
    b.window->SendCommand(QStringLiteral("MAX_VALUE=?"), 39);
    EXPECT_EQ(b.window->Page(), 1);
    EXPECT_DOUBLE_EQ(b.window->PlotF->BottomAxis()->Max(), 20);
    EXPECT_DOUBLE_EQ(b.window->PlotFX->BottomAxis()->Max(), 50);
    EXPECT_DOUBLE_EQ(b.window->PlotX->LeftAxis()->Max(), 50);
    EXPECT_DOUBLE_EQ(b.window->FMaxX, 20);
}

TEST(RigPairing, BlocksStartAtTheirFirstSampleAndDisplacementReadsInFull) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.Start(QStringLiteral("2"), 10000);
    b.Add(0, {1, 3, 5, 7});
    b.Add(1, {0, 1, 1, 1});
    // Blocks of two at 10000 microseconds a sample start at 0 and 0.02 s. The two sub-channel
    // meters would place the first one at its centre, 0.01. The force means are 2 and 6, the
    // displacement means 0.5 and 1, and the first point of LineFX joins the first of each.
    ASSERT_EQ(b.window->LineF->Count(), 2);
    EXPECT_DOUBLE_EQ(b.window->LineF->X(0), 0);
    EXPECT_NEAR(b.window->LineF->X(1), 0.02, 1e-12);
    EXPECT_NEAR(b.window->LineX->X(1), 0.02, 1e-12);
    EXPECT_EQ(Ys(b.window->LineF), (std::vector<double>{2, 6}));
    EXPECT_EQ(Ys(b.window->LineX), (std::vector<double>{0.5, 1}));
    EXPECT_DOUBLE_EQ(b.window->LineFX->X(0), 0.5);
    EXPECT_DOUBLE_EQ(b.window->LineFX->Y(0), 2);
    // Always means, whatever the hidden switch says.
    b.window->chAVG->setChecked(false);
    // The earlier samples filled whole blocks, so this block starts with empty buffers. The force
    // samples 1 and 0 give a mean of 0.5, where a sum would give 1. The third sample on each
    // channel is left over. The mean of two thirds shows that displacement is printed with 15
    // digits.
    b.Add(0, {1, 0, 0});
    b.Add(1, {1.0 / 3, 1.0 / 3, 0});
    EXPECT_DOUBLE_EQ(b.window->LineF->Y(2), 0.5);
    EXPECT_EQ(b.window->stbData->currentMessage(), QStringLiteral("F, Н = 0.5\tX, мм = 0.333333333333333"));
}

TEST(RigMarkers, BothAxesCountOnTheXYPageOnlyTimeOnTheOthers) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.Start(QStringLiteral("1"));
    b.Add(0, {10, 2});
    b.Add(1, {1, 3});
    b.window->OnMeasureStop();
    b.owner.show();
    b.window->show();
    b.window->ShowPage(0);
    // Lets the layout settle first, because the conversions from value to pixel depend on the size
    // the plot really has.
    QApplication::processEvents();
    Tsp_XYPlot* plot = b.window->PlotFX;
    plot->BottomAxis()->SetMinMax(0, 4);
    plot->LeftAxis()->SetMinMax(0, 100);
    // The points are (1, 10) and (3, 2), and the click is at (1.9, 3). By x alone the first would
    // win, at 0.9 against 1.1. With y counted in axis units the second is far closer, 1 away
    // against 7, so tag 1 shows that both axes count.
    b.window->PlotMouseUp(plot, mbLeft, plot->BottomAxis()->PixelFromValue(1.9),
                          plot->LeftAxis()->PixelFromValue(3));
    EXPECT_EQ(b.window->LineMarkerF->Tag(), 1);
    b.window->ShowPage(1);
    QApplication::processEvents();
    b.window->PlotF->BottomAxis()->SetMinMax(0, 1);
    // On the time page the height of the click plays no part. The first point, at time 0, is the
    // closest to 0.02.
    b.window->PlotMouseUp(b.window->PlotF, mbLeft, b.window->PlotF->BottomAxis()->PixelFromValue(0.02), 10);
    EXPECT_EQ(b.window->LineMarkerF->Tag(), 0);
}

TEST(RigExport, MarkedPointsSortedWithDuplicatesElseTheMarkedStretch) {
    SingleLineBench<TfmKF49> b(QStringLiteral("KF49"));
    b.Start(QStringLiteral("1"), 1000000);
    b.Add(0, {10, 20, 30});
    b.Add(1, {1, 2, 3});
    b.window->OnMeasureStop();
    QStringList lines;
    b.window->ExportToList(&lines);
    // With no marked points and no static marker, all the points are exported. The samples are one
    // second apart and each block starts at its first sample, so the times are 0, 1 and 2.
    EXPECT_EQ(lines, QStringList({QStringLiteral("t, с\tF, Н\tX, мм"), QStringLiteral("0.0\t10\t1"),
                                  QStringLiteral("1.0\t20\t2"), QStringLiteral("2.0\t30\t3")}));
    // Marks the points 2, 0 and 2 in that order. The export sorts them by time and keeps the point
    // that was marked twice, which gives the rows 0, 2, 2.
    for (int k : {2, 0, 2}) {
        b.window->LineMarkerFX->SetTag(k);
        b.window->bb1Click(b.window->bb1);
    }
    lines.clear();
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("t, с\tF, Н\tX, мм"), QStringLiteral("0.0\t10\t1"),
                                  QStringLiteral("2.0\t30\t3"), QStringLiteral("2.0\t30\t3")}));
    // Marked points take precedence over the markers, so they are cleared before the stretch
    // between the markers can be tested. That stretch holds two points, which makes three lines
    // with the header.
    b.window->FMarkedPoints.clear();
    b.window->StaticMarkerF->SetTag(1);
    b.window->StaticMarkerF->SetVisible(true);
    lines.clear();
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines.size(), 3);
}

TEST(Readiness, AnAveragingCountBelowOneIsRefusedBeforeTheStart) {
    SingleLineBench<TfmF749> f(QStringLiteral("F749"));
    SingleLineBench<TfmV610> v(QStringLiteral("V610"));
    SingleLineBench<TfmKF49> k(QStringLiteral("KF49"));
    // The check is called through the shared base class, so one loop covers all three windows.
    std::vector<TfmDatMeasureMDI*> windows{f.window, v.window, k.window};
    // The first two texts are numbers below one, and the last two are not numbers at all. Both
    // kinds have to be refused.
    for (const char* text : {"0", "-3", "x", ""})
        for (TfmDatMeasureMDI* w : windows) {
            w->edAVG->setText(QString::fromLatin1(text));
            EXPECT_FALSE(w->IsReadyToStart()) << text << " " << w->objectName().toStdString();
        }
    // The same windows accept a count of 2 with nothing else changed, so the refusals above came
    // from the averaging count alone.
    for (TfmDatMeasureMDI* w : windows) {
        w->edAVG->setText(QStringLiteral("2"));
        EXPECT_TRUE(w->IsReadyToStart()) << w->objectName().toStdString();
    }
}
