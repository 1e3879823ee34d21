// The two-state windows' parsers with their step lines, on one core, in MB/s of state bytes: the
// one-channel window at 100 us (three samples a byte) and the four-channel window (a byte per pair of
// channels), each on a simulated sensor's square wave and on a constant state, beside the decoding
// alone as the baseline. The goal: at least 30 MB/s, a hundred times a 3 Mbaud FTDI link. The
// "points" counter is what a run adds to the lines: a constant state adds none. Run on the offscreen
// platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/digital/bench_digital
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "SimSensor.h"
#include "TfmG746.h"
#include "TfmG747.h"
#include "Tsp_XYLine.h"
#include "tQuadStateStream.h"
#include "tSingleStateStream.h"

namespace {

// One timer tick's run: about 4 KB of the simulated sensor's stream; a square wave changes every half
// period.
std::vector<unsigned char> Run(const char* model, int freq, const char* wave, double periodMs = 20) {
    sim::SensorConfig config;
    config.model = model;
    config.coding = "digital";
    config.wave = wave;
    config.wavePeriodMs = periodMs;
    config.freq = freq;
    sim::SimSensor sensor(config);
    sensor.StartStream();
    std::string bytes;
    for (uint64_t us = freq; bytes.size() < 4096; us += static_cast<uint64_t>(freq))
        sensor.TakeSamples(us, bytes);
    return {bytes.begin(), bytes.end()};
}

void BM_DecodeSingle(benchmark::State& state) {
    const auto run = Run("G747", 100, "square");
    std::vector<double> values;
    for (auto _ : state) {
        values.clear();
        tSingleStateStream::Decode(run.data(), run.size(), 100, values, {});
        benchmark::DoNotOptimize(values.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
}
BENCHMARK(BM_DecodeSingle);

void BM_DecodeQuad(benchmark::State& state) {
    const auto run = Run("G746", 1000, "square");
    tQuadStateStream::tValues values;
    for (auto _ : state) {
        for (auto& v : values) v.clear();
        tQuadStateStream::Decode(run.data(), run.size(), false, values, {});
        benchmark::DoNotOptimize(values[0].data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
}
BENCHMARK(BM_DecodeQuad);

// The window starts a fresh measurement every 2000 runs, so its lines stay at a measurement's size.
template <class Window>
void WindowParse(benchmark::State& state, const std::vector<unsigned char>& run, int freq) {
    auto window = std::make_unique<Window>(nullptr);
    window->resize(640, 480);
    window->show();
    window->FFreq = freq;
    window->OnMeasureStart();
    auto points = [&] {
        int n = 0;
        for (Tsp_XYLine* line : window->template findChildren<Tsp_XYLine*>()) n += line->Count();
        return n;
    };
    int runs = 0;
    int64_t added = 0;
    int before = points();
    for (auto _ : state) {
        window->ParseData(run);
        if (++runs == 2000) {
            state.PauseTiming();
            added += points() - before;
            window->OnMeasureStart();
            before = points();
            runs = 0;
            state.ResumeTiming();
        }
    }
    added += points() - before;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
    // Points a run adds, after the first run's start points.
    state.counters["points"] = benchmark::Counter(double(added), benchmark::Counter::kAvgIterations);
}

// The argument is the square wave's period in milliseconds: 20 ms changes state every 100 samples at
// 100 us, 2 ms every 10.
void BM_G747Square(benchmark::State& state) {
    WindowParse<TfmG747>(state, Run("G747", 100, "square", double(state.range(0))), 100);
}
BENCHMARK(BM_G747Square)->Arg(20)->Arg(2);

void BM_G747Constant(benchmark::State& state) {
    WindowParse<TfmG747>(state, Run("G747", 100, "const"), 100);
}
BENCHMARK(BM_G747Constant);

// At 1 ms a sample: 200 ms changes every channel's state every 100 samples, 20 ms every 10.
void BM_G746Square(benchmark::State& state) {
    WindowParse<TfmG746>(state, Run("G746", 1000, "square", double(state.range(0))), 1000);
}
BENCHMARK(BM_G746Square)->Arg(200)->Arg(20);

void BM_G746Constant(benchmark::State& state) {
    WindowParse<TfmG746>(state, Run("G746", 1000, "const"), 1000);
}
BENCHMARK(BM_G746Constant);

}  // namespace
