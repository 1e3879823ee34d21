// The hub window's share of the sample road: 16 channels sampled every 1000 us, no averaging, points
// appended by quick append in the time mode, the readouts refreshed once per cycle of channels. The
// rate counter is seconds of measurement handled per second, to be read against 1 (real time). Run on
// the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/multichannel/bench_multichannel
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>
#include <vector>

#include "TfmMultiSensor.h"

namespace {

constexpr int kChannels = 16;
constexpr int kPeriodUs = 1000;
// One main-window timer tick (50 ms) of samples per channel.
constexpr int kSamplesPerTick = 50000 / kPeriodUs;

void BM_HubAddValues(benchmark::State& state) {
    QWidget owner;
    TfmMultiSensor::FindLink = [](QWidget*, int, TfmMultiSensor::tLink& link) {
        link.name = QStringLiteral("HUB");
        link.ports = kChannels;
        return true;
    };
    auto* window = new TfmMultiSensor(&owner);
    window->Init();
    window->resize(800, 500);
    window->show();
    window->FFreq = kPeriodUs;
    window->chAVG->setChecked(false);
    window->edAVG->setText(QStringLiteral("1"));
    window->OnMeasureStart();
    std::vector<std::vector<double>> tick(kChannels, std::vector<double>(kSamplesPerTick));
    for (int c = 0; c < kChannels; ++c)
        for (int i = 0; i < kSamplesPerTick; ++i) tick[c][i] = 50 + 40 * std::sin(0.01 * i + c);
    int ticks = 0;
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            std::vector<double> values = tick[c];
            window->AddValues(&values, static_cast<unsigned char>(c), 0);
        }
        // A fresh measurement every 100 s of data keeps the lines at a long measurement's size.
        if (++ticks == 2000) {
            state.PauseTiming();
            window->OnMeasureStart();
            ticks = 0;
            state.ResumeTiming();
        }
    }
    state.counters["measured_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSamplesPerTick * kPeriodUs * 1e-6,
                           benchmark::Counter::kIsRate);
    window->FNotifyClose = false;
    delete window;
    TfmMultiSensor::FindLink = nullptr;
}
BENCHMARK(BM_HubAddValues)->Unit(benchmark::kMicrosecond);

}  // namespace
