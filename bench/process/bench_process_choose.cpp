// Choosing an experiment whose table is at the cell budget (tScenarioReader::kMaxTableCells), the two
// shapes of it: a million stored rows of five numbers (a 40 MB scenario), and 5,000 rows of 1,000
// numbers with an averaged footer under every column beside statistics of 1,000 columns with theirs
// (32 MB); and (shapes 2 and 3) choosing one whose charts are at their bounds (ProcessScenario).
// Timed together: the first choice in the process (`FirstChoice`: the reading and the window).
// Timed apart: the chooser's reading of the scenario file (`ReadScenario`), the same reading
// again while the experiment read before is still held (the chooser opened again after a choice), and
// the processing window made for the choice (`LoadExperiment`, the table in the edit mode).
// Shape 4 is shape 0 with one answer check naming a record (":F1_2*2"): the check reads what it names.
// Goal: the whole choice (reading and window) well under 2 s on a busy machine, 1.2 s at most; with
// the check, within 2 s and 300 MB.
// Run once by the tests, the tables hold a thousandth of the budget.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "BenchOnce.h"
#include "ChartScenario.h"
#include "Experiment.h"
#include "TJvMemoryData.h"
#include "TfmProcess.h"
#include "tScenarioReader.h"

namespace {

// The scenario of a table at the budget: shape 0 a million rows of five numbers, shape 1 5,000 rows
// of 1,000 numbers with footers and statistics as wide, shape 4 shape 0 with an answer check.
QByteArray Scenario(int shape) {
    const bool wide = shape == 1;
    const bool checked = shape == 4;
    const int fields = wide ? 1000 : 5;
    const int rows = tScenarioReader::kMaxTableCells / fields / (BenchOnce() ? 1000 : 1);
    QByteArray s = "[General]\r\nName=Budget\r\nSensorCount=0\r\n[Process]\r\ntsTable.TabVisible=TRUE\r\n"
                   "tsTable.Mode=EDIT\r\n";
    if (wide) s += "tsStat.TabVisible=TRUE\r\n";
    auto definition = [&](bool footers) {
        QByteArray d = "FieldCount=" + QByteArray::number(fields) + "\r\n";
        for (int i = 0; i < fields; ++i) {
            const QByteArray f = "Field" + QByteArray::number(i);
            d += f + "_Name=F" + QByteArray::number(i) + "\r\n" + f + "_Type=FLOAT\r\n" + f + "_Visible=TRUE\r\n";
            if (footers) d += f + "_FooterCount=1\r\n" + f + "_Footer0_Type=AVG\r\n" + f + "_Footer0_DisplayFormat=0.00\r\n";
        }
        if (footers) d += "FooterRowCount=1\r\n";
        return d;
    };
    s += "[Table]\r\n" + definition(wide) + "RecordCount=" + QByteArray::number(rows) + "\r\n";
    if (checked) s += "CheckValuesCount=1\r\nCheckValues0_Caption=Y =\r\nCheckValues0_Func=:F1_2*2\r\n";
    s.reserve(s.size() + qsizetype(rows) * (wide ? 6000 : 40));
    for (int r = 0; r < rows; ++r) {
        s += "Data" + QByteArray::number(r) + '=';
        for (int i = 0; i < fields; ++i) {
            if (i) s += ' ';
            s += QByteArray::number((r * 7 + i * 13) % 1000 * 0.25);
        }
        s += "\r\n";
    }
    if (wide) s += "[Statistic]\r\n" + definition(true);
    return s;
}

// The scenario of a processing section at its bounds: shape 2 one chart of 1,000 curve types, each with
// the eight keys the fitter reads, among 11,000 other lines (20,000 lines in all); shape 3 100 charts of
// 1,000 such curve types each (900,000 lines, 31 MB). Run once by the tests, a hundredth of them.
QByteArray ProcessScenario(int shape) {
    const int charts = shape == 3 ? 100 : 1;
    const int functions = BenchOnce() ? 10 : 1000;
    QByteArray s = "[General]\r\nName=Charts\r\nSensorCount=0\r\n[Process]\r\ntsChart.TabVisible=TRUE\r\n" +
                   ChartLines(charts, functions);
    if (shape == 2)
        for (int i = 0; i < (BenchOnce() ? 110 : 11000); ++i)
            s += "Note" + QByteArray::number(i) + "=a line the charts do not read\r\n";
    return s;
}

// The scenario files, written once per process.
const QString& ScenarioFile(int shape) {
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto& name = files[shape];
    if (name.isEmpty()) {
        name = dir.filePath(QStringLiteral("budget%1.ini").arg(shape));
        QFile f(name);
        // Written an hour ago, as a lesson's scenario was.
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(shape == 2 || shape == 3 ? ProcessScenario(shape) : Scenario(shape)) < 0 || !f.flush() ||
            !f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            name.clear();
    }
    return name;
}

// The process's peak resident memory is counted afresh from here (Linux: clear_refs 5).
void ResetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The process's peak resident memory since the last reset, in MB.
double PeakMemoryMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// The chooser's reading of the scenario with nothing read before; an error ends the case.
std::map<int, tMyExperiment> ReadFirst(benchmark::State& state, const QString& file) {
    std::map<int, tMyExperiment> experiments;
    const QString error = tScenarioReader::ReadScenario(experiments, 1, file);
    if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
    return experiments;
}

// The first choice in a process, whole: the chooser reads the scenario for the first time (no memory
// of an earlier reading to reuse) and the processing window is made for the choice, with the peak
// memory of both. Run it alone (--benchmark_filter) for a first reading.
void BM_FirstChoice(benchmark::State& state) {
    const QString& file = ScenarioFile(int(state.range(0)));
    ResetPeakMemory();
    for (auto _ : state) {
        std::map<int, tMyExperiment> experiments = ReadFirst(state, file);
        auto* w = new TfmProcess(nullptr);
        w->LoadExperiment(experiments[1]);
        benchmark::DoNotOptimize(w->jvmdTable->RecordCount());
        state.PauseTiming();
        delete w;
        experiments.clear();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_FirstChoice)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ChooserReadsScenario(benchmark::State& state) {
    const QString& file = ScenarioFile(int(state.range(0)));
    ResetPeakMemory();
    for (auto _ : state) {
        std::map<int, tMyExperiment> experiments = ReadFirst(state, file);
        benchmark::DoNotOptimize(experiments[1].Table.size());
        state.PauseTiming();
        experiments.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["peak_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_ChooserReadsScenario)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chooser opened again while the experiment is chosen: the chosen copy is held by the window,
// and the chooser hands the experiments it read before to the reading.
void BM_ChooserReadsScenarioAgain(benchmark::State& state) {
    const QString& file = ScenarioFile(int(state.range(0)));
    std::map<int, tMyExperiment> experiments;
    tScenarioReader::ReadScenario(experiments, 1, file);
    for (auto _ : state) {
        state.PauseTiming();
        const tMyExperiment chosen = experiments[1];
        experiments.clear();
        state.ResumeTiming();
        const QString error = tScenarioReader::ReadScenario(experiments, 1, file, nullptr, &chosen);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(experiments[1].Table.size());
    }
}
BENCHMARK(BM_ChooserReadsScenarioAgain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessWindowForChoice(benchmark::State& state) {
    std::map<int, tMyExperiment> experiments;
    tScenarioReader::ReadScenario(experiments, 1, ScenarioFile(int(state.range(0))));
    const tMyExperiment e = experiments[1];
    ResetPeakMemory();
    for (auto _ : state) {
        auto* w = new TfmProcess(nullptr);
        w->LoadExperiment(e);
        benchmark::DoNotOptimize(w->jvmdTable->RecordCount());
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    // The experiment's lines and the window with its table at once: the choice's peak, less the
    // program's own start (some 35 MB).
    state.counters["peak_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_ProcessWindowForChoice)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
