// Base64 and MurmurHash3 over buffers of transfer-block size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sefo/_std/portable.h"

namespace {

std::vector<unsigned char> block(size_t n) {
    std::vector<unsigned char> data(n);
    for (size_t i = 0; i < n; ++i) {
        // As 131 is odd, the pattern runs through all 256 byte values before it repeats: 7, 138,
        // 13 and so on.
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    }
    return data;
}

void BM_Base64Encode(benchmark::State& state) {
    const auto data = block(size_t(state.range(0)));
    // Four characters per whole group of three bytes, plus four for a remainder: 65536 bytes are
    // 21845 groups and one byte, so 87380 + 4 = 87384.
    std::vector<char> out(data.size() / 3 * 4 + 4);
    for (auto _ : state) {
        // Set afresh each time, because the call takes the capacity through this pointer and
        // writes the length back.
        size_t n = out.size();
        Sefo_base64_encode(data.data(), data.size(), out.data(), &n, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(64 << 10);

void BM_Base64Decode(benchmark::State& state) {
    const auto data = block(size_t(state.range(0)));
    std::vector<char> text(data.size() / 3 * 4 + 4);
    // Capacity before the call, length of the text after it; the loop decodes just that many
    // characters.
    size_t textLength = text.size();
    Sefo_base64_encode(data.data(), data.size(), text.data(), &textLength, 0);
    std::vector<unsigned char> out(data.size());
    for (auto _ : state) {
        size_t n = out.size();
        Sefo_base64_decode(text.data(), textLength, out.data(), &n, 0);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts decoded bytes, not Base64 characters, so the rate compares directly with that of
    // encoding.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64Decode)->Arg(64 << 10);

void BM_Murmur3_128(benchmark::State& state) {
    const auto data = block(size_t(state.range(0)));
    uint64_t h[2];
    for (auto _ : state) {
        // The length is narrowed to 32 bits, so a block must stay below 4 GiB. The 128-bit result
        // fills both words of h.
        Sefo_generate_hash_Murmur3_128(data.data(), uint32_t(data.size()), 0, h);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Murmur3_128)->Arg(64 << 10);

void BM_Murmur3_32(benchmark::State& state) {
    const auto data = block(size_t(state.range(0)));
    uint32_t h;
    for (auto _ : state) {
        Sefo_generate_hash_Murmur3_32(data.data(), uint32_t(data.size()), 0, &h);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Murmur3_32)->Arg(64 << 10);

}  // namespace
