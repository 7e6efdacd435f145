#pragma once
// The session hub of the channel benchmarks: 1 GiB (or a given count of
// messages) as DATA CHUNK messages with 64 KiB payloads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/tests/ZyrpChannelFixture.h"

namespace zyrbench {

using _zyr::proto::msg::ZyrpDataChunkMessage;
using _zyr::proto::msg::ZyrpSingleDataChunkMessage;

constexpr size_t PAYLOAD = 64 * 1024;
constexpr size_t TOTAL = size_t{1} << 30;
constexpr size_t MESSAGES = TOTAL / PAYLOAD;
constexpr size_t POOL = 64;

// Hands out MESSAGES (or the given count of) data chunks whose payloads
// come from a pool of buffers taken back when the sender completes a
// message (as the driver's payload buffers are), and counts what arrives. A hub made closed hands out nothing
// until opened, so that channels can be set up before the timing starts.
class BenchHub : public zyrsesstest::RecordingHub {
public:
    explicit BenchHub(bool sending, bool opened = true, size_t messages = MESSAGES)
        : _open(opened), _messages(messages) {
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

    _zyr::proto::ZyrpNextMessages nextMessage(_zyr::transport::ZyrtMessageKinds wanted) override {
        _zyr::proto::ZyrpNextMessages next;
        uint8_t* buffer = nullptr;
        size_t position = 0;
        {
            // Bonded channels pull from several threads.
            std::lock_guard<std::mutex> g(_lock);
            if (!wanted.contains(_zyr::transport::ZyrtMessageKind::DATA_CHUNK) || !_open || _handedOut >= _messages ||
                _buffers.empty())
                return next;
            buffer = _buffers.back();
            _buffers.pop_back();
            position = _handedOut++;
        }
        ZyrpSingleDataChunkMessage* m = ZyrpSingleDataChunkMessage::createInstance(1);
        m->setData(position * PAYLOAD, PAYLOAD, buffer);
        next.put<ZyrpDataChunkMessage>(m);
        next.count = 1;
        return next;
    }
    void waitForNextMessage(int microseconds) override {
        std::unique_lock<std::mutex> g(_lock);
        _changed.wait_for(g, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds),
                          [&] { return (_open && !_buffers.empty()) || _finished.load(std::memory_order_acquire); });
    }
    bool isFinished(bool) override { return _finished.load(std::memory_order_acquire); }
    void completeDataChunk(ZyrpDataChunkMessage* m) override {
        uint8_t* buffer = static_cast<ZyrpSingleDataChunkMessage*>(m)->takeBufferDataPtr();
        _completed.fetch_add(1, std::memory_order_release);
        std::lock_guard<std::mutex> g(_lock);
        _buffers.push_back(buffer);
        _changed.notify_all();
    }
    void open() {
        std::lock_guard<std::mutex> g(_lock);
        _open = true;
        _changed.notify_all();
    }
    void notifyDataChunk(ZyrpDataChunkMessage* m) override {
        // Bonded channels deliver from one thread at a time.
        _bytes += static_cast<ZyrpSingleDataChunkMessage*>(m)->getDataLength();
        if (_received.fetch_add(1, std::memory_order_acq_rel) + 1 == _messages) {
            std::lock_guard<std::mutex> g(_lock);
            _changed.notify_all();
        }
    }
    bool waitReceivedAll(std::chrono::seconds limit = std::chrono::seconds(120)) {
        std::unique_lock<std::mutex> g(_lock);
        return _changed.wait_for(g, limit, [&] { return _received.load(std::memory_order_acquire) == _messages; });
    }
    size_t received() const { return _received.load(); }
    size_t completed() const { return _completed.load(); }
    // Hides RecordingHub::finish: the senders end on this hub's own flag.
    void finish() {
        std::lock_guard<std::mutex> g(_lock);
        _finished.store(true, std::memory_order_release);
        _changed.notify_all();
    }
    uint64_t bytes() const { return _bytes; }

private:
    std::vector<uint8_t*> _buffers;
    bool _open;
    const size_t _messages;
    size_t _handedOut = 0;
    std::atomic<size_t> _completed{0};
    std::atomic<size_t> _received{0};
    std::atomic<bool> _finished{false};
    uint64_t _bytes = 0;
    std::mutex _lock;
    std::condition_variable _changed;
};

}  // namespace zyrbench
