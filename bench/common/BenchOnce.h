#pragma once
// Whether the benchmark program runs once only to see that it still builds and runs (the tests'
// `<program>_once` set TARVEL_BENCH_ONCE), and the benchmark programs' run that reads it. A case whose
// smallest size is large by its nature (a table at its budget, a warm-up of a whole measurement) then
// takes a small one; its figures mean nothing then, and a full run measures what it always did.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline bool BenchOnce() {
    static const bool once = [] {
        const char* v = std::getenv("TARVEL_BENCH_ONCE");
        return v && *v && *v != '0';
    }();
    return once;
}

namespace bench_once_detail {

// Sets the library's flags named, as they would be on the command line.
inline void SetFlags(const char* program, std::vector<std::string> flags) {
    std::vector<char*> args{const_cast<char*>(program)};
    for (std::string& f : flags) args.push_back(f.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

// The text of a regular expression that matches `name` only.
inline std::string Escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace bench_once_detail

// Runs the benchmarks the command line asks for, as the library's own main does, and returns the
// program's exit code. Run once (BenchOnce()), only the first registered case of each benchmark
// function runs (every benchmark registers its sizes from the smallest up; one without sizes has one
// case), for the least time the library allows (cases with a fixed number of iterations keep theirs)
// and one repetition: the cases are listed and run in this one start of the program.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!BenchOnce()) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    using bench_once_detail::SetFlags;
    std::ostringstream listed;
    benchmark::ConsoleReporter lister;
    lister.SetOutputStream(&listed);
    lister.SetErrorStream(&listed);
    SetFlags(argv[0], {"--benchmark_list_tests=true"});
    benchmark::RunSpecifiedBenchmarks(&lister);
    SetFlags(argv[0],
             {"--benchmark_list_tests=false", "--benchmark_min_time=0.000001", "--benchmark_repetitions=1"});
    std::vector<std::string> functions;
    std::string filter;
    std::istringstream lines(listed.str());
    for (std::string name; std::getline(lines, name);) {
        if (name.empty()) continue;
        const std::string function = name.substr(0, name.find('/'));
        bool seen = false;
        for (const std::string& f : functions) seen = seen || f == function;
        if (seen) continue;
        functions.push_back(function);
        if (!filter.empty()) filter += '|';
        filter += bench_once_detail::Escaped(name);
    }
    if (filter.empty()) {
        std::fputs(listed.str().c_str(), stderr);
        return 1;
    }
    const size_t ran = benchmark::RunSpecifiedBenchmarks("^(" + filter + ")$");
    benchmark::Shutdown();
    return ran == functions.size() ? 0 : 1;
}
