// Loading the stored rows of a processing table (the edit mode's RecordCount rows) into the processing
// window's table and into the set-up dialog's preview: two float fields and a text field per row; and
// opening whole experiments with them, the last one with parameters, computed columns, footers, a chart
// and an answer check. Goal: the rows load at 100 MB/s of their text or more (a million rows in 0.5 s
// at most), a whole experiment of 100,000 rows opens in 0.3 s at most; the table load also runs at the
// most rows a scenario may store. `FirstLoadRows…` and `FirstOpenWholeExperiment` time the first load
// of a process (run alone, one size at a time), where the table's memory is fresh;
// `FirstChooseWholeExperimentShown` the same from the scenario file's reading to the shown window.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <utility>

#include "Experiment.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"
#include "TfmProcess.h"
#include "TfmProcessSetup.h"
#include "tScenarioReader.h"

namespace {

// Whether a widget has painted since it was watched.
struct PaintSeen : QObject {
    explicit PaintSeen(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen = true;
        return false;
    }
    bool seen = false;
};

QStringList Definition(int rows) {
    QStringList d = {"FieldCount=3",
                     "Field0_Name=A",
                     "Field0_Type=FLOAT",
                     "Field0_Visible=TRUE",
                     "Field1_Name=B",
                     "Field1_Type=FLOAT",
                     "Field1_Visible=TRUE",
                     "Field2_Name=Name",
                     "Field2_Type=STRING",
                     "Field2_Visible=TRUE",
                     "RecordCount=" + QString::number(rows)};
    d.reserve(d.size() + rows);
    for (int r = 0; r < rows; ++r)
        d << QStringLiteral("Data%1=%2 %3 \"row %1\"").arg(r).arg(r * 0.5).arg(r % 97);
    return d;
}

// The bytes of the Data lines, the rows' text.
int64_t RowTextBytes(const QStringList& definition) {
    int64_t bytes = 0;
    for (const QString& line : definition)
        if (line.startsWith(QLatin1String("Data"))) bytes += line.size() + 1;
    return bytes;
}

void BM_LoadRowsIntoProcessTable(benchmark::State& state) {
    const QStringList definition = Definition(int(state.range(0)));
    TfmProcess w(nullptr);
    for (auto _ : state) {
        w.BuildTable(w.jvmdTable, definition);
        benchmark::DoNotOptimize(w.jvmdTable->RecordCount());
    }
    state.SetBytesProcessed(state.iterations() * RowTextBytes(definition));
    state.SetLabel(QString::number(w.jvmdTable->RecordCount()).toStdString() + " rows");
}
BENCHMARK(BM_LoadRowsIntoProcessTable)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The first load of a process: a window made for it, its table's memory fresh (the kernel hands every
// page over cleared), timed once in wall time. Run each size alone for a fresh process
// (--benchmark_filter='FirstLoadRows.*/1000000').
void BM_FirstLoadRowsIntoProcessTable(benchmark::State& state) {
    const QStringList definition = Definition(int(state.range(0)));
    for (auto _ : state) {
        auto* w = new TfmProcess(nullptr);
        w->BuildTable(w->jvmdTable, definition);
        benchmark::DoNotOptimize(w->jvmdTable->RecordCount());
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(RowTextBytes(definition));
}
BENCHMARK(BM_FirstLoadRowsIntoProcessTable)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same load with the table's data source let go of the table: what the grid's taking the rows
// (its rows and row header) adds to the load is the difference.
void BM_LoadRowsIntoProcessTableWithoutGrid(benchmark::State& state) {
    const QStringList definition = Definition(int(state.range(0)));
    TfmProcess w(nullptr);
    w.jvdsTable->SetDataSet(nullptr);
    for (auto _ : state) {
        w.BuildTable(w.jvmdTable, definition);
        benchmark::DoNotOptimize(w.jvmdTable->RecordCount());
    }
    state.SetBytesProcessed(state.iterations() * RowTextBytes(definition));
    state.SetLabel(QString::number(w.jvmdTable->RecordCount()).toStdString() + " rows");
}
BENCHMARK(BM_LoadRowsIntoProcessTableWithoutGrid)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LoadRowsIntoSetupPreview(benchmark::State& state) {
    const QStringList definition = Definition(int(state.range(0)));
    TfmProcessSetup w(nullptr);
    for (auto _ : state) {
        w.RebuildPreview(w.dbgeTable, w.jvmdTable, definition);
        benchmark::DoNotOptimize(w.jvmdTable->RecordCount());
    }
    state.SetLabel(QString::number(w.jvmdTable->RecordCount()).toStdString() + " rows");
}
BENCHMARK(BM_LoadRowsIntoSetupPreview)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole window's loading of an experiment whose table page holds the rows in the edit mode.
tMyExperiment RowsExperiment(int rows) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE", "tsTable.Mode=EDIT"};
    e.Table = Definition(rows);
    return e;
}

void BM_LoadExperimentIntoProcessWindow(benchmark::State& state) {
    const tMyExperiment e = RowsExperiment(int(state.range(0)));
    for (auto _ : state) {
        TfmProcess w(nullptr);
        w.LoadExperiment(e);
        benchmark::DoNotOptimize(w.jvmdTable->RecordCount());
    }
}
// The last figure is the most rows a scenario may store (tScenarioReader::kMaxRecords).
BENCHMARK(BM_LoadExperimentIntoProcessWindow)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(tScenarioReader::kMaxRecords)
    ->Unit(benchmark::kMillisecond);

// A whole experiment of the edit mode: source parameters, the rows, two computed columns (one of a
// parameter, one reading the previous row from the intermediate list), averaged footers under a value
// and a computed column, a chart of a value against a computed column, and an answer check.
tMyExperiment WholeExperiment(int rows) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsSourceData.TabVisible=TRUE",
                 "tsTable.TabVisible=TRUE",
                 "tsTable.Mode=EDIT",
                 "tsChart.TabVisible=TRUE",
                 "ChartCount=1",
                 "Chart0_Points_X=A",
                 "Chart0_Points_Y=:A*:Source_k"};
    e.SourceData = {"k=2", "m, g=150", "Note=no number"};
    QStringList table = Definition(rows);
    table[0] = "FieldCount=5";
    table << "Field3_Name=:A*:Source_k"
          << "Field3_Type=FLOAT"
          << "Field3_Visible=TRUE"
          << "Field4_Name=:B-:Temp_B_PREV"
          << "Field4_Type=FLOAT"
          << "Field4_Visible=TRUE"
          << "FooterRowCount=1"
          << "Field0_FooterCount=1"
          << "Field0_Footer0_Type=AVG"
          << "Field3_FooterCount=1"
          << "Field3_Footer0_Type=AVG"
          << "CheckValuesCount=1"
          << "CheckValues0_Func=:Table_Field3_Footer0/2";
    e.Table = table;
    return e;
}

void BM_OpenWholeExperimentInProcessWindow(benchmark::State& state) {
    const tMyExperiment e = WholeExperiment(int(state.range(0)));
    for (auto _ : state) {
        TfmProcess w(nullptr);
        w.LoadExperiment(e);
        benchmark::DoNotOptimize(w.jvmdTable->RecordCount());
    }
}
BENCHMARK(BM_OpenWholeExperimentInProcessWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same opened once, first in the process (run it alone for a fresh process), in wall time.
void BM_FirstOpenWholeExperiment(benchmark::State& state) {
    const tMyExperiment e = WholeExperiment(int(state.range(0)));
    for (auto _ : state) {
        auto* w = new TfmProcess(nullptr);
        w->LoadExperiment(e);
        benchmark::DoNotOptimize(w->jvmdTable->RecordCount());
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenWholeExperiment)->Arg(10000)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same as a person meets it: the scenario file read by the chooser, the window made and shown
// until it has painted, first in the process (run it alone, one size at a time), in wall time.
void BM_FirstChooseWholeExperimentShown(benchmark::State& state) {
    const tMyExperiment e = WholeExperiment(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("whole.ini"));
    {
        QByteArray text = "[General]\r\nName=Whole\r\nSensorCount=0\r\n";
        const std::pair<const char*, const QStringList*> sections[] = {
            {"SourceData", &e.SourceData}, {"Process", &e.Process}, {"Table", &e.Table}};
        for (const auto& [name, lines] : sections) {
            text += QByteArray("[") + name + "]\r\n";
            for (const QString& line : *lines) text += line.toUtf8() + "\r\n";
        }
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.flush()) {
            state.SkipWithError("the scenario file could not be written");
            return;
        }
    }
    for (auto _ : state) {
        std::map<int, tMyExperiment> experiments;
        const QString error = tScenarioReader::ReadScenario(experiments, 1, file);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        auto* w = new TfmProcess(nullptr);
        w->LoadExperiment(experiments[1]);
        PaintSeen painted(w);
        w->show();
        QElapsedTimer waited;
        waited.start();
        while (!painted.seen && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
        if (!painted.seen) state.SkipWithError("the window never painted");
        state.PauseTiming();
        delete w;
        experiments.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstChooseWholeExperimentShown)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadExperimentIntoSetupDialog(benchmark::State& state) {
    const tMyExperiment e = RowsExperiment(int(state.range(0)));
    for (auto _ : state) {
        TfmProcessSetup w(nullptr);
        w.LoadExperiment(e);
        benchmark::DoNotOptimize(w.jvmdTable->RecordCount());
    }
}
BENCHMARK(BM_LoadExperimentIntoSetupDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
