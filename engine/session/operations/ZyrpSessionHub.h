#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/session/operations/ZyrpNextMessages.h"

// The message classes are declared by the pull's value above.
namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::filter {
class ZyrpChannelBondingHub;
}

namespace _zyr::proto {

class ZyrpKeepAliveSender;
class ZyrpMessageEventListener;
class ZyrpSessionChannelHandler;
class ZyrpSessionProperties;

// What the session's operation table, its operation handlers and the data
// plane's channels and stages ask of the session handler. The session
// handler implements it; the data plane holds it without owning it.
class ZyrpSessionHub {
public:
    ZyrpSessionHub() = default;
    ZyrpSessionHub(const ZyrpSessionHub&) = delete;
    ZyrpSessionHub& operator=(const ZyrpSessionHub&) = delete;
    virtual ~ZyrpSessionHub() = default;

    virtual bool isEstablished() const = 0;
    // Whether the peer's authentication answer was refused.
    virtual bool isAuthenticationFailed() const { return false; }
    // Whether the operations' parameters travel in a REQUEST after the
    // authentication instead of HELLO.
    virtual bool requiresApplicationIsolationOnSessionNegotiation() const = 0;
    // Whether an operation's REQUEST may be sent now: the data key is in
    // place, or the session needs none.
    virtual bool isOperationExchangeAvailable() const { return true; }
    // Whether the session runs with privileges.
    virtual bool isPrivileged() const = 0;
    // The version byte known at each stage of the handshake.
    virtual bool hasValidatedProtocolVersion() const = 0;
    virtual uint8_t getValidatedProtocolVersion() const = 0;
    virtual bool hasNegotiatingProtocolVersion() const = 0;
    virtual uint8_t getNegotiatingProtocolVersion() const = 0;
    virtual bool canAcceptFurtherOperation() const = 0;
    virtual bool isNoFurtherOperations() const = 0;

    // The data plane's outgoing side: what the operations and the session
    // have to send now, of the kinds in wanted (a channel that carries no
    // content leaves DATA CHUNK out). The documented interface fills ten
    // holders, null for each kind not wanted, and returns the count of what
    // it placed; here the call returns one value that holds what came, so
    // that a caller owns the messages without clearing and searching
    // holders, and a message it does not take is released with the value.
    // The value is empty or complete: when the call fails after it made a
    // message, the message is released and nothing is handed on.
    virtual ZyrpNextMessages nextMessage(transport::ZyrtMessageKinds wanted) = 0;
    // Waits at most that long for an operation to have a message.
    virtual void waitForNextMessage(int microseconds) = 0;
    // Whether the messages of the operation with that sequence leave (or,
    // not writing, are read) without waiting for the bandwidth limit (an
    // aborted operation's; see ZyrpSessionBandwidthExemptions::isExempt).
    virtual bool isBandwidthExempt(uint16_t /*operationSequence*/, bool /*writing*/) const { return false; }
    // Bits per second the session's sending goes at now (its limit, or the
    // drain of its connection where that is less); -1 while unknown.
    virtual int64_t getSendPaceInForce() const { return -1; }
    // The content one data message carries at the most, whatever the pace.
    // Once sealed or compressed a message goes out whole ahead of every
    // later one, whatever pace the connection falls to meanwhile: a peer
    // that lowers its limit from none to 100 kB/s reads each chunk sealed at
    // full speed at the new limit before another operation's answer, over 5
    // s for one of the 512 KiB the sending side reads. A download at full
    // speed over loop-back takes as long in these messages.
    static constexpr uint32_t CONTENT_MESSAGE_MOST_ = 128U << 10;
    // A transfer's data starts: the session's connections measure their
    // drain afresh, as the peer may read it at another pace than the last
    // transfer's.
    virtual void restartSendPace() {}
    // The session's transfers whose data is being read ahead of it now
    // (ZyrpSessionInitiator_ joins while it reads): they share what the
    // session holds ahead, so that many transfers at once hold about what a
    // few do.
    void joinReadAhead() { _readingAhead.fetch_add(1, std::memory_order_relaxed); }
    void leaveReadAhead() { _readingAhead.fetch_sub(1, std::memory_order_relaxed); }
    uint32_t getReadingAhead() const { return _readingAhead.load(std::memory_order_relaxed); }
    // Whether the session has ended; force answers true at once for an
    // aborted session.
    virtual bool isFinished(bool force) = 0;
    // Waits at most that long for isFinished(false) to hold and answers
    // whether it does. The session's handler wakes at each change of its
    // state; a hub that rings for none waits for its next message as long.
    virtual bool waitForFinished(uint32_t microseconds) {
        if (isFinished(false)) return true;
        waitForNextMessage(static_cast<int>(microseconds));
        return isFinished(false);
    }
    // Whether the session's final operation has sent its FIN response and
    // received the peer's: neither side has anything more to say, and the
    // peer may close its connection from then on. Read by the transport
    // threads without touching the operation table.
    virtual bool isClosingExchangeOver() const { return false; }

    // A message was written (complete) or writing it failed (fail). Neither
    // releases the message.
    virtual void completeRequest(msg::ZyrpRequestMessage* message) = 0;
    virtual void completeResponse(msg::ZyrpResponseMessage* message) = 0;
    virtual void completeFileRequest(msg::ZyrpFileRequestMessage* message) = 0;
    virtual void completeFileResponse(msg::ZyrpFileResponseMessage* message) = 0;
    virtual void completeFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) = 0;
    virtual void completeFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) = 0;
    virtual void completeDataChunk(msg::ZyrpDataChunkMessage* message) = 0;
    virtual void completeTextBlock(msg::ZyrpTextBlockMessage* message) = 0;
    virtual void completeSignal(msg::ZyrpSignalMessage* message) = 0;
    virtual void completeNop(msg::ZyrpNopMessage* message) = 0;
    virtual void failRequest(msg::ZyrpRequestMessage* message) = 0;
    virtual void failResponse(msg::ZyrpResponseMessage* message) = 0;
    virtual void failFileRequest(msg::ZyrpFileRequestMessage* message) = 0;
    virtual void failFileResponse(msg::ZyrpFileResponseMessage* message) = 0;
    virtual void failFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) = 0;
    virtual void failFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) = 0;
    virtual void failDataChunk(msg::ZyrpDataChunkMessage* message) = 0;
    virtual void failTextBlock(msg::ZyrpTextBlockMessage* message) = 0;
    virtual void failSignal(msg::ZyrpSignalMessage* message) = 0;
    virtual void failNop(msg::ZyrpNopMessage* message) = 0;

    // The incoming side: route a received message; the caller frees it
    // afterwards.
    virtual void notifyRequest(msg::ZyrpRequestMessage* message) = 0;
    virtual void notifyResponse(msg::ZyrpResponseMessage* message) = 0;
    virtual void notifyFileRequest(msg::ZyrpFileRequestMessage* message) = 0;
    virtual void notifyFileResponse(msg::ZyrpFileResponseMessage* message) = 0;
    virtual void notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) = 0;
    virtual void notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) = 0;
    virtual void notifyDataChunk(msg::ZyrpDataChunkMessage* message) = 0;
    virtual void notifyTextBlock(msg::ZyrpTextBlockMessage* message) = 0;
    virtual void notifySignal(msg::ZyrpSignalMessage* message) = 0;
    virtual void notifyNop(msg::ZyrpNopMessage* message) = 0;
    // Nothing more will be received.
    virtual void noFurtherNotification() = 0;
    // The sender has ended: nothing more will be sent, and a NOP still
    // waiting to go out is dropped instead of holding the session's finish.
    virtual void noFurtherSending() = 0;
    // A transport can no longer work: the session aborts with the reason.
    // Never throws.
    virtual void noTransportWorkAnyMore(uint16_t reason) = 0;
    // Asked on every idle turn of a sender with its transport's time-out in
    // seconds; with a sender of several connections that sender decides.
    // A keep-alive NOP owned by the caller, or null.
    virtual msg::ZyrpNopMessage* transportSleeping(uint32_t idle, ZyrpKeepAliveSender* sender) = 0;

    // What a channel is built from.
    virtual ZyrpSessionProperties* getProperties() const = 0;
    virtual ZyrpSessionChannelHandler* getChannelHandler() const = 0;
    virtual ZyrpMessageEventListener* getMessageEventListener() const = 0;
    // Null when the session has no secondary channels.
    virtual filter::ZyrpChannelBondingHub* getChannelBondingFilter() const = 0;
    // Both message I/O filters of the key exchange exist.
    virtual bool isSecureSessionAvailable() = 0;
    virtual msg::filter::ZyrpMessageIOFilter* getEncryptionMessageIOFilter() = 0;
    virtual msg::filter::ZyrpMessageIOFilter* getDecryptionMessageIOFilter() = 0;
    // A null buffer with length 0 raises SefoInsufficientBufferException
    // carrying the key length; otherwise copies the key and returns its
    // length.
    virtual size_t getSharedKeyBytes(uint8_t* buffer, size_t length) = 0;
    // A new pair of message I/O filters (owned by the caller) for one more
    // channel of the session: both when the session negotiated a block
    // cipher and holds its key, else both left null.
    virtual void createSecureMessageIOFilters(msg::filter::ZyrpMessageIOFilter** encryption,
                                              msg::filter::ZyrpMessageIOFilter** decryption) = 0;
    // Writes the 8 bytes of additional authenticated data; 0 when the buffer
    // is null or shorter.
    virtual size_t queryAaData(uint8_t* buffer, size_t length) = 0;

    // The accepting side's identity switch and the process separation,
    // which is not available.
    virtual void applyAccessRights() = 0;
    virtual void revertAccessRights() = 0;
    virtual void createPerformProcessSeparation(int& out, int tcp, int kelv, int webSocket, bool isKelv,
                                                bool isWebSocket) = 0;
    virtual void onProcessSeparationFinished() = 0;
    virtual void waitForProcessTerminated() = 0;

private:
    std::atomic<uint32_t> _readingAhead{0};
};

}  // namespace _zyr::proto
