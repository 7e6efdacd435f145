#pragma once
// The main of the desktop client's benchmarks: runs the benchmarks named on
// the command line, then ends what they made (a session, the test server and
// its files, a private home) while the Qt application still lives, before
// static objects are destroyed.
#include <benchmark/benchmark.h>

#include <functional>

namespace kobbench {

inline int runBenchmarks(int argc, char** argv, const std::function<void()>& end) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    end();
    return 0;
}

}  // namespace kobbench
