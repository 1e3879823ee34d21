// One post into a processing table of 1 000 to 1 000 000 records: a record appended at the end with its
// computed column, then the after-post work (three footer columns, four answer checks, two charts, the
// active page's picture), the table page on the (offscreen) screen. Beside it: the last record edited;
// the last record deleted and one appended; a plain append and post with no handlers, the grid bound
// but not shown; the same with the grid on the screen, and with the event loop let run after each post.
//
// Every case fills its table (controls disabled), shows the window, writes a warm-up round (the first
// writes of a process run cold, several times slower), then times a fixed number of writes.
//
// Release, CPU us per write, the build before and after run side by side (load 6-7 on 8 cores):
//   records                  1 000     10 000    100 000    1 000 000
//   post, before               117        325      2 231       33 522   the chart series refilled, the
//                                                                       grid's model reset
//   post, after                 39         42         42           42
//   edit last, before / after  279 / 55                   246 336 / 232
//   delete last, before / after 394 / 82                  292 485 / 2 093
//     then, kept rows and footer re-read 82 / 79             2 058 / 184-191
//   grid shown, before / after  30 / 2.0                      436 / 1.9
// The figures of earlier rounds: before 5.11 / 5.65 / 38.6 ms, then 0.26 / 0.36 / 2.66 ms (wall) for
// 1 000 / 10 000 / 100 000 records.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTabWidget>

#include "Experiment.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TfmProcess.h"

namespace {

constexpr int kWarmUp = 20;
constexpr int kPosts = 100;

tMyExperiment Experiment() {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {
        "tsTable.TabVisible=TRUE", "tsTable.Mode=APPEND", "tsChart.TabVisible=TRUE", "ChartCount=2",
        "Chart0_Points_X=_T_V",    "Chart0_Points_Y=_V",  "Chart1_Points_X=_V",      "Chart1_Points_Y=:_V*2"};
    e.Table = {"FieldCount=4",        "Field0_Name=_T_V",    "Field0_Type=FLOAT",   "Field0_Visible=TRUE",
               "Field1_Name=_V",      "Field1_Type=FLOAT",   "Field1_Visible=TRUE", "Field2_Name=:_V*2",
               "Field2_Type=FLOAT",   "Field2_Visible=TRUE", "Field3_Name=_W",      "Field3_Type=FLOAT",
               "Field3_Visible=TRUE", "FooterRowCount=2",    "CheckValuesCount=4"};
    for (int i = 0; i < 3; ++i)
        e.Table << QStringLiteral("Field%1_FooterCount=2").arg(i)
                << QStringLiteral("Field%1_Footer0_Type=AVG").arg(i)
                << QStringLiteral("Field%1_Footer0_DisplayFormat=0.000").arg(i)
                << QStringLiteral("Field%1_Footer1_Type=ERR_SQR").arg(i)
                << QStringLiteral("Field%1_Footer1_DisplayFormat=0.0000").arg(i);
    for (int i = 0; i < 4; ++i)
        e.Table << QStringLiteral("CheckValues%1_Caption=C%1 =").arg(i)
                << QStringLiteral("CheckValues%1_Func=:Table_Field%2_Footer0*%1").arg(i).arg(i % 3);
    return e;
}

void Fill(TJvMemoryData* t, int records) {
    const TDataSetNotifyEvent handler = t->AfterPost;
    t->AfterPost = t->AfterDelete = nullptr;
    t->DisableControls();
    for (int r = 0; r < records; ++r) {
        t->Append();
        t->SetFieldValue(0, r * 0.01);
        t->SetFieldValue(1, (r % 100) * 0.05);
        t->Post();
    }
    t->EnableControls();
    t->AfterPost = t->AfterDelete = handler;
}

void AppendAndPost(TJvMemoryData* t, int i) {
    t->Append();
    t->SetFieldValue(0, t->RecordCount() * 0.01);
    t->SetFieldValue(1, (i % 100) * 0.05);
    t->Post();
}

enum class Write { Append, EditLast, DeleteLast, AppendAndShow };

void EditLast(TJvMemoryData* t, int i) {
    t->Last();
    t->Edit();
    t->SetFieldValue(1, (i % 100) * 0.05);
    t->Post();
}

void DeleteLast(TJvMemoryData* t, int i) {
    t->Last();
    t->Delete();
    AppendAndPost(t, i);
}

void Run(benchmark::State& state, bool handlers, bool shown = true, Write write = Write::Append) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment());
    TJvMemoryData* t = w.jvmdTable;
    if (!handlers) t->BeforePost = t->BeforeInsert = t->AfterInsert = t->AfterPost = t->AfterDelete = nullptr;
    // The records go in before the window shows: a grid on the screen lays out every row it gets.
    Fill(t, records);
    if (shown) {
        w.pcProcess->setCurrentWidget(w.tsTable);
        w.show();
    }
    auto post = [&](int i) {
        switch (write) {
            case Write::Append:
                AppendAndPost(t, i);
                break;
            case Write::EditLast:
                EditLast(t, i);
                break;
            case Write::DeleteLast:
                DeleteLast(t, i);
                break;
            case Write::AppendAndShow:
                AppendAndPost(t, i);
                QCoreApplication::processEvents();
                break;
        }
    };
    int i = 0;
    while (i < kWarmUp) post(i++);
    for (auto _ : state) post(i++);
    state.SetLabel(QStringLiteral("%1 records%2")
                       .arg(records)
                       .arg(handlers ? QStringLiteral(", 3 footer columns, 4 checks, 2 charts") : QString())
                       .toStdString());
}

void BM_PostIntoProcessTable(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_PostIntoProcessTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(kPosts)
    ->Unit(benchmark::kMicrosecond);

// The last record edited, and deleted with one appended in its place.
void BM_EditLastProcessRecord(benchmark::State& state) {
    Run(state, true, true, Write::EditLast);
}
BENCHMARK(BM_EditLastProcessRecord)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(kPosts)
    ->Unit(benchmark::kMicrosecond);

void BM_DeleteLastProcessRecord(benchmark::State& state) {
    Run(state, true, true, Write::DeleteLast);
}
BENCHMARK(BM_DeleteLastProcessRecord)
    ->Arg(1000)
    ->Arg(1000000)
    ->Iterations(kPosts)
    ->Unit(benchmark::kMicrosecond);

void BM_PostIntoPlainTable(benchmark::State& state) {
    Run(state, false, false);
}
BENCHMARK(BM_PostIntoPlainTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(kPosts)
    ->Unit(benchmark::kMicrosecond);

// One record appended and posted with the table's grid on the screen and no handlers: the grid's own
// cost of a single record.
void BM_PostWithGridActive(benchmark::State& state) {
    Run(state, false, true);
}
BENCHMARK(BM_PostWithGridActive)->Arg(1000)->Arg(1000000)->Iterations(kPosts)->Unit(benchmark::kMicrosecond);

// The same with the event loop let run after each post: what the grid does once it comes round (its
// current row placed, the rows it shows painted).
void BM_PostWithGridShown(benchmark::State& state) {
    Run(state, false, true, Write::AppendAndShow);
}
BENCHMARK(BM_PostWithGridShown)->Arg(1000)->Arg(1000000)->Iterations(kPosts)->Unit(benchmark::kMicrosecond);

}  // namespace
