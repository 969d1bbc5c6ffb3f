#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// The main of a benchmark that needs widgets: an offscreen application unless a platform is
// set, then the benchmarks; `beforeExit` runs while the application still exists.
inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
