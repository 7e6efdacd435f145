// One session channel over loopback TCP moving 1 GiB as DATA CHUNK messages
// with 64 KiB payloads: the sending chain (sender, encrypter, compressor as
// configured) on one primary channel, the receiving chain (receiver,
// decrypter, decompressor) on the other, each stage on its own thread. Beside
// it in the same run, each over the same pieces on one thread: raw EVP
// AES-128-GCM, EVP AES-256-CBC with HMAC-SHA-256, and zlib deflate at the
// channel's level (BM_RawSocket1GiB in endpoint_bench.cpp is the raw copy).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "bench/ZyrpBenchEvp.h"
#include "bench/ZyrpBenchHub.h"
#include "bench/ZyrpBenchZlib.h"
#include "engine/session/tests/ZyrpChannelFixture.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using _zyr::proto::ZyrpSessionPrimaryChannel;
using _zyr::transport::ZyrtTxCtrlEndPoint;

using zyrbench::BenchHub;
using zyrbench::MESSAGES;
using zyrbench::PAYLOAD;
using zyrbench::TOTAL;

void BM_Channel1GiB(benchmark::State& state, zyrsesstest::ChannelConfig config) {
    for (auto _ : state) {
        state.PauseTiming();
        BenchHub client(true);
        BenchHub server(false);
        zyrsesstest::configure(client.properties, config);
        zyrsesstest::configure(server.properties, config);
        zyrttest::LoopbackPair sockets;
        std::unique_ptr<ZyrpSessionPrimaryChannel> clientChannel(ZyrpSessionPrimaryChannel::createInstance(
            ZyrtTxCtrlEndPoint::createWithSocket(sockets.client), &client, false));
        std::unique_ptr<ZyrpSessionPrimaryChannel> serverChannel(ZyrpSessionPrimaryChannel::createInstance(
            ZyrtTxCtrlEndPoint::createWithSocket(sockets.server), &server, true));
        sockets.server = -1;
        serverChannel->fixAsPrimary();
        clientChannel->setup();
        serverChannel->setup();
        state.ResumeTiming();
        serverChannel->start();
        clientChannel->start();
        const bool all = server.waitReceivedAll();
        state.PauseTiming();
        const char* error = !all ? "messages lost" : server.bytes() != TOTAL ? "bytes lost" : nullptr;
        if (!all) {
            std::fprintf(stderr, "received %zu of %zu, completed %zu, failed %zu\n", server.received(), MESSAGES,
                         client.completed(), client.failed);
            for (uint16_t r : client.reasons) std::fprintf(stderr, "client reason %#x\n", r);
            for (uint16_t r : server.reasons) std::fprintf(stderr, "server reason %#x\n", r);
        }
        client.finish();
        server.finish();
        clientChannel->shutdown(true, false, false);
        serverChannel->shutdown(true, false, false);
        clientChannel->join();
        serverChannel->join();
        if (error != nullptr) {
            state.SkipWithError(error);
            break;
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK_CAPTURE(BM_Channel1GiB, plain, zyrsesstest::ChannelConfig{"plain", 0, false, false, false, false})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Channel1GiB, deflate, zyrsesstest::ChannelConfig{"deflate", 0, false, false, true, true})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Channel1GiB, aes128_gcm, zyrsesstest::ChannelConfig{"gcm", 0x31, true, true, false, false})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Channel1GiB, aes256_cbc_hmac_sha256,
                  zyrsesstest::ChannelConfig{"cbc_hmac", 0x08, true, true, false, false})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// EVP alone over 1 GiB in 64 KiB pieces, with what each message needs (a
// fresh IV, and the GCM tag or the HMAC), on one thread: AES-128-GCM, and
// AES-256-CBC with HMAC-SHA-256.
void BM_RawEvp1GiB(benchmark::State& state, bool gcm) {
    zyrbench::Evp evp(gcm);
    const std::vector<uint8_t> in(PAYLOAD, 0x5a);
    std::vector<uint8_t> out(PAYLOAD + 16);
    uint8_t iv[16] = {};
    uint8_t tag[32];
    for (auto _ : state) {
        for (size_t i = 0; i < MESSAGES; ++i) {
            std::memcpy(iv, &i, sizeof i);
            if (evp.run(1, iv, in.data(), PAYLOAD, out.data(), tag) < 0) std::abort();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK_CAPTURE(BM_RawEvp1GiB, aes128_gcm, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_RawEvp1GiB, aes256_cbc_hmac_sha256, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// zlib deflate over the channel's payload pattern, on one thread.
void BM_RawDeflate1GiB(benchmark::State& state) {
    const zyrsesstest::Bytes in = zyrsesstest::pattern(PAYLOAD, 3);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        zyrbench::deflateEach(in.data(), in.size(), MESSAGES, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_RawDeflate1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
