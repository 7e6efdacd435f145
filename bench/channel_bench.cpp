// One session channel over loopback TCP moving 1 GiB as DATA CHUNK messages
// with 64 KiB payloads: the sending chain (sender, encrypter, compressor as
// configured) on one primary channel, the receiving chain (receiver,
// decrypter, decompressor) on the other, each stage on its own thread. Beside
// it in the same run: raw EVP AES-128-GCM over the same pieces on one
// thread (BM_RawSocket1GiB in endpoint_bench.cpp is the raw copy).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/ZyrpSessionPrimaryChannel.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpChannelFixture.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"

namespace {

using _zyr::proto::ZyrpSessionPrimaryChannel;
using _zyr::proto::msg::ZyrpDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;
using _zyr::transport::ZyrtTxCtrlEndPoint;

constexpr size_t PAYLOAD = 64 * 1024;
constexpr size_t TOTAL = size_t{1} << 30;
constexpr size_t MESSAGES = TOTAL / PAYLOAD;
constexpr size_t POOL = 64;

// Hands out MESSAGES data chunks whose payloads come from a pool of buffers
// taken back when the sender completes a message (as the driver's payload
// buffers are), and counts what arrives.
class BenchHub : public zyrsesstest::RecordingHub {
public:
    explicit BenchHub(bool sending) {
        if (!sending) return;
        const zyrsesstest::Bytes payload = zyrsesstest::pattern(PAYLOAD, 3);
        for (size_t i = 0; i < POOL; ++i) {
            auto* buffer = static_cast<uint8_t*>(std::malloc(PAYLOAD));
            std::memcpy(buffer, payload.data(), PAYLOAD);
            _buffers.push_back(buffer);
        }
    }
    ~BenchHub() override {
        for (uint8_t* b : _buffers) std::free(b);
    }

    uint16_t nextMessage(_zyr::proto::msg::ZyrpRequestMessage**, _zyr::proto::msg::ZyrpResponseMessage**,
                         _zyr::proto::msg::ZyrpFileRequestMessage**, ZyrpDataChunkMessage** dataChunk,
                         _zyr::proto::msg::ZyrpFileResponseMessage**, _zyr::proto::msg::ZyrpFileSyncRequestMessage**,
                         _zyr::proto::msg::ZyrpFileSyncResponseMessage**, _zyr::proto::msg::ZyrpTextBlockMessage**,
                         _zyr::proto::msg::ZyrpSignalMessage**, _zyr::proto::msg::ZyrpNopMessage**, bool*) override {
        if (dataChunk == nullptr || _handedOut >= MESSAGES) return 0;
        uint8_t* buffer = nullptr;
        {
            std::lock_guard<std::mutex> g(_lock);
            if (_buffers.empty()) return 0;
            buffer = _buffers.back();
            _buffers.pop_back();
        }
        ZyrpSingleDataChunkMessage* m = ZyrpSingleDataChunkMessage::createInstance(1);
        m->setData(_handedOut * PAYLOAD, PAYLOAD, buffer);
        *dataChunk = m;
        ++_handedOut;
        return 1;
    }
    void waitForNextMessage(int microseconds) override {
        std::unique_lock<std::mutex> g(_lock);
        _changed.wait_for(g, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds),
                          [&] { return !_buffers.empty() || _finished.load(std::memory_order_acquire); });
    }
    bool isFinished(bool) override { return _finished.load(std::memory_order_acquire); }
    void completeDataChunk(ZyrpDataChunkMessage* m) override {
        uint8_t* buffer = static_cast<ZyrpSingleDataChunkMessage*>(m)->takeBufferDataPtr();
        _completed.fetch_add(1, std::memory_order_release);
        std::lock_guard<std::mutex> g(_lock);
        _buffers.push_back(buffer);
        _changed.notify_all();
    }
    void notifyDataChunk(ZyrpDataChunkMessage* m) override {
        _bytes += static_cast<ZyrpSingleDataChunkMessage*>(m)->getDataLength();
        if (_received.fetch_add(1, std::memory_order_acq_rel) + 1 == MESSAGES) {
            std::lock_guard<std::mutex> g(_lock);
            _changed.notify_all();
        }
    }
    bool waitReceivedAll() {
        std::unique_lock<std::mutex> g(_lock);
        return _changed.wait_for(g, std::chrono::seconds(120),
                                 [&] { return _received.load(std::memory_order_acquire) == MESSAGES; });
    }
    size_t received() const { return _received.load(); }
    size_t completed() const { return _completed.load(); }
    void end() {
        std::lock_guard<std::mutex> g(_lock);
        _finished.store(true, std::memory_order_release);
        _changed.notify_all();
    }
    uint64_t bytes() const { return _bytes; }

private:
    std::vector<uint8_t*> _buffers;
    size_t _handedOut = 0;
    std::atomic<size_t> _completed{0};
    std::atomic<size_t> _received{0};
    std::atomic<bool> _finished{false};
    uint64_t _bytes = 0;
    std::mutex _lock;
    std::condition_variable _changed;
};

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
        client.end();
        server.end();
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

}  // namespace
