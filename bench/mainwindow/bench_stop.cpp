// The main window's stop over 1, 4 and 16 simulated hubs that measure (two sensors each, behind
// pseudo-terminals): the time from the stop action until it returns with every device down, each
// device pausing 300 ms after its stop request as the device layer does. BM_Stop is the program's
// stop; BM_StopInTurn calls each device's Stop in turn, as the stop once did, for comparison. Goal:
// 16 devices within 1.5 x one device. Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/mainwindow/bench_stop
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ActionList.h"
#include "Device.h"
#include "Dialogs.h"
#include "Paths.h"
#include "Settings.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TfmMain.h"

namespace {

// The device layer's waits take no time while the devices are opened and started; the stop's pause
// is real.
class SetupWaits : public tSleeper {
public:
    void Sleep(int) override {}
};

// A main window on a program folder of its own with n hubs, ports 0 and 2 of each checked.
class Bench {
public:
    explicit Bench(int n) {
        SetProgramPath(dir_.filePath(QStringLiteral("tarvel")));
        QFile cfg(dir_.filePath(QStringLiteral("tarvel.cfg")));
        if (cfg.open(QIODevice::WriteOnly)) cfg.write("Timeout=5000\r\n");
        cfg.close();
        SetDeviceSleeper(&waits_);
        main_ = std::make_unique<TfmMain>(nullptr, 1);
        main_->Sleep = [](int) {};
        for (int i = 0; i < n; ++i) {
            sim::DeviceConfig config;
            config.name = "HUB4";
            for (int port : {0, 2}) {
                sim::SensorConfig s;
                s.port = port;
                s.model = "T045";
                config.sensors.push_back(s);
            }
            hosts_.push_back(std::make_unique<sim::SimPtyHost>(config));
            auto d = std::make_shared<tDevice>(QString::fromStdString(hosts_.back()->DevID()),
                                               DEVICE_TYPE_COM, &settings_, false);
            QString error;
            tDeviceInfo info;
            if (!d->Init(error) || !d->GetInfo(info, false)) continue;
            main_->AddDevice(d);
            for (int port = 0; port < d->GetPortCount(false); ++port) {
                auto* row =
                    new QTreeWidgetItem(main_->lvSensors, {QString::number(port), QStringLiteral("T045")});
                row->setCheckState(0, port == 0 || port == 2 ? Qt::Checked : Qt::Unchecked);
            }
        }
        main_->lvSensors->setEnabled(true);
        SetDeviceSleeper(nullptr);
    }
    ~Bench() {
        SetDeviceSleeper(&waits_);
        main_.reset();
        SetDeviceSleeper(nullptr);
    }
    int Devices() const { return static_cast<int>(main_->Devices.size()); }
    // Starts, and waits until every hub streams.
    bool Start() {
        SetDeviceSleeper(&waits_);
        main_->alMain->updateAll();
        const bool started = main_->alMain->Execute(QStringLiteral("acMeasureStart"));
        SetDeviceSleeper(nullptr);
        if (!started) return false;
        for (const auto& d : main_->Devices)
            for (int i = 0; i < 2000 && d->GetPacketCount() < 2; ++i) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        return true;
    }
    bool Stop() {
        main_->alMain->updateAll();
        return main_->alMain->Execute(QStringLiteral("acMeasureStop"));
    }
    // The stop as it once was: each device in turn, then the main window's own stop finds them down.
    void StopInTurn() {
        for (const auto& d : main_->Devices) d->Stop();
        SetDeviceSleeper(&waits_);
        Stop();
        SetDeviceSleeper(nullptr);
    }

private:
    QTemporaryDir dir_;
    SetupWaits waits_;
    ScriptedAnswerer answers_;
    tSettings settings_;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts_;
    std::unique_ptr<TfmMain> main_;
};

void Run(benchmark::State& state, bool inTurn) {
    Bench bench(static_cast<int>(state.range(0)));
    if (bench.Devices() != state.range(0)) {
        state.SkipWithError("a simulated hub did not open");
        return;
    }
    for (auto _ : state) {
        if (!bench.Start()) {
            state.SkipWithError("the measurement did not start");
            return;
        }
        const auto began = std::chrono::steady_clock::now();
        if (inTurn)
            bench.StopInTurn();
        else if (!bench.Stop())
            state.SkipWithError("the stop did not run");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        QCoreApplication::processEvents();
    }
    state.counters["devices"] = static_cast<double>(state.range(0));
}

void BM_Stop(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_Stop)->Arg(1)->Arg(4)->Arg(16)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StopInTurn(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_StopInTurn)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
