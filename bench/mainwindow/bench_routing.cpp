// The main window's packet timer on one core, in MB/s of packet bytes (goal: 30 MB/s or more, a
// hundred times the fastest link): a tick's hub packets (as the queue hands them out: a block of its
// own each, freed after use) checked for framing and split by port into channel runs, which are handed
// out in channel order; alone, and with each run handed to the window its sensor's model code opens
// in the program (a temperature sensor F727, a voltage sensor V647 and a photogate G747 on one hub),
// which decodes it and adds the values to its lines. Then the redraw of a sensor window's time line of
// 1, 10 and 100 million points on one plot size (goal: 100 M at most twice 1 M). Run on the offscreen
// platform:
//   QT_QPA_PLATFORM=offscreen taskset -c 2 build-rel/bench/mainwindow/bench_routing
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "BenchOnce.h"
#include "SimSensor.h"
#include "TfmMeasureMDI.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tChannelRuns.h"
#include "tSensorWindowTable.h"

namespace {

// Hub packets of `size` bytes whose data cycles over the four ports, `perPort` bytes at a time, with
// values the nibble-decimal coding uses (no marker bytes among them).
std::vector<std::vector<uint8_t>> HubPackets(int count, int size, int perPort) {
    std::vector<std::vector<uint8_t>> packets;
    for (int n = 0; n < count; ++n) {
        std::vector<uint8_t> p{0xFE, static_cast<uint8_t>(n)};
        int port = 0;
        while (int(p.size()) < size - 2) {
            p.push_back(static_cast<uint8_t>(0xF0 + port));
            for (int i = 0; i < perPort && int(p.size()) < size - 2; ++i)
                p.push_back(static_cast<uint8_t>(i % 0xA0));
            port = (port + 1) % 4;
        }
        p.push_back(0xF7);
        p.push_back(0xFF);
        packets.push_back(std::move(p));
    }
    return packets;
}

// One timer tick over a device at channel base 4: the queue hands each packet out as a block the
// timer frees; the block is checked and split into channel runs.
tChannelRuns RouteTick(benchmark::State& state, const std::vector<std::vector<uint8_t>>& packets) {
    tChannelRuns runs;
    for (const auto& p : packets) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[p.size()]);
        std::memcpy(block.get(), p.data(), p.size());
        if (!tChannelRuns::IsFramed(block.get(), int(p.size()))) state.SkipWithError("unframed");
        runs.Add(block.get(), int(p.size()), 4);
    }
    return runs;
}

// One tick: 64 packets of a device at channel base 4.
void BM_RouteTick(benchmark::State& state) {
    const auto packets = HubPackets(64, int(state.range(0)), int(state.range(1)));
    int64_t bytes = 0;
    for (const auto& p : packets) bytes += int64_t(p.size());
    size_t delivered = 0;
    for (auto _ : state) {
        const tChannelRuns runs = RouteTick(state, packets);
        runs.ForEach([&](uint8_t, const std::vector<unsigned char>& run) { delivered += run.size(); });
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
// Packet size, data bytes per port marker: hub packets of 256 bytes (the simulated hub's size) with
// one sample (4 bytes) or long runs per marker, and large packets.
BENCHMARK(BM_RouteTick)->Args({256, 4})->Args({256, 60})->Args({4096, 4})->Args({4096, 1000});

// The hub's sensors, port by port, as the simulated classroom has them (the photogate's state
// changing every 20 ms).
std::vector<sim::SensorConfig> HubSensors() {
    std::vector<sim::SensorConfig> sensors(3);
    sensors[0].model = "F727";
    sensors[0].wave = "sine";
    sensors[0].offset = 22;
    sensors[0].amplitude = 3;
    sensors[0].wavePeriodMs = 8000;
    sensors[1].model = "V647";
    sensors[1].wave = "ramp";
    sensors[1].offset = 2.5;
    sensors[1].amplitude = 2.5;
    sensors[1].wavePeriodMs = 4000;
    sensors[2].model = "G747";
    sensors[2].coding = "digital";
    sensors[2].wave = "square";
    sensors[2].wavePeriodMs = 40;
    for (auto& c : sensors) c.freq = 100;  // a sample every 100 us
    return sensors;
}

// Hub packets of `size` bytes as a hub sends them: each port's part holds whole samples of its
// sensor, the ports sharing the packet evenly.
std::vector<std::vector<uint8_t>> SensorPackets(int count, int size) {
    std::vector<sim::SimSensor> sensors;
    for (const sim::SensorConfig& config : HubSensors()) {
        sensors.emplace_back(config);
        sensors.back().StartStream();
    }
    const size_t ports = sensors.size();
    std::vector<uint64_t> taken(ports, 0);  // microseconds of samples taken per port
    std::vector<std::string> next(ports);   // a sample that did not fit waits for the next packet
    std::vector<std::vector<uint8_t>> packets;
    for (int n = 0; n < count; ++n) {
        std::vector<uint8_t> packet{0xFE, static_cast<uint8_t>(n)};
        for (size_t p = 0; p < ports; ++p) {
            packet.push_back(static_cast<uint8_t>(0xF0 + p));
            const size_t share = size_t(size - 2) * (p + 1) / ports;
            for (;;) {
                if (next[p].empty()) sensors[p].TakeSamples(taken[p] += 100, next[p]);
                if (packet.size() + next[p].size() > share) break;
                packet.insert(packet.end(), next[p].begin(), next[p].end());
                next[p].clear();
            }
        }
        packet.resize(size_t(size) - 1, 0xF7);
        packet.push_back(0xFF);
        packets.push_back(std::move(packet));
    }
    return packets;
}

// The window the program opens for a sensor of this model on channel `tag` of a hub.
std::unique_ptr<TfmMeasureMDI> OpenWindow(const std::string& model, int tag) {
    const QString code = QString::fromStdString(model);
    const tSensorWindowRow& row =
        tSensorWindowTable::Choose(code, QStringLiteral("01.09.2024"), QStringLiteral("HUB4"));
    std::unique_ptr<TfmMeasureMDI> w(row.Create(nullptr));
    w->FNotifyClose = false;
    w->setWindowTitle(QString::number(tag) + QStringLiteral(" : ") + code);
    w->Tag = tag;
    w->resize(640, 480);
    w->show();
    w->FFreq = 100;
    w->OnMeasureStart();
    return w;
}

// One tick of 64 hub packets routed to the windows of the hub's sensors, which decode and add the
// values. Each window starts a fresh measurement every 32 MB of packets (2000 ticks of 256-byte
// packets), so its lines stay at a measurement's size; one measurement runs first, untimed, as the
// warm-up. Run once by the tests, a measurement is a few ticks long.
void BM_RouteDecodeAppend(benchmark::State& state) {
    const auto packets = SensorPackets(64, int(state.range(0)));
    int64_t bytes = 0;
    for (const auto& p : packets) bytes += int64_t(p.size());
    std::vector<std::unique_ptr<TfmMeasureMDI>> windows;
    int tag = 4;
    for (const sim::SensorConfig& config : HubSensors()) windows.push_back(OpenWindow(config.model, tag++));
    auto tick = [&] {
        const tChannelRuns runs = RouteTick(state, packets);
        runs.ForEach([&](uint8_t channel, const std::vector<unsigned char>& run) {
            for (const auto& w : windows)
                if (w->Tag == channel) w->ParseData(run);
        });
    };
    const int kTicks = BenchOnce() ? 4 : int(std::max<int64_t>(1, 32768000 / bytes));
    for (int t = 0; t < kTicks; ++t) tick();
    for (const auto& w : windows) w->OnMeasureStart();
    int ticks = 0;
    for (auto _ : state) {
        tick();
        if (++ticks == kTicks) {
            state.PauseTiming();
            for (const auto& w : windows) w->OnMeasureStart();
            ticks = 0;
            state.ResumeTiming();
        }
    }
    for (const auto& w : windows) w->OnMeasureStop();
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RouteDecodeAppend)->Arg(256)->Arg(4096);

struct Setup {
    std::unique_ptr<Tsp_XYPlot> plot;
    Tsp_XYLine* line;
};

// A time line of n points on a 1000 x 600 plot, kept for every run.
Setup& TimeLine(int64_t n) {
    static std::map<int64_t, Setup> plots;
    auto it = plots.find(n);
    if (it != plots.end()) return it->second;
    Setup s;
    s.plot = std::make_unique<Tsp_XYPlot>(nullptr);
    s.plot->resize(1000, 600);
    s.line = new Tsp_XYLine(s.plot.get());
    s.line->SetPlot(s.plot.get());
    s.line->SetLockInvalidate(true);
    for (int64_t i = 0; i < n; ++i) {
        const double t = double(i) / n;
        s.line->AddXY(t * 100, std::sin(t * 200) + 0.1 * std::sin(double(i)));
    }
    s.line->SetLockInvalidate(false);
    s.plot->BottomAxis()->SetMinMax(0, 100);
    s.plot->LeftAxis()->SetMinMax(-2, 2);
    return plots.emplace(n, std::move(s)).first->second;
}

void BM_RedrawWindowLine(benchmark::State& state) {
    Setup& s = TimeLine(state.range(0));
    for (auto _ : state) {
        QImage img = s.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RedrawWindowLine)->Arg(1000000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond);

}  // namespace
