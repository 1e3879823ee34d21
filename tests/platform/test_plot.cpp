/*
 * Drives the plot widget, its axes, series and markers through their calls and through made-up
 * mouse events, then checks what they report or which colours they paint. Most tests run on a
 * PlotFixture, which supplies a window, a plot and one line; the bottom axis starts at 0..100 and
 * the left at 0..10, so axis values can be turned into points with Pixel and probed in a grabbed
 * image. Events are delivered synchronously, so each result can be checked right after the
 * gesture. Objects made with the window as parent are left for it to delete.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>
#include <functional>
#include <vector>

#include "CloneComponent.h"
#include "CopyOf.h"
#include "Exceptions.h"
#include "PlotTestSupport.h"
#include "TCanvas.h"
#include "TJvLabel.h"
#include "Tsp_LineMarker.h"
#include "Tsp_SpectrLines.h"

namespace {

// Sends one event and returns after its handlers have run, which is why the event can live on the
// stack and callers can check the plot at once. The button is the one that changed, the buttons
// are those still held: a release passes Qt::NoButton for the latter, a move passes it for the
// former.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Plays a whole gesture with the modifiers held from press to release. It makes exactly two moves,
// the first to the midpoint, and the pan test counts on that number.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    Mouse(w, QEvent::MouseButtonPress, from, button, button, mods);
    Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, mods);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, button, mods);
    Mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton, mods);
}

TEST_F(PlotFixture, AxesAndSeriesBelongToThePlot) {
    EXPECT_EQ(plot->LeftAxis()->Plot(), plot);
    EXPECT_EQ(plot->SeriesCount(), 1);
    EXPECT_EQ(plot->Series(0), line);
    EXPECT_EQ(line->XAxis(), plot->BottomAxis());
    // A series is given the kind of axis but hands back the axis object of its plot, so once it
    // leaves the plot there is no object to return and XAxis() is null.
    line->SetXAxis(Tsp_Axis::akTop);
    line->SetYAxis(Tsp_Axis::akRight);
    EXPECT_EQ(line->XAxis(), plot->TopAxis());
    EXPECT_EQ(line->YAxis(), plot->RightAxis());
    line->SetPlot(nullptr);
    EXPECT_EQ(line->XAxis(), nullptr);
    EXPECT_EQ(plot->SeriesCount(), 0);
    // found by class and by name among the window's components
    EXPECT_EQ(window.findChildren<Tsp_XYPlot*>().size(), 1);
    EXPECT_EQ(window.findChild<Tsp_XYLine*>("Line0"), line);
}

TEST_F(PlotFixture, PointsReadBackAndEdgesGiveZero) {
    EXPECT_EQ(line->X(0), 0);  // empty line: point 0 reads as 0
    for (int i = 0; i < 5; ++i) line->AddXY(i, i * i);
    EXPECT_EQ(line->Count(), 5);
    EXPECT_EQ(line->Y(3), 9);
    // Five points have indices 0..4, so 5 is the first one past the end; reading there or at -1
    // gives 0 instead of failing.
    EXPECT_EQ(line->Y(5), 0);
    EXPECT_EQ(line->X(-1), 0);
    line->ReplaceXY(1, 1.5, -2);  // any point may be moved
    EXPECT_EQ(line->X(1), 1.5);
    EXPECT_EQ(line->Y(1), -2);
    // Point 4 held the largest Y, 16. Without it the Y values are 0, -2, 4 and 9, so the range
    // must shrink to -2..9.
    line->DeletePoint(4);
    double a, b;
    ASSERT_TRUE(line->GetYRange(a, b));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 9);
    // With no points the range call returns false, so callers have to test the result before they
    // use a and b.
    line->Clear();
    EXPECT_FALSE(line->GetXRange(a, b));
}

// A reader that saw the points at some edit learns the points replaced since, each with what it held,
// while every edit since replaced a point and they are few; a deletion or an emptying between, or too
// many edits, leave it to read all the points again.
TEST_F(PlotFixture, ThePointsReplacedSinceAReaderSawThem) {
    for (int i = 0; i < 5; ++i) line->AddXY(i, 10 * i);
    std::vector<Tsp_XYDataSeries::Replaced> replaced;
    // No edits since the reader looked is a success with an empty list, distinct from the false
    // that calls for a full reread.
    EXPECT_TRUE(line->ReplacedSince(line->Edits(), replaced));
    EXPECT_TRUE(replaced.empty());
    // The edit count serves as a bookmark: a reader keeps it and passes it back later to ask what
    // has changed since.
    const uint64_t seen = line->Edits();
    line->ReplaceXY(1, 1.5, -2);
    line->ReplaceXY(1, 7, 7);  // the same point again
    line->ReplaceXY(3, 3, 31);
    ASSERT_TRUE(line->ReplacedSince(seen, replaced));
    // Entries come oldest first, and two edits of the same point are not merged: point 1 is listed
    // with (1, 10) and then with (1.5, -2), each being what the edit overwrote.
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(replaced[0].Stored, 1);
    EXPECT_EQ(replaced[0].OldX, 1);
    EXPECT_EQ(replaced[0].OldY, 10);
    EXPECT_EQ(replaced[1].OldX, 1.5);
    EXPECT_EQ(replaced[1].OldY, -2);
    EXPECT_EQ(replaced[2].Stored, 3);
    EXPECT_EQ(replaced[2].OldY, 30);
    const uint64_t beforeDelete = line->Edits();
    line->DeletePoint(0);
    line->ReplaceXY(0, 0, 0);
    // Both bookmarks were taken before the deletion, so neither can be answered by a list of
    // replacements, although a replacement followed it.
    EXPECT_FALSE(line->ReplacedSince(seen, replaced));
    EXPECT_FALSE(line->ReplacedSince(beforeDelete, replaced));
    // A deletion counts as one edit, so beforeDelete + 1 is the state just after it, and one
    // replacement remains to be reported.
    ASSERT_TRUE(line->ReplacedSince(beforeDelete + 1, replaced));
    EXPECT_EQ(replaced.size(), 1u);
    const uint64_t beforeMany = line->Edits();
    // The <= makes one replacement more than the series keeps. A reader from before the loop is
    // therefore refused, while one that starts an edit later gets exactly kKeptReplaced entries.
    for (uint64_t k = 0; k <= Tsp_XYDataSeries::kKeptReplaced; ++k) line->ReplaceXY(1, double(k), 0);
    EXPECT_FALSE(line->ReplacedSince(beforeMany, replaced));
    ASSERT_TRUE(line->ReplacedSince(beforeMany + 1, replaced));
    EXPECT_EQ(replaced.size(), size_t(Tsp_XYDataSeries::kKeptReplaced));
    const uint64_t beforeClear = line->Edits();
    line->Clear();
    EXPECT_FALSE(line->ReplacedSince(beforeClear, replaced));
}

// An axis holds a stored limit beside the one found from the data. Setting the maximum to 50 while
// it is automatic changes just the stored one: Max() still gives 7, and 50 appears once the data
// is inactive or the flag is off.
TEST_F(PlotFixture, AutoLimitsFollowActiveSeriesOnTheirAxis) {
    auto* right = new Tsp_XYLine(&window);
    right->SetPlot(plot);
    right->SetYAxis(Tsp_Axis::akRight);
    line->AddXY(0, 2);
    line->AddXY(1, 7);
    right->AddXY(0, 100);
    plot->LeftAxis()->SetAutoMax(true);
    EXPECT_EQ(plot->LeftAxis()->Max(), 7);  // the right-axis series does not count
    EXPECT_EQ(plot->LeftAxis()->Min(), 0);  // explicit end stays
    plot->LeftAxis()->SetMax(50);           // stored, flag kept
    EXPECT_TRUE(plot->LeftAxis()->AutoMax());
    EXPECT_EQ(plot->LeftAxis()->Max(), 7);
    line->SetActive(false);  // no active data: the stored limit shows
    EXPECT_EQ(plot->LeftAxis()->Max(), 50);
    line->SetActive(true);
    plot->LeftAxis()->SetAutoMax(false);
    EXPECT_EQ(plot->LeftAxis()->Max(), 50);
}

TEST_F(PlotFixture, PixelAndValueConvertBothWays) {
    const QRect f = plot->FieldRect();
    // QRect::right() and bottom() are the last pixels inside the rectangle, so both ends of an
    // axis fall on the field. Y pixels grow downwards, which puts the left axis maximum at the
    // top.
    EXPECT_EQ(plot->BottomAxis()->PixelFromValue(0), f.left());
    EXPECT_EQ(plot->BottomAxis()->PixelFromValue(100), f.right());
    EXPECT_EQ(plot->LeftAxis()->PixelFromValue(10), f.top());
    EXPECT_EQ(plot->LeftAxis()->PixelFromValue(0), f.bottom());
    // The tolerance leaves room for rounding to pixels on the way there and back.
    for (double v : {0.0, 12.5, 50.0, 99.0})
        EXPECT_NEAR(plot->BottomAxis()->ValueFromPixel(plot->BottomAxis()->PixelFromValue(v)), v, 0.3);
    EXPECT_NEAR(plot->RightAxis()->ValueFromPixel(f.center().y()), 0, 0.02);
}

TEST_F(PlotFixture, ZoomAsksEachAxisFirstAndMayBeVetoed) {
    std::vector<std::pair<Tsp_Axis*, std::pair<double, double>>> asked;
    int mouseUps = 0;
    plot->SetZoomShiftKeys(ssAlt);
    // The handler runs once per axis before that axis changes. Clearing canZoom holds back that
    // axis alone, and the others still zoom.
    plot->OnAxisZoom = [&](Tsp_Axis* axis, bool& canZoom) {
        asked.push_back({axis, {axis->Min(), axis->Max()}});  // still the old limits
        if (axis == plot->TopAxis()) canZoom = false;
    };
    plot->OnMouseUp = [&](Tsp_XYPlot*, TMouseButton, TShiftState, int, int) { ++mouseUps; };
    // The corners are the upper left and lower right of the wanted area, so the bottom axis should
    // end at 20..60 and the left at 2..8, within the rounding of a pixel.
    const QPoint a = Pixel(20, 8), b = Pixel(60, 2);
    Drag(plot, a, b, Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].first, plot->LeftAxis());
    EXPECT_EQ(asked[1].first, plot->BottomAxis());
    EXPECT_EQ(asked[0].second, std::make_pair(0.0, 10.0));
    EXPECT_EQ(asked[1].second, std::make_pair(0.0, 100.0));
    EXPECT_NEAR(plot->BottomAxis()->Min(), 20, 0.5);
    EXPECT_NEAR(plot->BottomAxis()->Max(), 60, 0.5);
    EXPECT_NEAR(plot->LeftAxis()->Min(), 2, 0.1);
    EXPECT_NEAR(plot->LeftAxis()->Max(), 8, 0.1);
    EXPECT_EQ(plot->TopAxis()->Min(), 1000);  // vetoed
    // The right axis was not vetoed, so it has to move away from its old minimum even though no
    // exact value is checked.
    EXPECT_NE(plot->RightAxis()->Min(), -1);
    EXPECT_EQ(mouseUps, 0);  // the end of a zoom drag is no click

    // without Alt the same drag is a click; horizontal zoom touches the X axes only
    Drag(plot, a, b, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(mouseUps, 1);
    asked.clear();
    plot->SetZoom(zpdHorizontal);
    // This drag has no height, yet it must still zoom, since in horizontal mode the vertical
    // extent does not matter.
    Drag(plot, Pixel(30, 5), Pixel(40, 5), Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, plot->BottomAxis());
    EXPECT_EQ(asked[1].first, plot->TopAxis());
    plot->SetZoom(zpdNone);
    asked.clear();
    // With zooming off, Alt no longer claims the drag: no axis is asked and the release is
    // reported as an ordinary click, the second one counted.
    Drag(plot, a, b, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(mouseUps, 2);
}

TEST_F(PlotFixture, PanShiftsAxesWithoutZoomEvents) {
    int zooms = 0, mouseUps = 0, movesWhilePanning = 0;
    plot->OnAxisZoom = [&](Tsp_Axis*, bool&) { ++zooms; };
    plot->OnMouseUp = [&](Tsp_XYPlot*, TMouseButton, TShiftState, int, int) { ++mouseUps; };
    // Move events still reach the window during a pan. Both moves of the drag must see the panning
    // state and its cursor, so panning has to begin at the press and not at the first move.
    plot->OnMouseMove = [&](Tsp_XYPlot* p, TShiftState, int, int) {
        if (p->IsPanning() && p->cursor().shape() == p->PanCursor()) ++movesWhilePanning;
    };
    plot->SetPanShiftKeys(ssCtrl);
    const QPoint from = Pixel(50, 5), to = Pixel(40, 4);
    Drag(plot, from, to, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(zooms, 0);
    EXPECT_EQ(mouseUps, 0);
    EXPECT_EQ(movesWhilePanning, 2);
    EXPECT_FALSE(plot->IsPanning());
    // The value under the cursor follows it: pulling 50 to where 40 was raises the minimum from 0
    // to 10 and keeps the span of 100. Likewise, pulling 5 down to 4 raises the left minimum to 1.
    EXPECT_NEAR(plot->BottomAxis()->Min(), 10, 0.5);  // dragged 10 units to the left
    EXPECT_NEAR(plot->BottomAxis()->Max() - plot->BottomAxis()->Min(), 100, 1e-9);
    EXPECT_NEAR(plot->LeftAxis()->Min(), 1, 0.1);

    // with no pan keys the middle button pans
    plot->SetPanShiftKeys(Qt::NoModifier);
    plot->SetPan(zpdHorizontal);
    // The axis still starts at 10 from the first pan, so dragging 10 units to the right brings it
    // back to 0.
    Drag(plot, Pixel(50, 5), Pixel(60, 5), Qt::MiddleButton, Qt::NoModifier);
    EXPECT_NEAR(plot->BottomAxis()->Min(), 0, 0.5);
    EXPECT_EQ(mouseUps, 0);
}

TEST_F(PlotFixture, ClicksReachTheWindow) {
    QPoint clicked;
    TMouseButton button = Qt::NoButton;
    int doubles = 0;
    plot->OnMouseUp = [&](Tsp_XYPlot*, TMouseButton b, TShiftState, int x, int y) {
        button = b;
        clicked = QPoint(x, y);
    };
    plot->OnDblClick = [&](Tsp_XYPlot* p) { doubles += p == plot; };
    // Press and release at the same place form a plain click, and the handler must get the
    // position in the plot's own coordinates.
    Mouse(plot, QEvent::MouseButtonPress, QPoint(100, 80), Qt::RightButton, Qt::RightButton, {});
    Mouse(plot, QEvent::MouseButtonRelease, QPoint(100, 80), Qt::RightButton, Qt::NoButton, {});
    EXPECT_EQ(button, Qt::RightButton);
    EXPECT_EQ(clicked, QPoint(100, 80));
    // The double click is sent without a click before it, as the handler answers to that event
    // type itself.
    Mouse(plot, QEvent::MouseButtonDblClick, QPoint(100, 80), Qt::LeftButton, Qt::LeftButton, {});
    EXPECT_EQ(doubles, 1);
}

TEST_F(PlotFixture, DrawEndRunsAfterEveryPaintOnTheCanvas) {
    int paints = 0;
    // The handler paints a solid red block 6 pixels inside the field; the probe below, at 10
    // pixels, falls well within it.
    plot->OnDrawEnd = [&](Tsp_XYPlot* p, TCanvas& canvas) {
        ++paints;
        const QRect f = p->FieldRect();
        canvas.Brush = QBrush(Qt::red);
        canvas.Pen = QPen(Qt::red);
        canvas.Rectangle(QRect(f.left() + 6, f.top() + 6, 30, 20));
    };
    const QImage img = plot->GrabBitmap();
    // The image is measured in device pixels, so its size is the widget's size times the pixel
    // ratio.
    EXPECT_EQ(img.size(), plot->size() * img.devicePixelRatio());
    EXPECT_EQ(paints, 1);
    const QRect f = plot->FieldRect();
    EXPECT_EQ(img.pixelColor(f.left() + 10, f.top() + 10), QColor(Qt::red));
    plot->CopyToClipboard();  // the report pastes plots from the clipboard
    EXPECT_EQ(QApplication::clipboard()->image().size(), img.size());
    // Copying to the clipboard paints the plot anew, so the handler has run a second time.
    EXPECT_EQ(paints, 2);
    plot->OnDrawEnd = nullptr;  // switched off at run time
    EXPECT_NE(plot->GrabBitmap().pixelColor(f.left() + 10, f.top() + 10), QColor(Qt::red));
    // The extra grab painted without a handler, so an empty one must be accepted and the count
    // stays at 2.
    EXPECT_EQ(paints, 2);
}

TEST_F(PlotFixture, DrawsLinesMarkersAndOrder) {
    line->SetLineAttr({QColor(Qt::blue), 3, Qt::SolidLine, true});
    line->AddXY(0, 5);
    line->AddXY(100, 5);
    auto* other = new Tsp_XYLine(&window);
    other->SetPlot(plot);
    other->SetLineAttr({QColor(Qt::green), 3, Qt::SolidLine, true});
    other->AddXY(0, 5);
    other->AddXY(100, 5);
    auto* marker = new Tsp_LineMarker(&window);
    marker->SetPlot(plot);
    marker->SetPen(QPen(QColor(255, 0, 255), 1));
    marker->SetPosition(25);
    // Both lines run along Y = 5 over the whole width and cover the same pixels, so the colour
    // here tells which was drawn last. X = 70 keeps clear of the marker at 25.
    const QPoint mid = Pixel(70, 5);
    EXPECT_EQ(plot->GrabBitmap().pixelColor(mid), QColor(Qt::green));  // later series on top
    line->BringToFront();
    EXPECT_EQ(plot->GrabBitmap().pixelColor(mid), QColor(Qt::blue));
    EXPECT_EQ(plot->Series(0), line);  // list order kept
    // Probed at Y = 7, away from the lines at 5, so that the marker alone can give this colour.
    EXPECT_EQ(plot->GrabBitmap().pixelColor(Pixel(25, 7)), QColor(255, 0, 255));
    marker->SetVisible(false);
    EXPECT_NE(plot->GrabBitmap().pixelColor(Pixel(25, 7)), QColor(255, 0, 255));
    line->SetActive(false);
    other->SetActive(false);
    EXPECT_EQ(plot->GrabBitmap().pixelColor(mid), QColor(Qt::white));
    EXPECT_EQ(line->Count(), 2);  // inactive keeps its points
}

TEST_F(PlotFixture, QuickAddDrawsTheNewSegmentLikeAFullRedraw) {
    line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    plot->show();
    // The plot is drawn once while the line is still empty, so the quick additions have an earlier
    // picture to extend.
    plot->GrabBitmap();
    line->QuickAddXY(10, 1);
    line->QuickAddXY(50, 9);
    line->QuickAddXY(90, 3);
    const QImage quick = plot->grab().toImage();  // from the cached field image
    const QImage full = plot->GrabBitmap();
    for (double x : {20.0, 40.0, 60.0, 80.0}) {
        // Height of the expected line at x, over the segments (10, 1) to (50, 9) and (50, 9) to
        // (90, 3): x = 20 gives 3 and x = 60 gives 7.5.
        const double y = x < 50 ? 1 + (x - 10) * 8 / 40 : 9 - (x - 50) * 6 / 40;
        const QPoint p = Pixel(x, y);
        bool inQuick = false, inFull = false;
        // A thin line may land a pixel or so off through rounding, so two rows either way are
        // accepted.
        for (int dy = -2; dy <= 2; ++dy) {
            inQuick |= quick.pixelColor(p.x(), p.y() + dy) == QColor(Qt::blue);
            inFull |= full.pixelColor(p.x(), p.y() + dy) == QColor(Qt::blue);
        }
        EXPECT_TRUE(inQuick) << x;
        EXPECT_TRUE(inFull) << x;
    }
}

// A series that reads its points in an order of its own (the processing charts read theirs greatest X
// first) still draws a newly added point joined to the point added before it, as the full redraw
// joins them.
TEST_F(PlotFixture, TheLastSegmentJoinsTheLastAddedPointsWhateverTheReadOrder) {
    // Maps index 0 to stored point 1 and index 1 to stored point 0. The count is fixed at 2, so a
    // third point added later is stored but lies outside this order.
    struct Reversed : Tsp_XYDataSeries::ReadOrder {
        int64_t Count() const override { return 2; }
        int64_t Stored(int64_t index) const override { return 1 - index; }
    };
    line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    line->AddXY(10, 1);
    line->AddXY(50, 9);
    line->SetReadOrder(std::make_shared<Reversed>());
    line->AddXY(90, 3);
    // Confirms that the reversed order is still in force after the third point, otherwise the
    // check below would prove nothing.
    ASSERT_EQ(line->X(0), 50);
    ASSERT_EQ(line->X(1), 10);
    QImage image(plot->size(), QImage::Format_ARGB32_Premultiplied);
    // The line's last segment is the sole thing painted on this blank image, so blue found in it
    // cannot come from a full redraw.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        line->DrawLastSegment(painter, plot->FieldRect());
    }
    const auto blueNear = [&](double x, double y) {
        const QPoint p = Pixel(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            if (image.pixelColor(p.x(), p.y() + dy) == QColor(Qt::blue)) return true;
        return false;
    };
    // On the segment from (50, 9) to (90, 3); not on one from (10, 1) to (90, 3).
    EXPECT_TRUE(blueNear(70, 6));
    // At x = 70 the right segment passes 9 - 20 * 6 / 40 = 6, while one joined to the first point
    // would pass 1 + 60 * 2 / 80 = 2.5. The two heights are far enough apart to tell them by
    // colour.
    EXPECT_FALSE(blueNear(70, 2.5));
}

// Points appended to a line that other lines are drawn over keep the lines' order: the picture is
// the one shown before with the new segments drawn on it and the lines above drawn over them again.
// The lines' layers, laid together by a full redraw, give the pixels of the lines drawn one over
// another.
TEST_F(PlotFixture, AppendsUnderOtherLinesKeepTheirOrder) {
    struct Case {
        const char* name;
        TLineAttr under, over;
        bool symbols;
    };
    const Case cases[] = {
        {"solid under dotted",
         {QColor(Qt::blue), 2, Qt::SolidLine, true},
         {QColor(128, 0, 0), 2, Qt::DotLine, true},
         false},
        {"dotted under solid",
         {QColor(0, 0, 128), 2, Qt::DotLine, true},
         {QColor(Qt::red), 3, Qt::SolidLine, true},
         false},
        {"thin with symbols under dashed",
         {QColor(Qt::blue), 1, Qt::SolidLine, true},
         {QColor(Qt::darkGreen), 1, Qt::DashLine, true},
         true},
    };
    // Points lie 0.1 apart, so the 700 used here end at X = 69.9 and the 1000 of the upper line at
    // 99.9. The curves stay within Y 1..9 and 2..8, inside the field, and cross often, which makes
    // a wrong order show.
    auto under = [](int i) { return QPointF(i * 0.1, 5 + 4 * std::sin(i * 0.3)); };
    auto over = [](int i) { return QPointF(i * 0.1, 5 + 3 * std::cos(i * 0.02)); };
    window.show();
    QApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->Clear();
        line->SetLineAttr(c.under);
        line->SetPointAttr(
            {ptEllipse, 5, 5, QColor(Qt::blue), QColor(Qt::black), Qt::SolidPattern, c.symbols});
        for (int i = 0; i < 300; ++i) line->AddXY(under(i).x(), under(i).y());
        auto* top = new Tsp_XYLine(&window);
        top->SetPlot(plot);
        top->SetLineAttr(c.over);
        for (int i = 0; i < 1000; ++i) top->AddXY(over(i).x(), over(i).y());
        // The first point appended under the upper line is number 300; the batches below go on
        // from 301.
        line->QuickAddXY(under(300).x(), under(300).y());

        // the same lines on a plot that never had points appended under others
        Tsp_XYPlot* plain = CopyOf(plot, &window);
        // Clones come without points, so these are added again. The lower line joins first because
        // the order of joining decides which is drawn on top.
        for (Tsp_XYLine* l : {line, top}) {
            Tsp_XYLine* copy = CopyOf(l, &window);
            // A cloned line starts on the source's plot, so it has to be moved over before either
            // plot is grabbed, or it would be drawn in the wrong picture.
            copy->SetPlot(plain);
            for (int i = 0; i < l->Count(); ++i) copy->AddXY(l->X(i), l->Y(i));
        }
        plain->show();
        EXPECT_TRUE(plain->GrabBitmap() == plot->GrabBitmap());
        // The copied lines belong to the window, not to this plot; they live on with no plot and
        // are not drawn again.
        delete plain;

        QImage expected = plot->GrabBitmap();
        const QRect field = plot->FieldRect();
        // Three batches of 133 points start at 301, 434 and 567, and the last ends with point 699.
        for (int from = 301; from < 700; from += 133) {
            for (int i = from; i < from + 133; ++i) line->QuickAddXY(under(i).x(), under(i).y());
            const QImage shown = plot->grab().toImage();  // from the cached field image
            {
                // The expected picture is carried from batch to batch and not redrawn, so each
                // round adds the new part of the lower line and then the whole upper line over it.
                // The comparison is exact, pixel by pixel.
                QPainter p(&expected);
                line->DrawAppended(p, field, from);
                top->Draw(p, field);
            }
            EXPECT_TRUE(shown == expected) << from;
        }
        // The fixture's line is used again by the next case; the upper one must go, or it would
        // stay in that case's picture.
        delete top;
    }
}

TEST_F(PlotFixture, ZoomAndPanSwitchAutoLimitsOff) {
    line->AddXY(10, 1);
    line->AddXY(90, 9);
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    plot->SetPanShiftKeys(ssCtrl);
    // Each gesture works out its pixels when it is run, not when the table is built, because the
    // axis limits change in between.
    const Case cases[] = {
        {"zoom", [&] { Drag(plot, Pixel(20, 8), Pixel(60, 2), Qt::LeftButton, Qt::AltModifier); }},
        {"pan", [&] { Drag(plot, Pixel(50, 5), Pixel(40, 4), Qt::LeftButton, Qt::ControlModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Tsp_Axis* a : {plot->LeftAxis(), plot->BottomAxis()}) {
            // Set again for each case, since the gesture before has switched them off.
            a->SetAutoMin(true);
            a->SetAutoMax(true);
        }
        c.gesture();
        for (Tsp_Axis* a : {plot->LeftAxis(), plot->BottomAxis()}) {
            EXPECT_FALSE(a->AutoMin());
            EXPECT_FALSE(a->AutoMax());
        }
    }
    // an axis whose zoom the window vetoes keeps them
    plot->OnAxisZoom = [&](Tsp_Axis* axis, bool& canZoom) { canZoom = axis != plot->LeftAxis(); };
    plot->LeftAxis()->SetAutoMax(true);
    // Zooming by a call asks the handler just as a drag does, so the veto works here without mouse
    // events.
    plot->ZoomToRect(QRect(Pixel(20, 8), Pixel(60, 2)));
    EXPECT_TRUE(plot->LeftAxis()->AutoMax());
}

TEST_F(PlotFixture, RightAndTopAxesShowOnlyWhenUsed) {
    const QRect before = plot->FieldRect();
    plot->RightAxis()->SetCaption("V");
    // A caption alone takes no room from the field; the axis needs an active series that uses it.
    EXPECT_EQ(plot->FieldRect(), before);
    auto* right = new Tsp_XYLine(&window);
    // The axis is chosen before the series has a plot, so the choice must be kept until it joins
    // one.
    right->SetYAxis(Tsp_Axis::akRight);
    right->SetPlot(plot);
    EXPECT_LT(plot->FieldRect().right(), before.right());
    right->SetActive(false);
    EXPECT_EQ(plot->FieldRect(), before);
}

// Tick labels never overlap: where the ticks stand closer than their labels need, every second (third,
// ...) tick is labelled, zero among them; with room, every tick is.
TEST_F(PlotFixture, TickLabelsNeverOverlap) {
    // Each row sets the size, tick count and limits anew, so rows do not depend on each other. The
    // last field tells whether every tick has room for its label; where it is false, some labels
    // must actually be left out.
    struct Case {
        Tsp_Axis::TAxisKind axis;
        int width, height, ticks;
        double min, max;
        bool everyTick;
    };
    const Case cases[] = {
        {Tsp_Axis::akLeft, 400, 300, 6, 0, 10, true},
        {Tsp_Axis::akLeft, 400, 120, 11, 0, 100, false},
        {Tsp_Axis::akLeft, 400, 60, 11, -50, 50, false},
        {Tsp_Axis::akBottom, 400, 300, 6, 0, 100, true},
        {Tsp_Axis::akBottom, 150, 300, 11, 0, 200000, false},
        {Tsp_Axis::akBottom, 90, 300, 20, -1e6, 1e6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis << " " << c.width << "x" << c.height << " " << c.max);
        plot->resize(c.width, c.height);
        Tsp_Axis* axis = c.axis == Tsp_Axis::akLeft ? plot->LeftAxis() : plot->BottomAxis();
        axis->SetTicksCount(c.ticks);
        axis->SetMinMax(c.min, c.max);
        const Tsp_Axis::TTicks ticks = axis->Ticks();
        const QList<Tsp_XYPlot::TTickLabel> labels = plot->TickLabels(axis);
        ASSERT_FALSE(labels.isEmpty());
        for (qsizetype i = 1; i < labels.size(); ++i)
            EXPECT_FALSE(labels[i].Rect.intersects(labels[i - 1].Rect)) << labels[i].Text.toStdString();
        QStringList shown;
        for (const auto& l : labels) shown << l.Text;
        // Compares in both directions: a crowded axis that still shows all its labels fails, and
        // so does a roomy one that drops some.
        EXPECT_EQ(shown.size() == ticks.Labels.size(), c.everyTick) << shown.join(' ').toStdString();
        // Thinning may drop labels but not reword them, so each one shown has to be among the
        // axis's own.
        for (const QString& t : shown) EXPECT_TRUE(ticks.Labels.contains(t)) << t.toStdString();
        if (c.min < 0 && c.max > 0) {
            EXPECT_TRUE(shown.contains(QStringLiteral("0")));
        }
    }
}

TEST_F(PlotFixture, ClonesCopySettingsNotPointsOrNames) {
    plot->LeftAxis()->SetCaption("U, В");
    plot->LeftAxis()->SetNoTicksLabel(true);
    plot->SetZoomShiftKeys(ssAlt);
    plot->SetTag(3);
    int drawEnds = 0;
    plot->OnDrawEnd = [&](Tsp_XYPlot*, TCanvas&) { ++drawEnds; };
    Tsp_XYPlot* copy = CopyOf(plot, &window);
    EXPECT_EQ(copy->parentWidget(), &window);
    EXPECT_EQ(copy->LeftAxis()->Caption(), "U, В");
    EXPECT_TRUE(copy->LeftAxis()->NoTicksLabel());
    EXPECT_EQ(copy->BottomAxis()->Max(), 100);
    EXPECT_EQ(copy->Tag(), 3);
    EXPECT_EQ(copy->SeriesCount(), 0);
    EXPECT_TRUE(copy->objectName().isEmpty());
    // The handler is copied with the settings, so drawing the copy alone brings the shared counter
    // to 1.
    copy->GrabBitmap();
    EXPECT_EQ(drawEnds, 1);

    line->SetLegend("T1");
    line->SetTag(7);
    line->SetPointAttr({ptTriangle, 7, 7, Qt::green, Qt::black, Qt::SolidPattern, true});
    line->AddXY(1, 1);
    Tsp_XYLine* l2 = CopyOf(line, &window);
    // A cloned line joins the plot of its source, whereas a cloned plot starts without series.
    // Hence the plot now has two.
    EXPECT_EQ(l2->Plot(), plot);
    EXPECT_EQ(l2->Count(), 0);
    EXPECT_EQ(l2->Legend(), "T1");
    EXPECT_EQ(l2->Tag(), 7);
    EXPECT_EQ(l2->PointAttr(), line->PointAttr());
    EXPECT_EQ(plot->SeriesCount(), 2);
}

TEST_F(PlotFixture, MarkersHoldTheirPlaceWithOrWithoutAPlot) {
    auto* m = new Tsp_LineMarker(&window);
    EXPECT_EQ(m->Axis(), nullptr);
    m->SetPosition(4.5);  // a value holder that is never drawn
    EXPECT_EQ(m->Position(), 4.5);
    m->SetPlot(plot);
    EXPECT_EQ(m->Axis(), plot->BottomAxis());
    m->SetAxis(Tsp_Axis::akTop);
    EXPECT_EQ(m->Axis(), plot->TopAxis());
    // Turned first, so that the marker takes its position from a Y axis when the right one is
    // chosen.
    m->SetOrientation(Tsp_LineMarker::moHorizontal);
    m->SetAxis(Tsp_Axis::akRight);
    EXPECT_EQ(m->Axis(), plot->RightAxis());
    Tsp_LineMarker* c = CopyOf(m, &window);
    EXPECT_EQ(c->Axis(), plot->RightAxis());
    EXPECT_EQ(c->Position(), 4.5);
    // The clone has put itself on the same plot, so deleting the original must leave one marker
    // there.
    EXPECT_EQ(plot->MarkerCount(), 2);
    // A QPointer becomes null when its object is destroyed, so whoever holds one can find out that
    // the marker is gone.
    QPointer<Tsp_PlotMarker> posted(m);
    delete m;
    EXPECT_TRUE(posted.isNull());
    EXPECT_EQ(plot->MarkerCount(), 1);
}

// Runs without the fixture because it destroys the plot itself. One line is a child that dies
// along with the plot, the other has no parent and outlives it, so the plot must let go of the
// latter and leave it usable on its own.
TEST(Plot, SeriesAndPlotMayDieInEitherOrder) {
    auto* plot = new Tsp_XYPlot(nullptr);
    auto* child = new Tsp_XYLine(plot);  // owned by the plot itself
    child->SetPlot(plot);
    auto* outside = new Tsp_SpectrLines(nullptr);
    outside->SetPlot(plot);
    delete plot;
    EXPECT_EQ(outside->Plot(), nullptr);
    outside->AddXY(1, 2);
    delete outside;
}

TEST_F(PlotFixture, HistogramBarsStandOnTheBaseLine) {
    auto* hist = new Tsp_SpectrLines(&window);
    hist->SetPlot(plot);
    hist->SetLineAttr({QColor(Qt::red), 9, Qt::SolidLine, true});
    hist->AddXY(50.5, 6);
    // The bar runs from 0 up to 6 at X = 50.5: red is expected at heights 1 and 5.5, but not above
    // the top at 7 nor off to the side at 70.
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(img.pixelColor(Pixel(50.5, 1)), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(Pixel(50.5, 5.5)), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(Pixel(50.5, 7)), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(Pixel(70, 1)), QColor(Qt::red));
}

TEST_F(PlotFixture, CloneComponentCopiesSameClassesOnly) {
    auto* copy = new Tsp_XYLine(&window);
    line->SetLegend("Канал 1");
    line->SetLineAttr({QColor(Qt::red), 2, Qt::DotLine, false});
    line->AddXY(1, 1);
    CloneComponent(line, copy);
    EXPECT_EQ(copy->Legend(), "Канал 1");
    EXPECT_EQ(copy->LineAttr(), line->LineAttr());
    // The copy was given no plot of its own; cloning puts it on the plot of the source.
    EXPECT_EQ(copy->Plot(), plot);
    EXPECT_EQ(copy->Count(), 0);
    EXPECT_EQ(copy->objectName(), "");
    auto* marker = new Tsp_LineMarker(&window);
    try {
        CloneComponent(line, marker);
        // FAIL returns from the test and does not throw an Exception by default, so the handler
        // below is reached by the refusal of the two different classes.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Типы клонируемых объектов не совместимы.");
    }
    QWidget other;
    auto* lb0 = new TJvLabel("Канал (0 .. 1)", &window);
    lb0->SetAngle(90);
    lb0->SetTag(0x101);
    // The label starts as a child of a widget on the stack. Cloning moves it to the window, which
    // then owns it, so it does not die with the first parent.
    auto* lb1 = new TJvLabel(&other);
    CloneComponent(lb0, lb1);
    EXPECT_EQ(lb1->parentWidget(), &window);  // a control gets the source's parent
    EXPECT_EQ(lb1->text(), lb0->text());
    EXPECT_EQ(lb1->Angle(), 90);
    EXPECT_EQ(lb1->Tag(), 0x101);
}

}  // namespace
