#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

#include "LinePixels.h"
#include "PlotTestSupport.h"
#include "TCanvas.h"

namespace {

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
        int passes = 0;               // the window's paint passes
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
        {"both",
         [](Tsp_XYPlot* p, Tsp_XYLine*) {
             p->LeftAxis()->SetMinMax(125, 225);
             p->BottomAxis()->SetMinMax(2.5, 12.5);
         },
         {}},
        {"points added after the move",
         [](Tsp_XYPlot* p, Tsp_XYLine* l) {
             p->LeftAxis()->SetMinMax(125, 225);
             l->SetLockInvalidate(true);
             l->AddXY(9.1, 210);
             l->AddXY(9.5, 222);
             l->SetLockInvalidate(false);
         },
         {399, 299}},
        {"moved twice before the paint",
         [](Tsp_XYPlot* p, Tsp_XYLine*) {
             p->LeftAxis()->SetMinMax(125, 225);
             p->LeftAxis()->SetMinMax(150, 250);
         },
         {399, 299}},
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
