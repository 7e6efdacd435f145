#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/halves/VuriInitiatorSessionAdapter.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferAbortMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferConfirmMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileSyncResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"
#include "engine/transfer/session/queues/ZyrpDataChunkMessageQueue.h"
#include "engine/transfer/session/halves/ZyrpSessionAdapterMonitor.h"
#include "engine/transfer/session/halves/ZyrpSessionHalfConverter.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapter.h"

namespace _zyr::proto::msg {
class ZyrpDataChunkMessage;
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpFileSyncRequestMessage;
class ZyrpFileSyncResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto {
class ZyrpSessionHub;
class ZyrpSessionOperationHandler;
class ZyrpString;
}  // namespace _zyr::proto
namespace _zyr::driver::transfer {
class ZyrdtInitiator_;
}
namespace _zyr::driver::transfer::initiator {
class ZyrdtiDataChunk;
class ZyrdtiFile;
}  // namespace _zyr::driver::transfer::initiator

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::driver::transfer::session {

class ZyrpSessionResponder_;

// The sending side's session adapter: its worker threads queue there what
// goes to the peer (file offers, confirmations and aborts, data chunks,
// answers to the peer's mirroring queries, module-finished REQUESTs,
// resets), the session takes the next messages with nextMessage, reports
// each one sent or failed, and hands it every received message of the
// transfer, which it decodes into calls on the sending facade.
//
// Every request answers false only while its queue is full; once the
// adapter is closed for further requests it answers true and queues
// nothing. A wait returns after one wait of at most the microseconds given
// (0 for 16 ms) while the queue is full, and at once otherwise; every
// accepted request, every message taken and every closing wakes it. One
// lock guards all six queues and the settings; notifications read the
// facade pointer, written once, without it, and wait (bounded) for the
// facade to attach.
class ZyrpSessionInitiator_
    : public ZyrpSessionTransferAdapter<ZyrpSessionInitiator_, _zyr::driver::_session::VuriInitiatorSessionAdapter,
                                        ZyrdtInitiator_> {
    using Shared = ZyrpSessionTransferAdapter<ZyrpSessionInitiator_,
                                              _zyr::driver::_session::VuriInitiatorSessionAdapter, ZyrdtInitiator_>;
    friend Shared;

public:
    static constexpr const char* TAG_ = "_zyr::proto::ZyrpSessionInitiator_";

    // numberOfSources goes to the three file-request queues; with
    // noMoreMessageSignal an abort tells the peer that no more messages of
    // the operation follow.
    ZyrpSessionInitiator_(uint32_t numberOfSources, bool loopback, bool noMoreMessageSignal);
    ~ZyrpSessionInitiator_() override;

    // The sending side's facade registers itself once it is wired; from
    // then on the session's callbacks of this side go to it. Not owned.
    void setSessionDriver(ZyrdtInitiator_* driver);

    // The byte capacity of the data-chunk queue; from then on the transfer
    // reads ahead of the session beside the session's other transfers, until
    // its chunks are shut down, it has no further requests or it aborts.
    virtual void setDataChunkCapacity(uint64_t bytes);
    // Where the session's sending pace is read (the operation's handler,
    // not owned); without it nothing is cut to the pace.
    void setSendLimitSource(_zyr::proto::ZyrpSessionOperationHandler* handler) { _sendLimitSource = handler; }
    // The transfer's first file is about to be read: the session measures
    // what its connections drain afresh, so that the pace of the transfer
    // before (a full-speed one, its last byte a few milliseconds gone) does
    // not size the chunks and the read-ahead of this one, which the peer
    // may read at a limit.
    void restartSendPace();
    // The size cut to what the session's sending passes in a sixteenth of a
    // second (never below MINIMUM_LIMITED_CHUNK_) while its pace is known (a
    // limit, or the drain of a connection that a peer reads at its own
    // limit) and to ZyrpSessionHub::CONTENT_MESSAGE_MOST_ at any pace, and
    // the size as it is without a connection (the in-process pair of
    // sessions, which seals nothing). Data chunks and their bundles
    // keep to it, so that the session's other messages (another
    // operation's start, its answers) wait behind them for a moment of the
    // pace rather than for a whole chunk of 512 KiB: 45 s at 10 KiB/s.
    // With other transfers reading ahead of the session beside this one,
    // the size is also cut to a quarter of this one's share of the session's
    // read-ahead (never below MINIMUM_SHARED_CHUNK_), so that each queue
    // holds a few chunks within its share.
    uint32_t cutToSendLimit(uint32_t size) const;
    static constexpr uint32_t MINIMUM_LIMITED_CHUNK_ = 1024;
    static constexpr uint32_t MINIMUM_SHARED_CHUNK_ = 16U << 10;
    // What the sending side holds of data chunks ahead of the session, in
    // each of its queues: capacity, cut to what the session's pace passes in
    // an eighth of a second while it is known (one chunk passes at least). The
    // chunks read ahead are cut to the pace of the time they were read: at a
    // pace learnt after 8 MiB of 512 KiB chunks were queued, every other
    // message waited behind those for 80 s at 100 kB/s.
    // It is cut too to this transfer's share of SESSION_READ_AHEAD_, which
    // the transfers reading ahead at once divide: each held its whole
    // capacity whatever ran beside it, and 200 downloads of 4 MiB at once
    // took a server to 757 MB. One or two transfers keep their whole
    // capacity, and every transfer can still queue a chunk.
    uint64_t aheadAtSendPace(uint64_t capacity) const;
    static constexpr uint64_t SESSION_READ_AHEAD_ = 8ULL << 20;
    // The largest chunk size, with the announcement to the peer; false when
    // the announcement could not be queued.
    virtual bool requestContentBlockSizeSetup(uint32_t size, uint32_t maximum);
    virtual bool requestContentBlockSizeUsing(uint32_t size);
    // Takes the chunk's data and digest buffers over (takeDataPtr,
    // takeHashPtr) when it accepts; the caller keeps and destroys the chunk
    // object either way. Paired locally, the receiving half takes the chunk
    // within the call, on the caller's thread: it never waits in this
    // side's queue nor passes the two sessions' threads, and whatever the
    // sending half queues after it (the file's abort, the end of the data)
    // reaches the receiving half behind it.
    virtual bool requestDataChunk(transfer::initiator::ZyrdtiDataChunk* chunk);
    virtual void waitForRequestDataChunk(uint32_t microseconds);
    // Closes the bundle of chunks being built, so that it can be sent;
    // paired locally, wakes the receiving half's writer for the chunks
    // handed over since it was last woken.
    virtual void flushDataChunks();
    // Closes the chunk queue to further chunks; with wait, returns once the
    // queue is empty or the session carries no more.
    virtual void shutdownDataChunks(bool wait);
    // Tells the peer that the file's transfer was given up, with the reason.
    virtual bool requestFileRequestToAbort(transfer::initiator::ZyrdtiFile* file, uint16_t reason);
    virtual void waitForRequestFileRequestToAbort(uint32_t microseconds);

    // How many file requests one message gathers at most.
    virtual void setMaximumNumberOfFileRequests(uint32_t count);
    // The largest size of a message of file requests (also the largest sum
    // of the file sizes one message offers), with the announcement to the
    // peer; false when the announcement could not be queued.
    virtual bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum);
    virtual bool requestHeaderBlockSizeUsing(uint32_t size);
    void requestHeaderBlockSizeRetryOptimization() {}
    void requestContentBlockSizeRetryOptimization() {}
    // A local copy's receiving half in this process: each offer and each
    // confirmation goes to it within the call that makes it, as its FILE
    // REQUEST element would have told it, and so does each data chunk
    // (requestDataChunk), into the writer's queue; every answer comes back
    // through takeLocalAnswer on the answering thread. Aborts and the end
    // of the data go through the sessions, queued after the chunks handed
    // over before them. Not owned; set before the halves start.
    void pairLocally(ZyrpSessionResponder_* receiving) { _localPeer = receiving; }
    // One answer of the receiving half paired locally, taken on the thread
    // that gives it.
    void takeLocalAnswer(const mq::VuriTransferFileResponseMessageQueue::Answer& answer);
    // The receiving half's mirroring query or notice, its specifier in the
    // session's encoding, taken on its thread as its FILE SYNC REQUEST
    // element would have been taken. Nothing once the session has ended.
    void takeLocalSyncQuery(uint32_t sequence, const _zyr::proto::ZyrpString& path, uint16_t abortReason, bool notify);
    // Offers the file to the peer: whether the transfer runs without
    // application I/O, compares by modification, sends the file's
    // attributes, and the reason the file already carries (0 for none).
    virtual bool requestFileRequestToPreConfirm(transfer::initiator::ZyrdtiFile* file, bool noApplicationIO,
                                                bool compare, bool attributes, uint16_t reason);
    virtual void waitForRequestFileRequestToPreConfirm(uint32_t microseconds);
    // Confirms the file the peer wanted, with its digest when it has one.
    virtual bool requestFileRequestToConfirm(transfer::initiator::ZyrdtiFile* file, bool noApplicationIO, bool compare,
                                             bool ownerGroupByNames);
    virtual void waitForRequestFileRequestToConfirm(uint32_t microseconds);
    // Each closes the message of file requests being gathered, so that it
    // can be sent.
    virtual void flushFileRequestsToPreConfirm();
    virtual void flushFileRequestsToConfirm();
    virtual void flushFileRequestsToAbort();
    // Closes the three file-request queues to further requests; with wait,
    // returns once they are empty or the session carries no more.
    virtual void shutdownFileRequests(bool wait);

    // The answer to the peer's mirroring query of the sequence; check is
    // passed on unused. To a paired receiving half, taken by it before the
    // call returns.
    virtual bool respondSyncFile(uint32_t sequence, uint16_t reason, bool check);
    virtual void waitForRespondSyncFile(uint32_t microseconds);
    virtual void flushSyncFileResponses();

    // What every session adapter answers beside what both sides share.
    void noFurtherRequests() override;
    void abortRequests() override;
    bool requestModuleFinished(uint8_t moduleNumber) override;
    void notifyEvent(_zyr::proto::evt::ZyrpEvent* event) override;

    // The session's side. Each out-pointer may be null (that kind is then
    // not served) and otherwise points at null; what is stored there is the
    // session's.
    void nextMessage(_zyr::proto::msg::ZyrpFileRequestMessage** fileRequest,
                     _zyr::proto::msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
                     _zyr::proto::msg::ZyrpDataChunkMessage** dataChunk, _zyr::proto::msg::ZyrpRequestMessage** request,
                     _zyr::proto::msg::ZyrpSignalMessage** signal);
    void completeFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message);
    void failFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message);
    void completeFileSyncResponse(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message);
    void failFileSyncResponse(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message);
    void completeDataChunk(_zyr::proto::msg::ZyrpDataChunkMessage* message);
    void failDataChunk(_zyr::proto::msg::ZyrpDataChunkMessage* message);
    // A message that breaks the protocol, or a failure of the facade, throws
    // ZyrpException (reason 0, the facade's exception as cause).
    void notifyRequest(_zyr::proto::msg::ZyrpRequestMessage* request);
    void notifyFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message);
    void notifyFileSyncRequest(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message);

    // Non-zero while anything is left to send (an open bundle of chunks
    // does not count). Under the adapter lock.
    uint64_t _countRemainingMessages() const;
    // The counter that chooses which file-request queue is served first.
    uint32_t _getRotation() const { return _rotation; }

private:
    _zyr::proto::msg::ZyrpMessage* _nextFileRequest();
    void _drain(_zyr::proto::msg::ZyrpSignalMessage** signal);
    void _markSignaled();
    void _applyHeaderBlockSize(uint32_t size);
    template <class Each>
    void _eachFileRequestSequence(_zyr::proto::msg::ZyrpFileRequestMessage* message, Each&& each);
    template <class Each>
    void _eachFileSyncResponseSequence(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message, Each&& each);
    template <class Each>
    void _eachDataChunk(_zyr::proto::msg::ZyrpDataChunkMessage* message, Each&& each);
    void _notifyOneFileSyncRequest(ZyrdtInitiator_& driver, uint32_t sequence, char separator, uint16_t length,
                                   const uint8_t* bytes, uint16_t abortReason, bool notifyOnly);
    void _notifyOneFileResponse(ZyrdtInitiator_& driver, uint32_t sequence, uint8_t flags, uint16_t errorReason,
                                uint64_t resumePosition, uint64_t acknowledgeSequence, uint8_t statFlags,
                                uint8_t attributesType, uint16_t attributesLength, const uint8_t* attributes,
                                uint16_t deleteReason, uint8_t analysisType, uint16_t analysisLength,
                                const uint8_t* analysis);

    ZyrpSessionHalfConverter<_zyr::driver::VuriInitiator> _converter;
    ZyrpSessionResponder_* _localPeer = nullptr;
    uint32_t _numberOfSources;
    uint32_t _maximumFileRequests = 0;
    uint32_t _headerBlockSize = 0;
    uint32_t _rotation = 0;
    mq::VuriTransferPreConfirmMessageQueue _preConfirm;
    mq::VuriTransferConfirmMessageQueue _confirm;
    mq::VuriTransferAbortMessageQueue _abort;
    mq::VuriTransferFileSyncResponseMessageQueue _syncResponses;
    _zyr::driver::_session::q::VuriRequestMessageQueue _requests;
    session::initiator::ZyrpDataChunkMessageQueue _dataChunks;
    // The capacity set, and the part of it the pace leaves now.
    uint64_t _dataChunkCapacity = 0;
    uint64_t _dataChunkCapacityInForce = 0;
    _zyr::proto::ZyrpSessionOperationHandler* _sendLimitSource = nullptr;
    // The session this transfer reads ahead of, while it does.
    std::atomic<_zyr::proto::ZyrpSessionHub*> _readingAhead{nullptr};
    void _leaveReadAhead();
    // This transfer's share of SESSION_READ_AHEAD_; no bound while it reads
    // ahead alone or has no session, so that one transfer runs as it did.
    uint64_t _readAheadShare() const;
};

extern template class ZyrpSessionTransferAdapter<ZyrpSessionInitiator_,
                                                 _zyr::driver::_session::VuriInitiatorSessionAdapter, ZyrdtInitiator_>;

}  // namespace _zyr::driver::transfer::session
