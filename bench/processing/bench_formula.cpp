// The processing window evaluates every formula column once per table row: one call must stay within
// 2 µs for a formula of ten operations over a list of ten variables.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchOnce.h"
#include "FormulaEvaluator.h"
#include "LeastSquares.h"

namespace {

// Ten operations: seven arithmetic operators and three functions, over eight of the ten variables.
const char kFormula[] = "SQRT(:Field0*:Field1+:Field2)/(:Field3-:Field4)+SIN(:Field5)*:Field6-LG(:Field7)";
// A row of a processing table: the row's fields and a few experiment parameters.
const char kVariables[] =
    "Field0=12.5;Field1=3.75;Field2=0.125;Field3=101.3;Field4=99.8;Field5=0.5236;Field6=9.81;"
    "Field7=1000;Source_Mass=0.25;Temp_Length=1.2;";

void BM_EvaluateFormula(benchmark::State& state) {
    char text[sizeof kFormula];
    for (auto _ : state) {
        std::memcpy(text, kFormula, sizeof kFormula);
        benchmark::DoNotOptimize(EvaluateFormula(text, kVariables));
    }
}
BENCHMARK(BM_EvaluateFormula);

// What a column costs per row in the window: the check, then the evaluation.
void BM_CheckThenEvaluate(benchmark::State& state) {
    char text[sizeof kFormula];
    for (auto _ : state) {
        std::memcpy(text, kFormula, sizeof kFormula);
        if (CheckFormula(text, kVariables) == 0) benchmark::DoNotOptimize(EvaluateFormula(text, kVariables));
    }
}
BENCHMARK(BM_CheckThenEvaluate);

// Baseline: parsing the variable list alone, which every call does first.
void BM_ParseVariablesOnly(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseFormulaVariables(kVariables));
}
BENCHMARK(BM_ParseVariablesOnly);

void BM_LeastSquaresLine(benchmark::State& state) {
    std::vector<double> x, y;
    for (int i = 0; i < state.range(0); ++i) {
        x.push_back(i * 0.1);
        y.push_back(2 * i * 0.1 + 1 + (i % 3) * 0.01);
    }
    double A, B, dA, dB;
    for (auto _ : state) benchmark::DoNotOptimize(LeastSquaresFit(x, y, 1, &A, &B, &dA, &dB));
}
BENCHMARK(BM_LeastSquaresLine)->Arg(100)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
