// A batch write of a measurement's points into the processing table, as the sensor windows write a
// marked range: every record appended with two numbers (a time and a value), its computed column
// evaluated at the post, the after-post work run once for the batch. The figure is per record; the
// formula's own evaluation is measured beside it over a list read beforehand. Goal: at most 1 us per
// record of two numbers beyond the formula's own evaluation.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <cmath>
#include <vector>

#include "Cp1251.h"
#include "Experiment.h"
#include "FormulaEvaluator.h"
#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "TfmProcess.h"

namespace {

tMyExperiment Experiment(bool computed) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE", "tsTable.Mode=APPEND"};
    e.Table = {"FieldCount=2",       "Field0_Name=_T_V",  "Field0_Type=FLOAT", "Field0_Visible=TRUE",
               "Field1_Name=_V",     "Field1_Type=FLOAT", "Field1_Visible=TRUE"};
    if (computed) {
        e.Table[0] = "FieldCount=3";
        e.Table << "Field2_Name=:_V*2+:_T_V"
                << "Field2_Type=FLOAT"
                << "Field2_Visible=TRUE";
    }
    return e;
}

// Times of a marked range (short decimals, as a sample period gives them) and measured values (all
// 17 digits).
void Batch(TJvMemoryData* t, const std::vector<double>& times, const std::vector<double>& values) {
    ProcessBatchWrite(t, nullptr, [&] {
        for (size_t k = 0; k < times.size(); ++k) {
            t->Append();
            t->Fields(0)->SetAsFloat(times[k]);
            t->Fields(1)->SetAsFloat(values[k]);
            t->Post();
        }
    });
}

void Run(benchmark::State& state, bool computed) {
    const int records = int(state.range(0));
    TfmProcess w(nullptr);
    w.LoadExperiment(Experiment(computed));
    TJvMemoryData* t = w.jvmdTable;
    std::vector<double> times, values;
    for (int k = 0; k < records; ++k) {
        times.push_back(k * 0.001);
        values.push_back(std::sin(k * 0.01) * 5);
    }
    for (auto _ : state) {
        state.PauseTiming();
        t->Close();
        t->Open();
        state.ResumeTiming();
        Batch(t, times, values);
    }
    state.counters["per_record"] =
        benchmark::Counter(double(records), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
    state.SetLabel(QStringLiteral("%1 records%2")
                       .arg(t->RecordCount())
                       .arg(computed ? QStringLiteral(", a computed column") : QString())
                       .toStdString());
}

void BM_BatchWriteTwoNumbers(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_BatchWriteTwoNumbers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BatchWriteWithFormula(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_BatchWriteWithFormula)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Making the two values of a record (the sine the first version of this benchmark computed inside the
// batch, so its figures hold this too).
void BM_ValuesAlone(benchmark::State& state) {
    int k = 0;
    for (auto _ : state) {
        double t = k * 0.001, v = std::sin(k * 0.01) * 5;
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(v);
        ++k;
    }
}
BENCHMARK(BM_ValuesAlone);

// The formula's own evaluation, per record, over its two values read beforehand.
void BM_FormulaAlone(benchmark::State& state) {
    const auto list = ParseFormulaVariables("_T_V=0.123;_V=-4.56789012345678;");
    QByteArray formula = cp1251::Encode(QStringLiteral(":_V*2+:_T_V"));
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateFormula(formula.data(), list.get(), value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_FormulaAlone);

}  // namespace
