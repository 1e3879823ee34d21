// Inserting the picture of a plot into a report: the plot of a line of 1 M and 10 M points is copied
// and pasted at the report's caret as the report's "Данные" action does (goal: at most 100 ms for
// 10 M points; the plot draws from its summaries). Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/mainwindow/bench_report
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#include "TJvRichEdit.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

Tsp_XYPlot& PlotOf(int64_t n) {
    static std::map<int64_t, std::unique_ptr<Tsp_XYPlot>> plots;
    std::unique_ptr<Tsp_XYPlot>& plot = plots[n];
    if (plot) return *plot;
    plot = std::make_unique<Tsp_XYPlot>(nullptr);
    plot->resize(800, 500);
    auto* line = new Tsp_XYLine(plot.get());
    line->SetPlot(plot.get());
    line->SetLockInvalidate(true);
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / n;
        line->AddXY(t * 100, std::sin(t * 200) + 0.1 * std::sin(double(i)));
    }
    line->SetLockInvalidate(false);
    return *plot;
}

void BM_InsertPlotPicture(benchmark::State& state) {
    Tsp_XYPlot& plot = PlotOf(state.range(0));
    TJvRichEdit editor(nullptr);
    for (auto _ : state) {
        plot.Invalidate();  // each run draws the plot anew, not from its last picture
        plot.CopyToClipboard();
        editor.Paste();
        state.PauseTiming();
        editor.clear();  // one picture per run, as a report holds one per plot
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertPlotPicture)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
