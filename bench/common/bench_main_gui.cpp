// The main() of the benchmarks that draw or hold windows: a QApplication, on the offscreen platform
// unless the environment names another.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchOnce.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
