// The combined accelerometer-gyroscope window while measuring: the cost of one block (ten samples on
// each of the six channels, each channel's run appended and the status line rebuilt once) on a shown
// window with 1 000, 20 000, 100 000 and 1 000 000 samples per line already drawn. 500 blocks are five
// seconds of samples. With 1 000 samples behind them they fill the empty part of the 20-second time
// window, drawn segment by segment. From 20 000 on the window is full, so within the 500 blocks the
// time axis moves on by a quarter once, and that one full redraw of the window's 6 x 20 000 samples is
// part of the average. The per-block cost must not grow with the samples behind it: 1 000 000 against
// 20 000. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/motionsensors/bench_motionsensors
#include <benchmark/benchmark.h>

#include <valgrind/callgrind.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "TfmR773.h"

namespace {

void Block(TfmR773* window, std::vector<double>& values, double v) {
    for (int c = 0; c < 6; ++c) {
        for (size_t i = 0; i < values.size(); ++i) values[i] = v + c + 0.01 * double(i);
        window->AddValues(&values, static_cast<unsigned char>(c), 0);
    }
}

void BM_AccGyroBlock(benchmark::State& state) {
    auto window = std::make_unique<TfmR773>(nullptr);
    window->FNotifyClose = false;
    window->FFreq = 1000;
    window->FAccMin = -20;
    window->FAccMax = 20;
    window->FGyroMin = -5;
    window->FGyroMax = 5;
    window->resize(1000, 600);
    window->show();
    QApplication::processEvents();
    window->OnMeasureStart();
    std::vector<double> values(10);
    const int64_t before = state.range(0) / 10;
    for (int64_t r = 0; r < before; ++r) Block(window.get(), values, static_cast<double>(r % 7));
    QApplication::processEvents();
    double v = 0;
    // (counted by callgrind with --instr-atstart=no: the timed blocks alone)
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        Block(window.get(), values, v += 0.5);
        // The plot paints what the block added, as the program's event loop would.
        QApplication::processEvents();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    window->OnMeasureStop();
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_AccGyroBlock)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
