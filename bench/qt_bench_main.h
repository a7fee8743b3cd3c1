#pragma once
// The main() of the benchmarks of the program's windows: an offscreen Qt application around the run.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <clocale>
#include <functional>

namespace zefo::bench {

// atEnd runs after the benchmarks, while the application still exists (windows kept between runs go there).
inline int RunQtBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (atEnd)
        atEnd();
    benchmark::Shutdown();
    return 0;
}

} // namespace zefo::bench
