#pragma once
// Whether the benchmark program runs once only to see that it still builds and runs (the tests'
// `<program>_once`, bench/common/run_once.cmake, sets TARVEL_BENCH_ONCE). A case whose smallest size
// is large by its nature (a table at its budget, a warm-up of a whole measurement) then takes a small
// one; its figures mean nothing then, and a full run measures what it always did.
#include <cstdlib>

inline bool BenchOnce() {
    static const bool once = [] {
        const char* v = std::getenv("TARVEL_BENCH_ONCE");
        return v && *v && *v != '0';
    }();
    return once;
}
