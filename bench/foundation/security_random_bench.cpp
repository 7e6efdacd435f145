// Random bytes for session keys, IVs and nonces: the security utilities'
// one request against the kernel's getrandom and the 4-byte-at-a-time
// foundation call it replaces.
#include <benchmark/benchmark.h>
#include <sys/random.h>

#include <cstdint>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "sefo/_std/portable.h"

namespace {

void BM_ZyrsRandomBytes(benchmark::State& state) {
    std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // One call fills the whole buffer, whatever its size.
        _zyr::security::ZyrsUtility::generateRandomBytes(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ZyrsRandomBytes)->Arg(16)->Arg(64)->Arg(256);

void BM_GetrandomOneCall(benchmark::State& state) {
    std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // With flags 0, getrandom delivers requests of up to 256 bytes whole once the kernel's
        // pool is ready. The largest size below is exactly 256, so no loop for short reads is
        // needed.
        benchmark::DoNotOptimize(::getrandom(buffer.data(), buffer.size(), 0));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetrandomOneCall)->Arg(16)->Arg(64)->Arg(256);

void BM_RandWordByWord(benchmark::State& state) {
    // Sizes are in bytes and must be multiples of 4, or the division would drop the rest while the
    // rate still counted it.
    std::vector<uint32_t> buffer(static_cast<size_t>(state.range(0)) / 4);
    for (auto _ : state) {
        // One call per word: 4 calls for 16 bytes, 64 for 256.
        for (uint32_t& word : buffer) _rand_s(&word);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RandWordByWord)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
