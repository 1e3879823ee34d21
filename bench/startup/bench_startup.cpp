// Start-up of the real program: the built program, in a copy of its program folder, started offscreen
// with "-ID:1" and a scripted run whose only step quits once the chapter's main window shows. Each
// round also starts the smallest Qt Widgets program (a window shown, then the end), so the two are
// compared under the same load of the machine. The time is the program's wall time from its start to
// its end; counters: empty_ms (the empty program), ratio (program / empty), cpu_ms (the program's user
// and system time) and peak_MiB (its peak resident memory). Goal: the program within 0.35 s.
// Build it in Release for the figures:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVEL_BUILD_BENCH=ON \
//     -DTARVEL_BUILD_TESTS=OFF && ninja -C build-rel bench_startup && build-rel/bench/startup/bench_startup
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BenchOnce.h"

extern char** environ;

namespace {

struct Outcome {
    bool ok = false;
    std::string error;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

// Starts the program in the folder with the extra variables and waits for its end.
Outcome Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
              const std::vector<std::string>& variables) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Outcome out;
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        out.error = "cannot start " + program;
        return out;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        out.error = "lost " + program;
        return out;
    }
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    out.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    out.peakMiB = usage.ru_maxrss / 1024.0;
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!out.ok) out.error = program + " did not end normally with 0";
    return out;
}

void BM_ChapterStart(benchmark::State& state) {
    QTemporaryDir folder;
    QTemporaryDir runtime;
    if (!folder.isValid() || !runtime.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The program folder as built, linked rather than copied.
    std::error_code error;
    std::filesystem::copy(TARVEL_PROGRAM_FOLDER, folder.path().toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links,
                          error);
    if (error) {
        state.SkipWithError(("cannot lay out the program folder: " + error.message()).c_str());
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
