// The cost of a suppressed DEBUG message, the most frequent logging call in
// the engine: one load and one comparison before any formatting.
#include <benchmark/benchmark.h>

#include "sefo/_std/log.h"

namespace {

void BM_SuppressedDebug(benchmark::State& state) {
    SEFOLogSetLevel(3);
    for (auto _ : state) {
        _SEFOLogDebug("sefo::bench", 0, __LINE__, "step=%d value=%s", 42, "x");
    }
}
BENCHMARK(BM_SuppressedDebug);

}  // namespace
