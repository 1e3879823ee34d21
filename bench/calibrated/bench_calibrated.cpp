// The calibrated sensor window's share of the sample road, in MB/s of stream bytes: a simulated sensor
// in raw output streams codes that the window converts through a 64-point table in blocks of 20 ms,
// against the same window averaging the sensor's own values (also with every point added into the
// processing table automatically) and against the plain stream window; and the table dialog loading
// a calibration file at its bound (`CalibrationFileLoad`). Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build-rel/bench/calibrated/bench_calibrated
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "Dialogs.h"
#include "Exceptions.h"
#include "Experiment.h"
#include "ProcessTable.h"
#include "SimSensor.h"
#include "TJvMemoryData.h"
#include "TfmCalibrate.h"
#include "TfmCalibratedSensor.h"
#include "TfmPlainDatStream.h"
#include "TfmProcess.h"
#include "tCalibrationFile.h"

namespace {

// One timer tick's run: about 4 KB of a sine at 10 kHz, as codes in raw output.
std::vector<unsigned char> Run(bool raw) {
    sim::SensorConfig config;
    config.wave = "sine";
    config.offset = 50;
    config.amplitude = 40;
    config.wavePeriodMs = 50;
    config.decimals = 2;
    config.freq = 100;
    config.calibration.base.points = {{"0", "0"}, {"4095", "100"}};
    config.calibration.mode = raw ? 'A' : 'L';
    sim::SimSensor sensor(config);
    sensor.StartStream();
    std::string bytes;
    for (uint64_t us = 100; bytes.size() < 4096; us += 100) sensor.TakeSamples(us, bytes);
    return {bytes.begin(), bytes.end()};
}

// A table of 64 points over the codes, bending a little so that each segment differs.
std::map<int, double> Table() {
    std::map<int, double> table;
    for (int i = 0; i < 64; ++i) table[i * 65] = i * 65 * 100.0 / 4095 + (i % 3) * 0.01;
    return table;
}

// restart: what else a fresh measurement starts afresh, every measurement runs.
template <class Window>
void WindowParse(benchmark::State& state, Window* window, const std::vector<unsigned char>& run,
                 int measurement = 2000, const std::function<void()>& restart = {}) {
    window->resize(640, 480);
    window->show();
    window->FFreq = 100;
    window->OnMeasureStart();
    int runs = 0;
    for (auto _ : state) {
        window->ParseData(run);
        // A fresh measurement now and then keeps the line at a measurement's size.
        if (++runs == measurement) {
            state.PauseTiming();
            window->OnMeasureStart();
            if (restart) restart();
            runs = 0;
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(run.size()));
}

void BM_CalibratedTableParse(benchmark::State& state) {
    auto window = std::make_unique<TfmCalibratedSensor>(nullptr);
    window->cbInterpol->setCurrentIndex(TfmDatCMeasureMDI::kTableMode);
    window->FCalibration = Table();
    window->FCalMin = 0;
    window->FCalMax = 100;
    window->FDeflection = 1000;
    WindowParse(state, window.get(), Run(true));
}
BENCHMARK(BM_CalibratedTableParse);

void BM_CalibratedAverageParse(benchmark::State& state) {
    auto window = std::make_unique<TfmCalibratedSensor>(nullptr);
    WindowParse(state, window.get(), Run(false));
}
BENCHMARK(BM_CalibratedAverageParse);

// The window averaging with automatic adding into an "APPEND" processing table of time, value and a
// formula column, its handler off as while measuring: every point the window plots becomes a row.
// A measurement is 100 runs here (some 10^5 rows), so that the table stays at a measurement's size.
void BM_CalibratedAverageAutoAdd(benchmark::State& state) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE", "tsTable.Mode=APPEND", "UseAutoAdd=TRUE"};
    e.Table = {"FieldCount=3",      "Field0_Name=_T_V647", "Field0_Type=FLOAT",   "Field0_Visible=TRUE",
               "Field1_Name=_V647", "Field1_Type=FLOAT",   "Field1_Visible=TRUE", "Field2_Name=:_V647*2",
               "Field2_Type=FLOAT", "Field2_Visible=TRUE"};
    TfmProcess process(nullptr);
    process.LoadExperiment(e);
    TJvMemoryData* table = process.jvmdTable;
    table->AfterPost = table->AfterDelete = nullptr;
    SetProcessTableProvider([&process] { return &process; });
    tAutoAdd::Option = [](QWidget*) { return true; };
    auto window = std::make_unique<TfmCalibratedSensor>(nullptr);
    window->FExperimentSensor = QStringLiteral("V647");
    WindowParse(state, window.get(), Run(false), 100, [table] {
        table->Close();
        table->Open();
    });
    state.counters["rows"] = table->RecordCount();
    tAutoAdd::Option = nullptr;
    SetProcessTableProvider(nullptr);
}
BENCHMARK(BM_CalibratedAverageAutoAdd);

// The baseline: the plain stream window on the same values.
void BM_PlainDatParse(benchmark::State& state) {
    auto window = std::make_unique<TfmPlainDatStream>(nullptr);
    WindowParse(state, window.get(), Run(false));
}
BENCHMARK(BM_PlainDatParse);

// A calibration file at its 1 MB bound loaded by the table dialog's button, the file dialog answered,
// and the shown dialog painted after it: 0 the most a sensor holds, 127 points, padded to the bound by
// blank lines; 1 a megabyte of short points, refused for their count; 2 one point on one line of a
// megabyte, refused for its length. Goal: a load within 1 s.
void BM_CalibrationFileLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.txt"));
    QByteArray bytes;
    const bool padded = state.range(0) == 0;
    if (state.range(0) == 2) {
        bytes = "1=" + QByteArray(tCalibrationFile::kMaxBytes - 32, '5') + "\r\n";
    } else {
        for (int i = 0; bytes.size() < tCalibrationFile::kMaxBytes - 32; ++i) {
            if (padded && i >= TfmCalibrate::MaxTablePoints)
                bytes += "  \r\n";
            else
                bytes += QByteArray::number(i % 4096) + "=" + QByteArray::number(i * 0.5) + "\r\n";
        }
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) state.SkipWithError("cannot write");
    f.close();
    ScriptedAnswerer answers;
    TfmCalibrate dialog(nullptr, 'U');
    dialog.ShowProgress(false);
    dialog.show();
    for (auto _ : state) {
        answers.AnswerText(file);
        try {
            dialog.sbLoadClick();
        } catch (const Exception&) {
        }
        dialog.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dialog.RowCount());
    }
    state.counters["rows"] = dialog.RowCount();
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CalibrationFileLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
