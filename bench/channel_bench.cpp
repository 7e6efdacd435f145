// One session channel over loopback TCP moving 1 GiB as DATA CHUNK messages
// with 64 KiB payloads: the sending chain (sender, encrypter, compressor as
// configured) on one primary channel, the receiving chain (receiver,
// decrypter, decompressor) on the other, each stage on its own thread. Beside
// it in the same run, each over the same pieces on one thread: raw EVP
// AES-128-GCM, EVP AES-256-CBC with HMAC-SHA-256, and zlib deflate at the
// channel's level (BM_RawSocket1GiB in endpoint_bench.cpp is the raw copy).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/session/ZyrpSessionPrimaryChannel.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "bench/ZyrpBenchHub.h"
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

// AES-128-GCM with EVP alone over 1 GiB in 64 KiB pieces, a fresh IV and a
// tag per piece, on one thread.
void BM_RawEvpGcm1GiB(benchmark::State& state) {
    std::vector<uint8_t> in(PAYLOAD, 0x5a);
    std::vector<uint8_t> out(PAYLOAD + 16);
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t iv[12] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        for (size_t i = 0; i < MESSAGES; ++i) {
            std::memcpy(iv, &i, sizeof i);
            int n = 0;
            EVP_EncryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, key, iv);
            EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
            EVP_EncryptFinal_ex(ctx, out.data() + n, &n);
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + PAYLOAD);
        }
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_RawEvpGcm1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// AES-256-CBC with EVP and HMAC-SHA-256 over each ciphertext, 1 GiB in
// 64 KiB pieces, a fresh IV per piece, on one thread.
void BM_RawEvpCbcHmac1GiB(benchmark::State& state) {
    std::vector<uint8_t> in(PAYLOAD, 0x5a);
    std::vector<uint8_t> out(PAYLOAD + 16);
    uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t iv[16] = {};
    uint8_t mac[32];
    unsigned int macLength = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        for (size_t i = 0; i < MESSAGES; ++i) {
            std::memcpy(iv, &i, sizeof i);
            int n = 0;
            int m = 0;
            EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
            EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
            EVP_EncryptFinal_ex(ctx, out.data() + n, &m);
            HMAC(EVP_sha256(), key, sizeof key, out.data(), static_cast<size_t>(n + m), mac, &macLength);
        }
        benchmark::DoNotOptimize(mac);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_RawEvpCbcHmac1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// zlib deflate at its default level (the channel's level flag 0x0001) over
// the channel's payload pattern, one finished stream per 64 KiB piece, on
// one thread.
void BM_RawDeflate1GiB(benchmark::State& state) {
    const zyrsesstest::Bytes in = zyrsesstest::pattern(PAYLOAD, 3);
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> out(deflateBound(&z, PAYLOAD));
    for (auto _ : state) {
        for (size_t i = 0; i < MESSAGES; ++i) {
            deflateReset(&z);
            z.next_in = const_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(in.size());
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, Z_FINISH);
        }
        benchmark::DoNotOptimize(out.data());
    }
    deflateEnd(&z);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TOTAL));
}
BENCHMARK(BM_RawDeflate1GiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
