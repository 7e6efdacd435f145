// A session over loopback TCP moving 1 GiB as DATA CHUNK messages with
// 64 KiB payloads, on its primary channel alone and on four channels (the
// primary and three secondary channels) bonded by the bonding filter, in the
// same run. BM_RawSocket1GiB in endpoint_bench.cpp is the raw copy. The
// buffer size sizes the bonding filters' send windows (0: the smallest
// window, 384 messages).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/tests/ZyrpBondedSessionFixture.h"
#include "engine/session/tests/ZyrpChannelFixture.h"

namespace {

using _zyr::proto::msg::ZyrpDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;

constexpr size_t PAYLOAD = 64 * 1024;
constexpr size_t TOTAL = size_t{1} << 30;
constexpr size_t MESSAGES = TOTAL / PAYLOAD;
constexpr size_t POOL = 64;

// Hands out MESSAGES data chunks once opened, their payloads from a pool of
// buffers taken back when a sender completes a message (as the driver's
// payload buffers are), and counts what arrives.
class BenchHub : public zyrsesstest::RecordingHub {
public:
    BenchHub() {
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

    void open() {
        std::lock_guard<std::mutex> g(_lock);
        _open = true;
        _changed.notify_all();
    }
    uint16_t nextMessage(_zyr::proto::msg::ZyrpRequestMessage**, _zyr::proto::msg::ZyrpResponseMessage**,
                         _zyr::proto::msg::ZyrpFileRequestMessage**, ZyrpDataChunkMessage** dataChunk,
                         _zyr::proto::msg::ZyrpFileResponseMessage**, _zyr::proto::msg::ZyrpFileSyncRequestMessage**,
                         _zyr::proto::msg::ZyrpFileSyncResponseMessage**, _zyr::proto::msg::ZyrpTextBlockMessage**,
                         _zyr::proto::msg::ZyrpSignalMessage**, _zyr::proto::msg::ZyrpNopMessage**, bool*) override {
        uint8_t* buffer = nullptr;
        size_t position = 0;
        {
            std::lock_guard<std::mutex> g(_lock);
            if (dataChunk == nullptr || !_open || _handedOut >= MESSAGES || _buffers.empty()) return 0;
            buffer = _buffers.back();
            _buffers.pop_back();
            position = _handedOut++;
        }
        ZyrpSingleDataChunkMessage* m = ZyrpSingleDataChunkMessage::createInstance(1);
        m->setData(position * PAYLOAD, PAYLOAD, buffer);
        *dataChunk = m;
        return 1;
    }
    void waitForNextMessage(int microseconds) override {
        std::unique_lock<std::mutex> g(_lock);
        _changed.wait_for(g, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds),
                          [&] { return _open && !_buffers.empty(); });
    }
    void completeDataChunk(ZyrpDataChunkMessage* m) override {
        uint8_t* buffer = static_cast<ZyrpSingleDataChunkMessage*>(m)->takeBufferDataPtr();
        std::lock_guard<std::mutex> g(_lock);
        _buffers.push_back(buffer);
        _changed.notify_all();
    }
    void notifyDataChunk(ZyrpDataChunkMessage* m) override {
        const size_t length = static_cast<ZyrpSingleDataChunkMessage*>(m)->getDataLength();
        std::lock_guard<std::mutex> g(_lock);
        _bytes += length;
        if (++_received == MESSAGES) _changed.notify_all();
    }
    bool waitReceivedAll() {
        std::unique_lock<std::mutex> g(_lock);
        return _changed.wait_for(g, std::chrono::seconds(120), [&] { return _received == MESSAGES; });
    }
    uint64_t bytes() {
        std::lock_guard<std::mutex> g(_lock);
        return _bytes;
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    std::vector<uint8_t*> _buffers;
    bool _open = false;
    size_t _handedOut = 0;
    size_t _received = 0;
    uint64_t _bytes = 0;
};

void BM_BondedChannels1GiB(benchmark::State& state) {
    const auto channels = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        zyrsesstest::BondedSession<BenchHub> session(channels - 1, static_cast<uint64_t>(state.range(1)) << 20,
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
