// The measuring figures: their values in a coordinate frame, their rows, regions, moves and rescaling.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "NumberFormat.h"
#include "TCanvas.h"
#include "tAngle.h"
#include "tAxis.h"
#include "tCircle.h"
#include "tLine.h"
#include "tPoint.h"

namespace {

struct PointSeparator {
    PointSeparator() : old(DecimalSeparator()) { SetDecimalSeparator(u'.'); }
    ~PointSeparator() { SetDecimalSeparator(old); }
    QChar old;
};

// A frame with its origin at (100, 100), its axes unturned and its 20-pixel scale segment.
tAxis Frame() {
    tAxis a(0, 0);
    a.Move(100, 100);
    return a;
}

tLine Segment(int x1, int y1, int x2, int y2) {
    tLine l(x1, y1, x2, y2);
    l.P2.SetComplete(true);
    return l;
}

TEST(GraphicObjects, SegmentRowsInAnUnturnedFrame) {
    PointSeparator dot;
    const tAxis frame = Frame();
    struct Case {
        int x1, y1, x2, y2;
        const char* length;
        const char* angle;
    } cases[] = {
        {100, 100, 200, 100, "5.0", "360.0"},  // along the X axis
        {200, 100, 100, 100, "5.0", "180.0"},
        {100, 100, 100, 0, "5.0", "90.0"},  // straight up on the screen
        {100, 100, 100, 200, "5.0", "270.0"},
        {130, 140, 130, 140, "0.05", "360.0"},  // no length: 1 pixel, angle 0
    };
    for (const Case& c : cases) {
        const QStringList row = Segment(c.x1, c.y1, c.x2, c.y2).ListTexts(0, &frame);
        ASSERT_EQ(row.size(), 9);
        EXPECT_EQ(row[7], QLatin1String(c.length)) << c.x2 << "," << c.y2;
        EXPECT_EQ(row[8], QLatin1String(c.angle)) << c.x2 << "," << c.y2;
    }
    const tLine zero = Segment(5, 5, 5, 5);
    EXPECT_EQ(zero.GetLength(), 1);
    EXPECT_EQ(zero.GetAngle(), 0.0);
    // A segment pointing exactly left reads -180 on the screen.
    EXPECT_EQ(Segment(10, 0, 0, 0).GetAngle(), -180.0);
    EXPECT_DOUBLE_EQ(Segment(0, 0, 10, 10).GetAngle(), 45.0);
}

TEST(GraphicObjects, ZeroLengthSegmentIsHitOnlyAtItsEnds) {
    const tLine zero = Segment(50, 50, 50, 50);
    EXPECT_TRUE(zero.HitTest(50, 50));
    EXPECT_FALSE(zero.HitTest(56, 50));
    // A horizontal segment's band is four pixels across, between the end markers.
    const tLine flat = Segment(0, 50, 100, 50);
    EXPECT_TRUE(flat.HitTest(50, 51));
    EXPECT_FALSE(flat.HitTest(50, 54));
}

TEST(GraphicObjects, PointRowsAndTheTurnedFrame) {
    PointSeparator dot;
    const tAxis frame = Frame();
    const QStringList origin = tPoint(100, 100, true).ListTexts(2, &frame);
    EXPECT_EQ(origin, (QStringList{"3", "0", "00.000", "0.0", "0.0", "0.0", "180.0"}));
    // 40 pixels right and 20 up: two units along X and one along Y.
    const QStringList p = tPoint(140, 80, true).ListTexts(0, &frame);
    EXPECT_EQ(p[3], "2.0");
    EXPECT_EQ(p[4], "1.0");
    EXPECT_EQ(p[6], "26.5651");
    EXPECT_EQ(tPoint(100, 120, true).ListTexts(0, &frame)[6], "270.0");

    // The X axis turned to point straight up: a point 10 pixels right of the origin lies at y' = -10.
    tAxis up = Frame();
    up.XAxis = Segment(100, 150, 100, 50);
    up.ScaleLength = 20;  // one unit a pixel
    const QStringList q = tPoint(110, 100, true).ListTexts(0, &up);
    EXPECT_EQ(q[3], "0.0");
    EXPECT_EQ(q[4], "-10.0");
    // Without a frame: screen pixels.
    const QStringList s = tPoint(30, 40, true).ListTexts(0, nullptr);
    EXPECT_EQ(s[3], "30.0");
    EXPECT_EQ(s[5], "50.0");
}

TEST(GraphicObjects, CircleAndAngleRows) {
    PointSeparator dot;
    const tAxis frame = Frame();
    tCircle onCentre(120, 100, 120, 100);
    onCentre.Rim.SetComplete(true);
    EXPECT_EQ(onCentre.GetRadius(), 0);
    EXPECT_EQ(onCentre.ListTexts(0, &frame), (QStringList{"1", "0", "00.000", "1.0", "0.0", "0.0"}));
    tCircle wide(100, 100, 103, 104);
    EXPECT_EQ(wide.GetRadius(), 5);

    // The second arm 90 degrees counterclockwise on the screen from the first reads 90; swapped, 270.
    tAngle a(50, 50, 90, 50, 50, 10);
    EXPECT_EQ(a.ListTexts(0, &frame)[3], "90.0");
    tAngle b(50, 50, 50, 10, 90, 50);
    EXPECT_EQ(b.ListTexts(0, nullptr)[3], "270.0");
    EXPECT_FALSE(a.IsComplete());
}

TEST(GraphicObjects, TimeTextsGiveTheWholeSeconds) {
    const double day = 86400000.0;
    tPoint p(0, 0, true);
    p.Frame = 120;
    p.Time = 4800 / day;
    EXPECT_EQ(p.ListTexts(0, nullptr).mid(1, 2), (QStringList{"120", "04.800"}));
    EXPECT_EQ(FigureTimeText(75500 / day), "75.500");
    EXPECT_EQ(FigureTimeText(65250 / day), "65.250");
    EXPECT_EQ(FigureTimeText(0), "00.000");
}

TEST(GraphicObjects, PlacingFollowsTheFreePoints) {
    tAngle a(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(a.GetFreePoint(), &a.P2);
    a.P2.SetComplete(true);
    EXPECT_EQ(a.GetFreePoint(), &a.P3);
    a.P3.SetComplete(true);
    EXPECT_EQ(a.GetFreePoint(), nullptr);
    EXPECT_TRUE(a.IsComplete());
    tCircle c(1, 1, 1, 1);
    EXPECT_EQ(c.GetFreePoint(), &c.Rim);
    tPoint p(1, 1, true);
    EXPECT_EQ(p.GetFreePoint(), nullptr);
    EXPECT_TRUE(tAxis(0, 0).IsComplete());
}

TEST(GraphicObjects, FindAtNamesTheParts) {
    tAxis frame = Frame();
    EXPECT_EQ(frame.FindAt(150, 100), &frame.XAxis.P2);
    EXPECT_EQ(frame.FindAt(50, 100), &frame.XAxis.P1);
    EXPECT_EQ(frame.FindAt(100, 50), &frame.YAxis.P1);
    EXPECT_EQ(frame.FindAt(100, 100), &frame);  // the origin takes the whole frame
    // The scale segment lies at (10, 30)-(30, 30) from where the frame was built.
    EXPECT_EQ(frame.FindAt(10, 30), &frame.Scale.P1);
    EXPECT_EQ(frame.FindAt(20, 30), &frame.Scale);
    EXPECT_EQ(frame.FindAt(300, 300), nullptr);
    tAngle a(50, 50, 90, 50, 50, 10);
    a.P2.SetComplete(true);
    a.P3.SetComplete(true);
    EXPECT_EQ(a.FindAt(50, 50), &a);  // the vertex takes the whole angle
    EXPECT_EQ(a.FindAt(90, 50), &a.P2);
    tCircle c(100, 100, 120, 100);
    EXPECT_EQ(c.FindAt(100, 120), &c);  // on the ring
    EXPECT_EQ(c.FindAt(100, 100), &c.Centre);
    EXPECT_FALSE(c.HitTest(100, 110));  // inside the ring
}

TEST(GraphicObjects, MovingTheFrameLeavesTheScaleRescalingMovesIt) {
    tAxis a(0, 0);
    a.Move(50, 50);
    EXPECT_EQ(QPoint(a.Origin.X, a.Origin.Y), QPoint(50, 50));
    EXPECT_EQ(QPoint(a.Scale.P1.X, a.Scale.P1.Y), QPoint(10, 30));
    EXPECT_EQ(QPoint(a.XAxis.P1.X, a.XAxis.P2.X), QPoint(0, 100));
    a.Rescale(QRect(0, 0, 200, 100), QRect(0, 0, 100, 50));
    EXPECT_EQ(QPoint(a.Origin.X, a.Origin.Y), QPoint(25, 25));
    EXPECT_EQ(QPoint(a.Scale.P1.X, a.Scale.P1.Y), QPoint(5, 15));
    EXPECT_EQ(QPoint(a.Scale.P2.X, a.Scale.P2.Y), QPoint(15, 15));
    // Integer rescaling truncates toward zero.
    tPoint p(-3, 7, true);
    p.Rescale(QRect(0, 0, 4, 4), QRect(10, 10, 3, 3));
    EXPECT_EQ(QPoint(p.X, p.Y), QPoint(10 + (-9 / 4), 10 + 21 / 4));
}

TEST(GraphicObjects, DrawingFramesTheSelectedFigureInRed) {
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        tAxis frame(0, 0);
        frame.Move(60, 60);
        frame.Draw(canvas, QColor(0, 255, 0));
        tPoint p(30, 90, true);
        p.Selected = true;
        p.Draw(canvas, Qt::yellow);
    }
    EXPECT_EQ(image.pixelColor(80, 60), QColor(0, 255, 0));  // on the X axis
    EXPECT_EQ(image.pixelColor(26, 90), QColor(255, 0, 0));  // the selection frame's left edge
    // The point's marker in its own colour, hollow after the frame left the brush clear.
    int yellow = 0;
    for (int x = 28; x <= 32; ++x)
        for (int y = 88; y <= 92; ++y) yellow += image.pixelColor(x, y) == QColor(Qt::yellow);
    EXPECT_GT(yellow, 0);
    EXPECT_EQ(image.pixelColor(30, 90), QColor(Qt::black));
}

}  // namespace
