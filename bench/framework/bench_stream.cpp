// Stream costs on one core, in MB/s of stream bytes: decoding alone, and decoding with the values
// appended to a plain window's lines (the measurement timer's work per channel run), for a
// three-channel nibble-decimal sensor and a four-channel two-state sensor whose states change on
// every sample, both of the simulated devices. The goal for the window: at least 30 MB/s. The fastest
// transport, a converter at 3 Mbaud, carries 3 000 000 / 10 bits (start, 8 data bits, stop) = 300 000
// bytes a second, so the window's rate over that, both in bytes a second, is its headroom:
// 30 MB/s = 100 times that transport. Run on the offscreen platform, on one core:
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build-rel/bench/framework/bench_stream
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "SimSensor.h"
#include "TfmPlainBinStream.h"
#include "TfmPlainDatStream.h"
#include "tStreamDecoder.h"

namespace {

// One timer tick's run: about 4 KB of samples of the simulated sensor, counting up.
std::vector<unsigned char> Run(const std::string& coding, int channels) {
    sim::SensorConfig config;
    config.coding = coding;
    config.channels = channels;
    config.wave = "count";
    config.offset = 1000;
    config.decimals = 2;
    config.freq = 100;
    sim::SimSensor sensor(config);
    sensor.StartStream();
    std::string bytes;
    for (uint64_t us = 100; bytes.size() < 4096; us += 100) sensor.TakeSamples(us, bytes);
    return {bytes.begin(), bytes.end()};
}

void BM_DecodeDecimal(benchmark::State& state) {
    const auto run = Run("decimal", 3);
    tStreamDecoder::tDecimalValues values;
    int channel = 0;
    for (auto _ : state) {
        for (auto& v : values) v.clear();
        tStreamDecoder::DecodeDecimal(run.data(), run.size(), channel, values, {});
        benchmark::DoNotOptimize(values[0].data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
}
BENCHMARK(BM_DecodeDecimal);

void BM_DecodeStates(benchmark::State& state) {
    const auto run = Run("digital", 1);
    tStreamDecoder::tStateValues values;
    for (auto _ : state) {
        for (auto& v : values) v.clear();
        tStreamDecoder::DecodeStates(run.data(), run.size(), values, {});
        benchmark::DoNotOptimize(values[0].data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
}
BENCHMARK(BM_DecodeStates);

// The window starts a fresh measurement every kRuns runs (some 400 000 samples a channel), so its
// lines stay at a measurement's size; one whole measurement runs before the timing as the warm-up, so
// the figure is that of a window's later measurements. (The first one also faults in the memory its
// lines grow into; what a page costs then depends on the machine, not on the window.)
template <class Window>
void WindowParse(benchmark::State& state, const std::vector<unsigned char>& run) {
    constexpr int kRuns = 500;
    auto window = std::make_unique<Window>(nullptr);
    window->resize(640, 480);
    window->show();
    window->FFreq = 100;
    window->OnMeasureStart();
    for (int r = 0; r < kRuns; ++r) window->ParseData(run);
    window->OnMeasureStart();
    int runs = 0;
    for (auto _ : state) {
        window->ParseData(run);
        if (++runs == kRuns) {
            state.PauseTiming();
            window->OnMeasureStart();
            runs = 0;
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
    // the rate as a multiple of the 3 Mbaud transport (shown with "/s")
    state.counters["x3Mbaud"] = benchmark::Counter(double(state.iterations()) * double(run.size()) / 300000.0,
                                                 benchmark::Counter::kIsRate);
}

void BM_DatWindowParse(benchmark::State& state) {
    WindowParse<TfmPlainDatStream>(state, Run("decimal", 3));
}
BENCHMARK(BM_DatWindowParse);

void BM_BinWindowParse(benchmark::State& state) {
    WindowParse<TfmPlainBinStream>(state, Run("digital", 1));
}
BENCHMARK(BM_BinWindowParse);

}  // namespace
