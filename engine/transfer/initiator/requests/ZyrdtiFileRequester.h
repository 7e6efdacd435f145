#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>
#include <string>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/files/ZyrdtFileMap.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileDigestRequests.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileRequesterStatistics.h"

namespace _zyr::driver::transfer::session {
class ZyrpSessionInitiator_;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiManager;

// The sending side's module 5: offers every listed file to the peer
// (pre-confirm), confirms the files the peer wants, with their digest when
// the transfer compares contents, and hands the accepted files to the
// data-chunk generator; the peer's answers, also those while a file is
// written, become the manager's notifications. A file the peer refused
// because its request queue was full waits in the retry queue and is offered
// again after a pause.
//
// Its worker thread runs the steps, the session's thread delivers the
// answers and the digest calculator's thread takes and returns the files to
// digest. A question to the user about overwriting the peer's copy is asked
// on the worker thread: the session's thread only hands the file over, so
// that the other operations the session carries keep moving while the user
// thinks (asked where the answer came, it held every one of them). When the
// transfer calculates digests one lock serialises them; every wait on a
// full queue, table or session queue lets it go first.
// Without digests each file is touched by one thread at a time as it moves
// between the self-locking queues and tables.
class ZyrdtiFileRequester : public VuriRunner, public ZyrdtiFileDigestRequests {
public:
    static constexpr const char* TAG_ = "_zyr::driver::initiator::ZyrdiFileRequester";
    using ZyrpSessionInitiator_ = session::ZyrpSessionInitiator_;

    static constexpr uint8_t STEP_IDLE_ = 17;
    // The most listed files one step offers, taken from the finder's queue
    // at once: a step a file met the queue's lock, the step's own frame and
    // the other halves' empty queues for every file. A pause or an abort
    // waits for at most this many offers.
    static constexpr size_t STEP_RUN_ = 64;
    static constexpr uint32_t RETRY_PAUSE_MICROSECONDS_ = 100000;
    // How long the peer may go on answering that its request queue is full
    // while nothing moves (no payload sent, no file ended) before the
    // transfer ends with that reason.
    static constexpr std::chrono::seconds STALLED_RETRY_LIMIT_{60};

    // One answer of the peer for a file, as the session delivers it.
    struct FileResponse {
        uint32_t sequence = 0;
        uint16_t reason = 0;
        uint64_t resumePosition = 0;
        bool writeFinished = false;
        uint64_t acknowledgeSequence = 0;
        uint8_t attributesType = 0;
        uint16_t attributesLength = 0;
        const uint8_t* attributes = nullptr;
        uint16_t deleteReason = 0;
        uint8_t analysisType = 0;
        uint16_t analysisLength = 0;
        const uint8_t* analysis = nullptr;
    };

    ZyrdtiFileRequester();
    ~ZyrdtiFileRequester() override;

    // Wiring, before the thread starts. Neither is owned.
    void setSessionInitiator(ZyrpSessionInitiator_* initiator) { _initiator = initiator; }
    void setManager(ZyrdtiManager* manager);
    // The stall allowed on full-queue answers (STALLED_RETRY_LIMIT_ unless set).
    void setStalledRetryLimit(std::chrono::steady_clock::duration limit) { _stalledRetryLimit = limit; }
    // The pause before a refused file is offered again while the peer
    // refuses: unless set, a wait that ends when an answer of the peer takes
    // a file again, at the latest after the bound (RETRY_PAUSE_MICROSECONDS_
    // unless set).
    void setRetryPause(std::function<void()> pause) { _retryPause = std::move(pause); }
    void setRetryPauseBound(std::chrono::steady_clock::duration bound) { _retryPauseBound = bound; }
    // The finder's end wakes the wait for its next file.
    void setFinderState(VuriModuleState* state) {
        _finderState = state;
        _waiting.fedBy(*state);
    }
    ZyrdtModuleState& getState() { return _state; }
    ZyrdtFileQueue& getFileQueueOnWaiting() { return _waiting; }
    ZyrdtFileQueue& getFileQueueOnAccepted() { return _accepted; }

    // Without manager or session initiator: SefoIllegalStateException.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;

    // The session's thread, for every answer of the peer. A file in no
    // table and unknown to the manager is logged and ignored; one in a state
    // that takes no answer throws VuriException (reason 0); a resume
    // position past the file's end throws SefoIllegalArgumentException.
    void notifyFileResponse(const FileResponse& response);
    // A new header block size, announced by the next step that takes a file.
    void notifyBlockSize(uint32_t size);

    // The digest calculator's thread: the next file to digest, waiting for
    // one in bounded slices; none while one is out already, once the
    // transfer is aborted, or once the finder and this module have finished.
    ZyrdtiFileRef getNextFileCalculatingDigest() override;
    // Hands the file given out last on to be confirmed.
    void notifyFileDigestCalculationFinished() override;
    void query(ZyrdtiFileRequesterStatistics& statistics) const { _statistics.query(statistics); }

private:
    using Lock = std::unique_lock<std::mutex>;

    // The sending side's record of a file one of the shared tables holds.
    static ZyrdtiFileRef _sending(const ZyrdtFileRef& file) { return boost::static_pointer_cast<ZyrdtiFile>(file); }
    // The table's file of the sequence while it still waits for its answer
    // to the step (STATE_PRE_CONFIRMING_, STATE_CONFIRMING_); none otherwise.
    static ZyrdtiFileRef _awaitingAnswer(ZyrdtFileMap& table, uint32_t sequence, uint8_t step);

    ZyrdtiManager& _manager() const;
    ZyrpSessionInitiator_& _session() const;
    VuriModuleState& _finder() const;
    Lock _lockIfDigesting();
    // Waits once with the requester lock let go, then takes it again; a
    // pending abort afterwards throws VuriException thrown by another reason.
    template <class Wait>
    void _waitReleasing(Lock& lock, Wait&& wait, int line);
    // Offers the file, waiting while the queue refuses.
    void _offerWaiting(Lock& lock, ZyrdtFileQueue& queue, ZyrdtiFile& file, int line);
    void _putWaiting(Lock& lock, ZyrdtFileMap& table, ZyrdtiFile& file, int line);

    uint8_t _body();
    bool _preConfirmHalf();
    // Offers one file; a request that cannot be made fails the file alone.
    // Lets the lock go.
    void _preConfirmOne(Lock& lock, ZyrdtiFile& file);
    bool _confirmHalf();
    // Asks the user about the next file the peer would overwrite and goes
    // on by the answer; false when none waits.
    bool _askHalf();
    bool _isDrained();
    // An idle step's one wait for the work most likely to come next; true
    // when it was woken (the step then counts as progress). Once a wait was
    // made, woken or not, the loop makes no pause after the step; while a
    // digest, a retry or a question may hand work back no wait is made and
    // the loop's pause follows (false).
    bool _waitIdle();
    // The wait itself, on the container the next work comes to.
    bool _waitForNextWork();
    uint8_t _finish(uint8_t result);
    void _flushAll();

    void _makePreConfirm(Lock& lock, ZyrdtiFile& file);
    // The document-root and size checks of a file before its request: 0,
    // or the reason it is refused with.
    uint16_t _validate(ZyrdtiFile& file);
    ZyrdtiFileRef _nextToConfirm(Lock& lock);
    bool _needsDigests() const;
    void _makeConfirm(Lock& lock, ZyrdtiFile& file);
    // A request that could not be made: the file leaves its table and, unless
    // an abort caused it (rethrown), ends in error, so that it neither
    // vanishes nor keeps the module from ending. Called in the handler.
    void _onRequestFailed(ZyrdtFileMap& table, ZyrdtiFile& file, const VuriException& e, const char* format);
    bool _compares() const;

    void _onPreConfirmAnswer(Lock& lock, ZyrdtiFile& file, const FileResponse& response);
    // The steps of _onPreConfirmAnswer: the answer's reason once its
    // deletion is told and the file filter asked (confirmFF: whether it
    // was), the peer's full queue noted or lifted; and a file the full
    // queue refused, offered again or, the queue standing full too long,
    // ending the transfer.
    uint16_t _takePreConfirmReason(ZyrdtiFile& file, const FileResponse& response, bool& confirmFF);
    void _retryOnFullQueue(Lock& lock, ZyrdtiFile& file);
    void _onConfirmAnswer(Lock& lock, ZyrdtiFile& file, const FileResponse& response);
    void _onTransferAnswer(ZyrdtiFile& file, const FileResponse& response);
    void _continuePreConfirmed(Lock& lock, ZyrdtiFile& file, uint64_t position, bool reduces);
    void _reject(ZyrdtFileMap& table, ZyrdtiFile& file, uint16_t reason);
    void _failAnswered(ZyrdtFileMap& table, ZyrdtiFile& file);
    void _requestAbort(Lock& lock, ZyrdtiFile& file, uint16_t reason);
    // A file the peer's copy of which is not to be overwritten: aborted and
    // rejected with 0x2C04.
    void _refuseOverwrite(Lock& lock, ZyrdtiFile& file);
    void _recordCounterStat(ZyrdtiFile& file, const FileResponse& response);
    // True once the peer has answered full for longer than the limit with
    // nothing moving meanwhile; any other pre-confirm answer starts afresh.
    bool _stalledOnFullQueue(bool full);
    // The reason to go on with: the given one, or the skip answer.
    uint16_t _askFileFilter(ZyrdtiFile& file, uint16_t reason);
    // Each pauses the session while the question is asked.
    bool _askOverwrite(ZyrdtiFile& file);
    bool _requestFileFilter(ZyrdtiFile& file);

    std::mutex _lock;
    ZyrdtModuleState _state;
    ZyrdtFileQueue _waiting;
    // The run of listed files a step offers (_preConfirmHalf).
    std::vector<ZyrdtFileRef> _offering;
    ZyrdtFileMap _preConfirming;
    ZyrdtFileQueue _retry;
    // Files whose overwrite question waits for the worker (out of the
    // pre-confirm table).
    ZyrdtFileQueue _toAsk;
    ZyrdtFileQueue _preConfirmed;
    ZyrdtFileQueue _digest;
    ZyrdtFileQueue _digested;
    ZyrdtFileMap _confirming;
    ZyrdtFileQueue _accepted;
    bool _digestLocking = false;
    ZyrpSessionInitiator_* _initiator = nullptr;
    ZyrdtiManager* _managerPtr = nullptr;
    VuriModuleState* _finderState = nullptr;
    ZyrdtiFileRef _underDigest;
    // Read by the worker, written by the session's thread.
    std::atomic<bool> _blockSizePending{false};
    std::atomic<uint32_t> _blockSize{0};
    bool _notifyWritten = false;
    // Only the session's thread touches it, answering pre-confirms in order.
    std::string _directorySkipped;
    // The full-queue answers since nothing moved: when the first came, and
    // what had moved by then (session's thread only).
    std::chrono::steady_clock::time_point _fullSince{};
    uint64_t _movedWhenFull = 0;
    std::chrono::steady_clock::duration _stalledRetryLimit = STALLED_RETRY_LIMIT_;
    std::function<void()> _retryPause;
    std::chrono::steady_clock::duration _retryPauseBound = std::chrono::microseconds(RETRY_PAUSE_MICROSECONDS_);
    // Whether the peer's latest pre-confirm answer was that its request
    // queue is full (written by the session's thread, read by the worker;
    // its end is told under _peerFullLock, which the pause waits on).
    std::atomic<bool> _peerFull{false};
    std::mutex _peerFullLock;
    std::condition_variable _peerFullChanged;
    void _pauseWhilePeerFull();
    ZyrdtiFileRequesterStatistics _statistics;
};

template <class Wait>
void ZyrdtiFileRequester::_waitReleasing(Lock& lock, Wait&& wait, int line) {
    const bool held = lock.owns_lock();
    if (held) lock.unlock();
    wait();
    if (held) lock.lock();
    if (_hasAbort()) throw VuriException(TAG_, line, true);
}

}  // namespace _zyr::driver::transfer::initiator
