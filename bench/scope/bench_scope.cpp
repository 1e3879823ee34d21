// The two-channel oscilloscope's stream cost on one core, in MB/s of stream bytes: the window's whole
// road for a block (decoding, sweep assembly in both channels' buffers, refilling both lines with the
// latest complete sweep). The goal: at least 30 MB/s, a hundred times a 3 Mbaud FTDI link. Run on the
// offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/scope/bench_scope
// Measured: about 290 MB/s with 101-code packets and 260 MB/s with 201 (one core of a loaded
// 8-core machine).
// The two-channel voltage oscilloscope's road the same way (its codes shifted by the zero lines and
// stretched in the 0.3 V range): about 265 MB/s with 101-code packets and 240 MB/s with 201.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "SimCoding.h"
#include "TfmL149.h"
#include "TfmL149_Params.h"
#include "TfmV949.h"
#include "TfmV949_Params.h"
#include "tCommandRelay.h"

#include <QComboBox>

namespace {

class QuietRelay : public tCommandRelay {
public:
    int RelayCommand(TfmMeasureMDI*, const QString&, int) override { return 1; }
};

// About 4 KB of a sensor's stream: the two channels' raw codes, one packet of each after the other.
std::vector<unsigned char> Block(int packet) {
    std::string bytes;
    int k = 0;
    while (bytes.size() < 4096) {
        for (int ch = 0; ch < 2; ++ch) {
            bytes.push_back(sim::SelectChannel(ch));
            for (int i = 0; i < packet; ++i)
                bytes += sim::EncodeDecimal(std::round(2048 + 1500 * std::sin((k + i) * 0.06 + ch)), 0);
        }
        k += packet;
    }
    return {bytes.begin(), bytes.end()};
}

// cell: the time per division item with both channels; 0 (0.1 ms) gives packets of 101 codes per
// channel, 3 (1 ms) 201.
void BM_ScopeBlock(benchmark::State& state) {
    QuietRelay relay;
    tCommandRelay::SetInstance(&relay);
    TfmL149 window(nullptr);
    window.FParams->cbFreq->setCurrentIndex(static_cast<int>(state.range(0)));
    window.ApplyScopeSettings();
    const auto block = Block(static_cast<int>(window.FPacketSize));
    for (auto _ : state) window.ParseData(block);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
    state.counters["packet"] = window.FPacketSize;
    window.FNotifyClose = false;
    tCommandRelay::SetInstance(nullptr);
}
BENCHMARK(BM_ScopeBlock)->Arg(0)->Arg(3);

// cell as above; the first channel in the stretched 0.3 V per division range.
void BM_VoltageScopeBlock(benchmark::State& state) {
    QuietRelay relay;
    tCommandRelay::SetInstance(&relay);
    TfmV949 window(nullptr);
    window.FParams->cbFreq->setCurrentIndex(static_cast<int>(state.range(0)));
    window.FParams->cbGain0->setCurrentIndex(0);
    window.ApplyParameters();
    const auto block = Block(window.FPacketSize);
    for (auto _ : state) window.ParseData(block);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block.size()));
    state.counters["packet"] = window.FPacketSize;
    window.FNotifyClose = false;
    tCommandRelay::SetInstance(nullptr);
}
BENCHMARK(BM_VoltageScopeBlock)->Arg(0)->Arg(3);

}  // namespace
