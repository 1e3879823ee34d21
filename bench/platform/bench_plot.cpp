// Plot costs: appending points, redrawing a time line of 1 M and 100 M points on the same plot size
// (the goal: 100 M at most 1.5 times 1 M), a line whose X goes back and forth, and the bytes a point
// costs with its summaries. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/platform/bench_plot
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <map>
#include <memory>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

struct Setup {
    std::unique_ptr<Tsp_XYPlot> plot;
    Tsp_XYLine* line;
};

// One plot per point count, filled once and kept for every run of the benchmarks that use it.
Setup& TimePlot(int64_t n, bool xGrows) {
    static std::map<std::pair<int64_t, bool>, Setup> plots;
    auto it = plots.find({n, xGrows});
    if (it != plots.end()) return it->second;
    Setup s;
    s.plot = std::make_unique<Tsp_XYPlot>(nullptr);
    s.plot->resize(1000, 600);
    s.line = new Tsp_XYLine(s.plot.get());
    s.line->SetPlot(s.plot.get());
    s.line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    s.line->SetLockInvalidate(true);
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / n;
        if (xGrows)
            s.line->AddXY(t * 100, std::sin(t * 200) + 0.1 * std::sin(double(i)));
        else
            s.line->AddXY(std::cos(t * 50) * (1 + t), std::sin(t * 50) * (1 + t));
    }
    s.line->SetLockInvalidate(false);
    s.plot->BottomAxis()->SetMinMax(xGrows ? 0 : -2, xGrows ? 100 : 2);
    s.plot->LeftAxis()->SetMinMax(-2, 2);
    return plots.emplace(std::make_pair(n, xGrows), std::move(s)).first->second;
}

void BM_RedrawTimeLine(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), true);
    for (auto _ : state) {
        QImage img = s.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["bytes/point"] =
        double(s.line->Points().MemoryBytes()) / std::max<int64_t>(1, s.line->Points().Count());
}
BENCHMARK(BM_RedrawTimeLine)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_RedrawTimeLineZoomed(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), true);
    s.plot->BottomAxis()->SetMinMax(40, 45);
    for (auto _ : state) {
        QImage img = s.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    s.plot->BottomAxis()->SetMinMax(0, 100);
}
BENCHMARK(BM_RedrawTimeLineZoomed)->Arg(1000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

void BM_RedrawXYLine(benchmark::State& state) {
    Setup& s = TimePlot(state.range(0), false);
    for (auto _ : state) {
        QImage img = s.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RedrawXYLine)->Arg(1000000)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
