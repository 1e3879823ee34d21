// The two-quantity windows' own rules on a scripted relay: pairing and averaging, the zero button,
// the averaging of all pairs, the nearest pair on the XY plot, the pressure window's linked time axes
// and computed pulsations, the current-voltage window's ranges and scenario descriptor, and export.
#include <gtest/gtest.h>

#include <QTest>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "ActionList.h"
#include "Dialogs.h"
#include "FrameworkTestSupport.h"
#include "IniFile.h"
#include "TestFolder.h"
#include "TfmD077.h"
#include "TfmKF47.h"
#include "TfmS617.h"
#include "TfmT747.h"
#include "TfmV999.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// One window on an owner that has row 0 filled in. The row gets its model before the window is
// built, Tag = 0 then ties the window to that row, and the bench itself never deletes the window
// it made.
template <class W>
struct Bench {
    explicit Bench(const QString& model = QStringLiteral("KF47")) {
        owner.SetRow(0, model);
        owner.resize(900, 700);
        window = new W(&owner);
        window->Tag = 0;
        window->ShowRowCaption(0, model);
    }
    // The destructor body runs before the members go, so the flag is cleared while the owner and
    // the relay still exist. The relay, declared later, is destroyed first, and the owner after
    // it.
    ~Bench() { window->FNotifyClose = false; }
    // Starts a run with the averaging count.
    void Start(const QString& count) {
        window->edAVG->setText(count);
        window->OnMeasureStart();
    }
    void Add(unsigned char channel, std::vector<double> values) { window->AddValues(&values, channel, 0); }
    TestOwner owner;
    ScriptedRelay relay;
    W* window = nullptr;
};

std::vector<double> Ys(const Tsp_XYLine* line) {
    std::vector<double> v;
    for (int i = 0; i < line->Count(); ++i) v.push_back(line->Y(i));
    return v;
}

}  // namespace

// Pairs are made from whole blocks of N samples of both channels. The number of new pairs is the
// shorter buffer's length divided by N, rounded down, and the samples left over stay in FBuffer0
// and FBuffer1 for the next call.
TEST(TwoQuantityPairing, PairsWaitForBothChannelsAndAverageInBlocks) {
    Bench<TfmKF47> b;
    b.window->FFreq = 100000;  // 0.1 s
    b.Start(QStringLiteral("3"));
    // One channel alone plots nothing; other channels are dropped.
    b.Add(0, {1, 2, 3, 4, 5, 6, 7});
    b.Add(2, {100, 100, 100});
    EXPECT_EQ(b.window->LineF->Count(), 0);
    EXPECT_EQ(b.window->LineFX->Count(), 0);
    // Buffers of 7 and 5 make one pair and leave 4 and 2 samples.
    b.Add(1, {10, 20, 30, 40, 50});
    ASSERT_EQ(b.window->LineF->Count(), 1);
    // With N = 3 the shorter buffer, 5 samples, gives 5 / 3 = 1 block. Three samples leave each
    // side, 7 - 3 = 4 and 5 - 3 = 2, and the pair is the two means: (1 + 2 + 3) / 3 = 2 and (10 +
    // 20 + 30) / 3 = 20.
    EXPECT_EQ(b.window->FBuffer0.size(), 4u);
    EXPECT_EQ(b.window->FBuffer1.size(), 2u);
    EXPECT_DOUBLE_EQ(b.window->LineF->Y(0), 2);
    EXPECT_DOUBLE_EQ(b.window->LineX->Y(0), 20);
    EXPECT_DOUBLE_EQ(b.window->LineFX->X(0), 20);
    EXPECT_DOUBLE_EQ(b.window->LineFX->Y(0), 2);
    // The next pair stands one block later: k x P x N.
    b.Add(1, {60});
    ASSERT_EQ(b.window->LineF->Count(), 2);
    // Sample 60 completes the block 40, 50, 60 with mean 50, against 4, 5, 6 with mean 5. Pair k =
    // 1 then stands at 1 x 0.1 s x 3 = 0.3 s; the time comes from the pair's number, not from when
    // the buffers arrived.
    EXPECT_NEAR(b.window->LineF->X(1), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(b.window->LineF->Y(1), 5);
    EXPECT_DOUBLE_EQ(b.window->LineX->Y(1), 50);
    EXPECT_EQ(b.window->stbData->currentMessage(), QStringLiteral("F, Н = 5\tX, мм = 50"));
}

TEST(TwoQuantityPairing, AnAveragingCountBelowOneIsRefusedBeforeTheStart) {
    Bench<TfmKF47> kf;
    Bench<TfmS617> s(QStringLiteral("S697"));
    // The S697 window's start also depends on the sensor's answer to the readiness question. With
    // Y scripted, its refusal below can come only from the averaging count.
    s.relay.Replies[QStringLiteral("READY=?")] = QStringLiteral("Y");
    for (const char* text : {"0", "-2", "x"}) {
        kf.window->edAVG->setText(QString::fromLatin1(text));
        s.window->edAVG->setText(QString::fromLatin1(text));
        EXPECT_FALSE(kf.window->IsReadyToStart()) << text;
        EXPECT_FALSE(s.window->IsReadyToStart()) << text;
    }
    kf.window->edAVG->setText(QStringLiteral("1"));
    s.window->edAVG->setText(QStringLiteral("1"));
    EXPECT_TRUE(kf.window->IsReadyToStart());
    EXPECT_TRUE(s.window->IsReadyToStart());
}

TEST(TwoQuantityPairing, TheZeroButtonTakesTheFirstVolumeAsZero) {
    Bench<TfmS617> b(QStringLiteral("S697"));
    // The button is pressed before the run, and the first volume, 5, becomes the zero: 5, 7, 4
    // turn into 0, 2, -1. The shift must reach the time line and the XY line alike, or the two
    // pages would show different volumes.
    b.window->sbZero->setChecked(true);
    b.Start(QStringLiteral("1"));
    b.Add(0, {5, 7, 4});
    b.Add(1, {20, 21, 22});
    EXPECT_EQ(Ys(b.window->LineF), (std::vector<double>{0, 2, -1}));
    EXPECT_EQ(Ys(b.window->LineFX), (std::vector<double>{0, 2, -1}));
    // Quantity 2 is never shifted.
    EXPECT_EQ(Ys(b.window->LineX), (std::vector<double>{20, 21, 22}));
}

// Unlike KF47, this window does not cut the buffers into blocks of N. N is the least number of
// pairs it waits for; once both channels have that many, all the waiting pairs go into one mean.
TEST(TwoQuantityPairing, ThePressureWindowAveragesEveryPairThatIsThere) {
    Bench<TfmT747> b(QStringLiteral("T747"));
    b.window->FFreq = 100000;
    b.Start(QStringLiteral("2"));
    b.Add(0, {1, 2, 3, 4, 5});
    b.Add(1, {10, 20, 30, 40});
    // g = 4 pairs in one point; one point a call; the time stays k x P x N.
    ASSERT_EQ(b.window->LineP->Count(), 1);
    EXPECT_DOUBLE_EQ(b.window->LineP->Y(0), 2.5);
    EXPECT_DOUBLE_EQ(b.window->LineT->Y(0), 25);
    EXPECT_EQ(b.window->FBuffer0.size(), 1u);
    EXPECT_EQ(b.window->FBuffer1.size(), 0u);
    b.Add(1, {50, 60, 70});
    ASSERT_EQ(b.window->LineP->Count(), 1);  // the shorter buffer holds one sample only
    b.Add(0, {6, 7});
    ASSERT_EQ(b.window->LineP->Count(), 2);
    // The buffers held 5, 6, 7 and 50, 60, 70. All three pairs are averaged, giving 6 and 60,
    // where a block of two would have given 5.5 and 55. The time is 1 x 0.1 s x 2 = 0.2 s although
    // the first point took four pairs.
    EXPECT_DOUBLE_EQ(b.window->LineP->Y(1), 6);
    EXPECT_DOUBLE_EQ(b.window->LineT->Y(1), 60);
    EXPECT_NEAR(b.window->LineP->X(1), 0.2, 1e-12);
}

namespace {

// Two pairs, 0.1 s apart, (1, 10) and (3, 2), measured and shown on the window's page.
template <class W>
void TwoPairsShown(Bench<W>& b, int page) {
    // The owner and the window are shown and the events run because the tests turn axis values
    // into pixels, which needs plots that have been laid out. The page is chosen before the events
    // run, so its plots get their size too.
    b.window->FFreq = 100000;
    b.Start(QStringLiteral("1"));
    b.Add(0, {10, 2});
    b.Add(1, {1, 3});
    b.window->OnMeasureStop();
    b.owner.show();
    b.window->show();
    b.window->ShowPage(page);
    QApplication::processEvents();
}

// The two pairs on the shown time plot, from 0 to 1 s.
template <class W>
Tsp_XYPlot* TwoPairsOnTheTimePlot(Bench<W>& b) {
    TwoPairsShown(b, 1);
    Tsp_XYPlot* plot = b.window->PlotF;
    plot->BottomAxis()->SetMinMax(0, 1);
    return plot;
}

}  // namespace

TEST(TwoQuantityMarkers, TheXYPlotPicksTheNearestPairInAxisUnits) {
    Bench<TfmKF47> b;
    TwoPairsShown(b, 0);
    Tsp_XYPlot* plot = b.window->PlotFX;
    plot->BottomAxis()->SetMinMax(0, 4);
    plot->LeftAxis()->SetMinMax(0, 100);
    // At (1.9, 3): the first pair (1, 10) is nearer in X, the second (3, 2) in both axes together.
    const int x = plot->BottomAxis()->PixelFromValue(1.9), y = plot->LeftAxis()->PixelFromValue(3);
    // The distance is taken in the axes' own values. From (1.9, 3) the first pair is 0.9 and 7
    // away, about 7.1 together, and the second 1.1 and 1, about 1.5, so the second wins. Measured
    // as shares of the axis lengths, about 0.24 against 0.28, the first would win.
    b.window->PlotMouseUp(plot, mbLeft, x, y);
    EXPECT_EQ(b.window->LineMarkerFX->Tag(), 1);
    EXPECT_EQ(b.window->LineMarkerF->Tag(), 1);
    EXPECT_DOUBLE_EQ(b.window->LineMarkerFX->Position(), 3);
    EXPECT_TRUE(b.window->lbData->isVisible());
    EXPECT_EQ(b.window->lbData->text(), QStringLiteral("F, Н = 2\r\nX, мм = 3\r\nt, с = 0.1"));
    // On a time plot only the time counts: the same click picks by time.
    Tsp_XYPlot* timePlot = b.window->PlotF;
    b.window->ShowPage(1);
    QApplication::processEvents();
    timePlot->BottomAxis()->SetMinMax(0, 1);
    // The right button sets the static marker. 0.01 s is nearer to pair 0 at 0 s than to pair 1 at
    // 0.1 s, the height of the click plays no part, and the marker appears on the lower plot as
    // well.
    b.window->PlotMouseUp(timePlot, mbRight, timePlot->BottomAxis()->PixelFromValue(0.01), 10);
    EXPECT_EQ(b.window->StaticMarkerF->Tag(), 0);
    EXPECT_TRUE(b.window->StaticMarkerX->Visible());
}

// The readout's time line gives the moving marker's own time while no static marker shows, and names
// the time between the markers "dt, с" once the static marker stands; the pressure-pulsation window's
// status line likewise, its readout keeping a pair's own time after a left click.
TEST(TwoQuantityMarkers, TheTimeFromTheStaticMarkerIsNamedSoOnlyWhileItShows) {
    {
        Bench<TfmKF47> b;
        Tsp_XYPlot* plot = TwoPairsOnTheTimePlot(b);
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->BottomAxis()->PixelFromValue(0.1), 10));
        EXPECT_EQ(b.window->lbData->text(), QStringLiteral("F, Н = 2\r\nX, мм = 3\r\nt, с = 0.1"));
        // The right click moves the readout to the pair under the static marker, F 10 and X 1, and
        // the time line changes from t to dt. The number stays 0.1 since the moving marker is
        // still at 0.1 s and the static one is at 0.
        QTest::mouseClick(plot, Qt::RightButton, {}, QPoint(plot->BottomAxis()->PixelFromValue(0), 10));
        EXPECT_EQ(b.window->lbData->text(), QStringLiteral("F, Н = 10\r\nX, мм = 1\r\ndt, с = 0.1"));
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->BottomAxis()->PixelFromValue(0.1), 10));
        EXPECT_EQ(b.window->lbData->text(), QStringLiteral("F, Н = 2\r\nX, мм = 3\r\ndt, с = 0.1"));
    }
    {
        Bench<TfmD077> b(QStringLiteral("D077"));
        Tsp_XYPlot* plot = TwoPairsOnTheTimePlot(b);
        QTest::mouseClick(plot, Qt::RightButton, {}, QPoint(plot->BottomAxis()->PixelFromValue(0.1), 10));
        EXPECT_TRUE(b.window->lbData->text().endsWith(QStringLiteral("\r\ndt, с = 0.1")))
            << b.window->lbData->text().toStdString();
        // Here the readout and the status line part ways: after the left click at 0 the readout
        // gives that pair's own time, 0.0, and the status line the distance to the static marker
        // at 0.1 s. The distance carries no minus sign, though the moving marker stands earlier.
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(plot->BottomAxis()->PixelFromValue(0), 10));
        EXPECT_TRUE(b.window->lbData->text().endsWith(QStringLiteral("\r\nt, с = 0.0")))
            << b.window->lbData->text().toStdString();
        EXPECT_TRUE(b.window->stbData->currentMessage().endsWith(QStringLiteral("\tdt, с = 0.1")))
            << b.window->stbData->currentMessage().toStdString();
    }
}

// There is no pair for these calls to point at, and the source marker is made without a plot. Code
// that took a point by index here would read one that does not exist, so the markers and the
// readout must stay hidden.
TEST(TwoQuantityMarkers, ClicksAndAddsOnEmptyLinesDoNothing) {
    Bench<TfmS617> b(QStringLiteral("S697"));
    b.window->PlotMouseUp(b.window->PlotFX, mbLeft, 10, 10);
    b.window->bb1Click(b.window->bb1);
    Tsp_LineMarker source(nullptr);
    b.window->SyncLineMarker(&source);
    b.window->SyncStaticMarker(&source);
    b.window->AddToProcess();
    EXPECT_FALSE(b.window->LineMarkerF->Visible());
    EXPECT_FALSE(b.window->StaticMarkerF->Visible());
    EXPECT_TRUE(b.window->lbData->isHidden());
}

TEST(TwoQuantityExport, OneRowPerPairWhateverTheMarkers) {
    Bench<TfmS617> b(QStringLiteral("S697"));
    // A period of 500000 is 0.5 s, which puts the two pairs at 0.0 and 0.5. The list holds a
    // heading and one tab-separated row per pair; a whole number keeps one decimal, 20.0, and a
    // longer fraction is not cut, 21.25.
    b.window->FFreq = 500000;
    b.Start(QStringLiteral("1"));
    b.Add(0, {1.5, 2.25});
    b.Add(1, {20, 21.25});
    QStringList lines;
    b.window->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({QStringLiteral("t, с\tV, мл\tT,  °C"), QStringLiteral("0.0\t1.5\t20.0"),
                                  QStringLiteral("0.5\t2.25\t21.25")}));
}

// OnGetSrcChannel reads the channel from the reply, OnSetSrcChannel from the text after the equals
// sign in the command, blanks around it allowed. Text that is no number leaves handled,
// FSrcChannel and the combo box as they were.
TEST(TwoQuantityChannel, ARepliesThatAreNoNumberLeaveTheChannel) {
    Bench<TfmKF47> b;
    bool handled = false;
    b.window->OnGetSrcChannel(QStringLiteral("SRC_CHANNEL=?"), QStringLiteral("1"), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(b.window->FSrcChannel, 1);
    EXPECT_EQ(b.window->cbChannel->currentIndex(), 1);
    handled = false;
    b.window->OnGetSrcChannel(QStringLiteral("SRC_CHANNEL=?"), QStringLiteral("a"), handled);
    b.window->OnSetSrcChannel(QStringLiteral("SRC_CHANNEL=x"), QString(), handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(b.window->FSrcChannel, 1);
    b.window->OnSetSrcChannel(QStringLiteral("SRC_CHANNEL= 0 "), QString(), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(b.window->FSrcChannel, 0);
    EXPECT_EQ(b.window->cbChannel->currentText(), QStringLiteral("Усилие"));
}

TEST(TwoQuantityPulsations, ZoomingOneTimeAxisZoomsTheOtherAndADoubleClickUndoesBoth) {
    Bench<TfmD077> b(QStringLiteral("D077"));
    b.owner.show();
    b.window->show();
    QApplication::processEvents();
    b.window->PlotF->BottomAxis()->SetMinMax(0, 20);
    b.window->PlotX->BottomAxis()->SetMinMax(0, 20);
    b.window->PlotF->SetZoom(zpdHorizontal);
    const QRect field = b.window->PlotF->FieldRect();
    const int from = b.window->PlotF->BottomAxis()->PixelFromValue(5);
    const int to = b.window->PlotF->BottomAxis()->PixelFromValue(10);
    b.window->PlotF->ZoomToRect(QRect(QPoint(from, field.top()), QPoint(to, field.bottom())));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // The two plots must agree to 1e-9, as linked axes share their limits. Against the asked 5 the
    // tolerance is 0.2, because the zoom rectangle has whole-pixel edges.
    EXPECT_NEAR(b.window->PlotX->BottomAxis()->Min(), b.window->PlotF->BottomAxis()->Min(), 1e-9);
    EXPECT_NEAR(b.window->PlotX->BottomAxis()->Max(), b.window->PlotF->BottomAxis()->Max(), 1e-9);
    EXPECT_NEAR(b.window->PlotX->BottomAxis()->Min(), 5, 0.2);
    // The double click goes to the lower plot although the upper one was zoomed, so the undo has
    // to travel across the link in the other direction.
    b.window->PlotX->OnDblClick(b.window->PlotX);
    EXPECT_DOUBLE_EQ(b.window->PlotF->BottomAxis()->Min(), 0);
    EXPECT_DOUBLE_EQ(b.window->PlotF->BottomAxis()->Max(), 20);
    EXPECT_DOUBLE_EQ(b.window->PlotX->BottomAxis()->Min(), 0);
    EXPECT_DOUBLE_EQ(b.window->PlotX->BottomAxis()->Max(), 20);
}

// A block starting at point s counts only when points go on past it, s + 20 < count. With 45
// points that holds for s = 0 and 20, giving the middles 10 and 30; with 40 only for 0; with 20
// for none.
TEST(TwoQuantityPulsations, ComputedPulsationsTakeWholeBlocksOfTwenty) {
    const struct {
        int points;
        std::vector<double> times;
    } cases[] = {{45, {10, 30}}, {40, {10}}, {20, {}}};
    for (const auto& c : cases) {
        Bench<TfmD077> b(QStringLiteral("D077"));
        for (int i = 0; i < c.points; ++i) b.window->LineF->AddXY(i, i % 2 ? 101 : 99);
        b.window->stbDataDblClick();
        ASSERT_TRUE(b.window->LineC->Active());
        std::vector<double> times;
        for (int i = 0; i < b.window->LineC->Count(); ++i) {
            times.push_back(b.window->LineC->X(i));
            EXPECT_DOUBLE_EQ(b.window->LineC->Y(i), -1);  // point s + 10 is even: 99 - 100
        }
        EXPECT_EQ(times, c.times) << c.points;
        b.window->stbDataDblClick();
        EXPECT_FALSE(b.window->LineC->Active());
        EXPECT_EQ(b.window->LineC->Count(), static_cast<int>(c.times.size()));  // kept while inactive
    }
}

TEST(TwoQuantityPulsations, HorizontalMarkersReadTheirDifference) {
    Bench<TfmD077> b(QStringLiteral("D077"));
    b.window->OnMeasureStop();
    b.owner.show();
    b.window->show();
    if (QWidget* frame = b.window->SubWindow()) frame->resize(800, 600);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_GT(b.window->PlotX->FieldRect().height(), 50);
    b.window->sbMarker->setChecked(true);
    Tsp_Axis* left = b.window->PlotX->LeftAxis();
    left->SetMinMax(-10, 10);
    // A click on the upper plot does nothing while the horizontal markers are chosen.
    b.window->PlotMouseUp(b.window->PlotF, mbLeft, 10, left->PixelFromValue(2));
    EXPECT_FALSE(b.window->hLineMarkerX->Visible());
    b.window->PlotMouseUp(b.window->PlotX, mbLeft, 10, left->PixelFromValue(2));
    EXPECT_TRUE(b.window->lbData->text().startsWith(QStringLiteral(" Давление = ")));
    b.window->PlotMouseUp(b.window->PlotX, mbRight, 10, left->PixelFromValue(-1));
    const QString prefix = QStringLiteral(" dДавление = ");
    ASSERT_TRUE(b.window->lbData->text().startsWith(prefix)) << b.window->lbData->text().toStdString();
    // The left click set the moving marker at 2, the right one the static marker at -1. The
    // readout now gives 2 - (-1) = 3, and the d in the prefix tells a difference from a plain
    // reading.
    EXPECT_NEAR(b.window->lbData->text().mid(prefix.size()).toDouble(), 3, 0.2);
}

TEST(TwoQuantityRanges, AGainReplyChoosesTheCurrentChannelsRange) {
    Bench<TfmV999> b(QStringLiteral("V999"));
    bool handled = false;
    // The reply does not name its channel, so FSrcChannel decides which group of range buttons it
    // sets: with 1, reply 2 selects item 2 for channel 1 and leaves channel 0 at -1, no choice. A
    // reply of 12 fits no item and keeps the earlier choice.
    b.window->FSrcChannel = 1;
    b.window->OnGetGain(QStringLiteral("GAIN=?"), QStringLiteral("2"), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(TfmV999_Params::ItemIndex(b.window->FParams->rgbCh1), 2);
    EXPECT_EQ(TfmV999_Params::ItemIndex(b.window->FParams->rgbCh0), -1);
    handled = false;
    b.window->OnGetGain(QStringLiteral("GAIN=?"), QStringLiteral("12"), handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(TfmV999_Params::ItemIndex(b.window->FParams->rgbCh1), 2);
}

TEST(TwoQuantityRanges, TheRangeDialogsOkSendsBothGainsAndLeavesChannelOne) {
    Bench<TfmV999> b(QStringLiteral("V999"));
    b.relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("-1");
    b.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("1");
    b.window->cbChannel->setCurrentIndex(0);
    // Before any answer no range is chosen in the current-range group.
    TfmV999_Params::SetItemIndex(b.window->FParams->rgbCh1, 3);
    // Trigger does not return until the dialog closes, so the click on OK is queued beforehand and
    // runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] { b.window->FParams->bbOK->click(); });
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsParams));
    std::vector<QString> sent;
    for (const auto& [command, length] : b.relay.Sent) sent.push_back(command);
    // Each gain follows the selection of its channel, and the limits are asked again after it,
    // since a new gain may change them. A group without a choice sends its index as it is,
    // GAIN=-1. Channel 1 comes last, which is why the window rests on it.
    EXPECT_EQ(sent, (std::vector<QString>{"SUB_CHANNEL=0", "GAIN=-1", "MIN_VALUE=?", "MAX_VALUE=?",
                                          "SUB_CHANNEL=1", "GAIN=3", "MIN_VALUE=?", "MAX_VALUE=?"}));
    EXPECT_EQ(b.window->FSrcChannel, 1);
    EXPECT_EQ(b.window->cbChannel->currentText(), QStringLiteral("Напряжение"));
    // Cancel puts the choice back and sends nothing.
    b.relay.Sent.clear();
    QTimer::singleShot(0, [&] {
        TfmV999_Params::SetItemIndex(b.window->FParams->rgbCh1, 0);
        b.window->FParams->bbCancel->click();
    });
    ASSERT_TRUE(b.window->alTools->Trigger(b.window->acToolsParams));
    EXPECT_TRUE(b.relay.Sent.empty());
    EXPECT_EQ(TfmV999_Params::ItemIndex(b.window->FParams->rgbCh1), 3);
}

TEST(TwoQuantityRanges, TheDescriptorHoldsPageGainsAndTheVoltageLimits) {
    TestFolder folder;
    Bench<TfmV999> b(QStringLiteral("V999"));
    b.window->FModelCode = QStringLiteral("V999");
    TfmV999_Params::SetItemIndex(b.window->FParams->rgbCh0, 1);
    TfmV999_Params::SetItemIndex(b.window->FParams->rgbCh1, 4);
    b.window->FMin2 = -2.5;
    b.window->FMax2 = 7.5;
    b.window->ShowPage(1);
    TIniFile ini(folder.Path(QStringLiteral("scenario.ini")));
    b.window->WriteDescriptor(&ini, QStringLiteral("Sensor0"));
    TIniFile expected(QStringLiteral(TARVEL_TEST_DATA "/twoquantity/v999_descriptor.ini"));
    for (const QString& section : {QStringLiteral("Sensor0"), QStringLiteral("Sensor0_Params")})
        EXPECT_EQ(ini.ReadSectionValues(section), expected.ReadSectionValues(section))
            << section.toStdString();
}

// On the XY page the X axis is quantity 2, so the X limits action edits FMin2 and FMax2. The time
// limits FMinX and FMaxX must stay at 0 and 20, and the new range also goes to the left axis of
// the lower time plot.
TEST(TwoQuantityRanges, TheXYLimitsDialogEditsQuantityTwosRange) {
    Bench<TfmS617> b(QStringLiteral("S697"));
    ScriptedAnswerer answers;
    b.window->ShowPage(0);
    b.window->FMin2 = 0;
    b.window->FMax2 = 100;
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                for (QLineEdit* e : d->findChildren<QLineEdit*>())
                    e->setText(e->objectName() == QStringLiteral("lbeLow") ? QStringLiteral("10")
                                                                           : QStringLiteral("60"));
                d->accept();
            }
    });
    EXPECT_TRUE(b.window->alXAxis->Trigger(b.window->acChangeXLimits));
    EXPECT_DOUBLE_EQ(b.window->FMin2, 10);
    EXPECT_DOUBLE_EQ(b.window->FMax2, 60);
    EXPECT_DOUBLE_EQ(b.window->FMinX, 0);
    EXPECT_DOUBLE_EQ(b.window->FMaxX, 20);
    EXPECT_DOUBLE_EQ(b.window->PlotFX->BottomAxis()->Min(), 10);
    EXPECT_DOUBLE_EQ(b.window->PlotX->LeftAxis()->Max(), 60);
}

TEST(TwoQuantityExperiment, TheScenarioLimitsReachTheXYPageAndTheLowerPlot) {
    ScriptedAnswerer answers;
    tMySensor sensor;
    sensor.MinX = 0;
    sensor.MaxX = 30;
    sensor.Min = 0;
    sensor.Max = 90;
    {
        // S617: the limits become quantity 2's range; "FormatY1" its format; "Page" the page shown.
        Bench<TfmS617> b(QStringLiteral("S697"));
        sensor.Params = {QStringLiteral("X_MIN=5"), QStringLiteral("X_MAX=25,5"),
                         QStringLiteral("FormatY1=0.00"), QStringLiteral("Page=0")};
        b.window->InitExperiment(sensor);
        EXPECT_DOUBLE_EQ(b.window->FMin2, 5);
        EXPECT_DOUBLE_EQ(b.window->FMax2, 25.5);
        EXPECT_EQ(b.window->FFormat2, QStringLiteral("0.00"));
        EXPECT_DOUBLE_EQ(b.window->PlotFX->BottomAxis()->Max(), 25.5);
        EXPECT_DOUBLE_EQ(b.window->PlotX->LeftAxis()->Min(), 5);
        EXPECT_DOUBLE_EQ(b.window->PlotF->BottomAxis()->Max(), 30);  // the time limits on the time page
        EXPECT_DOUBLE_EQ(b.window->PlotF->LeftAxis()->Max(), 90);
        EXPECT_EQ(b.window->Page(), 0);
        EXPECT_EQ(b.window->cbView->currentIndex(), 0);
    }
    // min and max are the limits the display must end with. An unreadable X_MIN falls back to
    // KF47's own 0 to 15, and T747 without T_MIN and T_MAX to -55 to 120; when given, these two
    // replace them.
    const struct {
        QString model;
        QStringList params;
        double min, max;
    } cases[] = {
        {QStringLiteral("KF47"), {QStringLiteral("X_MIN=abc")}, 0, 15},
        {QStringLiteral("T747"), {}, -55, 120},
        {QStringLiteral("T747"), {QStringLiteral("T_MIN=-10"), QStringLiteral("T_MAX=40")}, -10, 40},
        // The table window's step ends it here: its mode command re-asks the sensor's ranges.
        {QStringLiteral("V999"), {}, 1, 2},
    };
    for (const auto& c : cases) {
        sensor.Params = c.params;
        std::unique_ptr<Bench<TfmKF47>> kf;
        std::unique_ptr<Bench<TfmT747>> t;
        std::unique_ptr<Bench<TfmV999>> v;
        TfmTwoQuantity* w = nullptr;
        if (c.model == QStringLiteral("KF47")) w = (kf = std::make_unique<Bench<TfmKF47>>(c.model))->window;
        if (c.model == QStringLiteral("T747")) w = (t = std::make_unique<Bench<TfmT747>>(c.model))->window;
        if (c.model == QStringLiteral("V999")) w = (v = std::make_unique<Bench<TfmV999>>(c.model))->window;
        // The sensor's ranges, asked again after the scenario's interpolation mode goes out.
        for (ScriptedRelay* relay :
             {kf ? &kf->relay : nullptr, t ? &t->relay : nullptr, v ? &v->relay : nullptr})
            if (relay) {
                relay->Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("1");
                relay->Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("2");
                for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
                    relay->Replies[QString::fromLatin1(q)] = QStringLiteral("1000");
                // The scenario's period (10 ms) lies within the limits the sensor answers.
                relay->Replies[QStringLiteral("MAX_FREQ=?")] = QStringLiteral("100000");
            }
        // The range is set to the same 1 and 2 that the relay answers, so FMin2 reads 1 whether or
        // not the sensor was asked again; a 0, -55 or -10 there would mean the scenario's limits
        // were stored.
        w->FMin2 = 1;
        w->FMax2 = 2;
        w->InitExperiment(sensor);
        // Only the display: quantity 2's range stays the sensor's until the next start.
        EXPECT_DOUBLE_EQ(w->PlotFX->BottomAxis()->Min(), c.min) << c.model.toStdString();
        EXPECT_DOUBLE_EQ(w->PlotFX->BottomAxis()->Max(), c.max) << c.model.toStdString();
        EXPECT_DOUBLE_EQ(w->PlotX->LeftAxis()->Max(), c.max) << c.model.toStdString();
        EXPECT_DOUBLE_EQ(w->FMin2, 1) << c.model.toStdString();
        EXPECT_EQ(w->Page(), 0) << c.model.toStdString();
    }
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join(u'|').toStdString();
}

TEST(TwoQuantityExperiment, TheCurrentVoltageScenarioSetsBothGains) {
    Bench<TfmV999> b(QStringLiteral("V999"));
    b.relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("-1");
    b.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("1");
    for (const char* q : {"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"})
        b.relay.Replies[QString::fromLatin1(q)] = QStringLiteral("1000");
    b.relay.Replies[QStringLiteral("MAX_FREQ=?")] = QStringLiteral("100000");
    tMySensor sensor;
    sensor.Params = {QStringLiteral("Gain0=2"), QStringLiteral("Gain1=1"), QStringLiteral("Page=1")};
    b.window->InitExperiment(sensor);
    std::vector<QString> sent;
    for (const auto& [command, length] : b.relay.Sent)
        if (command.startsWith(QStringLiteral("SUB_CHANNEL")) || command.startsWith(QStringLiteral("GAIN")))
            sent.push_back(command);
    // The list is cut to its first four entries, so later channel selections do not matter. Its
    // size is checked first, since resize would fill a shorter list with empty strings.
    ASSERT_GE(sent.size(), 4u);
    sent.resize(4);
    EXPECT_EQ(sent, (std::vector<QString>{"SUB_CHANNEL=0", "GAIN=2", "SUB_CHANNEL=1", "GAIN=1"}));
    EXPECT_EQ(TfmV999_Params::ItemIndex(b.window->FParams->rgbCh0), 2);
    EXPECT_EQ(b.window->Page(), 1);
}
