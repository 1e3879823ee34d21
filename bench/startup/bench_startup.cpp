// Start-up of the real program: the built program, in a copy of its program folder, started offscreen
// with "-ID:1" and a scripted run whose only step quits once the chapter's main window shows. Each
// round also starts the smallest Qt Widgets program (a window shown, then the end), so the two are
// compared under the same load of the machine. The time is the program's wall time from its start to
// its end; counters: empty_ms (the empty program), ratio (program / empty), cpu_ms (the program's user
// and system time) and peak_MiB (its peak resident memory). Goal: the program within 0.35 s.
// Build it in Release for the figures:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEL_BUILD_BENCH=ON
//     -DTARVEL_BUILD_TESTS=OFF && ninja -C build-rel bench_startup && build-rel/bench/startup/bench_startup
// (the cmake command on one line)
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "BenchOnce.h"
#include "ProgramRun.h"

namespace {

void BM_ChapterStart(benchmark::State& state) {
    QTemporaryDir folder;
    QTemporaryDir runtime;
    if (!folder.isValid() || !runtime.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (const std::string error = LayProgramFolder(TARVEL_PROGRAM_FOLDER, folder.path().toStdString());
        !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QString script = folder.filePath(QStringLiteral("startup-script.txt"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write("0 quit\n") < 0) {
        state.SkipWithError("cannot write the script");
        return;
    }
    f.close();

    const std::string where = folder.path().toStdString();
    const std::string program = QDir(folder.path()).filePath(QStringLiteral(TARVEL_EXE_NAME)).toStdString();
    const std::vector<std::string> variables{"QT_QPA_PLATFORM=offscreen",
                                             "XDG_RUNTIME_DIR=" + runtime.path().toStdString(),
                                             "TARVEL_TEST_SCRIPT=" + script.toStdString()};
    auto round = [&](Outcome& empty, Outcome& chapter) {
        empty = Start(TARVEL_EMPTY_EXE, {}, where, variables);
        chapter = Start(program, {"-ID:1"}, where, variables);
        if (!empty.ok || !chapter.ok) {
            state.SkipWithError((empty.ok ? chapter.error : empty.error).c_str());
            return false;
        }
        return true;
    };
    // A first round fills the file cache.
    Outcome empty, chapter;
    if (!round(empty, chapter)) return;

    double emptySeconds = 0, cpuSeconds = 0, peakMiB = 0, ratio = 0;
    for (auto _ : state) {
        if (!round(empty, chapter)) return;
        state.SetIterationTime(chapter.wallSeconds);
        emptySeconds += empty.wallSeconds;
        cpuSeconds += chapter.cpuSeconds;
        ratio += chapter.wallSeconds / empty.wallSeconds;
        if (chapter.peakMiB > peakMiB) peakMiB = chapter.peakMiB;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = 1000 * emptySeconds / n;
    state.counters["cpu_ms"] = 1000 * cpuSeconds / n;
    state.counters["ratio"] = ratio / n;
    state.counters["peak_MiB"] = peakMiB;
}

}  // namespace

// Each repetition is one start; the median of the repetitions is the figure. 15 repetitions unless
// --benchmark_repetitions says otherwise (the tests' run once asks for 1).
BENCHMARK(BM_ChapterStart)
    ->UseManualTime()
    ->Iterations(1)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=15";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::string(a).rfind("--benchmark_repetitions=", 0) == 0;
        }))
        args.insert(args.begin() + 1, repetitions.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return RunBenchmarks(count, args.data());
}
