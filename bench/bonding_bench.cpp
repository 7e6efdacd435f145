// A session over loopback TCP moving 1 GiB as DATA CHUNK messages with
// 64 KiB payloads, on its primary channel alone and on four channels (the
// primary and three secondary channels) bonded by the bonding filter, in the
// same run. BM_RawSocket1GiB in endpoint_bench.cpp is the raw copy. The
// buffer size sizes the bonding filters' send windows (0: the smallest
// window, 384 messages).
#include <benchmark/benchmark.h>

#include "bench/ZyrpBenchHub.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"

namespace {

using zyrbench::BenchHub;
using zyrbench::PAYLOAD;
using zyrbench::TOTAL;

// The requesting side's hub sends once opened, with every channel started.
class ClosedSendingHub : public BenchHub {
public:
    ClosedSendingHub() : BenchHub(true, false) {}
};

void BM_BondedChannels1GiB(benchmark::State& state) {
    const auto channels = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        zyrsesstest::BondedSession<ClosedSendingHub> session(channels - 1, static_cast<uint64_t>(state.range(1)) << 20,
                                                             PAYLOAD);
        session.start();
        state.ResumeTiming();
        session.clientHub.open();
        const bool all = session.serverHub.waitReceivedAll();
        state.PauseTiming();
        if (!all) {
            state.SkipWithError("messages lost");
        } else if (session.serverHub.bytes() != TOTAL) {
            state.SkipWithError("bytes lost");
        }
        session.end();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_BondedChannels1GiB)
    ->ArgNames({"channels", "buffer_MiB"})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({4, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
