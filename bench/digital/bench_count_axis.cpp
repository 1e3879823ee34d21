// One full repaint (the field image drawn afresh) of the count distribution window's plot after a run whose
// counts lie near the given count: both histograms' axes run from 0 to just past it. The "one tick per unit"
// variant asks the axes for the tick count the window used to ask (count + 1), as the baseline. Run on the
// offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/digital/bench_count_axis
#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <string>

#include "TfmG577Process.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"

namespace {

QStringList Counts(int near) {
    QStringList lines{QStringLiteral("N\tCount")};
    for (int i = 0; i < 50; ++i) lines << QStringLiteral("%1\t%2").arg(i + 1).arg(near - (i * 7919) % 1000);
    return lines;
}

void Repaint(benchmark::State& state, bool tickPerUnit) {
    TfmG577Process w(nullptr);
    w.resize(554, 538);
    w.LoadCounts(Counts(int(state.range(0))));
    w.LoadCounts(Counts(int(state.range(0))));
    if (tickPerUnit)
        for (Tsp_Axis* a : {w.Plot0->BottomAxis(), w.Plot0->TopAxis()})
            a->SetTicksCount(static_cast<int>(std::min(a->Max() + 1, 2147483647.0)));
    w.pcProcess->setCurrentWidget(w.tsChart);
    w.show();
    w.Plot0->GrabBitmap();
    for (auto _ : state) benchmark::DoNotOptimize(w.Plot0->GrabBitmap());
    state.SetLabel(std::to_string(w.Plot0->BottomAxis()->Ticks().Values.size()) + " ticks, plot " +
                   std::to_string(w.Plot0->width()) + "x" + std::to_string(w.Plot0->height()));
}

void BM_CountAxisRepaint(benchmark::State& state) {
    Repaint(state, false);
}
BENCHMARK(BM_CountAxisRepaint)
    ->Arg(100)
    ->Arg(100000)
    ->Arg(3000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);

void BM_CountAxisRepaintTickPerUnit(benchmark::State& state) {
    Repaint(state, true);
}
BENCHMARK(BM_CountAxisRepaintTickPerUnit)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
