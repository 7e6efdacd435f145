// The cost of a suppressed DEBUG message (the most frequent call in the
// engine) and of a written file line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "sefo/_std/log.h"

namespace {

void BM_SuppressedDebug(benchmark::State& state)
{
    SEFOLogSetLevel(3);
    for (auto _ : state) {
        _SEFOLogDebug("sefo::bench", 0, __LINE__, "step=%d value=%s", 42, "x");
    }
}
BENCHMARK(BM_SuppressedDebug);

void BM_FileLine(benchmark::State& state)
{
    char path[] = "/tmp/zyr_log_bench_XXXXXX";
    const int fd = ::mkstemp(path);
    ::close(fd);
    SEFOLogSetFileAppender(path, nullptr, false, true, false);
    for (auto _ : state) {
        _SEFOLogInfo("sefo::bench", 0, __LINE__, "step=%d value=%s", 42, "x");
    }
    SEFOLogSetFileAppender(nullptr, nullptr, false, true, false);
    ::unlink(path);
}
BENCHMARK(BM_FileLine);

}  // namespace
