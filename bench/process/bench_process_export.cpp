// "Экспорт таблицы" of the processing window's table into its text file, and a sensor window's
// "Экспорт" of its points (the stream windows' export). Goal: 10^6 rows exported in 2 s at most, and
// 600,000 points of a sensor window likewise, so the program never stands for longer; a sensor
// window's export of 600,000 points leaves the process holding 20 MB more at most once it has ended
// (`BM_ExportSensorWindow`: `held_mb`, resident memory after the exports less before, both reported);
// and "Экспорт таблицы" pressed on 600,000 rows holds the window's events back 0.2 s at most
// (`BM_ExportTableStall`: `stall_ms`, the largest gap of a 10 ms timer while the export runs).
//   QT_QPA_PLATFORM=offscreen taskset -c 6,7 build-rel/bench/process/bench_process_export
// The table: a ten-minute run at 1 ms as a sensor window writes it (the time with a display format,
// the value with all its digits), and a computed column with a display format.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ActionList.h"
#include "BenchOnce.h"
#include "DBGridEhExport.h"
#include "Dialogs.h"
#include "Experiment.h"
#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "TextFile.h"
#include "TfmPlainDatStream.h"
#include "TfmProcess.h"
#include "tStreamExport.h"

namespace {

tMyExperiment Experiment() {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE", "tsTable.Mode=APPEND"};
    e.Table = {"FieldCount=3",
               "Field0_Name=_T_V",
               "Field0_Type=FLOAT",
               "Field0_Visible=TRUE",
               "Field0_DisplayLabel=t, с",
               "Field0_DisplayFormat=0.000",
               "Field1_Name=_V",
               "Field1_Type=FLOAT",
               "Field1_Visible=TRUE",
               "Field1_DisplayLabel=U, В",
               "Field2_Name=P",
               "Field2_Type=FLOAT",
               "Field2_Visible=TRUE",
               "Field2_DisplayFormat=0.00"};
    return e;
}

// A processing window whose table holds `records` rows of the run.
std::unique_ptr<TfmProcess> WindowOfRows(int records) {
    auto w = std::make_unique<TfmProcess>(nullptr);
    w->LoadExperiment(Experiment());
    TJvMemoryData* t = w->jvmdTable;
    ProcessBatchWrite(t, nullptr, [&] {
        for (int k = 0; k < records; ++k) {
            const double v = std::sin(k * 0.01) * 5;
            t->Append();
            t->Fields(0)->SetAsFloat(k * 0.001);
            t->Fields(1)->SetAsFloat(v);
            t->Fields(2)->SetAsFloat(v * v / 2);
            t->Post();
        }
    });
    return w;
}

// The memory the process holds, in MB: its resident pages (what a person sees the program hold, the
// freed blocks the allocator keeps among them) and the bytes its allocator has handed out and not had
// back.
struct tHeld {
    double residentMb = 0, heapMb = 0;
};
tHeld Held() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    const struct mallinfo2 m = mallinfo2();
    return {double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0,
            double(m.uordblks + m.hblkhd) / 1048576.0};
}

void BM_ExportProcessTable(benchmark::State& state) {
    const auto w = WindowOfRows(BenchOnce() ? 1000 : int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.txt"));
    for (auto _ : state) SaveDBGridEhToExportFile(TDBGridEhExportAsText, w->dbgeTable, file, true);
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
    state.SetLabel(std::to_string(w->jvmdTable->RecordCount()) + " rows");
}
BENCHMARK(BM_ExportProcessTable)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Экспорт таблицы" pressed as a click does (the file box answered), with a 10 ms timer beside it:
// the largest gap between its ticks, the time the export held the window's events back at most,
// counted from the press to the file written (`stall_ms`, the largest of every round); the rounds'
// time is the export's whole time. The resident memory before the first press and after the last
// (`rss_before_mb`, `rss_after_mb`).
void BM_ExportTableStall(benchmark::State& state) {
    const auto w = WindowOfRows(BenchOnce() ? 1000 : int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.txt"));
    QElapsedTimer clock;
    qint64 last = 0, stall = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        stall = std::max(stall, now - last);
        last = now;
    });
    const tHeld before = Held();
    for (auto _ : state) {
        ScriptedAnswerer answers;
        answers.AnswerText(file);
        clock.start();
        last = 0;
        ticks.start();
        if (!w->alMain->Trigger(QStringLiteral("acTableExportTable")))
            return state.SkipWithError("\"Экспорт таблицы\" did not run");
        stall = std::max(stall, clock.nsecsElapsed() - last);
        ticks.stop();
    }
    state.counters["stall_ms"] = double(stall) / 1e6;
    state.counters["rss_before_mb"] = before.residentMb;
    state.counters["rss_after_mb"] = Held().residentMb;
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
    state.SetLabel(std::to_string(w->jvmdTable->RecordCount()) + " rows");
}
BENCHMARK(BM_ExportTableStall)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file writer alone, with the bytes of the same export: what of the export's time is the writing
// (into a new file beside the old one, on the device before it takes the old one's place).
void BM_WriteExportBytes(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.txt"));
    {
        const auto w = WindowOfRows(BenchOnce() ? 1000 : int(state.range(0)));
        SaveDBGridEhToExportFile(TDBGridEhExportAsText, w->dbgeTable, file, true);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return state.SkipWithError("the export was not written");
    const QByteArray bytes = f.readAll();
    f.close();
    for (auto _ : state) textfile::WriteBytes(file, bytes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_WriteExportBytes)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stream window's export: the caption line and one line of its time and value for every point.
class tExportingWindow : public TfmPlainDatStream {
public:
    using TfmPlainDatStream::TfmPlainDatStream;
    void ExportToList(QStringList* lines) override {
        tStreamExport::AllPoints(this, QStringLiteral("t, с\tU, В"), Lines[0], lines);
    }
};

// "Экспорт" pressed as a click does (the file box answered) on a window of `points` points. The memory
// the process holds before the first press and after the last: resident (`rss_before_mb`,
// `rss_after_mb`, `held_mb` the difference) and handed out by the allocator (`heap_before_mb`,
// `heap_after_mb`).
void BM_ExportSensorWindow(benchmark::State& state) {
    const int points = BenchOnce() ? 1000 : int(state.range(0));
    auto* window = new tExportingWindow(nullptr);
    window->FNotifyClose = false;
    window->FFreq = 1000;  // 1 ms
    window->FFormatX = QStringLiteral("0.000");
    window->FFormatY = QStringLiteral("0.000");
    std::vector<double> values;
    for (int k = 0; k < points; ++k) values.push_back(std::sin(k * 0.01) * 5);
    window->AddValues(&values, 0, 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("points.txt"));
    const tHeld before = Held();
    for (auto _ : state) {
        ScriptedAnswerer answers;
        answers.AnswerText(file);
        if (!window->alTools->Trigger(window->acToolsExport)) {
            state.SkipWithError("\"Экспорт\" did not run");
            break;
        }
    }
    const tHeld after = Held();
    state.counters["rss_before_mb"] = before.residentMb;
    state.counters["rss_after_mb"] = after.residentMb;
    state.counters["held_mb"] = after.residentMb - before.residentMb;
    state.counters["heap_before_mb"] = before.heapMb;
    state.counters["heap_after_mb"] = after.heapMb;
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
    state.SetLabel(std::to_string(points) + " points");
    delete window->SubWindow();
}
BENCHMARK(BM_ExportSensorWindow)->Arg(600000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
