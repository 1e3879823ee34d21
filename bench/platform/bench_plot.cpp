// Plot costs: appending points, redrawing a time line of 1 M and 100 M points on the same plot size
// (the goal: 100 M at most 1.5 times 1 M) and finding its corners alone, a time line with a few
// back-steps in X (the goal: close to the plain time line), lines whose X goes back and forth (a
// spiral, and a noisy X-Y curve: the goal for its redraw is at most 8 times the time line of the same
// size; once after an axis change, when its thinning visits every point again), six wide lines of stepping blocks, three of them dotted, with
// 2 000 to 200 000 samples on screen (the goal: no growth with the samples), the bytes a point costs
// with its summaries, and the unlock of a line after a batch of points against a full redraw. Ratios
// are read within one run: the first plots a process draws are several times slower, so a warm-up
// redraw of each plot comes first. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/platform/bench_plot
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "BenchOnce.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// Shows how many corners a redraw hands to the painter.
struct CountedLine : Tsp_XYLine {
    using Tsp_XYLine::Tsp_XYLine;
    qsizetype Corners() const { return ReducedPolyline(Plot()->FieldRect()).size(); }
};

struct Setup {
    std::unique_ptr<Tsp_XYPlot> plot;
    CountedLine* line;
};

enum Shape { kTime, kTimeBackSteps, kSpiral, kNoisyXY };

// One plot per point count and shape, filled once and kept for every run of the benchmarks that use
// it.
Setup& TimePlot(int64_t n, Shape shape) {
    // Run once by the tests, a line of a million points would be most of the run.
    if (BenchOnce()) n = std::min<int64_t>(n, 10000);
    static std::map<std::pair<int64_t, Shape>, Setup> plots;
    auto it = plots.find({n, shape});
    if (it != plots.end()) return it->second;
    Setup s;
    s.plot = std::make_unique<Tsp_XYPlot>(nullptr);
    s.plot->resize(1000, 600);
    s.line = new CountedLine(s.plot.get());
    s.line->SetPlot(s.plot.get());
    s.line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    s.line->SetLockInvalidate(true);
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 0.05);
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / n;
        switch (shape) {
            case kTime:
                s.line->AddXY(t * 100, std::sin(t * 200) + 0.1 * std::sin(double(i)));
                break;
            case kTimeBackSteps:  // a late sample now and then, one in 100 000
                s.line->AddXY(t * 100 - (i % 100000 == 99999 ? 0.01 : 0),
                              std::sin(t * 200) + 0.1 * std::sin(double(i)));
                break;
            case kSpiral:
                s.line->AddXY(std::cos(t * 50) * (1 + t), std::sin(t * 50) * (1 + t));
                break;
            case kNoisyXY:  // each point a few pixels from the one before, in any direction
                s.line->AddXY(std::cos(t * 50) * (1 + t) + noise(rng),
                              std::sin(t * 50) * (1 + t) + noise(rng));
                break;
        }
    }
    s.line->SetLockInvalidate(false);
    const bool time = shape == kTime || shape == kTimeBackSteps;
    s.plot->BottomAxis()->SetMinMax(time ? 0 : -2, time ? 100 : 2);
    s.plot->LeftAxis()->SetMinMax(-2, 2);
    s.plot->GrabBitmap();  // the warm-up
    return plots.emplace(std::make_pair(n, shape), std::move(s)).first->second;
}

void Redraw(benchmark::State& state, Setup& s) {
    for (auto _ : state) {
        QImage img = s.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["corners"] = double(s.line->Corners());
}

void BM_RedrawTimeLine(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), kTime);
    Redraw(state, s);
    state.counters["bytes/point"] =
        double(s.line->Points().MemoryBytes()) / std::max<int64_t>(1, s.line->Points().Count());
}
BENCHMARK(BM_RedrawTimeLine)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

// The time line's corners alone, without the painter: the look-ups in the summaries per column.
void BM_ReduceTimeLine(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), kTime);
    for (auto _ : state) benchmark::DoNotOptimize(s.line->Corners());
}
BENCHMARK(BM_ReduceTimeLine)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_RedrawTimeLineZoomed(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), kTime);
    s.plot->BottomAxis()->SetMinMax(40, 45);
    Redraw(state, s);
    s.plot->BottomAxis()->SetMinMax(0, 100);
}
BENCHMARK(BM_RedrawTimeLineZoomed)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_RedrawTimeLineBackSteps(benchmark::State& state) {
    Redraw(state, TimePlot(state.range(0), kTimeBackSteps));
}
BENCHMARK(BM_RedrawTimeLineBackSteps)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_RedrawXYLine(benchmark::State& state) {
    Redraw(state, TimePlot(state.range(0), kSpiral));
}
BENCHMARK(BM_RedrawXYLine)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A redraw of the unchanged line (another series, a marker or the window asks for it): the thinning
// has seen every point already.
void BM_RedrawNoisyXYLine(benchmark::State& state) {
    Redraw(state, TimePlot(state.range(0), kNoisyXY));
}
BENCHMARK(BM_RedrawNoisyXYLine)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A redraw after the Y axis moved a little, so the thinning visits every point again.
void BM_RedrawNoisyXYLineMoved(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), kNoisyXY);
    int k = 0;
    for (auto _ : state) {
        s.plot->LeftAxis()->SetMinMax(-2 + 1e-9 * (++k % 2), 2);
        QImage img = s.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    s.plot->LeftAxis()->SetMinMax(-2, 2);
}
BENCHMARK(BM_RedrawNoisyXYLineMoved)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The thinning alone, without the painter, visiting every point (the axis moves a little each time).
void BM_ThinNoisyXYLine(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), kNoisyXY);
    int k = 0;
    for (auto _ : state) {
        s.plot->LeftAxis()->SetMinMax(-2 + 1e-9 * (++k % 2), 2);
        benchmark::DoNotOptimize(s.line->Corners());
    }
    s.plot->LeftAxis()->SetMinMax(-2, 2);
}
BENCHMARK(BM_ThinNoisyXYLine)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A full redraw of six lines of blocks of ten samples stepping between seven levels, as a motion
// window's three solid and three dotted lines, 2 px wide, most of the dotted ones' steps reaching past
// the top of their axis; 2 000, 20 000, 200 000 and 2 000 000 samples per line on screen (from 200 000
// on, every pixel column spans all seven levels: the picture no longer changes). The goal: no growth
// with the samples.
void BM_RedrawBlockLines(benchmark::State& state) {
    // (run once by the tests, two million samples would be most of the run)
    const int64_t n = BenchOnce() ? std::min<int64_t>(state.range(0), 200000) : state.range(0);
    Tsp_XYPlot plot(nullptr);
    plot.resize(1000, 600);
    std::vector<CountedLine*> lines;
    for (int c = 0; c < 6; ++c) {
        auto* line = new CountedLine(&plot);
        line->SetPlot(&plot);
        line->SetLineAttr({QColor::fromHsv(c * 60, 255, 160), 2, c < 3 ? Qt::SolidLine : Qt::DotLine, true});
        line->SetYAxis(c < 3 ? Tsp_Axis::akLeft : Tsp_Axis::akRight);
        line->SetLockInvalidate(true);
        for (int64_t i = 0; i < n; ++i) line->AddXY(20.0 * double(i) / n, double((i / 10) % 7) + c + 0.01 * (i % 10));
        line->SetLockInvalidate(false);
        lines.push_back(line);
    }
    plot.BottomAxis()->SetMinMax(0, 20);
    plot.LeftAxis()->SetMinMax(-20, 20);
    plot.RightAxis()->SetMinMax(-5, 5);
    plot.GrabBitmap();  // the warm-up
    for (auto _ : state) {
        QImage img = plot.GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    qsizetype corners = 0;
    for (const CountedLine* line : lines) corners += line->Corners();
    state.counters["corners"] = double(corners);
}
BENCHMARK(BM_RedrawBlockLines)->Arg(2000)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);

// A shown time line of 1 000 points gets a batch of N more under SetLockInvalidate(true); timed: the
// unlock and the paint that follows it, against a full redraw of the same points painted the same way
// (the goal: the unlock at most 2 times the full redraw at 10 M points). The paint goes onto a surface
// kept from paint to paint, as a window's own surface is kept (second argument 0), or into a picture
// of its own made for each paint, as QWidget::grab makes one (1).
struct AppendPlot {
    Tsp_XYPlot plot{nullptr};
    Tsp_XYLine* line = new Tsp_XYLine(&plot);
    QImage surface{1000, 600, QImage::Format_ARGB32_Premultiplied};
    AppendPlot() {
        plot.resize(1000, 600);
        line->SetPlot(&plot);
        line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
        plot.BottomAxis()->SetMinMax(0, 100);
        plot.LeftAxis()->SetMinMax(-2, 2);
        plot.show();
    }
    void Paint(bool grabbed) {
        if (grabbed) {
            QImage img = plot.grab().toImage();
            benchmark::DoNotOptimize(img.constBits());
        } else {
            plot.render(&surface);
            benchmark::DoNotOptimize(surface.constBits());
        }
    }
    // The first 1 000 points, painted; then the batch added under the lock.
    void Fill(int64_t n, bool grabbed) {
        line->Clear();
        for (int i = 0; i < 1000; ++i) line->AddXY(i * 0.001, std::sin(i * 0.01));
        plot.Invalidate();
        Paint(grabbed);
        line->SetLockInvalidate(true);
        for (int64_t i = 0; i < n; ++i) {
            const double t = 1 + 99 * double(i) / n;
            line->AddXY(t, std::sin(t * 2) + 0.1 * std::sin(double(i)));
        }
    }
};

void BM_UnlockAppended(benchmark::State& state) {
    static AppendPlot& s = *new AppendPlot;  // never destroyed: no widget may outlive the QApplication
    const bool grabbed = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Fill(state.range(0), grabbed);
        state.ResumeTiming();
        s.line->SetLockInvalidate(false);
        s.Paint(grabbed);
    }
    // the line filled again after a Clear, as each round fills it
    state.counters["bytes/point"] =
        double(s.line->Points().MemoryBytes()) / std::max<int64_t>(1, s.line->Points().Count());
}
BENCHMARK(BM_UnlockAppended)
    ->ArgsProduct({{1000, 1000000, 10000000}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_RedrawAppended(benchmark::State& state) {
    static AppendPlot& s = *new AppendPlot;  // never destroyed: no widget may outlive the QApplication
    const bool grabbed = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Fill(state.range(0), grabbed);
        s.line->SetLockInvalidate(false);
        s.Paint(grabbed);
        s.plot.Invalidate();
        state.ResumeTiming();
        s.Paint(grabbed);
    }
}
BENCHMARK(BM_RedrawAppended)
    ->ArgsProduct({{1000, 1000000, 10000000}, {0, 1}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A counting sensor's window on a screen of sixteen: a plot of 390 x 230 pixels whose line climbs
// past the top of its Y axis. Each round appends a run of 50 points and paints what changed, as the
// window does every routing tick; every other round the line passes the top and the axis moves up a
// quarter of its span (the field and the axis drawn anew), the rounds between draw only the new
// points. The X axis holds 10 000 points, 200 rounds; a case runs 2 000 rounds, the line emptied
// every 200 and going on from its count, so that the axis climbs on to labels never shown before. The
// rounds alone are counted by `valgrind --tool=callgrind --toggle-collect='*ClimbingRound*'`.
constexpr double kClimbQuarter = 25;

[[gnu::noinline]] void ClimbingRound(Tsp_XYPlot& plot, Tsp_XYLine* line, QImage& surface, int64_t& i,
                                     int64_t& count) {
    line->SetLockInvalidate(true);
    for (int k = 0; k < 50; ++k, ++i, ++count)
        line->AddXY(double(i) * 0.001, double(count) * kClimbQuarter / 100);
    Tsp_Axis* y = plot.LeftAxis();
    if (line->Y(line->Count() - 1) > y->Max())
        y->SetMinMax(y->Min() + kClimbQuarter, y->Max() + kClimbQuarter);
    line->SetLockInvalidate(false);
    plot.render(&surface);
}

void BM_ClimbingLine(benchmark::State& state) {
    Tsp_XYPlot plot(nullptr);
    plot.resize(390, 230);
    auto* line = new Tsp_XYLine(&plot);
    line->SetPlot(&plot);
    line->SetLineAttr({QColor(Qt::red), 1, Qt::SolidLine, true});
    plot.LeftAxis()->SetCaption(QStringLiteral("N"));
    plot.BottomAxis()->SetCaption(QStringLiteral("t, s"));
    plot.BottomAxis()->SetMinMax(0, 10);
    plot.LeftAxis()->SetMinMax(0, 100);
    plot.show();
    QImage surface(plot.size(), QImage::Format_RGB32);
    plot.render(&surface);  // the warm-up
    int64_t i = 0, count = 0;
    for (auto _ : state) {
        ClimbingRound(plot, line, surface, i, count);
        benchmark::DoNotOptimize(surface.constBits());
        if (i >= 10000) {
            state.PauseTiming();
            line->Clear();
            i = 0;
            plot.render(&surface);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_ClimbingLine)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_AddXY(benchmark::State& state) {
    Tsp_XYLine line(nullptr);
    int64_t i = 0;
    for (auto _ : state) {
        line.AddXY(double(i), std::sin(double(i)));
        if (++i == 50000000) {
            state.PauseTiming();
            line.Clear();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddXY);

void BM_QuickAddXY(benchmark::State& state) {
    Tsp_XYPlot plot(nullptr);
    plot.resize(1000, 600);
    auto* line = new Tsp_XYLine(&plot);
    line->SetPlot(&plot);
    plot.BottomAxis()->SetMinMax(0, 1e6);
    plot.LeftAxis()->SetMinMax(-1, 1);
    plot.show();
    plot.GrabBitmap();
    plot.repaint();
    int64_t i = 0;
    for (auto _ : state) {
        line->QuickAddXY(double(i), std::sin(i * 0.01));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuickAddXY);

}  // namespace
