// One post into a processing table of 1 000, 10 000 and 100 000 records: a record appended at the end
// with its computed column, then the after-post work (three footer columns, four answer checks, two
// charts, the active page's picture). The window is on the (offscreen) screen. The baseline is a plain
// append and post into the same table with no handlers.
//
// Every case fills its table, posts a warm-up round (the first posts of a process draw its first
// plots, several times slower), then times a fixed number of posts; the table grows by those posts.
//
// Release, ms per post (one run each):
//   records               1 000   10 000   100 000
//   before                  3.2      7.0      ~48     every post took the window's picture and read
//                                                     every record for the footers and the charts
//   after                   ...      ...      ...     the picture is taken when read; footers and
//                                                     charts read just the new record
#include <benchmark/benchmark.h>

#include <QStringList>

#include "Experiment.h"
#include "TJvMemoryData.h"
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
    for (int r = 0; r < records; ++r) {
        t->Append();
        t->SetFieldValue(0, r * 0.01);
        t->SetFieldValue(1, (r % 100) * 0.05);
        t->Post();
    }
    t->AfterPost = t->AfterDelete = handler;
}

void AppendAndPost(TJvMemoryData* t, int i) {
    t->Append();
    t->SetFieldValue(0, t->RecordCount() * 0.01);
    t->SetFieldValue(1, (i % 100) * 0.05);
    t->Post();
}

void Run(benchmark::State& state, bool handlers) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment());
    if (handlers) w.show();
    TJvMemoryData* t = w.jvmdTable;
    if (!handlers) t->BeforePost = t->BeforeInsert = t->AfterInsert = t->AfterPost = t->AfterDelete = nullptr;
    Fill(t, records);
    int i = 0;
    while (i < kWarmUp) AppendAndPost(t, i++);
    for (auto _ : state) AppendAndPost(t, i++);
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
    ->Iterations(kPosts)
    ->Unit(benchmark::kMillisecond);

void BM_PostIntoPlainTable(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_PostIntoPlainTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kPosts)
    ->Unit(benchmark::kMillisecond);

}  // namespace
