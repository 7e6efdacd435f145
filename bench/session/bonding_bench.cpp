// A session over loopback TCP moving 1 GiB as DATA CHUNK messages with
// 64 KiB payloads, on its primary channel alone and on four channels (the
// primary and three secondary channels) bonded by the bonding filter, in the
// same run. BM_RawSocket1GiB in endpoint_bench.cpp is the raw copy. The
// buffer size sizes the bonding filters' send windows: -1 is what a session
// negotiates when neither side sets one (unlimited), 0 leaves the filters
// without a buffer size (the start window of 2048 messages), 8 MiB gives
// 3073 messages on four channels and 1 MiB about the smallest window, 385.
//
// With ZYR_BENCH_10GIB set in the environment (outside the default run),
// BM_BondedChannels10GiB moves 10 GiB the same way, plain and with
// AES-128-GCM, and reports the peak resident size of the process, both
// sides together, as peak_rss_MiB (run one at a time: the peak is the
// process's).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>

#include "bench/ZyrpBenchHub.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"

namespace {

using zyrbench::BenchHub;
using zyrbench::MESSAGES;
using zyrbench::PAYLOAD;

// The requesting side's hub sends once opened, with every channel started;
// the accepting side's is never opened.
template <size_t Messages>
class ClosedSendingHub : public BenchHub {
public:
    ClosedSendingHub() : BenchHub(true, false, Messages) {}
};

uint64_t bufferSize(int64_t mebibytes) {
    return mebibytes < 0 ? UINT64_MAX : static_cast<uint64_t>(mebibytes) << 20;
}

template <size_t Messages, bool Gcm = false>
void bondedChannels(benchmark::State& state) {
    const auto channels = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        zyrsesstest::BondedSession<ClosedSendingHub<Messages>> session(channels - 1, bufferSize(state.range(1)),
                                                                       PAYLOAD);
        if (Gcm) {
            const zyrsesstest::ChannelConfig gcm{"gcm", 0x31, true, true, false, false};
            zyrsesstest::configure(session.clientHub.properties, gcm);
            zyrsesstest::configure(session.serverHub.properties, gcm);
        }
        session.start();
        state.ResumeTiming();
        session.clientHub.open();
        const bool all = session.serverHub.waitReceivedAll(std::chrono::seconds(600));
        state.PauseTiming();
        if (!all) {
            state.SkipWithError("messages lost");
        } else if (session.serverHub.bytes() != Messages * PAYLOAD) {
            state.SkipWithError("bytes lost");
        }
        session.end();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Messages * PAYLOAD));
}

void BM_BondedChannels1GiB(benchmark::State& state) {
    bondedChannels<MESSAGES>(state);
}
BENCHMARK(BM_BondedChannels1GiB)
    ->ArgNames({"channels", "buffer_MiB"})
    ->Args({1, -1})
    ->Args({4, -1})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({4, 8})
    ->Args({4, 64})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

template <bool Gcm>
void BM_BondedChannels10GiB(benchmark::State& state) {
    bondedChannels<10 * MESSAGES, Gcm>(state);
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const bool registered10GiB = [] {
    if (std::getenv("ZYR_BENCH_10GIB") == nullptr) return false;
    for (const auto& [name, run] : {std::pair{"BM_BondedChannels10GiB/plain", &BM_BondedChannels10GiB<false>},
                                    std::pair{"BM_BondedChannels10GiB/aes128_gcm", &BM_BondedChannels10GiB<true>}}) {
        benchmark::RegisterBenchmark(name, run)
            ->ArgNames({"channels", "buffer_MiB"})
            ->Args({4, -1})
            ->Args({4, 64})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    return true;
}();

}  // namespace
