#pragma once
// The main of a benchmark program whose benchmarks share state that must go before the
// process's exit handlers run: a QApplication ended after them finds Qt's input devices gone.
// Header only, for benchmark programs (Google Benchmark).
#include <benchmark/benchmark.h>

#include <functional>

namespace platform::testing {

// Runs the benchmarks the command line asks for, then `end`, which ends the shared state.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& end) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    end();
    return 0;
}

}  // namespace platform::testing
