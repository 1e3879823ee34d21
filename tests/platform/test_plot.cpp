#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "CopyOf.h"
#include "LinePixels.h"
#include "TCanvas.h"
#include "Tsp_LineMarker.h"
#include "Tsp_SpectrLines.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void Drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    Mouse(w, QEvent::MouseButtonPress, from, button, button, mods);
    Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, mods);
    Mouse(w, QEvent::MouseMove, to, Qt::NoButton, button, mods);
    Mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton, mods);
}

// Shows the corners a redraw hands to the painter.
struct ProbeLine : Tsp_XYLine {
    using Tsp_XYLine::Tsp_XYLine;
    QPolygonF Corners() const { return ReducedPolyline(Plot()->FieldRect()); }
};

// A probe line in the pen given, drawn by the plot (drawn) beside the painter's drawing of its whole
// polyline over the plot's picture without it (whole); and the same on an image of 16-bit pixels, which
// the probe draws on through the painter (drawn16, whole16).
struct LineBesidePainters {
    QImage whole, drawn, whole16, drawn16;
    QPolygonF corners;
    LineBesidePainters(Tsp_XYPlot* plot, ProbeLine* probe, int width, Qt::PenStyle style) {
        probe->SetLineAttr({QColor(Qt::blue), width, style, true});
        probe->SetActive(false);
        whole = plot->GrabBitmap();
        probe->SetActive(true);
        drawn = plot->GrabBitmap();
        corners = probe->Corners();
        QPen pen(QColor(Qt::blue), width, style);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const QRect field = plot->FieldRect();
        whole16 = whole.convertToFormat(QImage::Format_RGB16);
        drawn16 = whole16;
        for (QImage* img : {&whole, &whole16}) {
            QPainter p(img);
            p.setClipRect(field);
            p.setPen(pen);
            p.drawPolyline(corners);
        }
        QPainter p(&drawn16);
        probe->Draw(p, field);
    }
};

struct PlotFixture : ::testing::Test {
    QWidget window;
    Tsp_XYPlot* plot = new Tsp_XYPlot(&window);
    Tsp_XYLine* line = new Tsp_XYLine(&window);
    void SetUp() override {
        plot->setObjectName("Plot0");
        line->setObjectName("Line0");
        plot->resize(400, 300);
        line->SetPlot(plot);
        plot->LeftAxis()->SetMinMax(0, 10);
        plot->BottomAxis()->SetMinMax(0, 100);
        plot->RightAxis()->SetMinMax(-1, 1);
        plot->TopAxis()->SetMinMax(1000, 2000);
    }
    QPoint Pixel(double x, double y) const {
        return QPoint(plot->BottomAxis()->PixelFromValue(x), plot->LeftAxis()->PixelFromValue(y));
    }
};

TEST_F(PlotFixture, AxesAndSeriesBelongToThePlot) {
    EXPECT_EQ(plot->LeftAxis()->Plot(), plot);
    EXPECT_EQ(plot->SeriesCount(), 1);
    EXPECT_EQ(plot->Series(0), line);
    EXPECT_EQ(line->XAxis(), plot->BottomAxis());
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
    EXPECT_EQ(line->Y(5), 0);
    EXPECT_EQ(line->X(-1), 0);
    line->ReplaceXY(1, 1.5, -2);  // any point may be moved
    EXPECT_EQ(line->X(1), 1.5);
    EXPECT_EQ(line->Y(1), -2);
    line->DeletePoint(4);
    double a, b;
    ASSERT_TRUE(line->GetYRange(a, b));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 9);
    line->Clear();
    EXPECT_FALSE(line->GetXRange(a, b));
}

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
    EXPECT_EQ(plot->BottomAxis()->PixelFromValue(0), f.left());
    EXPECT_EQ(plot->BottomAxis()->PixelFromValue(100), f.right());
    EXPECT_EQ(plot->LeftAxis()->PixelFromValue(10), f.top());
    EXPECT_EQ(plot->LeftAxis()->PixelFromValue(0), f.bottom());
    for (double v : {0.0, 12.5, 50.0, 99.0})
        EXPECT_NEAR(plot->BottomAxis()->ValueFromPixel(plot->BottomAxis()->PixelFromValue(v)), v, 0.3);
    EXPECT_NEAR(plot->RightAxis()->ValueFromPixel(f.center().y()), 0, 0.02);
}

TEST_F(PlotFixture, ZoomAsksEachAxisFirstAndMayBeVetoed) {
    std::vector<std::pair<Tsp_Axis*, std::pair<double, double>>> asked;
    int mouseUps = 0;
    plot->SetZoomShiftKeys(ssAlt);
    plot->OnAxisZoom = [&](Tsp_Axis* axis, bool& canZoom) {
        asked.push_back({axis, {axis->Min(), axis->Max()}});  // still the old limits
        if (axis == plot->TopAxis()) canZoom = false;
    };
    plot->OnMouseUp = [&](Tsp_XYPlot*, TMouseButton, TShiftState, int, int) { ++mouseUps; };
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
    EXPECT_NE(plot->RightAxis()->Min(), -1);
    EXPECT_EQ(mouseUps, 0);  // the end of a zoom drag is no click

    // without Alt the same drag is a click; horizontal zoom touches the X axes only
    Drag(plot, a, b, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(mouseUps, 1);
    asked.clear();
    plot->SetZoom(zpdHorizontal);
    Drag(plot, Pixel(30, 5), Pixel(40, 5), Qt::LeftButton, Qt::AltModifier);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, plot->BottomAxis());
    EXPECT_EQ(asked[1].first, plot->TopAxis());
    plot->SetZoom(zpdNone);
    asked.clear();
    Drag(plot, a, b, Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(mouseUps, 2);
}

TEST_F(PlotFixture, PanShiftsAxesWithoutZoomEvents) {
    int zooms = 0, mouseUps = 0, movesWhilePanning = 0;
    plot->OnAxisZoom = [&](Tsp_Axis*, bool&) { ++zooms; };
    plot->OnMouseUp = [&](Tsp_XYPlot*, TMouseButton, TShiftState, int, int) { ++mouseUps; };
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
    EXPECT_NEAR(plot->BottomAxis()->Min(), 10, 0.5);  // dragged 10 units to the left
    EXPECT_NEAR(plot->BottomAxis()->Max() - plot->BottomAxis()->Min(), 100, 1e-9);
    EXPECT_NEAR(plot->LeftAxis()->Min(), 1, 0.1);

    // with no pan keys the middle button pans
    plot->SetPanShiftKeys(Qt::NoModifier);
    plot->SetPan(zpdHorizontal);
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
    Mouse(plot, QEvent::MouseButtonPress, QPoint(100, 80), Qt::RightButton, Qt::RightButton, {});
    Mouse(plot, QEvent::MouseButtonRelease, QPoint(100, 80), Qt::RightButton, Qt::NoButton, {});
    EXPECT_EQ(button, Qt::RightButton);
    EXPECT_EQ(clicked, QPoint(100, 80));
    Mouse(plot, QEvent::MouseButtonDblClick, QPoint(100, 80), Qt::LeftButton, Qt::LeftButton, {});
    EXPECT_EQ(doubles, 1);
}

TEST_F(PlotFixture, DrawEndRunsAfterEveryPaintOnTheCanvas) {
    int paints = 0;
    plot->OnDrawEnd = [&](Tsp_XYPlot* p, TCanvas& canvas) {
        ++paints;
        const QRect f = p->FieldRect();
        canvas.Brush = QBrush(Qt::red);
        canvas.Pen = QPen(Qt::red);
        canvas.Rectangle(QRect(f.left() + 6, f.top() + 6, 30, 20));
    };
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(img.size(), plot->size() * img.devicePixelRatio());
    EXPECT_EQ(paints, 1);
    const QRect f = plot->FieldRect();
    EXPECT_EQ(img.pixelColor(f.left() + 10, f.top() + 10), QColor(Qt::red));
    plot->CopyToClipboard();  // the report pastes plots from the clipboard
    EXPECT_EQ(QApplication::clipboard()->image().size(), img.size());
    EXPECT_EQ(paints, 2);
    plot->OnDrawEnd = nullptr;  // switched off at run time
    EXPECT_NE(plot->GrabBitmap().pixelColor(f.left() + 10, f.top() + 10), QColor(Qt::red));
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
    const QPoint mid = Pixel(70, 5);
    EXPECT_EQ(plot->GrabBitmap().pixelColor(mid), QColor(Qt::green));  // later series on top
    line->BringToFront();
    EXPECT_EQ(plot->GrabBitmap().pixelColor(mid), QColor(Qt::blue));
    EXPECT_EQ(plot->Series(0), line);  // list order kept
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
    plot->GrabBitmap();
    line->QuickAddXY(10, 1);
    line->QuickAddXY(50, 9);
    line->QuickAddXY(90, 3);
    const QImage quick = plot->grab().toImage();  // from the cached field image
    const QImage full = plot->GrabBitmap();
    for (double x : {20.0, 40.0, 60.0, 80.0}) {
        const double y = x < 50 ? 1 + (x - 10) * 8 / 40 : 9 - (x - 50) * 6 / 40;
        const QPoint p = Pixel(x, y);
        bool inQuick = false, inFull = false;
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
    struct Reversed : Tsp_XYDataSeries::ReadOrder {
        int64_t Count() const override { return 2; }
        int64_t Stored(int64_t index) const override { return 1 - index; }
    };
    line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    line->AddXY(10, 1);
    line->AddXY(50, 9);
    line->SetReadOrder(std::make_shared<Reversed>());
    line->AddXY(90, 3);
    ASSERT_EQ(line->X(0), 50);
    ASSERT_EQ(line->X(1), 10);
    QImage image(plot->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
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
        line->QuickAddXY(under(300).x(), under(300).y());

        // the same lines on a plot that never had points appended under others
        Tsp_XYPlot* plain = CopyOf(plot, &window);
        for (Tsp_XYLine* l : {line, top}) {
            Tsp_XYLine* copy = CopyOf(l, &window);
            copy->SetPlot(plain);
            for (int i = 0; i < l->Count(); ++i) copy->AddXY(l->X(i), l->Y(i));
        }
        plain->show();
        EXPECT_TRUE(plain->GrabBitmap() == plot->GrabBitmap());
        delete plain;

        QImage expected = plot->GrabBitmap();
        const QRect field = plot->FieldRect();
        for (int from = 301; from < 700; from += 133) {
            for (int i = from; i < from + 133; ++i) line->QuickAddXY(under(i).x(), under(i).y());
            const QImage shown = plot->grab().toImage();  // from the cached field image
            {
                QPainter p(&expected);
                line->DrawAppended(p, field, from);
                top->Draw(p, field);
            }
            EXPECT_TRUE(shown == expected) << from;
        }
        delete top;
    }
}

TEST_F(PlotFixture, DecimatedLineKeepsEveryExtreme) {
    // a million points with one spike and one dip: both reach the picture
    line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    plot->LeftAxis()->SetMinMax(-10, 10);
    line->SetLockInvalidate(true);
    const int n = 1000000;
    for (int i = 0; i < n; ++i)
        line->AddXY(i * 100.0 / n, i == 333333 ? 9 : i == 777777 ? -9 : std::sin(i * 0.001));
    line->SetLockInvalidate(false);
    const QImage img = plot->GrabBitmap();
    auto columnHas = [&](double x, double y) {
        const QPoint p = Pixel(x, y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (img.pixelColor(p.x() + dx, p.y() + dy) == QColor(Qt::blue)) return true;
        return false;
    };
    EXPECT_TRUE(columnHas(33.3333, 9));
    EXPECT_TRUE(columnHas(77.7777, -9));
    EXPECT_FALSE(columnHas(50, 9));
}

bool BlueNear(const QImage& img, QPoint p) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (img.pixelColor(p.x() + dx, p.y() + dy) == QColor(Qt::blue)) return true;
    return false;
}

// A late sample now and then leaves the time line on its decimated path (each run of growing X from
// its summaries), with every run's extremes drawn; putting the samples right makes it one run again.
TEST_F(PlotFixture, TimeLineWithBackStepsStaysDecimated) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    probe->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    line->SetActive(false);
    plot->LeftAxis()->SetMinMax(-10, 10);
    probe->SetLockInvalidate(true);
    const int n = 1000000;
    const std::vector<int> late{250000, 500000, 750000};
    for (int i = 0; i < n; ++i) {
        const bool isLate = std::find(late.begin(), late.end(), i) != late.end();
        probe->AddXY(i * 100.0 / n - (isLate ? 1 : 0), i == 100000   ? 9
                                                       : i == 600000 ? -9
                                                       : i == 900000 ? 8
                                                                     : std::sin(i * 0.001));
    }
    probe->SetLockInvalidate(false);
    EXPECT_FALSE(probe->XGrows());
    const int width = plot->FieldRect().width();
    EXPECT_LE(probe->Corners().size(), 4 * (2 * width + 4));  // a min/max pair per column and run
    const QImage img = plot->GrabBitmap();
    EXPECT_TRUE(BlueNear(img, Pixel(10, 9)));
    EXPECT_TRUE(BlueNear(img, Pixel(60, -9)));
    EXPECT_TRUE(BlueNear(img, Pixel(90, 8)));
    EXPECT_FALSE(BlueNear(img, Pixel(50, 9)));

    probe->ReplaceXY(late[0], late[0] * 100.0 / n, probe->Y(late[0]));
    probe->DeletePoint(late[1]);
    EXPECT_FALSE(probe->XGrows());
    probe->ReplaceXY(late[2] - 1, late[2] * 100.0 / n, probe->Y(late[2] - 1));
    EXPECT_TRUE(probe->XGrows());
}

// A noisy X-Y line is thinned per pixel cell to a fraction of its points, and lone points far from the
// crowd still reach the picture.
TEST_F(PlotFixture, NoisyXYLineIsThinnedButKeepsLonePoints) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    probe->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    line->SetActive(false);
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    const int n = 300000;
    const std::vector<std::pair<double, double>> lone{{8, 1}, {92, 9}, {50, 9.6}, {150, 5}};
    probe->SetLockInvalidate(true);
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i / (n / 4));
        if (i % (n / 4) == n / 8 && k < lone.size())
            probe->AddXY(lone[k].first, lone[k].second);
        else
            probe->AddXY(50 + 8 * noise(rng), 5 + noise(rng));
    }
    probe->SetLockInvalidate(false);
    EXPECT_LT(probe->Corners().size(), n / 10);
    const QImage img = plot->GrabBitmap();
    for (size_t k = 0; k + 1 < lone.size(); ++k)
        EXPECT_TRUE(BlueNear(img, Pixel(lone[k].first, lone[k].second))) << k;
    // the one beyond the right edge still draws its segments up to there
    const QRect f = plot->FieldRect();
    bool edge = false;
    for (int y = f.top(); y <= f.bottom(); ++y) edge |= img.pixelColor(f.right() - 1, y) == QColor(Qt::blue);
    EXPECT_TRUE(edge);
}

// A line is drawn as the painter draws its whole polyline, though wide solid pens draw it in
// overlapping pieces and wide dashed ones dash by dash: the same picture for dense time lines, tiny and
// retracing steps, gaps of NaN and a spiral, thin and wide, solid, dotted and dash-dotted. On the
// plot's own image a wide line's pixels are set directly, and only pixels at the rim of its round ends
// and joins may differ from the painter's (under 1 % of a solid line's pixels, under 4 % of a dashed
// line's, whose short dashes have many ends: 2.5 % measured); on an image the pixels cannot be set on
// directly, the painter draws the pieces, and the picture is its very own.
TEST_F(PlotFixture, LinesDrawTheirWholePolylinesPixels) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    line->SetActive(false);
    std::mt19937 rng(4);
    std::normal_distribution<double> step(0, 0.02);
    double wx = 50, wy = 5;
    struct Case {
        const char* name;
        int n;
        std::function<QPointF(int)> at;
    };
    const Case cases[] = {
        {"dense time line", 20000,
         [](int i) { return QPointF(i * 100.0 / 20000, 5 + 4 * std::sin(i * 0.7)); }},
        {"tiny steps", 4000, [&](int) { return QPointF(wx += 10 * step(rng), wy += step(rng)); }},
        {"retracing", 3000,
         [](int i) { return QPointF(20 + 60 * std::fabs(std::sin(i * 0.05)), 5 + 3 * std::sin(i * 0.013)); }},
        {"NaN gaps", 1500,
         [&](int i) { return QPointF(i / 15.0, i % 50 == 7 ? std::nan("") : 5 + 20 * step(rng)); }},
        {"spiral", 3000,
         [](int i) {
             return QPointF(50 + 40 * std::cos(i * 0.02) * i / 3000, 5 + 4 * std::sin(i * 0.02) * i / 3000);
         }},
        {"leaving the field and crossing it", 1500,
         [](int i) {
             const int phase = i % 150;
             return QPointF(i / 15.0, phase < 60 ? 5 + 3 * std::sin(i * 0.3) : phase < 100 ? 10.3 : -0.3);
         }},
    };
    for (const Case& c : cases) {
        probe->SetLockInvalidate(true);
        probe->Clear();
        for (int i = 0; i < c.n; ++i) probe->AddXY(c.at(i).x(), c.at(i).y());
        probe->SetLockInvalidate(false);
        for (auto [width, style] : {std::pair{1, Qt::SolidLine},
                                    {2, Qt::SolidLine},
                                    {3, Qt::SolidLine},
                                    {1, Qt::DotLine},
                                    {2, Qt::DotLine},
                                    {3, Qt::DashDotLine}}) {
            const LineBesidePainters l(plot, probe, width, style);
            const QImage &whole = l.whole, &drawn = l.drawn, &whole16 = l.whole16, &drawn16 = l.drawn16;
            EXPECT_GT(l.corners.size(), 3 * 64) << c.name;  // several pieces
            const QRect field = plot->FieldRect();
            const char* how = width == 1 ? "" : " (pieces)";
            EXPECT_TRUE(drawn16 == whole16) << c.name << ", width " << width << ", style " << style << how;
            if (width == 1) {
                EXPECT_TRUE(drawn == whole) << c.name << ", style " << style;
                continue;
            }
            const LinePixels d(whole, drawn, field, QColor(Qt::white).rgb());
            EXPECT_EQ(d.offRim, 0) << c.name << ", width " << width << ", style " << style;
            EXPECT_LE(d.differing, (style == Qt::SolidLine ? 0.01 : 0.04) * d.inked)
                << c.name << ", width " << width << ", style " << style << ": " << d.differing << " of "
                << d.inked;
        }
    }
}

// A dashed line's pattern runs along its whole length, the stretches off the field included, where
// no dash is drawn: after runs under the field (in its margin) and back, jumps across it from far above
// to far below, or a start far off it, the dashes on the field lie where the painter's dashing of the
// whole polyline puts them, for every pattern and width. Drawn by the painter (an image whose pixels
// are not set directly) the picture is the painter's own; set directly, only pixels at the rim of the
// dashes' round ends may differ.
TEST_F(PlotFixture, DashesOffTheFieldKeepThePatternsPhase) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    line->SetActive(false);
    struct Case {
        const char* name;
        int n;
        std::function<QPointF(int)> at;
        double beyond;  // how far off the field (in pixels) a corner at least goes
    };
    const Case cases[] = {
        {"runs under the field and back", 300,
         [](int i) {
             const int phase = i % 50;
             return QPointF(i / 3.0, phase < 30 ? 5 + 4 * std::sin(i * 0.21) : -0.7 - (i % 3) * 0.1);
         },
         10},
        {"jumps across the field, far above to far below", 400,
         [](int i) { return QPointF(i / 4.0 + 0.1 * (i % 3), i % 2 ? 90.0 + i % 9 : -70.0 - i % 4); }, 1000},
        {"from far off, back and forth beyond the sides", 600,
         [](int i) {
             if (i == 0) return QPointF(-2000, 130);
             const double t = i * 0.05;
             return QPointF(50 + 70 * std::sin(t), 5 + 4.5 * std::cos(t * 1.7));
         },
         1000},
    };
    const QRect field = plot->FieldRect();
    for (const Case& c : cases) {
        probe->SetLockInvalidate(true);
        probe->Clear();
        for (int i = 0; i < c.n; ++i) probe->AddXY(c.at(i).x(), c.at(i).y());
        probe->SetLockInvalidate(false);
        for (Qt::PenStyle style : {Qt::DotLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine}) {
            for (int width : {2, 3, 4}) {
                SCOPED_TRACE(testing::Message() << c.name << ", width " << width << ", style " << style);
                const LineBesidePainters l(plot, probe, width, style);
                const QRectF off = QRectF(field).adjusted(-c.beyond, -c.beyond, c.beyond, c.beyond);
                EXPECT_TRUE(std::any_of(l.corners.begin(), l.corners.end(),
                                        [&](QPointF p) { return !off.contains(p); }));
                EXPECT_TRUE(l.drawn16 == l.whole16);
                const LinePixels d(l.whole, l.drawn, field, QColor(Qt::white).rgb());
                EXPECT_GT(d.inked, 300);
                EXPECT_EQ(d.offRim, 0);
                EXPECT_LE(d.differing, 0.04 * d.inked) << d.differing << " of " << d.inked;
            }
        }
    }
}

// A dense time line keeps four corners per pixel column (its first and last point, its least and
// greatest value in their order), and a run of points beyond one side of the field only its ends; the
// picture is compared with the line drawn through every point. Runs off the field and columns of a
// point or none are drawn exactly as before with a one-pixel pen. A wide pen's pixels are set directly,
// and where a column holds many points, a dropped inner point stood a fraction of a pixel aside of the
// corners kept: either way only pixels at the rim of round ends and joins differ, under 1 % of the
// line's pixels (0.8 % measured before the pixels were set directly). A one-pixel pen sets the pixels
// of each tiny segment by its direction, so the column's span may start or end a pixel apart: under
// 15 % (13 % measured, on a steep line crossing the field in a few columns).
TEST_F(PlotFixture, DenseLinesLookAsDrawnThroughEveryPoint) {
    line->SetActive(false);
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    std::mt19937 rng(6);
    std::normal_distribution<double> noise(0, 1);
    struct Case {
        const char* name;
        int n;
        std::function<double(int)> y;
        bool exact;
    };
    const Case cases[] = {
        {"noisy", 200000, [&](int i) { return 5 + 2 * std::sin(i * 2e-4) + 0.8 * noise(rng); }, false},
        {"square wave", 100000, [](int i) { return (i / 700) % 2 ? 2.0 : 8.0; }, false},
        {"slow sine", 40000, [](int i) { return 5 + 4 * std::sin(i * 3e-4); }, false},
        {"counting past the top, sparse", 300, [](int i) { return i * 0.1; }, true},
        {"counting past the top, dense", 30000, [](int i) { return i * 0.001; }, false},
        {"counting from below, dense", 30000, [](int i) { return i * 0.001 - 20; }, false},
    };
    // differing pixels per pixel of the line drawn through every point
    auto tolerance = [](const Case& c, int width) { return width > 1 ? 0.01 : c.exact ? 0.0 : 0.15; };
    const QRect field = plot->FieldRect();
    for (const Case& c : cases) {
        probe->SetLockInvalidate(true);
        probe->Clear();
        for (int i = 0; i < c.n; ++i) probe->AddXY(i * 100.0 / c.n, c.y(i));
        probe->SetLockInvalidate(false);
        EXPECT_LE(probe->Corners().size(), 4 * field.width() + 2) << c.name;
        for (int width : {1, 2, 3}) {
            probe->SetLineAttr({QColor(Qt::blue), width, Qt::SolidLine, true});
            probe->SetActive(false);
            QImage every = plot->GrabBitmap();
            probe->SetActive(true);
            const QImage drawn = plot->GrabBitmap();
            {
                const Tsp_Axis::Map mx = plot->BottomAxis()->Mapping(field),
                                    my = plot->LeftAxis()->Mapping(field);
                QPolygonF all;
                for (int i = 0; i < c.n; ++i) all << QPointF(mx(probe->X(i)), my(probe->Y(i)));
                QPainter p(&every);
                p.setClipRect(field);
                QPen pen(QColor(Qt::blue), width);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                p.setPen(pen);
                // a wide pen's whole polyline of this many corners takes minutes: overlapping pieces
                if (width == 1)
                    p.drawPolyline(all);
                else
                    for (qsizetype from = 0; from + 1 < all.size(); from += 64)
                        p.drawPolyline(all.constData() + from,
                                       int(std::min<qsizetype>(65, all.size() - from)));
            }
            int differing = 0, inked = 0;
            for (int y = field.top(); y <= field.bottom(); ++y)
                for (int x = field.left(); x <= field.right(); ++x) {
                    differing += drawn.pixel(x, y) != every.pixel(x, y);
                    inked += every.pixel(x, y) == QColor(Qt::blue).rgb();
                }
            EXPECT_GT(inked, 200) << c.name;
            if (width > 1) {
                EXPECT_EQ(LinePixels(every, drawn, field, QColor(Qt::white).rgb()).offRim, 0) << c.name;
            }
            EXPECT_LE(differing, tolerance(c, width) * inked)
                << c.name << ", width " << width << ": " << differing << " of " << inked;
        }
    }
}

// A dense line redrawn after its Y axis moved, or after points came in, hands the painter the very
// corners a line given all its points at once in a fresh plot does: a climbing count far past the top
// and the bottom of the field, noise, gaps, a run of few points per column, with its X axis moved too.
TEST_F(PlotFixture, DenseLineRedrawnAsItGrowsHasAFreshLinesCorners) {
    line->SetActive(false);
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    struct Case {
        const char* name;
        std::function<double(int)> y;
        int points;  // per unit of X
    };
    const Case cases[] = {
        {"counting", [](int i) { return i * 0.01; }, 1000},
        {"noisy", [&](int i) { return 5 + 2 * std::sin(i * 2e-3) + 0.8 * noise(rng); }, 1000},
        {"with gaps", [](int i) { return i % 97 < 3 ? std::nan("") : 5 + 4 * std::sin(i * 0.01); }, 1000},
        {"a few a column", [](int i) { return i % 5 * 2.0; }, 10},
    };
    for (int width : {1, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
            probe->Clear();
            probe->SetLineAttr({QColor(Qt::blue), width, Qt::SolidLine, true});
            plot->BottomAxis()->SetMinMax(0, 100);
            plot->LeftAxis()->SetMinMax(0, 10);
            int i = 0;
            auto add = [&](int n) {
                for (int k = 0; k < n; ++k, ++i) probe->AddXY(double(i) / c.points, c.y(i));
            };
            auto fresh = [&] {
                ProbeLine other(&window);
                other.SetPlot(plot);
                other.SetLineAttr(probe->LineAttr());
                for (int k = 0; k < probe->Count(); ++k) other.AddXY(probe->X(k), probe->Y(k));
                const QPolygonF corners = other.Corners();
                other.SetPlot(nullptr);
                return corners;
            };
            add(3 * c.points);
            for (int round = 0; round < 60; ++round) {
                SCOPED_TRACE(testing::Message() << "round " << round);
                add(c.points / 2 + round % 7);
                if (round % 3 == 0) {
                    const double q = round % 2 ? 2.5 : -1.5;
                    plot->LeftAxis()->SetMinMax(plot->LeftAxis()->Min() + q, plot->LeftAxis()->Max() + q);
                }
                if (round == 40) plot->BottomAxis()->SetMinMax(5, 105);
                probe->Corners();  // the redraw before: the columns kept from it
                const QPolygonF got = probe->Corners();
                ASSERT_EQ(got, fresh());
            }
        }
    }
    // Two points a column, far over the top for the first 48 columns and back in the field from the
    // 49th: the corner the line leaves the stretch over the top from is the last one of it.
    SCOPED_TRACE("back into the field where a column starts");
    probe->Clear();
    plot->BottomAxis()->SetMinMax(0, 100);
    plot->LeftAxis()->SetMinMax(0, 10);
    const QRect field = plot->FieldRect();
    const Tsp_Axis::Map mx = plot->BottomAxis()->Mapping(field);
    for (int c = 0; c < field.width(); ++c)
        for (double d : {-0.25, 0.25}) probe->AddXY(mx.Value(field.left() + c + d), c < 48 ? 50.0 + c : 5.0);
    ProbeLine other(&window);
    other.SetPlot(plot);
    for (int k = 0; k < probe->Count(); ++k) other.AddXY(probe->X(k), probe->Y(k));
    probe->Corners();
    EXPECT_EQ(probe->Corners(), other.Corners());
}

// An X-Y line's thinning goes on from where the last redraw stopped: drawn while its points come in
// (and after points are replaced or deleted, or the axes change), it shows the very picture of a line
// given all its points at once.
TEST_F(PlotFixture, XYLineDrawnWhileGrowingLooksAsDrawnAtOnce) {
    line->SetActive(false);
    auto* grown = new ProbeLine(&window);
    auto* whole = new ProbeLine(&window);
    std::mt19937 rng(8);
    std::normal_distribution<double> noise(0, 1);
    struct Case {
        const char* name;
        int n;
        std::function<QPointF(int)> at;
    };
    const Case cases[] = {
        {"noisy", 60000, [&](int) { return QPointF(50 + 8 * noise(rng), 5 + noise(rng)); }},
        {"retracing", 20000,
         [](int i) {
             return QPointF(20 + 60 * std::fabs(std::sin(i * 0.05)), 5 + 3 * std::sin(i * 0.0013));
         }},
        {"NaN gaps", 20000,
         [&](int i) { return QPointF(i % 40 == 3 ? std::nan("") : 50 + 20 * noise(rng), 5 + noise(rng)); }},
        {"off the field", 20000,
         [&](int i) {
             return QPointF(i % 50 < 20 ? 150 + noise(rng) : 50 + 8 * noise(rng), 5 + 3 * noise(rng));
         }},
    };
    for (const Case& c : cases) {
        std::vector<QPointF> points;
        for (int i = 0; i < c.n; ++i) points.push_back(c.at(i));
        for (ProbeLine* l : {grown, whole}) {
            l->Clear();
            l->SetPlot(plot);
            l->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
        }
        auto picture = [&](ProbeLine* shown) {
            grown->SetActive(shown == grown);
            whole->SetActive(shown == whole);
            return plot->GrabBitmap();
        };
        auto atOnce = [&] {
            whole->SetLockInvalidate(true);
            whole->Clear();
            for (int i = 0; i < grown->Count(); ++i) whole->AddXY(grown->X(i), grown->Y(i));
            whole->SetLockInvalidate(false);
            return picture(whole);
        };
        for (size_t i = 0; i < points.size(); ++i) {
            grown->AddXY(points[i].x(), points[i].y());
            if (i % 997 == 0) picture(grown);  // drawn part of the way
        }
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name;
        grown->ReplaceXY(c.n / 2, 95, 9.5);
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name << ", replaced";
        grown->DeletePoint(c.n / 3);
        grown->AddXY(5, 0.5);  // as many points as before
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name << ", deleted";
        plot->LeftAxis()->SetMinMax(2, 8);
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name << ", zoomed";
        plot->LeftAxis()->SetMinMax(0, 10);
        EXPECT_GT(grown->Count(), 3 * grown->Corners().size()) << c.name;  // thinned
    }
}

// A dense X-Y line drawn again unchanged is laid from the pixels its stroke set, and shows the very
// picture its stroke gives; after a change of its points, its colour, the axes or the plot's size it
// shows the very picture of a line given all of these afresh.
TEST_F(PlotFixture, DenseXYLineDrawnAgainShowsItsStrokesPixels) {
    line->SetActive(false);
    auto* kept = new ProbeLine(&window);
    kept->SetPlot(plot);
    kept->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    std::mt19937 rng(12);
    std::normal_distribution<double> noise(0, 1);
    kept->SetLockInvalidate(true);
    for (int i = 0; i < 200000; ++i) kept->AddXY(50 + 15 * noise(rng), 5 + 2 * noise(rng));
    kept->SetLockInvalidate(false);
    auto fresh = [&] {
        kept->SetActive(false);
        auto* other = new ProbeLine(&window);
        other->SetPlot(plot);
        other->SetLineAttr(kept->LineAttr());
        other->SetLockInvalidate(true);
        for (int i = 0; i < kept->Count(); ++i) other->AddXY(kept->X(i), kept->Y(i));
        other->SetLockInvalidate(false);
        const QImage img = plot->GrabBitmap();
        delete other;
        kept->SetActive(true);
        return img;
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"unchanged", [] {}},
        {"colour",
         [&] {
             kept->SetLineAttr({QColor(Qt::red), 1, Qt::SolidLine, true});
         }},
        {"zoomed", [&] { plot->LeftAxis()->SetMinMax(2, 8); }},
        {"a point replaced", [&] { kept->ReplaceXY(kept->Count() / 2, 95, 9.5); }},
        {"resized", [&] { plot->resize(420, 280); }},
    };
    for (const Change& c : changes) {
        c.make();
        // (a line of more corners than eight a column of the field is kept)
        ASSERT_GT(kept->Corners().size(), 8 * plot->FieldRect().width()) << c.name;
        const QImage stroked = plot->GrabBitmap(), keptThen = plot->GrabBitmap(), laid = plot->GrabBitmap();
        EXPECT_TRUE(keptThen == stroked) << c.name;
        EXPECT_TRUE(laid == stroked) << c.name;
        EXPECT_TRUE(laid == fresh()) << c.name;
    }
}

// Whether a line passes through a box (asked again and again, as a legend box asks for every corner
// it tries) follows every change of its points, its axes and the axis it is drawn against.
TEST_F(PlotFixture, LinePassesThroughABoxAsItStandsNow) {
    const QRect box(Pixel(40, 6), Pixel(60, 4));  // about (50, 5)
    for (double x : {10, 20, 30}) line->AddXY(x, 1);
    struct Step {
        const char* name;
        std::function<void()> make;
        bool through;
    };
    const Step steps[] = {
        {"away from it", [] {}, false},
        {"a point appended in it", [&] { line->AddXY(50, 5); }, true},
        {"that point replaced away", [&] { line->ReplaceXY(3, 35, 1); }, false},
        {"deleted and appended in it", [&] { line->DeletePoint(3), line->AddXY(50, 5); }, true},
        {"cleared, as many points away",
         [&] {
             line->Clear();
             for (double x : {10, 20, 30, 35}) line->AddXY(x, 1);
         },
         false},
        {"Y axis moved to it", [&] { plot->LeftAxis()->SetMinMax(-3, 5); }, false},
        {"X axis moved to it", [&] { plot->BottomAxis()->SetMinMax(-30, 70); }, true},
        {"drawn against the right axis", [&] { line->SetYAxis(Tsp_Axis::akRight); }, false},
    };
    for (const Step& step : steps) {
        step.make();
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(line->PassesThrough(box), step.through) << step.name;
    }
}

// A time line asked about boxes between its appends (as a legend box asks at every paint, and after
// redraws of new X ranges) answers for every box as a line given all of its points at once: the corners
// it goes on from are the whole line's, for a solid or a dashed pen, within the field or far off it.
TEST_F(PlotFixture, BoxesAskedWhileALineGrowsAnswerAsForTheWholeLine) {
    line->SetActive(false);
    std::vector<QRect> boxes;
    const QRect field = plot->FieldRect();
    for (int x = field.left() + 2; x + 20 < field.right(); x += 23)
        for (int y = field.top() + 2; y + 14 < field.bottom(); y += 17) boxes.emplace_back(x, y, 20, 14);
    struct Case {
        const char* name;
        Qt::PenStyle style;
        double swing;  // of a slow wave under the noise: beyond 5 it leaves the field on both sides
    };
    const Case cases[] = {{"solid", Qt::SolidLine, 3},
                          {"dotted", Qt::DotLine, 3},
                          {"solid, off the field and back", Qt::SolidLine, 14},
                          {"dashed, off the field and back", Qt::DashLine, 14}};
    for (const Case& c : cases) {
        plot->BottomAxis()->SetMinMax(0, 100);
        auto* growing = new Tsp_XYLine(&window);
        growing->SetPlot(plot);
        growing->SetLineAttr({QColor(Qt::blue), 2, c.style, true});
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> noise(-1, 1);
        auto compare = [&](int step) {
            auto* whole = new ProbeLine(&window);
            whole->SetPlot(plot);
            whole->SetActive(false);
            whole->SetLineAttr(growing->LineAttr());
            whole->SetLockInvalidate(true);
            for (int i = 0; i < growing->Count(); ++i) whole->AddXY(growing->X(i), growing->Y(i));
            whole->SetLockInvalidate(false);
            // (a second redraw of the same X range takes the columns the first one kept)
            whole->Corners();
            const QPolygonF drawn = whole->Corners();
            for (const QRect& box : boxes) {
                const QRectF near = QRectF(box).adjusted(-2, -2, 2, 2);
                const auto corners =
                    std::count_if(drawn.begin(), drawn.end(), [&](QPointF p) { return near.contains(p); });
                EXPECT_EQ(growing->DrawnWithin(box), corners) << c.name << ", step " << step;
                EXPECT_EQ(growing->DrawnWithin(box), whole->DrawnWithin(box)) << c.name << ", step " << step;
                EXPECT_EQ(growing->PassesThrough(box), whole->PassesThrough(box))
                    << c.name << ", step " << step;
            }
            delete whole;
        };
        const int sizes[] = {1, 3, 17, 120, 900};
        int i = 0;
        for (int step = 0; i < 20000; ++step) {
            for (int k = 0; k < sizes[step % 5]; ++k, ++i)
                growing->AddXY(i * 0.005, 5 + c.swing * std::sin(i * 0.0021) + noise(rng));
            growing->PassesThrough(boxes[size_t(step) % boxes.size()]);
            if (step % 7 == 6) {
                plot->BottomAxis()->SetMinMax(0, 100 + step % 3);
                plot->GrabBitmap();
            }
            if (step % 10 == 9) compare(step);
        }
        compare(-1);
        delete growing;
    }
}

// Zooming and panning show the chosen range: they switch the auto limits off on the axes they change.
TEST_F(PlotFixture, ZoomAndPanSwitchAutoLimitsOff) {
    line->AddXY(10, 1);
    line->AddXY(90, 9);
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    plot->SetPanShiftKeys(ssCtrl);
    const Case cases[] = {
        {"zoom", [&] { Drag(plot, Pixel(20, 8), Pixel(60, 2), Qt::LeftButton, Qt::AltModifier); }},
        {"pan", [&] { Drag(plot, Pixel(50, 5), Pixel(40, 4), Qt::LeftButton, Qt::ControlModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Tsp_Axis* a : {plot->LeftAxis(), plot->BottomAxis()}) {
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
    plot->ZoomToRect(QRect(Pixel(20, 8), Pixel(60, 2)));
    EXPECT_TRUE(plot->LeftAxis()->AutoMax());
}

TEST_F(PlotFixture, RightAndTopAxesShowOnlyWhenUsed) {
    const QRect before = plot->FieldRect();
    plot->RightAxis()->SetCaption("V");
    EXPECT_EQ(plot->FieldRect(), before);
    auto* right = new Tsp_XYLine(&window);
    right->SetYAxis(Tsp_Axis::akRight);
    right->SetPlot(plot);
    EXPECT_LT(plot->FieldRect().right(), before.right());
    right->SetActive(false);
    EXPECT_EQ(plot->FieldRect(), before);
}

// Tick labels never overlap: where the ticks stand closer than their labels need, every second (third,
// ...) tick is labelled, zero among them; with room, every tick is.
TEST_F(PlotFixture, TickLabelsNeverOverlap) {
    struct Case {
        Tsp_Axis::TAxisKind axis;
        int width, height, ticks;
        double min, max;
        bool everyTick;
    };
    const Case cases[] = {
        {Tsp_Axis::akLeft, 400, 300, 6, 0, 10, true},      {Tsp_Axis::akLeft, 400, 120, 11, 0, 100, false},
        {Tsp_Axis::akLeft, 400, 60, 11, -50, 50, false},   {Tsp_Axis::akBottom, 400, 300, 6, 0, 100, true},
        {Tsp_Axis::akBottom, 150, 300, 11, 0, 200000, false}, {Tsp_Axis::akBottom, 90, 300, 20, -1e6, 1e6, false},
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
        EXPECT_EQ(shown.size() == ticks.Labels.size(), c.everyTick) << shown.join(' ').toStdString();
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
    copy->GrabBitmap();
    EXPECT_EQ(drawEnds, 1);

    line->SetLegend("T1");
    line->SetTag(7);
    line->SetPointAttr({ptTriangle, 7, 7, Qt::green, Qt::black, Qt::SolidPattern, true});
    line->AddXY(1, 1);
    Tsp_XYLine* l2 = CopyOf(line, &window);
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
    m->SetOrientation(Tsp_LineMarker::moHorizontal);
    m->SetAxis(Tsp_Axis::akRight);
    EXPECT_EQ(m->Axis(), plot->RightAxis());
    Tsp_LineMarker* c = CopyOf(m, &window);
    EXPECT_EQ(c->Axis(), plot->RightAxis());
    EXPECT_EQ(c->Position(), 4.5);
    EXPECT_EQ(plot->MarkerCount(), 2);
    QPointer<Tsp_PlotMarker> posted(m);
    delete m;
    EXPECT_TRUE(posted.isNull());
    EXPECT_EQ(plot->MarkerCount(), 1);
}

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
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(img.pixelColor(Pixel(50.5, 1)), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(Pixel(50.5, 5.5)), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(Pixel(50.5, 7)), QColor(Qt::red));
    EXPECT_NE(img.pixelColor(Pixel(70, 1)), QColor(Qt::red));
}

}  // namespace

#include "CloneComponent.h"
#include "Exceptions.h"
#include "TJvLabel.h"

namespace {

TEST_F(PlotFixture, CloneComponentCopiesSameClassesOnly) {
    auto* copy = new Tsp_XYLine(&window);
    line->SetLegend("Канал 1");
    line->SetLineAttr({QColor(Qt::red), 2, Qt::DotLine, false});
    line->AddXY(1, 1);
    CloneComponent(line, copy);
    EXPECT_EQ(copy->Legend(), "Канал 1");
    EXPECT_EQ(copy->LineAttr(), line->LineAttr());
    EXPECT_EQ(copy->Plot(), plot);
    EXPECT_EQ(copy->Count(), 0);
    EXPECT_EQ(copy->objectName(), "");
    auto* marker = new Tsp_LineMarker(&window);
    try {
        CloneComponent(line, marker);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Типы клонируемых объектов не совместимы.");
    }
    QWidget other;
    auto* lb0 = new TJvLabel("Канал (0 .. 1)", &window);
    lb0->SetAngle(90);
    lb0->SetTag(0x101);
    auto* lb1 = new TJvLabel(&other);
    CloneComponent(lb0, lb1);
    EXPECT_EQ(lb1->parentWidget(), &window);  // a control gets the source's parent
    EXPECT_EQ(lb1->text(), lb0->text());
    EXPECT_EQ(lb1->Angle(), 90);
    EXPECT_EQ(lb1->Tag(), 0x101);
}

TEST_F(PlotFixture, CustomPointsAreDrawnByTheWindow) {
    int calls = 0;
    line->SetPointAttr({ptCustom, 9, 9, Qt::yellow, Qt::black, Qt::DiagCrossPattern, true});
    line->OnDrawCustomPoint = [&](Tsp_XYDataSeries* s, TCanvas& canvas, QPoint pixel, double x, double y,
                                  int64_t stored) {
        ++calls;
        EXPECT_EQ(s, line);
        EXPECT_EQ(x, line->Points().X(stored));  // the point is named by its place in the store
        EXPECT_EQ(y, line->Points().Y(stored));
        EXPECT_EQ(canvas.Brush.style(), Qt::DiagCrossPattern);  // preset from the point attributes
        EXPECT_EQ(pixel, Pixel(x, y));
        canvas.Brush = QBrush(Qt::magenta);
        canvas.Pen = QPen(Qt::magenta);
        canvas.Ellipse(QRect(pixel.x() - 4, pixel.y() - 4, 9, 9));
    };
    line->AddXY(30, 5);
    line->AddXY(60, 5);
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(img.pixelColor(Pixel(30, 5)), QColor(Qt::magenta));
}

// A run that goes back and forth over the same values (a sawtooth of a voltage ramp, measured again
// and again) draws the symbol of each pixel once: the first point that falls on it, wherever the
// points that fall on it come in the run.
TEST_F(PlotFixture, PointsOnAPixelAlreadyDrawnAreNotDrawnAgain) {
    std::vector<int64_t> drawn;
    line->SetPointAttr({ptCustom, 5, 5, Qt::red, Qt::red, Qt::SolidPattern, true});
    line->OnDrawCustomPoint = [&](Tsp_XYDataSeries*, TCanvas& canvas, QPoint pixel, double, double,
                                  int64_t stored) {
        drawn.push_back(stored);
        canvas.Ellipse(QRect(pixel.x() - 2, pixel.y() - 2, 5, 5));
    };
    // Three teeth over the same five values, then a point beyond the field's right edge that no
    // symbol reaches.
    for (int tooth = 0; tooth < 3; ++tooth)
        for (int k = 0; k < 5; ++k) line->AddXY(20 + 10 * k, 2 + k);
    line->AddXY(1000, 5);
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(drawn, (std::vector<int64_t>{0, 1, 2, 3, 4}));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(img.pixelColor(Pixel(20 + 10 * k, 2 + k)), QColor(Qt::red)) << k;
}

TEST_F(PlotFixture, LockedLinesRepaintOnceWhenUnlocked) {
    window.show();
    int paints = 0;
    plot->OnDrawEnd = [&](Tsp_XYPlot*, TCanvas&) { ++paints; };
    QApplication::processEvents();
    paints = 0;
    line->SetLockInvalidate(true);
    for (int i = 0; i < 100; ++i) line->AddXY(i, i % 10);
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    line->SetLockInvalidate(false);
    QApplication::processEvents();
    EXPECT_EQ(paints, 1);
}

// A batch of points added under the lock is drawn, once unlocked, as a full redraw draws the whole
// line: a few points segment by segment, a batch of more points than the field has columns by a
// redraw. A solid line's appended stretch drawn onto the picture of the points before it, reduced to
// its columns, gives the same pixels too (a dotted one starts its dashes afresh there).
TEST_F(PlotFixture, UnlockedBatchLooksAsAFullRedraw) {
    struct Case {
        const char* name;
        TLineAttr attr;
        int batch;
    };
    const Case cases[] = {
        {"a few points", {QColor(Qt::blue), 1, Qt::SolidLine, true}, 40},
        {"many points", {QColor(Qt::blue), 1, Qt::SolidLine, true}, 200000},
        {"a few points, wide", {QColor(Qt::blue), 3, Qt::SolidLine, true}, 40},
        {"many points, wide", {QColor(Qt::blue), 3, Qt::SolidLine, true}, 200000},
        {"many points, wide and dotted", {QColor(0, 0, 128), 2, Qt::DotLine, true}, 200000},
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->Clear();
        line->SetLineAttr(c.attr);
        auto y = [](double x) { return 5 + 4 * std::sin(x * 0.3) + 0.5 * std::sin(x * 97); };
        for (int i = 0; i < 100; ++i) line->AddXY(i * 0.1, y(i * 0.1));
        const QImage before = plot->GrabBitmap();
        line->SetLockInvalidate(true);
        for (int i = 0; i < c.batch; ++i) {
            const double x = 10 + 80.0 * i / c.batch;
            line->AddXY(x, y(x));
        }
        line->SetLockInvalidate(false);
        const QImage shown = plot->grab().toImage();  // from the cached field image
        const QImage full = plot->GrabBitmap();
        EXPECT_TRUE(shown == full);
        if (c.attr.Style != Qt::SolidLine) continue;

        QImage appended = before;
        {
            QPainter p(&appended);
            line->DrawAppended(p, plot->FieldRect(), 100);
        }
        const LinePixels diff(full, appended, plot->FieldRect(), QColor(Qt::white).rgb());
        EXPECT_EQ(diff.differing, 0) << diff.inked;
    }
}

// A window measuring every millisecond adds its points a few dozen at a time, each batch within a few
// pixel columns. On a line with more points than the field has columns, a batch is taken column by
// column as the redraw takes the line: the picture built batch by batch shows the redraw's pixels
// but at the rim of the line.
TEST_F(PlotFixture, CrowdedBatchesOnADenseLineLookAsARedraw) {
    window.show();
    for (int width : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        line->Clear();
        line->SetLineAttr({QColor(Qt::blue), width, Qt::SolidLine, true});
        line->SetLockInvalidate(true);
        for (int i = 0; i < 20000; ++i) line->AddXY(i * 0.0025, 5 + 3 * std::sin(i * 0.001));
        line->SetLockInvalidate(false);
        plot->GrabBitmap();  // the cache drawn whole
        double x = 50;
        for (int batch = 0; batch < 30; ++batch) {
            line->SetLockInvalidate(true);
            for (int k = 0; k < 50; ++k) {
                x += 0.018;  // a batch over about three columns, up and down within them
                line->AddXY(x, 5 + 0.1 * batch + 3 * std::sin(k * 0.5) * std::cos(batch * 0.7));
            }
            line->SetLockInvalidate(false);
            plot->grab();  // a frame between batches: the batch goes onto the cache
        }
        const QImage shown = plot->grab().toImage();  // the cache with the batches drawn on it
        const QImage full = plot->GrabBitmap();
        const LinePixels diff(full, shown, plot->FieldRect(), QColor(Qt::white).rgb());
        EXPECT_GT(diff.inked, 1000);
        EXPECT_EQ(diff.offRim, 0) << diff.differing << " of " << diff.inked;
        EXPECT_LE(diff.differing, 0.02 * diff.inked) << diff.inked;
    }
}

// Points appended between two frames are drawn onto the plot's picture by the frame's paint, all
// batches together; where the axis moved meanwhile, the field drawn anew holds them, and none is
// drawn twice. Custom points count the drawing: the window draws each one it is asked to.
TEST_F(PlotFixture, BatchesBetweenFramesAreDrawnOnceByThePaint) {
    struct Case {
        const char* name;
        bool moved;  // the left axis moves between the batches
    };
    const Case cases[] = {{"two batches", false}, {"two batches and a move between them", true}};
    window.show();
    int calls = 0;
    line->SetLineAttr({QColor(Qt::blue), 2, Qt::SolidLine, true});
    line->SetPointAttr({ptCustom, 5, 5, Qt::yellow, Qt::black, Qt::SolidPattern, true});
    line->OnDrawCustomPoint = [&](Tsp_XYDataSeries*, TCanvas& canvas, QPoint pixel, double, double, int64_t) {
        ++calls;
        canvas.Rectangle(QRect(pixel.x() - 2, pixel.y() - 2, 5, 5));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plot->LeftAxis()->SetMinMax(0, 10);
        line->Clear();
        for (int i = 0; i < 20; ++i) line->AddXY(i, 1 + 0.2 * i);
        plot->GrabBitmap();  // the cache drawn whole
        calls = 0;
        auto batch = [&](int from) {
            line->SetLockInvalidate(true);
            for (int i = from; i < from + 5; ++i) line->AddXY(i, 1 + 0.2 * i);
            line->SetLockInvalidate(false);
        };
        batch(20);
        if (c.moved) plot->LeftAxis()->SetMinMax(2.5, 12.5);
        batch(25);
        const QImage shown = plot->grab().toImage();  // the cache as the paint left it
        EXPECT_EQ(calls, c.moved ? 30 : 10);
        // (appended segments start on the last point's symbol: only a field drawn anew is the whole
        // redraw's, pixel for pixel)
        if (c.moved) {
            EXPECT_TRUE(shown == plot->GrabBitmap());
        }
    }
}

// Plots in the windows of an MDI area, as the measurement windows hold them: each paint a plot gets is
// counted.
struct MdiPlots : ::testing::Test {
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    };
    QMdiArea area;
    Tsp_XYPlot* plot[2];
    Tsp_XYLine* line[2];
    QMdiSubWindow* sub[2];
    Counter counter;
    int savedFrame = Tsp_XYPlot::FrameInterval;

    // Two windows side by side, each with a plot of one line.
    void Lay() {
        for (QMdiSubWindow* s : area.subWindowList()) delete s;
        // A frame longer than any test: every change after the first one waits for the next frame.
        Tsp_XYPlot::FrameInterval = 3600 * 1000;
        area.resize(800, 600);
        for (int i = 0; i < 2; ++i) {
            auto* content = new QWidget;
            plot[i] = new Tsp_XYPlot(content);
            plot[i]->setGeometry(0, 0, 300, 200);
            plot[i]->LeftAxis()->SetMinMax(0, 100);
            plot[i]->BottomAxis()->SetMinMax(0, 100);
            line[i] = new Tsp_XYLine(content);
            line[i]->SetLineAttr({QColor(Qt::red), 3, Qt::SolidLine, true});
            line[i]->SetPlot(plot[i]);
            line[i]->AddXY(0, 0);
            content->resize(300, 200);
            sub[i] = area.addSubWindow(content);
            sub[i]->setGeometry(i * 350, 0, 320, 240);
            sub[i]->show();
        }
        area.show();
        QApplication::processEvents();
        plot[0]->installEventFilter(&counter);
        Paints();
    }
    void TearDown() override { Tsp_XYPlot::FrameInterval = savedFrame; }
    int Paints() {
        QApplication::processEvents();
        const int n = counter.paints;
        counter.paints = 0;
        return n;
    }
    bool ShowsPoint(double x, double y) {
        const QImage shown = plot[0]->grab().toImage();  // what the plot's cache holds
        const QPoint at(plot[0]->BottomAxis()->PixelFromValue(x), plot[0]->LeftAxis()->PixelFromValue(y));
        return shown.pixelColor(at) == QColor(Qt::red);
    }
};

TEST_F(MdiPlots, RepaintsFollowWhatTheScreenShows) {
    // How a window's plot is put out of sight, and how it shows again.
    struct Case {
        const char* name;
        std::function<void(MdiPlots&)> hide, show;
    };
    const Case cases[] = {
        {"hidden", [](MdiPlots& t) { t.sub[0]->hide(); }, [](MdiPlots& t) { t.sub[0]->show(); }},
        {"minimised", [](MdiPlots& t) { t.sub[0]->showMinimized(); },
         [](MdiPlots& t) { t.sub[0]->showNormal(); }},
        {"covered by a maximised window", [](MdiPlots& t) { t.sub[1]->showMaximized(); },
         [](MdiPlots& t) { t.sub[1]->showNormal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay();
        // Points added many times within one frame: one paint.
        for (int i = 1; i <= 5; ++i) {
            line[0]->SetLockInvalidate(true);
            line[0]->AddXY(i, i);
            line[0]->SetLockInvalidate(false);
            line[0]->AddXY(i + 0.5, i);
        }
        EXPECT_EQ(Paints(), 1);
        // Nothing that shows changed: no paint, even once the frame is over.
        Tsp_XYPlot::FrameInterval = 1;
        line[0]->SetLockInvalidate(true);
        line[0]->SetLockInvalidate(false);
        line[1]->AddXY(50, 50);
        EXPECT_EQ(Paints(), 0);
        // Out of sight: points come in and nothing is drawn.
        c.hide(*this);
        Paints();
        for (int i = 6; i <= 80; ++i) line[0]->AddXY(i, i);
        EXPECT_EQ(Paints(), 0);
        // Back in sight: painted, with every point that came in meanwhile.
        c.show(*this);
        EXPECT_GE(Paints(), 1);
        EXPECT_TRUE(ShowsPoint(78, 78));
    }
}

// Measurement windows side by side each add points every few milliseconds. Plots whose frames come
// close together are painted in one pass of their window, which then goes to the screen once.
TEST_F(MdiPlots, PlotsWhoseFramesComeTogetherPaintInOnePass) {
    Lay();
    struct Passes : QObject {
        Tsp_XYPlot* plots[2] = {};
        int passes = 0;           // the window's paint passes
        int paintedIn[2] = {-1, -1};  // the pass each plot was last painted in
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::UpdateRequest) ++passes;
            for (int i = 0; i < 2; ++i)
                if (e->type() == QEvent::Paint && o == plots[i]) paintedIn[i] = passes;
            return false;
        }
    } passes;
    passes.plots[0] = plot[0];
    passes.plots[1] = plot[1];
    QApplication::instance()->installEventFilter(&passes);
    auto paintedBoth = [&] {
        QElapsedTimer waited;
        waited.start();
        while ((passes.paintedIn[0] < 0 || passes.paintedIn[1] < 0) && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return passes.paintedIn[0] >= 0 && passes.paintedIn[1] >= 0;
    };
    // The second window's points come 20 ms after the first one's: their frames start 20 ms apart.
    Tsp_XYPlot::FrameInterval = 1;
    line[0]->AddXY(10, 10);
    QElapsedTimer apart;
    apart.start();
    while (apart.elapsed() < 20) QApplication::processEvents(QEventLoop::AllEvents, 5);
    line[1]->AddXY(10, 10);
    ASSERT_TRUE(paintedBoth());
    // Frames of 400 ms: both plots' next points wait for frames that come 20 ms apart.
    Tsp_XYPlot::FrameInterval = 400;
    passes.paintedIn[0] = passes.paintedIn[1] = -1;
    line[0]->AddXY(20, 20);
    line[1]->AddXY(20, 20);
    ASSERT_TRUE(paintedBoth());
    EXPECT_EQ(passes.paintedIn[0], passes.paintedIn[1]);
    QApplication::instance()->removeEventFilter(&passes);
}

}  // namespace

namespace {

// A window that keeps a rising value in view moves its axis's range many times a second. The move
// paints the field and the moved axis's side of the plot only, and the plot then shows what a whole
// redraw of the same plot shows.
TEST(PlotAxisMove, AMovedRangeShowsWhatAWholeRedrawShows) {
    struct Paints : QObject {
        QRegion region;
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                ++paints;
                region += static_cast<QPaintEvent*>(e)->region();
            }
            return false;
        }
    };
    struct Case {
        const char* name;
        std::function<void(Tsp_XYPlot*, Tsp_XYLine*)> move;
        QPoint unpainted;  // a pixel the move leaves as it was (none when the whole plot is drawn anew)
    };
    const Case cases[] = {
        {"up by a quarter",
         [](Tsp_XYPlot* p, Tsp_XYLine*) { p->LeftAxis()->SetMinMax(125, 225); },
         {399, 299}},
        {"down by a quarter",
         [](Tsp_XYPlot* p, Tsp_XYLine*) { p->LeftAxis()->SetMinMax(75, 175); },
         {399, 299}},
        {"top only", [](Tsp_XYPlot* p, Tsp_XYLine*) { p->LeftAxis()->SetMax(237.5); }, {399, 299}},
        {"time on", [](Tsp_XYPlot* p, Tsp_XYLine*) { p->BottomAxis()->SetMinMax(2.5, 12.5); }, {399, 0}},
        // The two sides drawn anew reach every edge: the plot is repainted whole.
        {"both", [](Tsp_XYPlot* p, Tsp_XYLine*) {
             p->LeftAxis()->SetMinMax(125, 225);
             p->BottomAxis()->SetMinMax(2.5, 12.5);
         }, {}},
        {"points added after the move", [](Tsp_XYPlot* p, Tsp_XYLine* l) {
             p->LeftAxis()->SetMinMax(125, 225);
             l->SetLockInvalidate(true);
             l->AddXY(9.1, 210);
             l->AddXY(9.5, 222);
             l->SetLockInvalidate(false);
         }, {399, 299}},
        {"moved twice before the paint", [](Tsp_XYPlot* p, Tsp_XYLine*) {
             p->LeftAxis()->SetMinMax(125, 225);
             p->LeftAxis()->SetMinMax(150, 250);
         }, {399, 299}},
        // Labels of another width move the field: the whole plot is drawn anew.
        {"labels grow wider", [](Tsp_XYPlot* p, Tsp_XYLine*) { p->LeftAxis()->SetMinMax(9900, 10000); }, {}},
    };
    struct Frame {
        int saved = Tsp_XYPlot::FrameInterval;
        ~Frame() { Tsp_XYPlot::FrameInterval = saved; }
    } frame;
    Tsp_XYPlot::FrameInterval = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* plot = new Tsp_XYPlot(&window);
        auto* line = new Tsp_XYLine(&window);
        plot->setGeometry(0, 0, 400, 300);
        plot->LeftAxis()->SetMinMax(100, 200);
        plot->LeftAxis()->SetCaption("t, °C");
        plot->BottomAxis()->SetMinMax(0, 10);
        plot->BottomAxis()->SetCaption("t, с");
        line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
        line->SetPlot(plot);
        for (int i = 0; i <= 90; ++i) line->AddXY(i / 10.0, 100 + 1.2 * i);
        window.resize(400, 300);
        window.show();
        Paints paints;
        plot->installEventFilter(&paints);
        auto painted = [&] {
            QElapsedTimer waited;
            waited.start();
            while (paints.paints == 0 && waited.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            return paints.paints > 0;
        };
        ASSERT_TRUE(painted());
        QApplication::processEvents();
        paints.paints = 0;
        paints.region = QRegion();

        c.move(plot, line);
        ASSERT_TRUE(painted());
        if (c.unpainted.isNull())
            EXPECT_TRUE(paints.region.contains(plot->rect()));
        else
            EXPECT_FALSE(paints.region.contains(c.unpainted));
        const QImage shown = plot->grab().toImage();  // what the cached image holds
        const QImage whole = plot->GrabBitmap();      // drawn anew whole
        EXPECT_TRUE(shown == whole);
    }
}

// Labels are placed once for the ticks, the range and the field they stand on, and kept while those
// stay. A plot whose axis moved, whose field moved or whose font or settings changed shows its labels
// where a plot made afresh with the same settings shows them.
TEST(PlotAxisMove, LabelsAndFrameShowAsThePainterDrawsThem) {
    // Each tick label shows the pixels drawText gives it at its place: cleared to the plot's
    // background and drawn there by drawText, the plot's picture stays as it was; so does it with the
    // field's outline and the plot's border drawn over it by drawRect. In fonts of several sizes, the
    // plot drawn whole and its left axis drawn anew after its range moved.
    QFont big = QApplication::font();
    big.setPointSize(13);
    big.setBold(true);
    QFont small(QStringLiteral("Serif"));
    small.setPixelSize(11);
    for (const QFont& font : {QApplication::font(), big, small}) {
        SCOPED_TRACE(font.toString().toStdString());
        QWidget window;
        auto* plot = new Tsp_XYPlot(&window);
        auto* line = new Tsp_XYLine(&window);
        line->SetPlot(plot);
        for (int i = 0; i <= 90; ++i) line->AddXY(i / 10.0, 100 + 1.2 * i);
        plot->setFont(font);
        plot->resize(400, 300);
        plot->LeftAxis()->SetCaption("U, В");
        plot->BottomAxis()->SetMinMax(-5, 10);
        plot->LeftAxis()->SetMinMax(-0.5, 1.5);
        window.resize(500, 400);
        window.show();
        auto check = [&](const QImage& got) {
            const QFontMetrics fm(font);
            QImage want = got.copy();
            QPainter p(&want);
            p.setFont(font);
            p.setPen(plot->palette().color(QPalette::WindowText));
            int labels = 0;
            for (Tsp_Axis::TAxisKind kind : {Tsp_Axis::akLeft, Tsp_Axis::akBottom})
                for (const Tsp_XYPlot::TTickLabel& label : plot->TickLabels(plot->Axis(kind))) {
                    p.fillRect(label.Rect.adjusted(-1, 0, 1, 0), plot->palette().color(QPalette::Window));
                    p.drawText(label.Rect.left(), label.Rect.top() + fm.ascent(), label.Text);
                    ++labels;
                }
            p.setBrush(Qt::NoBrush);
            p.drawRect(plot->FieldRect().adjusted(-1, -1, 0, 0));
            p.setPen(plot->palette().color(QPalette::Mid));
            p.drawRect(plot->rect().adjusted(0, 0, -1, -1));
            p.end();
            EXPECT_GE(labels, 6);
            EXPECT_TRUE(got == want);
        };
        {
            SCOPED_TRACE("whole");
            check(plot->GrabBitmap());
        }
        for (double min : {0.25, 0.5, 1000.0}) {
            SCOPED_TRACE(testing::Message() << "moved to " << min);
            plot->LeftAxis()->SetMinMax(min, min + 2);
            check(plot->grab().toImage());
        }
    }
}

// The axes' captions show, after every move of an axis and every change of their text or colours,
// the pixels drawText gives them in their boxes: the standing one turned a quarter left.
TEST(PlotAxisMove, CaptionsShowAsThePainterDrawsThem) {
    QWidget window;
    auto* plot = new Tsp_XYPlot(&window);
    auto* line = new Tsp_XYLine(&window);
    line->SetPlot(plot);
    for (int i = 0; i <= 90; ++i) line->AddXY(i / 10.0, 100 + 1.2 * i);
    plot->resize(400, 300);
    plot->BottomAxis()->SetMinMax(0, 10);
    plot->BottomAxis()->SetCaption("t, с");
    window.resize(500, 400);
    window.show();
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"drawn whole", [] {}},
        {"moved up", [&] { plot->LeftAxis()->SetMinMax(125, 225); }},
        {"moved up again", [&] { plot->LeftAxis()->SetMinMax(150, 250); }},
        {"another caption", [&] { plot->LeftAxis()->SetCaption("Сила, Н"); }},
        {"moved with it", [&] { plot->LeftAxis()->SetMinMax(175, 275); }},
        {"another colour",
         [&] {
             QPalette palette = plot->palette();
             palette.setColor(QPalette::WindowText, Qt::darkRed);
             plot->setPalette(palette);
         }},
        {"moved in it", [&] { plot->LeftAxis()->SetMinMax(200, 300); }},
        {"another background",
         [&] {
             QPalette palette = plot->palette();
             palette.setColor(QPalette::Window, QColor(230, 240, 255));
             plot->setPalette(palette);
         }},
        {"moved on it", [&] { plot->LeftAxis()->SetMinMax(225, 325); }},
    };
    plot->LeftAxis()->SetCaption("U, В");
    plot->LeftAxis()->SetMinMax(100, 200);
    plot->GrabBitmap();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        QApplication::processEvents();
        const QImage got = plot->grab().toImage();
        QImage want = got.copy();
        {
            QPainter p(&want);
            p.setFont(plot->font());
            p.setPen(plot->palette().color(QPalette::WindowText));
            const QFontMetrics fm(plot->font());
            for (const Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) {
                const QRect box = plot->CaptionRect(axis);
                ASSERT_FALSE(box.isEmpty());
                p.fillRect(box.adjusted(-1, -1, 1, 1), plot->palette().color(QPalette::Window));
                if (axis->IsHorizontal()) {
                    p.drawText(box.left(), box.top() + fm.ascent(), axis->Caption());
                } else {
                    p.save();
                    p.translate(box.left() + fm.ascent(), box.bottom() + 1);
                    p.rotate(-90);
                    p.drawText(0, 0, axis->Caption());
                    p.restore();
                }
            }
        }
        EXPECT_TRUE(got == want);
        EXPECT_TRUE(got == plot->GrabBitmap());
    }
}

TEST(PlotAxisMove, LabelsStandWhereAFreshPlotPutsThem) {
    struct Settings {
        QSize size{400, 300};
        double min = 101, max = 199;
        bool ticksLines = true, equal = false;
        int pointSize = 0;  // the font as it comes
    };
    auto apply = [](Tsp_XYPlot* plot, const Settings& s) {
        plot->resize(s.size);
        plot->LeftAxis()->SetCaption("U, В");
        plot->BottomAxis()->SetMinMax(0, 10);
        plot->LeftAxis()->SetMinMax(s.min, s.max);
        plot->LeftAxis()->SetTicksLines(s.ticksLines);
        plot->BottomAxis()->SetTicksLines(s.ticksLines);
        plot->LeftAxis()->SetEqualDivisions(s.equal);
        if (s.pointSize > 0) {
            QFont font = plot->font();
            font.setPointSize(s.pointSize);
            plot->setFont(font);
        }
    };
    struct Step {
        const char* name;
        std::function<void(Settings&)> change;
    };
    const Step steps[] = {
        // the same ticks over a range a little lower: every label a little higher
        {"moved within its ticks", [](Settings& s) { s.min = 102, s.max = 198; }},
        {"moved past a tick", [](Settings& s) { s.min = 141, s.max = 239; }},
        {"wider field", [](Settings& s) { s.size = QSize(430, 300); }},
        {"taller field", [](Settings& s) { s.size = QSize(430, 340); }},
        {"no tick marks", [](Settings& s) { s.ticksLines = false; }},
        {"equal divisions", [](Settings& s) { s.equal = true; }},
        {"larger font", [](Settings& s) { s.pointSize = 15; }},
        {"back",
         [](Settings& s) {
             s = Settings{};
             s.pointSize = 9;
         }},
    };
    QWidget window;
    auto* plot = new Tsp_XYPlot(&window);
    auto* line = new Tsp_XYLine(&window);
    line->SetPlot(plot);
    for (int i = 0; i <= 90; ++i) line->AddXY(i / 10.0, 100 + 1.2 * i);
    Settings settings;
    apply(plot, settings);
    window.resize(500, 400);
    window.show();
    plot->GrabBitmap();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(settings);
        apply(plot, settings);
        QWidget freshWindow;
        auto* fresh = new Tsp_XYPlot(&freshWindow);
        auto* freshLine = new Tsp_XYLine(&freshWindow);
        freshLine->SetPlot(fresh);
        for (int i = 0; i <= 90; ++i) freshLine->AddXY(i / 10.0, 100 + 1.2 * i);
        apply(fresh, settings);
        for (Tsp_Axis::TAxisKind kind : {Tsp_Axis::akLeft, Tsp_Axis::akBottom}) {
            const QList<Tsp_XYPlot::TTickLabel> got = plot->TickLabels(plot->Axis(kind));
            const QList<Tsp_XYPlot::TTickLabel> want = fresh->TickLabels(fresh->Axis(kind));
            ASSERT_EQ(got.size(), want.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].Text, want[i].Text);
                EXPECT_EQ(got[i].Rect, want[i].Rect);
            }
        }
        EXPECT_TRUE(plot->GrabBitmap() == fresh->GrabBitmap());
    }
}

}  // namespace
