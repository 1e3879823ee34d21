// Stream costs on one core, in MB/s of stream bytes: decoding alone, and decoding with the values
// appended to a plain window's lines (the measurement timer's work per channel run), for a
// three-channel nibble-decimal sensor and a two-state sensor of the simulated devices. The goal for
// the window: at least 30 MB/s, a hundred times what the fastest transport delivers. Run on the
// offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/framework/bench_stream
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

// The window starts a fresh measurement every 2000 runs, so its lines stay at a measurement's size.
template <class Window>
void WindowParse(benchmark::State& state, const std::vector<unsigned char>& run) {
    auto window = std::make_unique<Window>(nullptr);
    window->resize(640, 480);
    window->show();
    window->FFreq = 100;
    window->OnMeasureStart();
    int runs = 0;
    for (auto _ : state) {
        window->ParseData(run);
        if (++runs == 2000) {
            state.PauseTiming();
            window->OnMeasureStart();
            runs = 0;
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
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
