#pragma once

#include <sys/time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/session/filter/ZyrpFilterMessageOrderedQueue.h"
#include "engine/session/operations/ZyrpNextMessages.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::proto::filter {

// Makes the channels of a session with secondary channels one ordered
// message stream. Outbound, every channel's sending chain pulls from it: it
// asks the session handler for the next messages, numbers each with a
// 32-bit message sequence and piggybacks the acknowledgement of what was
// delivered, keeps the unacknowledged messages under a send window and
// sends NOPs to carry acknowledgements when nothing else goes out. Inbound,
// every channel's receiving chain hands it messages in whatever order they
// arrive; it records the peer's acknowledgements, puts the messages back in
// sequence order and delivers them, in order, to the session handler from
// its own thread. It also tracks the end of the channels' transports.
//
// A received copy of a message that was delivered or is held already is
// dropped at once. A stop request (stop, halt, destruction) makes waiting
// pulls and offers give up and ends the delivery once what is in order has
// been delivered, so join never waits for a channel that does not report
// its end.
//
// An acknowledgement of messages this side has not sent is ignored. The
// reordering queue holds at most INBOUND_WINDOW_ messages ahead of the next
// one to deliver and at most INBOUND_LENGTH_PER_CHANNEL_ bytes for each
// channel besides the next one and those within INBOUND_NEAR_SPAN_ of it: a
// message beyond either waits on its
// receiving thread (and so holds back its connection) until the messages
// before it have been delivered, so a peer cannot make the filter hold an
// unbounded backlog, whatever its send window.
//
// A NOP carries the acknowledgement when nothing else goes out, at most
// every 250 ms, and besides as soon as ACK_STRIDE_ messages were delivered
// since the last acknowledgement sent: a side that only receives keeps the
// peer's window moving without waiting for the pacing.
//
// Of the channels' idle threads only one waits on the session for each set
// of kinds carried; a thread whose kinds such a waiter covers waits on the
// filter instead, and a pull that took a message wakes one of those. Every
// message the session queues so wakes one thread, not one per channel,
// and the threads that wake do not queue up for the filter's lock only to
// find nothing left to take.
class ZyrpSessionChannelBondingFilter : public sefo::_rt::SefoRunnable,
                                        public _zyr::ipc::ZyrInterProcessSharedData,
                                        public ZyrpChannelBondingHub {
public:
    static constexpr uint32_t INBOUND_WINDOW_ = 65536;
    // Enough for the connections' skew, a few of the longest content
    // messages each: beyond it a connection's own socket buffer holds what
    // its link carries. With 16 MiB for the session, whenever the writer or
    // one connection fell behind the other connections filled it, and a
    // server taking an upload over four peaked 16 MiB higher (at 46-48 MiB
    // where it peaks at 33-35 now, as fast).
    static constexpr uint64_t INBOUND_LENGTH_PER_CHANNEL_ = 8ULL * ZyrpSessionHub::CONTENT_MESSAGE_MOST_;
    // The messages one pull numbers go out in the order of their kinds
    // through the sending stages, not in the order of their numbers (a
    // request numbered before the data chunk beside it leaves after it), and
    // peers may do the same: the queue takes a message this near the next
    // one whatever it holds, or the thread reading a data chunk that waited
    // for room would wait for the request behind it on its own connection,
    // and the upload hung for good with the socket full.
    static constexpr uint32_t INBOUND_NEAR_SPAN_ = static_cast<uint32_t>(ZyrpNextMessages::most());
    // A third of the smallest send window.
    static constexpr uint32_t ACK_STRIDE_ = 128;
    static constexpr uint32_t MINIMUM_OUTBOUND_CAPACITY_ = 384;
    static constexpr uint32_t MAXIMUM_OUTBOUND_CAPACITY_ = 0x7FFFFFFF;
    static constexpr long NOP_INTERVAL_USEC_ = 250000;

    // The send window at construction is this shifted right by 20.
    static void setOutboundCapacity(uint64_t bytes);
    static uint64_t getOutboundCapacityInBytes();

    // Owned by the caller (the session handler).
    static ZyrpSessionChannelBondingFilter* createInstance(ZyrpSessionHub* handler);

    explicit ZyrpSessionChannelBondingFilter(ZyrpSessionHub* handler);
    ZyrpSessionChannelBondingFilter(const ZyrpSessionChannelBondingFilter&) = delete;
    ZyrpSessionChannelBondingFilter& operator=(const ZyrpSessionChannelBondingFilter&) = delete;
    // Stops and joins the thread and deletes what the queue still holds.
    ~ZyrpSessionChannelBondingFilter() override;

    void start();
    void stop();
    void halt();
    void join();

    void registerChannel(ZyrpSessionChannel* channel) override;
    void updateBufferSize(uint64_t size);
    void updateBlockSize(uint32_t size);

    ZyrpNextMessages nextMessage(transport::ZyrtMessageKinds wanted) override;
    void waitForNextMessage(int microseconds, bool header, bool content) override;
    bool isFinishedOutbound() override;

    void notifyRequest(msg::ZyrpRequestMessage* message) override;
    void notifyResponse(msg::ZyrpResponseMessage* message) override;
    void notifyFileRequest(msg::ZyrpFileRequestMessage* message) override;
    void notifyFileResponse(msg::ZyrpFileResponseMessage* message) override;
    void notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage* message) override;
    void notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage* message) override;
    void notifyDataChunk(msg::ZyrpDataChunkMessage* message) override;
    void notifyTextBlock(msg::ZyrpTextBlockMessage* message) override;
    void notifySignal(msg::ZyrpSignalMessage* message) override;
    void notifyNop(msg::ZyrpNopMessage* message) override;

    void onTransportEndOfStreamReached(ZyrpSessionChannel* channel) override;
    bool isOutboundWindowFullInEoSReached() override;
    void noTransportWorkAnyMore(ZyrpSessionChannel* channel, uint16_t reason) override;
    void onTransportNormallyFinished(ZyrpSessionChannel* channel) override;

    // The inbound delivery thread.
    void run() override;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // For the session's statistics and the tests.
    uint32_t getOutboundCapacity();
    uint32_t getOutboundSequence();
    uint32_t getAcknowledgedSequence();
    bool isInboundFinished() const { return _inboundFinished.load(std::memory_order_acquire); }

private:
    // One attempt of a pull; false when the caller must try again.
    // One try at the session's next messages, into next; false when it
    // waited instead.
    bool _pullStep(transport::ZyrtMessageKinds wanted, ZyrpNextMessages& next);
    // Lock held for all three.
    void _stamp(msg::ZyrpMessage* message, uint32_t ack);
    // A NOP of the filter's own into next, when NOP is wanted, next holds
    // none and one is due.
    bool _prepareNop(transport::ZyrtMessageKinds wanted, ZyrpNextMessages& next, uint32_t ack);
    bool _isAcknowledgementDue(uint32_t ack) const { return ack - _lastAcknowledgementSent >= ACK_STRIDE_; }
    void _determineOutboundCapacity();
    uint32_t _unacknowledged() const { return _outboundSequence - _acknowledgedSequence; }
    // Waits one slice; SefoIllegalStateException once a stop was asked.
    void _waitSlice(std::unique_lock<std::mutex>& guard);
    // Whether a thread waits on the session for every kind of carried
    // (header 1, content 2); lock held.
    bool _isSessionAwaited(unsigned carried) const;
    // The wait on the session of the thread that is to look out for the
    // next message of the kinds carried.
    void _awaitSession(int microseconds, unsigned carried);

    // stop, halt and the destructor: the thread manager's stop request,
    // and the end of the delivery loop once nothing in order is left.
    void _askStop();
    void _offer(msg::ZyrpMessage* message);
    void _deliver(msg::ZyrpMessage* message);
    void _deliverLoop();
    void _abortChannels(const sefo::_rt::SefoException& e);
    void _transportFinished(uint16_t reason);

    std::mutex _lock;
    std::condition_variable _condition;
    bool _busy = false;
    // The threads waiting on the session, by the kinds they carry.
    uint32_t _sessionWaiters[4] = {0, 0, 0, 0};
    ZyrpSessionHub* _handler;
    std::vector<ZyrpSessionChannel*> _channels;
    uint32_t _outboundSequence = 0;
    uint32_t _acknowledgedSequence = 0;
    // The acknowledgement the last stamped message carried.
    uint32_t _lastAcknowledgementSent = 0;
    struct timespec _lastNopTime {};
    uint32_t _maxWindow = 0;
    uint64_t _waitCountOnWindow = 0;
    uint64_t _waitCountOnUpdatingSequence = 0;
    uint64_t _dataChunkCounts[2] = {0, 0};
    bool _endOfStreamReached = false;
    bool _endOfStreamAbortLogged = false;
    ZyrpFilterMessageOrderedQueue _inbound;
    uint32_t _acknowledgementWindow;
    uint32_t _outboundCapacity;
    uint32_t _blockSize = 0;
    uint64_t _bufferSize = 0;
    _zyr::util::ZyruThreadManager _thread;
    std::atomic<bool> _started{false};
    std::atomic<bool> _inboundFinished{false};
    uint16_t _transportFinishedReason = 0;
    // The session has been told the reason (once, when the last channel
    // has finished).
    bool _sessionToldFinished = false;
    std::atomic<bool> _finished{false};

    // Wakes the delivery thread when a message has been queued or a stop
    // was asked.
    std::mutex _arrivalLock;
    std::condition_variable _arrival;
    uint64_t _arrivals = 0;
    // Set under the arrival lock by stop, halt and the destructor; a
    // transport failure stops the thread manager only, and delivery goes on
    // until every channel has finished.
    std::atomic<bool> _stopAsked{false};
};

}  // namespace _zyr::proto::filter
