// One post into a processing table of 10 000 records: the record's computed column, then the
// after-post work over the whole table (three footer columns, four answer checks, two charts and the
// active page's picture). The window is on the (offscreen) screen, so the picture is taken too; the
// baseline is a plain append and post into the same table with no handlers.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "Experiment.h"
#include "TJvMemoryData.h"
#include "TfmProcess.h"

namespace {

constexpr int kRecords = 10000;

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

void Fill(TJvMemoryData* t) {
    const TDataSetNotifyEvent handler = t->AfterPost;
    t->AfterPost = t->AfterDelete = nullptr;
    for (int r = 0; r < kRecords; ++r) {
        t->Append();
        t->SetFieldValue(0, r * 0.01);
        t->SetFieldValue(1, (r % 100) * 0.05);
        t->Post();
    }
    t->AfterPost = t->AfterDelete = handler;
}

void AppendAndPost(TJvMemoryData* t, int i) {
    t->Append();
    t->SetFieldValue(0, kRecords * 0.01);
    t->SetFieldValue(1, (i % 100) * 0.05);
    t->Post();
}

void DropLast(TJvMemoryData* t) {
    const TDataSetNotifyEvent handler = t->AfterPost;
    t->AfterPost = t->AfterDelete = nullptr;
    t->Last();
    t->Delete();
    t->AfterPost = t->AfterDelete = handler;
}

void BM_PostIntoProcessTable(benchmark::State& state) {
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment());
    w.show();
    TJvMemoryData* t = w.jvmdTable;
    Fill(t);
    int i = 0;
    for (auto _ : state) {
        AppendAndPost(t, i++);
        state.PauseTiming();
        DropLast(t);
        state.ResumeTiming();
    }
    state.SetLabel("10000 records, 3 footer columns, 4 checks, 2 charts");
}
BENCHMARK(BM_PostIntoProcessTable)->Unit(benchmark::kMillisecond);

void BM_PostIntoPlainTable(benchmark::State& state) {
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment());
    TJvMemoryData* t = w.jvmdTable;
    Fill(t);
    t->BeforePost = t->BeforeInsert = t->AfterInsert = t->AfterPost = t->AfterDelete = nullptr;
    int i = 0;
    for (auto _ : state) {
        AppendAndPost(t, i++);
        state.PauseTiming();
        DropLast(t);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostIntoPlainTable)->Unit(benchmark::kMillisecond);

}  // namespace
