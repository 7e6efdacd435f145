#pragma once
// A session hub and channel handler that record what a channel does, and a
// pair of primary channels over a loopback TCP connection.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace zyrsesstest {

using Bytes = std::vector<uint8_t>;

// A DATA CHUNK to send carrying the bytes.
inline msg::ZyrpSingleDataChunkMessage* dataChunk(const Bytes& bytes, uint32_t fileSequence = 1) {
    auto* m = msg::ZyrpSingleDataChunkMessage::createInstance(fileSequence);
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    m->setData(0, bytes.size(), data);
    return m;
}

inline Bytes pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((i / 64 + seed) & 0x0F);
    return b;
}

class RecordingChannelHandler : public _zyr::proto::ZyrpSessionChannelDefaultHandler {
public:
    void onSetup(_zyr::proto::ZyrpSessionChannel* c) override { _add("setup", c); }
    void onStarted(_zyr::proto::ZyrpSessionChannel* c) override {
        if (whenStarted) whenStarted();
        _add("started", c);
    }
    void onShuttingDown(_zyr::proto::ZyrpSessionChannel* c) override { _add("shutting_down", c); }
    void onShutdown(_zyr::proto::ZyrpSessionChannel* c) override { _add("shutdown", c); }
    void onJoined(_zyr::proto::ZyrpSessionChannel* c) override { _add("joined", c); }
    void onSetupFailed(_zyr::proto::ZyrpSessionChannel* c, const sefo::_rt::SefoException&) override {
        _add("setup_failed", c);
    }

    std::vector<std::string> events() {
        std::lock_guard<std::mutex> g(_lock);
        return _events;
    }
    // Runs on the starting thread as a channel is started; set before the
    // session starts.
    std::function<void()> whenStarted;

private:
    void _add(const char* what, _zyr::proto::ZyrpSessionChannel*) {
        std::lock_guard<std::mutex> g(_lock);
        _events.emplace_back(what);
    }
    std::mutex _lock;
    std::vector<std::string> _events;
};

// Hands out the messages queued with send, one per turn, and records what
// is completed, failed and received and the reasons of transport failures.
class RecordingHub : public StubSessionHub {
public:
    RecordingHub() { properties.setBufferSize(0); }
    ~RecordingHub() override {
        for (msg::ZyrpMessage* m : _outgoing) {
            _zyr::proto::releaseMessage(m);
        }
    }

    void send(msg::ZyrpMessage* m) {
        {
            std::lock_guard<std::mutex> g(_lock);
            _outgoing.push_back(m);
        }
        _changed.notify_all();
    }
    void finish() {
        {
            std::lock_guard<std::mutex> g(_lock);
            _finished = true;
        }
        _changed.notify_all();
    }

    ZyrpNextMessages nextMessage(_zyr::transport::ZyrtMessageKinds wanted) override {
        ZyrpNextMessages next;
        std::lock_guard<std::mutex> g(_lock);
        if (_outgoing.empty()) return next;
        // A kind the stage does not ask for now (content while its queue
        // holds enough) waits, in order, for a later call.
        _zyr::proto::dispatchPlain(_outgoing.front(), [&](auto* plain) {
            if (!wanted.contains(_zyr::transport::kindOf<std::remove_pointer_t<decltype(plain)>>)) return;
            next.put(plain);
            _outgoing.pop_front();
            next.count = 1;
        });
        return next;
    }
    void waitForNextMessage(int microseconds) override {
        std::unique_lock<std::mutex> g(_lock);
        if (_outgoing.empty() && !_finished) {
            _changed.wait_for(g, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds));
        }
    }
    bool isFinished(bool) override {
        std::lock_guard<std::mutex> g(_lock);
        return _finished && _outgoing.empty();
    }
    // Set by a test whose session has passed its final FIN responses.
    std::atomic<bool> closingExchangeOver{false};
    bool isClosingExchangeOver() const override { return closingExchangeOver; }

    void completeDataChunk(msg::ZyrpDataChunkMessage*) override {
        if (throwOnComplete) throw std::runtime_error("driver failed");
        _count(completed);
    }
    void completeNop(msg::ZyrpNopMessage*) override { _count(completed); }
    void completeSignal(msg::ZyrpSignalMessage*) override { _count(completed); }
    void failDataChunk(msg::ZyrpDataChunkMessage*) override { _count(failed); }
    void notifyDataChunk(msg::ZyrpDataChunkMessage* m) override {
        if (beforeNotifyDataChunk) beforeNotifyDataChunk();
        auto* single = static_cast<msg::ZyrpSingleDataChunkMessage*>(m);
        Bytes data(single->getDataPtr(), single->getDataPtr() + single->getDataLength());
        std::lock_guard<std::mutex> g(_lock);
        received.push_back(std::move(data));
        _changed.notify_all();
    }
    void notifyNop(msg::ZyrpNopMessage*) override { _count(nops); }
    void notifySignal(msg::ZyrpSignalMessage* m) override {
        std::lock_guard<std::mutex> g(_lock);
        signals.emplace_back(m->hasReset() ? m->getResetReason() : 0, reasons.size());
        _changed.notify_all();
    }
    void noFurtherNotification() override { _count(endsOfNotifications); }
    void noTransportWorkAnyMore(uint16_t reason) override {
        std::lock_guard<std::mutex> g(_lock);
        reasons.push_back(reason);
        _changed.notify_all();
    }

    _zyr::proto::ZyrpMessageEventListener* getMessageEventListener() const override { return listener; }
    _zyr::proto::ZyrpSessionProperties* getProperties() const override {
        return const_cast<_zyr::proto::ZyrpSessionProperties*>(&properties);
    }
    _zyr::proto::ZyrpSessionChannelHandler* getChannelHandler() const override {
        return const_cast<RecordingChannelHandler*>(&channelHandler);
    }
    size_t getSharedKeyBytes(uint8_t* buffer, size_t length) override {
        if (buffer == nullptr) throw sefo::_rt::SefoInsufficientBufferException("test", __LINE__, sizeof key);
        const size_t n = length < sizeof key ? length : sizeof key;
        std::memcpy(buffer, key, n);
        return n;
    }
    size_t queryAaData(uint8_t* buffer, size_t length) override {
        if (buffer == nullptr || length < 8) return 0;
        std::memcpy(buffer, aad, 8);
        return 8;
    }

    // Waits until pred holds under the lock, at most bound.
    template <class P>
    bool waitFor(P pred, std::chrono::milliseconds bound = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> g(_lock);
        return _changed.wait_for(g, bound, [&] { return pred(); });
    }
    // Whether the session was told that its transport failed.
    bool transportFailed() {
        std::lock_guard<std::mutex> g(_lock);
        for (uint16_t reason : reasons) {
            if (reason != 0) return true;
        }
        return false;
    }
    size_t receivedCount() {
        std::lock_guard<std::mutex> g(_lock);
        return received.size();
    }
    size_t completedCount() {
        std::lock_guard<std::mutex> g(_lock);
        return completed;
    }
    size_t failedCount() {
        std::lock_guard<std::mutex> g(_lock);
        return failed;
    }

    _zyr::proto::ZyrpSessionProperties properties;
    RecordingChannelHandler channelHandler;
    uint8_t key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                       17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    uint8_t aad[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    std::vector<Bytes> received;
    std::vector<uint16_t> reasons;
    // Each SIGNAL delivered: its reason, and how many transport failures the
    // session had been told of by then.
    std::vector<std::pair<uint16_t, size_t>> signals;
    size_t completed = 0;
    size_t failed = 0;
    size_t nops = 0;
    size_t endsOfNotifications = 0;
    bool throwOnComplete = false;
    // Hears the channel's messages; set before the channel is made.
    _zyr::proto::ZyrpMessageEventListener* listener = nullptr;
    // Runs on the delivering thread before a DATA CHUNK is taken.
    std::function<void()> beforeNotifyDataChunk;

private:
    void _count(size_t& counter) {
        std::lock_guard<std::mutex> g(_lock);
        ++counter;
        _changed.notify_all();
    }

    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<msg::ZyrpMessage*> _outgoing;
    bool _finished = false;
};

// How both sides of a session are configured.
struct ChannelConfig {
    const char* name;
    uint8_t cipher;  // 0: none
    bool headerSecurity;
    bool contentSecurity;
    bool headerCompression;
    bool contentCompression;
};

inline void configure(_zyr::proto::ZyrpSessionProperties& p, const ChannelConfig& c) {
    if (c.cipher != 0) {
        p.setBlockCipherTransformation(c.cipher, c.headerSecurity, c.contentSecurity, c.contentSecurity);
        p.setMessageDigset(7, 256);
    }
    if (c.headerCompression || c.contentCompression) {
        p.setCompressor(0x80, 0x0001, c.headerCompression, c.contentCompression, c.contentCompression);
    }
}

// A requesting and an accepting primary channel over one loopback TCP
// connection, each with its own recording hub.
struct ChannelPair {
    explicit ChannelPair(const ChannelConfig& client, const ChannelConfig& server) {
        configure(clientHub.properties, client);
        configure(serverHub.properties, server);
        zyrttest::LoopbackPair sockets;
        clientChannel.reset(_zyr::proto::ZyrpSessionPrimaryChannel::createInstance(
            _zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sockets.client), &clientHub, false));
        serverChannel.reset(_zyr::proto::ZyrpSessionPrimaryChannel::createInstance(
            _zyr::transport::ZyrtTxCtrlEndPoint::createWithSocket(sockets.server), &serverHub, true));
        sockets.server = -1;
        serverChannel->fixAsPrimary();
    }
    explicit ChannelPair(const ChannelConfig& both) : ChannelPair(both, both) {}
    ~ChannelPair() { end(); }

    void start() {
        clientChannel->setup();
        serverChannel->setup();
        clientChannel->start();
        serverChannel->start();
        _started = true;
    }
    // Both hubs finish; the client closes, which ends the server's stream.
    void end() {
        if (!_started) return;
        _started = false;
        clientHub.finish();
        serverHub.finish();
        clientChannel->shutdown(true, false, false);
        serverChannel->shutdown(true, false, false);
        clientChannel->join();
        serverChannel->join();
    }

    RecordingHub clientHub;
    RecordingHub serverHub;
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> clientChannel;
    std::unique_ptr<_zyr::proto::ZyrpSessionPrimaryChannel> serverChannel;

private:
    bool _started = false;
};

}  // namespace zyrsesstest
