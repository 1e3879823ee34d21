// A chart of 10^3 to 10^6 points with error bars on the processing window's chart page (1000 x 700):
// its redraw, the first redraw after a point changed (the equal points looked for again), a resize,
// a scroll of the X axis, and the window's picture as the report takes it after a change; then the
// fit ("Подбор функции", the straight line Y=A·X+B and the formula curve Y=B·e^(A·X)) over 10^6 points
// and the plot's redraw after it. Two clouds of points: `saw`, a voltage ramp measured over and over
// with its current (an I(U) run: the same few thousand values again every tooth), and `cloud`, points
// strewn at random over the field (every pixel a point or two), with error bars and (`cloud:2`) without;
// and (`BM_ErrorBarCloudBeside`) the cloud with error bars and without redrawn in turn in one run.
// Goals: the cloud's redraw with error bars at 10^6 points within 2x its redraw without them, as
// `BM_ErrorBarCloudBeside` measures them in one run, and within 100 ms on a quiet machine; every other
// draw at 10^6 points within 100 ms; the fit within 1 s.
// Run on the offscreen platform, Release, pinned:
//   QT_QPA_PLATFORM=offscreen taskset -c 6 build-rel/bench/process/bench_process_errorbars
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTabWidget>
#include <ctime>
#include <memory>
#include <random>

#include "BenchOnce.h"
#include "Experiment.h"
#include "TJvMemoryData.h"
#include "TTabSheet.h"
#include "TfmProcess.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// The cloud drawn without error bars (plain points): the draw a chart with them is held to.
enum Shape { kSaw, kCloud, kPlainCloud };

tMyExperiment Experiment(bool errors) {
    tMyExperiment e;
    e.ID = 1;
    e.Process = {"tsTable.TabVisible=TRUE",
                 "tsChart.TabVisible=TRUE",
                 "ChartCount=1",
                 "Chart0_Name=Ток от напряжения",
                 "Chart0_Points_X=U",
                 "Chart0_Points_Y=I",
                 "Chart0_Points_Legend=I(U)",
                 "Chart0_UseMarker=1",
                 "Chart0_UseInterval=1",
                 "Chart0_ManualLimits=1",
                 "Chart0_ShowDelta=TRUE",
                 "Chart0_X_Max=5",
                 "Chart0_Y_Max=0.5",
                 "Chart0_FunctionCount=2",
                 "Chart0_Function0=Y=A·X+B",
                 "Chart0_Function1=Y=B·e^(A·X)",
                 "Chart0_Function1_InvX=:X",
                 "Chart0_Function1_InvY=LN(:Y)",
                 "Chart0_Function1_Func=EXP(:Chart0_B+:Chart0_A*:X)",
                 "Chart0_Function1_InvB=EXP(:Chart0_B)",
                 "Chart0_DefFunction=0"};
    if (errors)
        e.Process << "Chart0_Points_X_Error=:dU"
                  << "Chart0_Points_Y_Error=:dU/10";
    e.Table = {"FieldCount=3",      "Field0_Name=U",      "Field0_Type=FLOAT",   "Field0_Visible=TRUE",
               "Field1_Name=I",     "Field1_Type=FLOAT",  "Field1_Visible=TRUE", "Field2_Name=dU",
               "Field2_Type=FLOAT", "Field2_Visible=TRUE"};
    return e;
}

struct Chart {
    std::unique_ptr<TfmProcess> window;
    Tsp_XYPlot* plot = nullptr;
    Tsp_XYLine* points = nullptr;
};

// A window of a chart of n points of that shape, shown at its chart page and drawn once.
void Fill(Chart& chart, Shape shape, int64_t n) {
    chart = {};
    chart.window = std::make_unique<TfmProcess>(nullptr);
    TfmProcess& w = *chart.window;
    w.LoadExperiment(Experiment(shape != kPlainCloud));
    TJvMemoryData* t = w.jvmdTable;
    const TDataSetNotifyEvent handler = t->AfterPost;
    t->AfterPost = t->AfterDelete = nullptr;
    t->DisableControls();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 5), spread(0.02, 0.2);
    for (int64_t i = 0; i < n; ++i) {
        double volts = 0;
        if (shape == kSaw) {
            // A ramp of 4 000 samples from 0 to 5 V read to the millivolt, again and again.
            volts = std::round(double(i % 4000) * 5000 / 4000) / 1000;
        } else {
            volts = u(rng);
        }
        const double amps = shape == kSaw ? volts / 10 : u(rng) / 10;
        t->Append();
        t->SetFieldValue(0, volts);
        t->SetFieldValue(1, amps);
        t->SetFieldValue(2, shape == kSaw ? 0.05 + 0.01 * double(i / 4000 % 5) : spread(rng));
        t->Post();
    }
    t->EnableControls();
    t->AfterPost = t->AfterDelete = handler;
    w.RefreshChartPoints(0, t, false);
    w.pcProcess->setCurrentWidget(w.tsChart);
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    chart.plot = qobject_cast<Tsp_XYPlot*>(w.FindComponentByName(QStringLiteral("Plot0")));
    chart.points = qobject_cast<Tsp_XYLine*>(w.FindComponentByName(QStringLiteral("Points0")));
    chart.plot->GrabBitmap();  // the warm-up
}

// One window at a time, filled once for the benchmarks of its shape and size that follow each other.
Chart& ChartOf(Shape shape, int64_t n) {
    if (BenchOnce()) n = std::min<int64_t>(n, 1000);
    // Kept past the benchmarks' end: a window goes before the application, not after it at exit.
    static Chart& chart = *new Chart;
    static std::pair<Shape, int64_t> made{kSaw, -1};
    if (made == std::make_pair(shape, n)) return chart;
    Fill(chart, shape, n);
    made = {shape, n};
    return chart;
}

// The points changed as little as can be: the first one written again as it was. The chart finds the
// equal points of its value again at the next draw.
void Touch(Chart& c) {
    c.points->ReplaceXY(0, c.points->X(0), c.points->Y(0));
}

void Label(benchmark::State& state, const Chart& c) {
    state.SetLabel(QStringLiteral("%1 points, field %2x%3")
                       .arg(c.points->Count())
                       .arg(c.plot->FieldRect().width())
                       .arg(c.plot->FieldRect().height())
                       .toStdString());
}

void BM_ErrorBarChartRedraw(benchmark::State& state) {
    Chart& c = ChartOf(Shape(state.range(0)), state.range(1));
    for (auto _ : state) {
        QImage img = c.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    Label(state, c);
}

void BM_ErrorBarChartChanged(benchmark::State& state) {
    Chart& c = ChartOf(Shape(state.range(0)), state.range(1));
    for (auto _ : state) {
        Touch(c);
        QImage img = c.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    Label(state, c);
}

void BM_ErrorBarChartResize(benchmark::State& state) {
    Chart& c = ChartOf(Shape(state.range(0)), state.range(1));
    const QSize size = c.plot->size();
    int k = 0;
    for (auto _ : state) {
        const int odd = ++k % 2;
        c.plot->resize(size - QSize(40 * odd, 30 * odd));
        QImage img = c.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    c.plot->resize(size);
    Label(state, c);
}

void BM_ErrorBarChartScroll(benchmark::State& state) {
    Chart& c = ChartOf(Shape(state.range(0)), state.range(1));
    Tsp_Axis* x = c.plot->BottomAxis();
    const double min = x->Min(), max = x->Max();
    int k = 0;
    for (auto _ : state) {
        const double shift = (max - min) * 0.01 * (++k % 10);
        x->SetMinMax(min + shift, max + shift);
        QImage img = c.plot->GrabBitmap();
        benchmark::DoNotOptimize(img.constBits());
    }
    x->SetMinMax(min, max);
    Label(state, c);
}

// The window's picture as the report takes it, after the points changed.
void BM_ErrorBarChartPicture(benchmark::State& state) {
    Chart& c = ChartOf(Shape(state.range(0)), state.range(1));
    for (auto _ : state) {
        Touch(c);
        c.plot->update();
        QImage img = c.window->grab().toImage();
        benchmark::DoNotOptimize(img.constBits());
    }
    Label(state, c);
}

// The cases of one chart one after another, so that each chart is filled once.
const bool kRegistered = [] {
    for (int shape : {kSaw, kCloud, kPlainCloud})
        for (int64_t n : {1000, 10000, 100000, 1000000})
            for (const auto& [name, run] : {std::pair{"BM_ErrorBarChartRedraw", &BM_ErrorBarChartRedraw},
                                            {"BM_ErrorBarChartChanged", &BM_ErrorBarChartChanged},
                                            {"BM_ErrorBarChartResize", &BM_ErrorBarChartResize},
                                            {"BM_ErrorBarChartScroll", &BM_ErrorBarChartScroll},
                                            {"BM_ErrorBarChartPicture", &BM_ErrorBarChartPicture}})
                benchmark::RegisterBenchmark(name, run)
                    ->Args({shape, n})
                    ->ArgNames({"cloud", "points"})
                    ->Unit(benchmark::kMillisecond);
    return true;
}();

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The cloud with error bars and the same cloud without them, redrawn in turn in one run: the CPU time
// of each redraw (`bars_ms`, `plain_ms`) and their ratio (`ratio`), which the machine's load and state
// move far less than either time.
void BM_ErrorBarCloudBeside(benchmark::State& state) {
    const int64_t n = BenchOnce() ? std::min<int64_t>(state.range(0), 1000) : state.range(0);
    Chart bars, plain;
    Fill(bars, kCloud, n);
    Fill(plain, kPlainCloud, n);
    double barsMs = 0, plainMs = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        QImage withBars = bars.plot->GrabBitmap();
        benchmark::DoNotOptimize(withBars.constBits());
        const double t1 = ThreadCpuMs();
        QImage without = plain.plot->GrabBitmap();
        benchmark::DoNotOptimize(without.constBits());
        const double t2 = ThreadCpuMs();
        barsMs += t1 - t0, plainMs += t2 - t1;
    }
    state.counters["bars_ms"] = benchmark::Counter(barsMs, benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(plainMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = plainMs > 0 ? barsMs / plainMs : 0;
    Label(state, bars);
}
BENCHMARK(BM_ErrorBarCloudBeside)->Arg(1000)->Arg(1000000)->ArgName("points")->Unit(benchmark::kMillisecond);

// "Подбор функции" with the curve type of that index, then the plot's redraw after it.
void Fit(benchmark::State& state, bool redraw) {
    Chart& c = ChartOf(kSaw, state.range(1));
    auto* combo = qobject_cast<QComboBox*>(c.window->FindComponentByName(QStringLiteral("FuncType0")));
    combo->setCurrentIndex(int(state.range(0)));
    for (auto _ : state) {
        if (redraw) {
            state.PauseTiming();
            c.window->acChartCalcCoeffExecute();
            state.ResumeTiming();
            QImage img = c.plot->GrabBitmap();
            benchmark::DoNotOptimize(img.constBits());
        } else {
            c.window->acChartCalcCoeffExecute();
        }
    }
    Label(state, c);
    state.counters["curve"] =
        double(qobject_cast<Tsp_XYLine*>(c.window->FindComponentByName(QStringLiteral("Line0")))->Count());
}

void BM_ErrorBarFit(benchmark::State& state) {
    Fit(state, false);
}
void BM_ErrorBarFitRedraw(benchmark::State& state) {
    Fit(state, true);
}
BENCHMARK(BM_ErrorBarFit)
    ->Args({0, 1000000})
    ->Args({1, 1000000})
    ->ArgNames({"curve", "points"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorBarFitRedraw)
    ->Args({0, 1000000})
    ->Args({1, 1000000})
    ->ArgNames({"curve", "points"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
