// The single-line window and its range windows on a scripted relay: averaging and placement by the
// data-entry mode, the zero, markers, export, and the range discovery.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "Dialogs.h"
#include "FormatFloat.h"
#include "SingleLineTestSupport.h"
#include "TfmDatSensor.h"
#include "TfmG072.h"
#include "TfmG079.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// Returns the abscissas in line order, so that index i matches the same point in Ys.
std::vector<double> Xs(const Tsp_XYLine* line) {
    std::vector<double> v;
    for (int i = 0; i < line->Count(); ++i) v.push_back(line->X(i));
    return v;
}
using Bench = SingleLineBench<TfmDatSensor>;

}  // namespace

// Block k, counted from 0, of N samples at period T stands at (k + 0.5) * N * T. With N = 4 and T
// = 0.01 s that gives 0.02, 0.06 and 0.10. The thirteenth sample doesn't fill a block and adds no
// point.
TEST(DatSensorAveraging, BlocksAgainstTimeStandAtTheirMiddles) {
    const struct {
        int count;
        std::vector<double> samples;
        std::vector<double> xs, ys;
    } cases[] = {
        // N = 4, T = 0.01 s: the middles of the blocks.
        {4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {0.02, 0.06, 0.10}, {2.5, 6.5, 10.5}},
        {1, {5, 7}, {0.005, 0.015}, {5, 7}},
        {3, {3, 3, 6}, {0.015}, {4}},
    };
    for (const auto& c : cases) {
        // A fresh bench for each case keeps samples left in a partial block out of the next one.
        // The period of 10000 microseconds is the T of 0.01 s.
        Bench b(QStringLiteral("V349"));
        b.Start(QString::number(c.count), 10000);
        b.Add(0, c.samples);
        const std::vector<double> xs = Xs(b.window->Line0);
        // Stops here on a wrong count, because the loop below indexes c.xs by the size of xs.
        ASSERT_EQ(xs.size(), c.xs.size()) << c.count;
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-12) << c.count;
        EXPECT_EQ(Ys(b.window->Line0), c.ys) << c.count;
    }
}

TEST(DatSensorAveraging, OnlyChannelZeroIsPlottedAndTheStatusShowsTheLastAverage) {
    Bench b(QStringLiteral("V349"));
    b.window->Plot0->LeftAxis()->SetCaption(QStringLiteral("U, В"));
    b.Start(QStringLiteral("2"));
    // Two samples would fill a block, so an empty line shows that the channel is ignored and not
    // that the block is still open.
    b.Add(1, {100, 100});
    EXPECT_EQ(b.window->Line0->Count(), 0);
    b.Add(0, {1, 2, 3});
    ASSERT_EQ(b.window->Line0->Count(), 1);
    // The message is the axis caption, " = " and the average: (1 + 2) / 2 = 1.5. The marker's tag
    // is the index of the newest point, 0 here and 1 after the next block.
    EXPECT_EQ(b.window->stbData->currentMessage(), QStringLiteral("U, В = 1.5"));
    EXPECT_EQ(b.window->LineMarker0->Tag(), 0);
    // The third sample waits for the fourth.
    b.Add(0, {5});
    // An open block carries over between deliveries: the 3 left from the last call and this 5
    // average to 4.
    EXPECT_EQ(Ys(b.window->Line0), (std::vector<double>{1.5, 4}));
    EXPECT_EQ(b.window->LineMarker0->Tag(), 1);
}

// A plotted value is the zero minus the average, so the sign turns round: with a zero of 5, the
// values 5, 7 and 4 become 0, -2 and 1.
TEST(DatSensorZero, TheFirstValueBecomesZeroAndValuesAreTakenFromIt) {
    Bench b(QStringLiteral("V349"));
    b.window->sbZero->setChecked(true);
    b.Start(QStringLiteral("1"));
    b.Add(0, {5, 7});
    b.Add(0, {4});
    EXPECT_EQ(Ys(b.window->Line0), (std::vector<double>{0, -2, 1}));
    EXPECT_EQ(b.window->sbZeroTag, 0);
    // The button is locked once the run has its zero.
    EXPECT_FALSE(b.window->sbZero->isEnabled());
    // The next run takes its own zero.
    b.window->OnMeasureStop();
    // The button isn't checked again, so its setting lasts from run to run while the zero itself
    // doesn't. With the old zero of 5 these values would give -5 and -6.
    b.Start(QStringLiteral("1"));
    b.Add(0, {10, 11});
    EXPECT_EQ(Ys(b.window->Line0), (std::vector<double>{0, -1}));
}

TEST(DatSensorZero, OnlyV349OffersTheZero) {
    for (const char* model : {"V349", "G079", "V348"}) {
        Bench b(QString::fromLatin1(model));
        b.window->Init();
        // isHidden tells whether the button itself was hidden; isVisible would be false for all
        // models, since the window is never shown. QByteArray makes the comparison one of text and
        // not of pointers.
        EXPECT_EQ(b.window->sbZero->isHidden(), QByteArray(model) != "V349") << model;
    }
}

// The count has to be a whole number of at least 1, so "2.5" is refused too. Both window classes
// keep the rule, and it's checked without starting a run.
TEST(DatSensorAveraging, ACountBelowOneIsRefusedBeforeTheStart) {
    SingleLineBench<TfmDatSensor> d(QStringLiteral("V349"));
    SingleLineBench<TfmG072> g(QStringLiteral("G072"));
    for (const char* text : {"0", "-1", "2.5"}) {
        d.window->edAVG->setText(QString::fromLatin1(text));
        g.window->edAVG->setText(QString::fromLatin1(text));
        EXPECT_FALSE(d.window->IsReadyToStart()) << text;
        EXPECT_FALSE(g.window->IsReadyToStart()) << text;
    }
}

TEST(DatSensorPlacement, ThePressModesFollowTheLiveValueUntilItIsKept) {
    for (int mode : {1, 2}) {
        // Declared before the bench, so it is registered when the window is built and is destroyed
        // after it. A new one for each mode also starts without a press.
        ScriptedEntryModes modes;
        modes.Mode = mode;
        // TakeSavePoint hands out this abscissa even when it returns false, which is how the live
        // point gets to 7 without a press.
        modes.SavePointX = 7;
        Bench b(QStringLiteral("V349"));
        b.Start(QStringLiteral("1"));
        // The first average lands at the entered abscissa; the next ones replace it.
        b.Add(0, {1, 2, 3});
        EXPECT_EQ(Xs(b.window->Line0), (std::vector<double>{7})) << mode;
        EXPECT_EQ(Ys(b.window->Line0), (std::vector<double>{3})) << mode;
        // The press closes the point at 7 with its last value, 3. The next average opens a point
        // at 9 with 4, and 5 then replaces that value, because the press was used up by the first
        // TakeSavePoint.
        modes.Press(9);
        b.Add(0, {4, 5});
        EXPECT_EQ(Xs(b.window->Line0), (std::vector<double>{7, 9})) << mode;
        EXPECT_EQ(Ys(b.window->Line0), (std::vector<double>{3, 5})) << mode;
    }
}

TEST(DatSensorPlacement, TheEnteredAbscissaModeDropsAveragesWithoutAPress) {
    ScriptedEntryModes modes;
    modes.Mode = 3;
    Bench b(QStringLiteral("V349"));
    b.window->Plot0->LeftAxis()->SetCaption(QStringLiteral("U"));
    b.Start(QStringLiteral("1"));
    b.Add(0, {1, 2});
    EXPECT_EQ(b.window->Line0->Count(), 0);
    // The dropped average still shows on the status line.
    EXPECT_EQ(b.window->stbData->currentMessage(), QStringLiteral("U = 2"));
    // One press keeps one average: 3 is stored at 0.5, and 4 is dropped because the press has
    // already been taken.
    modes.Press(0.5);
    b.Add(0, {3, 4});
    EXPECT_EQ(Xs(b.window->Line0), (std::vector<double>{0.5}));
    EXPECT_EQ(Ys(b.window->Line0), (std::vector<double>{3}));
}

// These modes place blocks as plain averaging does: with N = 2 and T = 0.01 s the second block
// stands at 1.5 * 2 * 0.01 = 0.03.
TEST(DatSensorPlacement, TheOneAgainstAnotherModesPlotAgainstTime) {
    for (int mode : {4, 5}) {
        ScriptedEntryModes modes;
        modes.Mode = mode;
        Bench b(QStringLiteral("V349"));
        b.Start(QStringLiteral("2"), 10000);
        b.Add(0, {1, 3, 5, 7});
        ASSERT_EQ(b.window->Line0->Count(), 2) << mode;
        EXPECT_NEAR(b.window->Line0->X(1), 0.03, 1e-12) << mode;
    }
}

TEST(DatSensorMarkers, ClicksPickTheNearestPointTheLowerOneHalfWay) {
    Bench b(QStringLiteral("V349"));
    // The plot needs a real layout before axis values can be turned into pixels, so the windows
    // are shown and the events processed before the clicks.
    b.owner.show();
    b.window->show();
    b.Start(QStringLiteral("1"), 250000);
    b.Add(0, {10, 20, 30, 40, 50, 60});  // at 0.125, 0.375, ...
    // The run has to end first, since clicks are ignored while measuring.
    b.window->OnMeasureStop();
    QApplication::processEvents();
    Tsp_Axis* bottom = b.window->Plot0->BottomAxis();
    bottom->SetMinMax(0, 2);
    b.window->Plot0->LeftAxis()->SetMinMax(0, 100);
    // Half way between two points, through another window's marker: the lower index.
    Tsp_LineMarker source(nullptr);
    // 0.25 is exactly midway between 0.125 and 0.375, a tie that a click rounded to a whole pixel
    // could miss. The marker then snaps to the point's own abscissa and doesn't stay at 0.25.
    source.SetPosition(0.25);
    b.window->SyncLineMarker(&source);
    EXPECT_EQ(b.window->LineMarker0->Tag(), 0);
    EXPECT_DOUBLE_EQ(b.window->LineMarker0->Position(), 0.125);
    // A left click moves the moving marker, a right click puts the zero marker.
    b.window->Plot0MouseUp(mbLeft, bottom->PixelFromValue(1.1), 10);
    EXPECT_EQ(b.window->LineMarker0->Tag(), 4);
    EXPECT_EQ(b.window->lbData->text(), QStringLiteral("Значение = 50\r\nt, с = 1.125"));
    // The point nearest 0.4 is index 1, at 0.375. The readout gains the distance between the
    // markers, 1.125 - 0.375 = 0.750.
    b.window->Plot0MouseUp(mbRight, bottom->PixelFromValue(0.4), 10);
    EXPECT_EQ(b.window->StaticMarker0->Tag(), 1);
    EXPECT_TRUE(b.window->StaticMarker0->Visible());
    EXPECT_EQ(b.window->lbData->text(), QStringLiteral("Значение = 50\r\nt, с = 1.125\r\ndt, с = 0.750"));
    // A right click on the value axis margin takes the zero marker away.
    b.window->Plot0MouseUp(mbRight, bottom->PixelFromValue(0) - 5, 10);
    EXPECT_FALSE(b.window->StaticMarker0->Visible());
    EXPECT_EQ(b.window->lbData->text(), QStringLiteral("Значение = 50\r\nt, с = 1.125"));
    // The middle button does nothing.
    b.window->Plot0MouseUp(mbMiddle, bottom->PixelFromValue(0.1), 10);
    EXPECT_EQ(b.window->LineMarker0->Tag(), 4);
}

TEST(DatSensorMarkers, HorizontalMarkersMeasureLevels) {
    Bench b(QStringLiteral("V349"));
    b.owner.show();
    b.window->show();
    b.Start(QStringLiteral("1"));
    b.Add(0, {10});
    b.window->OnMeasureStop();
    QApplication::processEvents();
    // With this button checked, clicks place the horizontal markers: right for the static one,
    // left for the moving one. They stand at the clicked level and don't snap to the point at 10.
    b.window->sbMarker->setChecked(true);
    Tsp_Axis* left = b.window->Plot0->LeftAxis();
    left->SetMinMax(0, 100);
    // Each click is aimed at the plot as it then stands: the first readout may take a line of its own
    // on the bar, and the plot below it grows lower.
    const int y30 = left->PixelFromValue(30);
    // A pixel is a whole number, so its value may differ a little from 30. The marker is compared
    // with the value read back from the pixel.
    const double at30 = left->ValueFromPixel(y30);
    b.window->Plot0MouseUp(mbRight, 50, y30);
    const double low = b.window->hStaticMarker0->Position();
    EXPECT_TRUE(b.window->hStaticMarker0->Visible());
    // Lets any layout change from the first readout settle before the next pixel is worked out.
    QApplication::processEvents();
    const int y70 = left->PixelFromValue(70);
    const double at70 = left->ValueFromPixel(y70);
    b.window->Plot0MouseUp(mbLeft, 50, y70);
    const double high = b.window->hLineMarker0->Position();
    EXPECT_DOUBLE_EQ(low, at30);
    EXPECT_DOUBLE_EQ(high, at70);
    EXPECT_EQ(b.window->lbData->text(),
              QStringLiteral(" dЗначение = ") + FormatFloat(QStringLiteral("0.###"), high - low));
    // The vertical markers stay where they were.
    EXPECT_FALSE(b.window->LineMarker0->Visible());
}

TEST(DatSensorMarkers, NothingHappensOnAnEmptyLineOrWhileMeasuring) {
    Bench b(QStringLiteral("V349"));
    b.Start(QStringLiteral("1"));
    // Stopping without any values leaves a line with no points, so neither the other window's
    // markers nor a click has a point to pick.
    b.window->OnMeasureStop();
    Tsp_LineMarker source(nullptr);
    b.window->SyncLineMarker(&source);
    b.window->SyncStaticMarker(&source);
    b.window->Plot0MouseUp(mbLeft, 100, 100);
    EXPECT_FALSE(b.window->LineMarker0->Visible());
    EXPECT_TRUE(b.window->lbData->isHidden());
    // Now the line has points, and only the running measurement holds the click back.
    b.Start(QStringLiteral("1"));
    b.Add(0, {1, 2});
    b.window->Plot0MouseUp(mbLeft, 100, 100);
    EXPECT_FALSE(b.window->LineMarker0->Visible());
}

TEST(DatSensorExport, MarkedPointsSortedWithDuplicatesElseTheMarkedStretch) {
    Bench b(QStringLiteral("V349"));
    b.Start(QStringLiteral("1"), 1000000);
    b.Add(0, {1, 2, 3, 4});
    b.window->OnMeasureStop();
    QStringList lines;
    // With no marked points and no markers shown, the whole line is exported under its header.
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("t, с\tЗначение"), QStringLiteral("0.5\t1"),
                           QStringLiteral("1.5\t2"), QStringLiteral("2.5\t3"), QStringLiteral("3.5\t4")}));
    // Without a processing window the add button marks points.
    for (int k : {2, 0, 2}) {
        // The add button takes the point index from the moving marker's tag. Marking 2, 0, 2
        // exports points 0, 2, 2: sorted, with the repeat kept.
        b.window->LineMarker0->SetTag(k);
        b.window->bb0Click();
    }
    lines.clear();
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("t, с\tЗначение"), QStringLiteral("0.5\t1"),
                                  QStringLiteral("2.5\t3"), QStringLiteral("2.5\t3")}));
    // Between the markers, whichever stands first.
    b.window->FMarkedPoints.clear();
    b.window->LineMarker0->SetTag(1);
    b.window->LineMarker0->SetVisible(true);
    b.window->StaticMarker0->SetTag(3);
    b.window->StaticMarker0->SetVisible(true);
    lines.clear();
    b.window->ExportToList(&lines);
    // Both ends belong to the stretch: points 1, 2 and 3 and the header make four lines.
    EXPECT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(1), QStringLiteral("1.5\t2"));
}

TEST(DatSensorLimits, TheSensorsLimitsSetTheValueAxis) {
    Bench b(QStringLiteral("V349"));
    // Limits are read with blanks around them and with either a comma or a point as the decimal
    // sign.
    b.relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral(" -2,5 ");
    b.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("7.5");
    b.window->Init();
    EXPECT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Min(), -2.5);
    EXPECT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Max(), 7.5);
}

// ---- range windows ----

namespace {

// The sensor gives its range as a character code and not as digits. Byte(0) is therefore one
// character long, not an empty string.
QString Byte(int value) {
    return QString(QChar(static_cast<char16_t>(value)));
}

// As a reply to MINMAX this ends the discovery silently; as a reply to RANGE=? it brings up an
// error box.
const QString kRefused = QStringLiteral("CONNECT: Error #05(005)");

}  // namespace

// Ranges are asked for from 0 upwards until one is refused. The sensor reports range 0, yet the
// window switches it to the third, index 2, and shows that range's top of 200000 as 180000.
TEST(RangeWindows, G072FindsItsRangesCapsTheTopOneAndSetsTheThird) {
    SingleLineBench<TfmG072> b(QStringLiteral("G072"));
    auto& r = b.relay.Replies;
    r[QStringLiteral("MINMAX=0")] = QStringLiteral("0,1000");
    r[QStringLiteral("MINMAX=1")] = QStringLiteral("0,20000 ");
    r[QStringLiteral("MINMAX=2")] = QStringLiteral("0,200000");
    r[QStringLiteral("MINMAX=3")] = kRefused;
    r[QStringLiteral("RANGE=?")] = Byte(0);
    r[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("200000");
    b.window->Init();
    const QComboBox* box = b.window->cbRange;
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("0..1000"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("0..20000"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("0..180000"));
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(box->isEnabled());
    const std::vector<QString> sent = Sent(b.relay);
    // Init sends other commands first, so the comparison starts at the first range question. The
    // limits are read twice, after the range answer and again after RANGE=2, because they belong
    // to the range in force.
    const auto at = std::find(sent.begin(), sent.end(), QStringLiteral("MINMAX=0"));
    ASSERT_NE(at, sent.end());
    EXPECT_EQ(std::vector<QString>(at, sent.end()),
              (std::vector<QString>{QStringLiteral("MINMAX=0"), QStringLiteral("MINMAX=1"),
                                    QStringLiteral("MINMAX=2"), QStringLiteral("MINMAX=3"),
                                    QStringLiteral("RANGE=?"), QStringLiteral("MIN_VALUE=?"),
                                    QStringLiteral("MAX_VALUE=?"), QStringLiteral("RANGE=2"),
                                    QStringLiteral("MIN_VALUE=?"), QStringLiteral("MAX_VALUE=?")}));
    // The refusal that ends the discovery shows no box; the third range tops out at 180000.
    EXPECT_TRUE(b.answers.Texts().isEmpty());
    // The cap also holds against the sensor's own MAX_VALUE answer of 200000.
    EXPECT_DOUBLE_EQ(b.window->FMaxY, 180000);
    EXPECT_DOUBLE_EQ(b.window->Plot0->LeftAxis()->Max(), 180000);
}

TEST(RangeWindows, G072WithFewerThanThreeRangesSetsNone) {
    SingleLineBench<TfmG072> b(QStringLiteral("G072"));
    b.relay.Replies[QStringLiteral("MINMAX=0")] = QStringLiteral("0,1000");
    b.relay.Replies[QStringLiteral("MINMAX=1")] = kRefused;
    b.relay.Replies[QStringLiteral("RANGE=?")] = Byte(0);
    b.window->Init();
    EXPECT_EQ(b.window->cbRange->currentIndex(), 0);
    // The question RANGE=? shares its prefix with the setting command, so it has to be let through
    // by name.
    for (const auto& s : b.relay.Sent)
        EXPECT_FALSE(s.first.startsWith(QStringLiteral("RANGE=")) && s.first != QStringLiteral("RANGE=?"))
            << s.first.toStdString();
}

// Two ranges make 0 and 1 the valid numbers; 2 is the first one past the end.
TEST(RangeWindows, ARangeByteOutsideTheListEmptiesAndDisablesTheChoice) {
    for (int value : {2, 3, 200}) {
        SingleLineBench<TfmG079> b(QStringLiteral("G079"));
        b.relay.Replies[QStringLiteral("MINMAX=0")] = QStringLiteral("0,10");
        b.relay.Replies[QStringLiteral("MINMAX=1")] = QStringLiteral("0,100");
        b.relay.Replies[QStringLiteral("MINMAX=2")] = kRefused;
        b.relay.Replies[QStringLiteral("RANGE=?")] = Byte(value);
        b.window->Init();
        EXPECT_EQ(b.window->cbRange->count(), 0) << value;
        EXPECT_EQ(b.window->cbRange->currentIndex(), -1) << value;
        EXPECT_FALSE(b.window->cbRange->isEnabled()) << value;
        // The limits are not read again after the range answer.
        EXPECT_EQ(Sent(b.relay).back(), QStringLiteral("RANGE=?")) << value;
    }
}

TEST(RangeWindows, ARangeNumberSelectsItsItemAndAChoiceSetsTheSensor) {
    SingleLineBench<TfmG079> b(QStringLiteral("G079"));
    b.relay.Replies[QStringLiteral("MINMAX=0")] = QStringLiteral("0,10");
    b.relay.Replies[QStringLiteral("MINMAX=1")] = QStringLiteral("-5,100");
    b.relay.Replies[QStringLiteral("MINMAX=2")] = kRefused;
    b.relay.Replies[QStringLiteral("RANGE=?")] = Byte(1);
    b.window->Init();
    EXPECT_EQ(b.window->cbRange->itemText(1), QStringLiteral("-5..100"));
    EXPECT_EQ(b.window->cbRange->currentIndex(), 1);
    // Forgets the commands of Init, so that only those caused by the choice are compared.
    b.relay.Sent.clear();
    b.window->cbRange->setCurrentIndex(0);
    // The handler is called directly, and the exact list below allows just one set of commands
    // from this and the line before: the new range, then its limits.
    b.window->cbRangeChange();
    EXPECT_EQ(Sent(b.relay), (std::vector<QString>{QStringLiteral("RANGE=0"), QStringLiteral("MIN_VALUE=?"),
                                                   QStringLiteral("MAX_VALUE=?")}));
    // Locked while measuring.
    b.Start(QStringLiteral("1"));
    EXPECT_FALSE(b.window->cbRange->isEnabled());
    b.window->OnMeasureStop();
    EXPECT_TRUE(b.window->cbRange->isEnabled());
}

TEST(RangeWindows, ASensorWithoutRangesOrThatNeverRefusesEndsTheDiscovery) {
    {
        SingleLineBench<TfmG079> b(QStringLiteral("G079"));
        b.relay.Replies[QStringLiteral("MINMAX=0")] = kRefused;
        b.window->Init();
        EXPECT_EQ(b.window->cbRange->count(), 0);
        EXPECT_FALSE(b.window->cbRange->isEnabled());
    }
    {
        // Every number answered, and the range question answered with no byte.
        SingleLineBench<TfmG079> b(QStringLiteral("G079"));
        // No refusal ever comes here, so the discovery has to stop by its own limit, kMaxRanges. A
        // missing range byte, unlike one outside the list, leaves the list filled.
        for (int i = 0; i < 100; ++i)
            b.relay.Replies[QStringLiteral("MINMAX=%1").arg(i)] = QStringLiteral("0,1");
        b.window->Init();
        EXPECT_EQ(b.window->cbRange->count(), TfmG079::kMaxRanges);
    }
    {
        // No device: the first question goes unanswered.
        TestOwner owner;
        owner.SetRow(0, QStringLiteral("G079"));
        auto* w = new TfmG079(&owner);
        w->Init();
        EXPECT_EQ(w->cbRange->count(), 0);
        // SingleLineBench does this in its destructor. Without a bench it has to be done by hand
        // before the owner is destroyed.
        w->FNotifyClose = false;
    }
}

TEST(RangeWindows, AnErrorAnswerToTheRangeEmptiesTheChoiceAfterItsBox) {
    SingleLineBench<TfmG079> b(QStringLiteral("G079"));
    b.relay.Replies[QStringLiteral("MINMAX=0")] = QStringLiteral("0,10");
    b.relay.Replies[QStringLiteral("MINMAX=1")] = kRefused;
    b.relay.Replies[QStringLiteral("RANGE=?")] = kRefused;
    b.window->Init();
    // Two refusals were received but one box shown: the one for MINMAX=1 just ends the discovery.
    EXPECT_EQ(b.answers.Texts().size(), 1);
    EXPECT_EQ(b.window->cbRange->count(), 0);
    EXPECT_FALSE(b.window->cbRange->isEnabled());
    // The flag is static and outlives this test, so it is left on for the tests that run after it.
    TfmMeasureMDI::ShowReplyErrors = true;
}
