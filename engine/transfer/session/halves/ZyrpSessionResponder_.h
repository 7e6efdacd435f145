#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/halves/VuriResponderSessionAdapter.h"
#include "engine/transfer/session/queues/VuriTransferConfirmMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileSyncRequestMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferRequestMessageQueue.h"
#include "engine/transfer/session/halves/ZyrpSessionAdapterMonitor.h"
#include "engine/transfer/session/halves/ZyrpSessionHalfConverter.h"
#include "engine/transfer/session/halves/ZyrpSessionTransferAdapter.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto::msg {
class ZyrpDataChunkMessage;
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpFileSyncRequestMessage;
class ZyrpFileSyncResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::driver::transfer {
class ZyrdtResponderCallbacks;
}
namespace _zyr::driver::transfer::initiator {
class ZyrdtiDataChunk;
}

namespace _zyr::driver::transfer::session {

class ZyrpSessionInitiator_;

class VuriTransferFileAnalysisInfo;

// The receiving side's session adapter: its worker threads queue there
// their answers to the files offered (offer and confirm rounds, write
// started, write finished), their mirroring queries, the source paths of a
// download, module-finished REQUESTs and resets; the session takes them
// with nextMessage, reports each one sent or failed, and hands it every
// received message of the transfer, which it decodes into calls on the
// receiving facade. A data chunk's buffers pass to the facade without a
// copy.
//
// Requests, waits and closing behave as the sending side's adapter's: a
// request answers false only while its queue is full and true, queuing
// nothing, once the adapter is closed; one lock and one condition variable
// guard the three queues and the settings, and every change that can end
// a wait wakes the waiters.
class ZyrpSessionResponder_
    : public ZyrpSessionTransferAdapter<ZyrpSessionResponder_, _zyr::driver::_session::VuriResponderSessionAdapter,
                                        ZyrdtResponderCallbacks> {
    using Shared =
        ZyrpSessionTransferAdapter<ZyrpSessionResponder_, _zyr::driver::_session::VuriResponderSessionAdapter,
                                   ZyrdtResponderCallbacks>;
    friend Shared;

public:
    static constexpr const char* TAG_ = "_zyr::proto::ZyrpSessonResponder";
    static constexpr uint64_t ACK_SEQUENCE_UNKNOWN_ = UINT64_MAX;

    ZyrpSessionResponder_(bool loopback, bool noMoreMessageSignal);
    ~ZyrpSessionResponder_() override;

    // The receiving facade registers itself once it has loaded; its convert
    // turns the local paths of the sync queries and sources into the
    // session's encoding. Not owned.
    void setSessionDriver(ZyrdtResponderCallbacks* driver);

    // A local copy's sending half in this process (see
    // ZyrpSessionInitiator_::pairLocally): every answer to its files goes to
    // it within the call that gives it, and the mirroring queries and
    // notices within requestSyncQuery. Not owned; set before the halves
    // start.
    void pairLocally(ZyrpSessionInitiator_* sending) { _localPeer = sending; }
    // An offer the paired sending half makes, taken on its thread as its
    // FILE REQUEST element would have been taken; one at a time with the
    // FILE REQUESTs the session delivers. Nothing once the session has
    // ended.
    void takeLocalOffer(const mq::VuriTransferPreConfirmMessageQueue::Offer& offer);
    // A confirmation of a file it wanted, taken alike.
    void takeLocalConfirm(const mq::VuriTransferConfirmMessageQueue::Confirm& confirm);
    // The paired sending half's answer to a mirroring query, taken on its
    // thread as its FILE SYNC RESPONSE element would have been taken.
    // Nothing once the session has ended.
    void takeLocalSyncAnswer(uint32_t sequence, uint16_t reason);
    // A data chunk of the paired sending half, taken on its reading thread
    // as its DATA CHUNK element would have been taken: its data and digest
    // buffers pass on without a copy. False, taking nothing, once the
    // session has ended. The writer is woken once for a few chunks, or by
    // releaseLocalDataChunks, where the sending half flushes what it
    // would have bundled.
    bool takeLocalDataChunk(transfer::initiator::ZyrdtiDataChunk& chunk);
    void releaseLocalDataChunks();

    virtual void setMaximumNumberOfFileResponses(uint32_t count);
    virtual bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum);
    virtual bool requestHeaderBlockSizeUsing(uint32_t size);
    virtual bool requestContentBlockSizeSetup();
    void requestHeaderBlockSizeRetryOptimization() {}

    // The answers; attributes and analysis may be null. The offer and
    // confirm rounds gather; write started and finished go out at once, each
    // closing its message. All four wake the session only through
    // wakeForWriteAnswers (or a flush): a judgement or a writer that answers
    // for many small files in a row so wakes it once for a batch of answers,
    // not for each file. Whoever gives these answers wakes the session for
    // them before it waits. Paired locally, each goes to the sending half
    // within the call instead.
    virtual bool respondFileToPreConfirm(uint32_t sequence, uint16_t reason, uint64_t resumeSpec,
                                         const sefo::io::SefoFileAttributes* attributes, uint16_t deleteResultReason);
    virtual bool respondFileToConfirm(uint32_t sequence, uint16_t reason, uint64_t resumeSpec,
                                      uint16_t deleteResultReason);
    virtual bool respondFileToWriteStarted(uint32_t sequence, uint16_t reason, uint64_t acknowledgementSequence);
    virtual bool respondFileToWriteFinished(uint32_t sequence, uint16_t reason, uint64_t acknowledgementSequence,
                                            const sefo::io::SefoFileAttributes* attributes,
                                            const VuriTransferFileAnalysisInfo* analysis);
    // Without an acknowledgement sequence: all 64 bits set.
    bool respondFileToWriteFinished(uint32_t sequence, const sefo::io::SefoFileAttributes* attributes,
                                    const VuriTransferFileAnalysisInfo* analysis, uint16_t reason) {
        return respondFileToWriteFinished(sequence, reason, ACK_SEQUENCE_UNKNOWN_, attributes, analysis);
    }
    // Wakes the session for the answers held back; with due only,
    // once enough are held or the first has waited long enough.
    void wakeForWriteAnswers(bool dueOnly) { _monitor.wakeHeld(dueOnly); }
    virtual void waitForRespond(uint32_t microseconds);
    virtual void flushFileResponses();

    // A mirroring query for the sync file (its sequence and specifier), or
    // with ToNotify a notice of what was done with it. A paired sending half
    // takes a notice before the call returns, and the queries a batch at a
    // time, at the latest by the next flush, wait or shutdown below. A null
    // sync file throws SefoNullPointerException.
    template <class SyncFile>
    bool requestSyncFile(SyncFile* file, uint16_t abortReason) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(TAG_, __LINE__);
        return requestSyncQuery(file->getSequence(), file->getSpecifier(), abortReason, false);
    }
    template <class SyncFile>
    bool requestSyncFileToNotify(SyncFile* file, uint16_t abortReason) {
        if (file == nullptr) throw sefo::_rt::SefoNullPointerException(TAG_, __LINE__);
        return requestSyncQuery(file->getSequence(), file->getSpecifier(), abortReason, true);
    }
    virtual bool requestSyncQuery(uint32_t sequence, const std::string& specifier, uint16_t abortReason, bool notify);
    virtual void waitForRequestSyncFile(uint32_t microseconds);
    // Until the session has taken or the adapter has discarded every
    // query, or the transport is gone; a bundle still gathering is closed
    // and sent.
    virtual void waitForSyncFileRequestsSunk(uint32_t microseconds);
    virtual void flushSyncFileRequests();
    virtual void shutdownSyncFileRequests(bool wait);

    // A source path of a download, in the host's encoding; always taken.
    virtual bool requestSource(const std::string& path);
    // Marks the list of sources complete.
    virtual void requestSourceFinished();
    virtual bool hasRequestMessage() const;
    // Waits while a REQUEST with sources waits to be sent, woken when the
    // session takes it, for at most the given time (0: 16 ms); returns at
    // once when none waits.
    virtual void waitForRequestSource(uint32_t microseconds);

    // What every session adapter answers beside what both sides share.
    void noFurtherRequests() override;
    void abortRequests() override;
    bool requestModuleFinished(uint8_t moduleNumber) override;
    void notifyEvent(_zyr::proto::evt::ZyrpEvent* event) override;

    // The session's side; as the sending side's adapter's.
    void nextMessage(_zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                     _zyr::proto::msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                     _zyr::proto::msg::ZyrpRequestMessage** request, _zyr::proto::msg::ZyrpSignalMessage** signal);
    void completeFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message);
    void failFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message);
    void completeFileSyncRequest(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message);
    void failFileSyncRequest(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message);
    // A message that breaks the protocol, or a failure of the facade, throws
    // ZyrpException (reason 0, the facade's exception as cause).
    void notifyRequest(_zyr::proto::msg::ZyrpRequestMessage* request);
    void notifyFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message);
    void notifyDataChunk(_zyr::proto::msg::ZyrpDataChunkMessage* message);
    void notifyFileSyncResponse(_zyr::proto::msg::ZyrpFileSyncResponseMessage* message);

    // Non-zero while anything is left to send. Under the adapter lock.
    uint64_t _countRemainingMessages() const;

private:
    // An answer to the paired sending half within the call (see
    // pairLocally), otherwise into the message of answers, sendNow closing it.
    bool _respondFile(const mq::VuriTransferFileResponseMessageQueue::Answer& answer, bool sendNow);
    void _applyHeaderBlockSize(uint32_t size);
    void _drain(_zyr::proto::msg::ZyrpSignalMessage** signal);
    void _markSignaled();
    template <class Request>
    void _notifyOneFileRequest(Request& request, uint16_t abortReason);
    template <class Chunk>
    void _notifyOneDataChunk(Chunk& chunk);
    template <class Each>
    void _eachFileResponseSequence(_zyr::proto::msg::ZyrpFileResponseMessage* message, Each&& each);
    template <class Each>
    void _eachFileSyncRequestSequence(_zyr::proto::msg::ZyrpFileSyncRequestMessage* message, Each&& each);

    ZyrpSessionHalfConverter<_zyr::driver::VuriResponder> _converter;
    // Hands the queries held for the paired sending half over to it.
    void _handOverLocalSyncQueries();

    // Queries held for the paired sending half before it takes them up to
    // a batch at a time, so that its worker wakes once for several, as it
    // does for a message of them.
    struct LocalSyncQuery {
        uint32_t sequence;
        std::unique_ptr<_zyr::proto::ZyrpString> path;
        uint16_t abortReason;
    };
    static constexpr size_t LOCAL_SYNC_QUERIES_AT_ONCE_ = 64;

    ZyrpSessionInitiator_* _localPeer = nullptr;
    // Held while the half takes one offer, from the session or locally.
    std::mutex _delivering;
    // Held while queries for the paired half are held or handed over: the
    // requester and the deleter both flush and wait.
    std::mutex _localSyncLock;
    std::vector<LocalSyncQuery> _localSyncQueries;
    uint32_t _maximumFileResponses = 0;
    uint32_t _headerBlockSize = 0;
    mq::VuriTransferFileResponseMessageQueue _fileResponses;
    mq::VuriTransferFileSyncRequestMessageQueue _syncRequests;
    mq::VuriTransferRequestMessageQueue _requests;
};

extern template class ZyrpSessionTransferAdapter<
    ZyrpSessionResponder_, _zyr::driver::_session::VuriResponderSessionAdapter, ZyrdtResponderCallbacks>;

}  // namespace _zyr::driver::transfer::session
