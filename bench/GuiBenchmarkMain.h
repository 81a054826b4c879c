#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main of a Google Benchmark program over Qt views: the application on the offscreen
// platform unless QT_QPA_PLATFORM names another, then the benchmarks the command line selects.
inline int RunGuiBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
