#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/session/events/ZyrpMessageKind.h"
#include "engine/session/threads/ZyrpSessionTransportThread.h"
#include "engine/transport/ZyrtEndPoint.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
class ZyrtLocalLoopback;
}  // namespace _zyr::transport
namespace _zyr::proto::filter {
class ZyrpChannelBondingHub;
class ZyrpSessionDecrypter;
class ZyrpSessionDecompressor;
class ZyrpSessionReceivingStage;
}  // namespace _zyr::proto::filter

namespace _zyr::proto {

class ZyrpSessionHub;
class ZyrpSessionChannel;
class ZyrpMessageEventListener;

// The thread at the transport end of a channel's receiving chain. It reads
// the next message from the endpoint and pushes it to the element in front
// (decrypter, decompressor, bonding filter or the session handler); a
// message the handler consumed directly goes back to the endpoint, which
// frees it. It drops the keep-alive NOPs of a session of several channels,
// waits out the peer's end of stream within the transport time-out and
// turns every failure into a reason for the session.
class ZyrpSessionReceiver : public ZyrpSessionTransportThread {
public:
    // Receivers owned by the caller, with the session handler as sink.
    static ZyrpSessionReceiver* createInstance(_zyr::transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                               ZyrpSessionChannel* channel, filter::ZyrpChannelBondingHub* bonding);
    static ZyrpSessionReceiver* createInstance(_zyr::transport::ZyrtLocalLoopback* loopback, ZyrpSessionHub* handler,
                                               ZyrpSessionChannel* channel);
    ~ZyrpSessionReceiver() override;

    // Each makes its stage the receiver's sink and returns it; the channel
    // owns it. A second stage or a loop-back receiver is
    // SefoIllegalStateException.
    filter::ZyrpSessionDecompressor* createDecompressionFilter(bool header, bool content);
    filter::ZyrpSessionDecrypter* createDecryptionFilter(bool header, bool content, uint8_t transformation,
                                                         const uint8_t* key, size_t keyLength, uint8_t digest,
                                                         bool noDataIntegrity);
    filter::ZyrpSessionDecrypter* createDecryptionFilter(bool header, bool content,
                                                         msg::filter::ZyrpMessageIOFilter* io);
    void setChannelBondingFilter(filter::ZyrpChannelBondingHub* filter);

    // stop ends the loop at its next check, even while the session runs.

    // A message this receiver read has been consumed: the network endpoint
    // frees it.
    template <class M>
    void onNotified(M* message) {
        if (_tep == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
        (_endpoint->*ZyrpMessageKind<M>::onNotified)(message);
    }
    void requestOnNotified(msg::ZyrpRequestMessage* message) { onNotified(message); }
    void responseOnNotified(msg::ZyrpResponseMessage* message) { onNotified(message); }
    void fileRequestOnNotified(msg::ZyrpFileRequestMessage* message) { onNotified(message); }
    void fileResponseOnNotified(msg::ZyrpFileResponseMessage* message) { onNotified(message); }
    void fileSyncRequestOnNotified(msg::ZyrpFileSyncRequestMessage* message) { onNotified(message); }
    void fileSyncResponseOnNotified(msg::ZyrpFileSyncResponseMessage* message) { onNotified(message); }
    void dataChunkOnNotified(msg::ZyrpDataChunkMessage* message) { onNotified(message); }
    void textBlockOnNotified(msg::ZyrpTextBlockMessage* message) { onNotified(message); }
    void signalOnNotified(msg::ZyrpSignalMessage* message) { onNotified(message); }
    void nopOnNotified(msg::ZyrpNopMessage* message) { onNotified(message); }
    // A message read on this receiver's connection, as it is handed to the
    // session: one of an operation the session exempts (a cancelled one) is
    // owed to the receiving buckets no more (ZyrtSocketUtil::forgiveReceived).
    // Its plain length stands for what it took on the wire.
    void forgiveIfExempt(msg::ZyrpMessage& message);

    static constexpr const char* CLAZZ_ = "_zyr::proto::ZyrpSessionReceiver";
    // The longest a peer's end of stream is waited out, in seconds: nothing
    // more can arrive, so a session that still needs the peer would
    // otherwise wait for ever, or for the transport's whole time-out (which
    // is about a silent peer, not one that has gone) when that is longer.
    static constexpr unsigned int END_OF_STREAM_WAIT_DEFAULT_ = 10;

    // Whether, within bound, everything the peer sent before its end of
    // stream has been delivered, or the loop has ended.
    bool waitUntilReadToTheEnd(std::chrono::milliseconds bound) {
        return _waitForState(bound, [this] { return _readToTheEnd.load(std::memory_order_acquire); });
    }
    // The first stage the messages read go through, if any.
    filter::ZyrpSessionReceivingStage* firstStage() const;

private:
    ZyrpSessionReceiver(_zyr::transport::ZyrtTxCtrlEndPoint* tep, _zyr::transport::ZyrtLocalLoopback* loopback,
                        ZyrpSessionHub* handler, ZyrpSessionChannel* channel, filter::ZyrpChannelBondingHub* bonding);
    void _run() override;
    void _noTransportWorkAnyMore(uint16_t reason) override;
    void _onRunFinished() override;
    bool _isFinished() override;
    void _deliver(transport::ZyrtReceived& received);
    template <class M>
    void _notify(M* message);
    void _notifySecure(msg::ZyrpSecureMessage* message);
    void _notifyCompressed(msg::ZyrpCompressedMessage* message);
    void _waitOnEndOfStream();
    void _checkStages() const;

    ZyrpSessionHub* _handlerSink;
    filter::ZyrpSessionDecompressor* _decompressor = nullptr;
    filter::ZyrpSessionDecrypter* _decrypter = nullptr;
    filter::ZyrpChannelBondingHub* _bondingSink = nullptr;
    bool _endOfStreamWaiting = false;
    std::atomic<bool> _readToTheEnd{false};
    std::chrono::steady_clock::time_point _endOfStreamStart{};
};

}  // namespace _zyr::proto
