#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "engine/session/statistics/ZyrpContentThroughput.h"
#include "engine/session/threads/ZyrpKeepAliveSender.h"
#include "engine/session/threads/ZyrpSessionTransportThread.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::transport {
class ZyrtEndPoint;
class ZyrtTxCtrlEndPoint;
class ZyrtLocalLoopback;
}  // namespace _zyr::transport
namespace _zyr::proto::msg {
class ZyrpMessage;
namespace filter {
class ZyrpMessageIOFilter;
}
}  // namespace _zyr::proto::msg
namespace _zyr::proto::filter {
class ZyrpChannelBondingHub;
class ZyrpSessionCompressor;
class ZyrpSessionEncrypter;
}  // namespace _zyr::proto::filter

namespace _zyr::proto {

class ZyrpSessionHub;
class ZyrpSessionChannel;
class ZyrpMessageEventListener;
struct ZyrpMessageSlots;

// The thread at the transport end of a channel's sending chain. It pulls
// the next messages from the element behind it (encrypter, compressor,
// bonding filter or the session handler), writes each through the endpoint
// and reports it sent or failed back to the session handler, the message
// event listener and, for envelopes, the stage that made them. Idle turns
// wait on the source, 1 ms doubling to 64 ms at most. On a session of
// several channels it keeps its own connection alive with NOPs. Every
// failure ends the loop and the session learns a reason.
class ZyrpSessionSender : public ZyrpSessionTransportThread, public ZyrpKeepAliveSender {
public:
    // Senders owned by the caller, with the session handler as source.
    static ZyrpSessionSender* createInstance(_zyr::transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                             ZyrpSessionChannel* channel, filter::ZyrpChannelBondingHub* bonding);
    static ZyrpSessionSender* createInstance(_zyr::transport::ZyrtLocalLoopback* loopback, ZyrpSessionHub* handler,
                                             ZyrpSessionChannel* channel);
    ~ZyrpSessionSender() override;

    // Each makes its stage the sender's source and returns it; the channel
    // owns it. A second stage or a loop-back sender is
    // SefoIllegalStateException.
    filter::ZyrpSessionCompressor* createCompressionFilter(bool header, bool content, uint16_t level);
    filter::ZyrpSessionEncrypter* createEncryptionFilter(bool header, bool content, uint8_t transformation,
                                                         const uint8_t* key, size_t keyLength, uint8_t digest,
                                                         bool noDataIntegrity);
    filter::ZyrpSessionEncrypter* createEncryptionFilter(bool header, bool content,
                                                         msg::filter::ZyrpMessageIOFilter* io);
    void setChannelBondingFilter(filter::ZyrpChannelBondingHub* filter);

    // stop only asks: the loop ends when its source has finished.
    // The keep-alive NOP of this connection after it idled long enough.
    msg::ZyrpNopMessage* transportIdling(uint32_t timeout) override;
    void setNoBlockRecvMessageBoundary();
    // Bits per second of the content messages written.
    float getThroughputOfContent() const;
    // An exemption that began for an operation (0: for every message) also
    // covers the message of it, or of the session's own, being written now,
    // which the transport may be holding back for its grants: what is left
    // of it goes unmetered.
    void exemptWriting(uint16_t operationSequence);

private:
    using Clock = std::chrono::steady_clock;
    // How long a failed write waits for the receiver to read what the peer
    // said before its close: what has arrived takes it a moment, a peer that
    // closed in silence ends its reading at once.
    static constexpr std::chrono::milliseconds PEERS_LAST_WORDS_WAIT_{2000};

    ZyrpSessionSender(_zyr::transport::ZyrtTxCtrlEndPoint* tep, _zyr::transport::ZyrtLocalLoopback* loopback,
                      ZyrpSessionHub* handler, ZyrpSessionChannel* channel, filter::ZyrpChannelBondingHub* bonding);
    void _run() override;
    void _noTransportWorkAnyMore(uint16_t reason) override;
    void _onRunFinished() override;
    void _beforeTransportFailure() override;
    bool _isFinished() override;
    void _pollNextMessage(ZyrpMessageSlots& slots);
    void _waitOnSource(uint32_t microseconds);
    // Writes the turn's messages; true when anything was written.
    bool _writeAll(ZyrpMessageSlots& slots);
    template <class M>
    void _write(M* message);
    template <class E, class Stage>
    void _writeEnvelope(E* envelope, void (_zyr::transport::ZyrtEndPoint::*send)(E*), Stage* stage,
                        void (Stage::*done)(E*));
    void _complete(msg::ZyrpMessage* message);
    void _fail(msg::ZyrpMessage* message);
    // Exempts the transport from its bandwidth limit for the message about
    // to be written when it (or, for an envelope, the message it carries)
    // belongs to an operation the session exempts, and ends the exemption
    // for a message that does not.
    void _exemptFor(const msg::ZyrpMessage& message);
    // Fails what a turn that ended early did not write.
    void _failUnwritten(ZyrpMessageSlots& slots);
    void _checkStages() const;

    ZyrpSessionHub* _handlerSource;
    filter::ZyrpSessionCompressor* _compressor = nullptr;
    filter::ZyrpSessionEncrypter* _encrypter = nullptr;
    filter::ZyrpChannelBondingHub* _bondingSource = nullptr;
    bool _keepAliveWaiting = false;
    // The keep-alive of this connection in the turn being written: it goes
    // out plain, as the encrypter never had it.
    const msg::ZyrpNopMessage* _ownKeepAlive = nullptr;
    // Whether the transport is exempt, and the operation of the message
    // being written; under _exemptLock, as an exemption's begin sets them
    // from another thread.
    std::mutex _exemptLock;
    bool _exempt = false;
    uint16_t _writingSequence = 0;
    Clock::time_point _idleStart{};
    Clock::time_point _lastIdling{};
    ZyrpContentThroughput _content;
};

}  // namespace _zyr::proto
