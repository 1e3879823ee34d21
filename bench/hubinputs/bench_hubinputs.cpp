// The weather station's log file while measuring: the cost of one block (a value on each of the six
// channels, each bringing the log up to date) with 100, 10 000 and 100 000 rows already written. The
// per-block cost should not grow with the rows behind it. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/hubinputs/bench_hubinputs
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "TfmL547.h"

namespace {

void Block(TfmL547* window, double v) {
    for (int c = 0; c < TfmL547::kChannels; ++c) {
        std::vector<double> values{v + c};
        window->AddValues(&values, static_cast<unsigned char>(c), 0);
    }
}

void BM_WeatherLogBlock(benchmark::State& state) {
    QTemporaryDir dir;
    auto window = std::make_unique<TfmL547>(nullptr);
    window->FFreq = 1000000;
    window->lbeFile->setText(dir.filePath(QStringLiteral("weather.txt")));
    window->OnMeasureStart();
    const int64_t before = state.range(0);
    for (int64_t r = 0; r < before; ++r) Block(window.get(), static_cast<double>(r % 100));
    double v = 0;
    for (auto _ : state) Block(window.get(), v += 0.5);
    window->OnMeasureStop();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WeatherLogBlock)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
