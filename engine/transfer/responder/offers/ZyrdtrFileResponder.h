#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/files/ZyrdtFileMap.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/offers/ZyrdtrFileDigestRequests.h"
#include "engine/transfer/responder/offers/ZyrdtrFileResponderStatistics.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"
#include "engine/transfer/responder/offers/ZyrdtrRetiredOffers.h"

namespace sefo::io {
class SefoFileAttributes;
}
namespace _zyr::driver::transfer::session {
class ZyrpSessionResponder_;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrManager;

// What the file responder needs of the receiving side's file records and of
// the manager's tracking of them: the judgement's view of a record, the site
// the judgement acts on, and the reports of a file's way through the two
// offers.
class ZyrdtrFileResponderFiles {
public:
    virtual ~ZyrdtrFileResponderFiles() = default;

    virtual ZyrdtrFileOffer& offerOf(ZyrdtFile& file) = 0;
    virtual ZyrdtrFileValidationSite& validationSite() = 0;
    // Whether the confirm request carries the sending side's digest.
    virtual bool hasDigest(ZyrdtFile& file) = 0;
    // The reason of a deletion made while judging the file, or 0; taking it
    // clears it.
    virtual uint16_t takeDeletingResultReason(ZyrdtFile& file) = 0;
    // The destination's attributes, its size included, to go back to the
    // peer; null when none go back or the destination does not exist.
    virtual std::unique_ptr<sefo::io::SefoFileAttributes> destinationAttributes(ZyrdtFile& file) = 0;

    virtual void notifyFilePreConfirming(ZyrdtFile& file) = 0;
    virtual void notifyFilePreConfirmed(ZyrdtFile& file) = 0;
    virtual void notifyFileConfirming(ZyrdtFile& file) = 0;
    virtual void notifyFileAccepted(ZyrdtFile& file) = 0;
    // Before the file is answered with a go: waits for the lock its writer
    // will take on the file found at its destination, so that the peer
    // sends nothing meanwhile (ZyrdtrFile::lockAhead); false when the
    // transfer stopped meanwhile.
    virtual bool lockAhead(ZyrdtFile& /*file*/) { return true; }
    // The file takes the peer's data from now on.
    virtual void admitData(ZyrdtFile& file) = 0;
    virtual void notifyFileCompleted(ZyrdtFile& file, uint16_t reason) = 0;
    virtual void notifyFileRejected(ZyrdtFile& file, uint16_t reason) = 0;
    // Less data is to be received: a resumed file's first part.
    virtual void removeFileAmount(uint64_t amount) = 0;
    // Every offer has been answered: the destination's entries are looked
    // at no more (ZyrdtrDestinationEntries::letWatchesGo).
    virtual void letWatchesGo() {}
    // Looks at the files' destinations ahead of their judgement, on the
    // looking-ahead thread, a run of offers in their order: the judgement's
    // first look at each may take this one in its place
    // (ZyrdtrFileResponderRecords).
    virtual void lookAhead(const std::vector<ZyrdtFileRef>& /*files*/) {}
};

// The receiving side's module 5: answers the sending side's two offers of
// every file. The first (pre-confirm) is judged and answered with a reason
// that settles the file or asks the peer for its user's consent, its digest
// or a resume; the second (confirm) is judged again, with the peer's digest
// where one was asked for, and accepted, resumed or refused. A confirmation
// that needs both the peer's digest and the destination's waits in the
// rendezvous until both have come, in either order.
//
// The session's threads hand the offers in, the module's own thread answers
// them and the digest calculator's thread takes and returns the files to
// digest. While a digest calculator runs, one lock makes the compound steps
// atomic; the worker holds it while it judges and answers a file and lets it
// go only while it waits for room. An idle worker sleeps on a condition that
// every offer, digest and end wakes.
//
// Without a digest calculator and without document roots, a thread of its
// own looks at the offers' destinations ahead of the worker once it falls
// behind, in the order the offers came: the destination's look is about
// half of a judgement, and with it on a second thread a mirror with nothing
// to do is answered as fast as the sending side offers. The judgement takes
// that look where nothing beneath a destination was removed or renamed
// since; the offers reach the worker in their order still.
class ZyrdtrFileResponder : public VuriRunner, public ZyrdtrFileDigestRequests {
public:
    static constexpr const char* TAG_ = "_zyr::driver::responder::ZyrdrFileResponder";
    static constexpr uint8_t STEP_IDLE_ = 17;
    // The longest idle sleep: an abort or a change of the module state wakes
    // no one.
    static constexpr uint32_t IDLE_WAIT_MICROSECONDS_ = 20000;
    // How far the worker falls behind the offers before the looking-ahead
    // thread is woken.
    static constexpr uint64_t LOOK_AHEAD_BACKLOG_ = 32;
    // The most offers the looking-ahead thread looks at in one run before
    // it hands them on together.
    static constexpr size_t LOOK_AHEAD_RUN_ = 16;
    // The most offers of one queue the worker takes at once and judges in
    // one step: a step a file met the queue's lock, the wake-up count's and
    // the step's own frame for every offer. A pause or an abort waits for
    // at most this many judgements.
    static constexpr size_t STEP_RUN_ = 64;
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    ZyrdtrFileResponder();
    ~ZyrdtrFileResponder() override;

    // Wiring, before set-up. None is owned.
    void setManager(ZyrdtrManager* manager);
    void setSessionResponder(ZyrpSessionResponder_* responder) { _session = responder; }
    void setFiles(ZyrdtrFileResponderFiles* files) { _files = files; }
    ZyrdtModuleState& getState() { return _state; }

    // Without manager, session responder or files: SefoIllegalStateException.
    void setup();
    // The manager's file question handler was set or changed (before the
    // transfer starts): the judgement asks it from now on.
    void onFileFilterHandlerChanged();
    void start() override;
    void run() override;
    uint8_t perform() override;

    // The session's threads. A non-zero abort reason is the pre-confirm
    // answer. A null file throws SefoNullPointerException.
    void notifyPreConfirming(ZyrdtFile* file, uint16_t abortReason);
    void notifyConfirming(ZyrdtFile* file);
    // No further offers come; once every offer is answered the module ends.
    void notifyFin();
    // A new header block size, announced after the next file answered.
    void notifyBlockSize(uint32_t size);

    // The digest calculator's thread: the next file to digest, waiting for
    // one in bounded slices; none while one is out already, once the run is
    // aborted, or once no offer is left after the end.
    ZyrdtFileRef getNextFileCalculatingDigest() override;
    // Hands the file given out last to the rendezvous.
    void notifyFileDigestCalculationFinished() override;

    void query(ZyrdtrFileResponderStatistics& statistics) const { _statistics.query(statistics); }
    bool isLockMode() const { return _lockMode; }
    bool isFin() const { return _fin; }

private:
    using Lock = std::unique_lock<std::mutex>;
    class Site;

    void _onSleepStarted() override { _statistics.startSleep(); }
    void _onSleepEnded() override { _statistics.endSleep(); }

    ZyrdtrManager& _manager() const;
    ZyrpSessionResponder_& _sessionResponder() const;
    ZyrdtrFileResponderFiles& _fileRecords() const;
    Lock _lockIfLockMode();
    void _wake();
    // The wake-ups so far: taken before the step looks for work, so that
    // work handed over while it looks ends the wait that follows.
    uint64_t _wakeupsSoFar();
    // Sleeps until an offer, a digest or the end comes after seen, or the
    // bound passes; true when something came.
    bool _waitIdle(uint64_t seen);
    // The looking-ahead thread's, started and ended with the worker's loop.
    void _startLookingAhead();
    void _stopLookingAhead();
    void _lookAhead();
    // Hands the offers on to the worker's queue in their order once looked
    // at (or not); the caller wakes the worker.
    void _passLooked(const std::vector<ZyrdtFileRef>& files);
    // The worker's own, before it looks for work: without the looking-ahead
    // thread every offer waiting to be looked at comes on to it unlooked.
    // With it, while nothing waits for its judgement the worker takes the
    // next offer itself, unless that thread is looking at one: a worker
    // that keeps up needs no look made ahead, and the thread's every
    // wake-up would cost as much as the look. The offers wake that thread
    // only once the worker is LOOK_AHEAD_BACKLOG_ behind.
    void _takeUnlooked();

    uint8_t _body();
    // Takes up to STEP_RUN_ offers from queue and judges and answers each
    // (the first offer when preConfirm, else the confirmation); false when
    // none waited.
    bool _answerRun(ZyrdtFileQueue& queue, bool preConfirm);
    uint8_t _finish(uint8_t result);
    template <class Judge>
    uint16_t _judge(ZyrdtFile& file, Judge&& judge);
    // True when the answer settles the file (no confirmation follows).
    bool _performPreConfirming(Lock& lock, ZyrdtFile& file);
    void _performConfirming(Lock& lock, ZyrdtFile& file);
    // Waits for the lock of the file's destination before its go; throws
    // VuriException (abort) when the transfer stops meanwhile.
    void _lockAhead(Lock& lock, ZyrdtFile& file);
    // Waits while the session's file-response queue is full.
    template <class Respond>
    void _respond(Lock& lock, Respond&& respond);
    void _pushToDigestCalculation(ZyrdtrFileOffer& offer, ZyrdtFile& file);
    void _notifyConfirmingRequiringFileDigestCalculation(ZyrdtFile& file);
    void _appendWaiting(ZyrdtFileQueue& queue, ZyrdtFile& file, int line);
    // The files in their order, under as few takings of the queue's lock as
    // its room allows.
    void _appendWaiting(ZyrdtFileQueue& queue, const std::vector<ZyrdtFileRef>& files, int line);

    std::mutex _lock;
    std::atomic<bool> _fin{false};
    ZyrdtModuleState _state;
    ZyrdtFileQueue _preConfirm;
    ZyrdtFileQueue _digest;
    ZyrdtFileMap _rendezvous;
    ZyrdtFileQueue _confirm;
    // The worker's run of offers being answered (_answerRun).
    std::vector<ZyrdtFileRef> _run;
    // The files of the run settled at their first offer, let go by the
    // thread that offers; not in lock mode, where a file may hold a reader
    // of its destination.
    std::vector<ZyrdtFileRef> _settled;
    ZyrdtrRetiredOffers _retired;
    // The offers the worker takes from _unlooked itself (_takeUnlooked).
    std::vector<ZyrdtFileRef> _taken;
    bool _lockMode = false;
    ZyrpSessionResponder_* _session = nullptr;
    ZyrdtrManager* _managerPtr = nullptr;
    ZyrdtrFileResponderFiles* _files = nullptr;
    ZyrdtFileRef _currentDigest;
    std::atomic<uint32_t> _headerBlockSize{0};
    std::atomic<bool> _blockSizePending{false};
    std::unique_ptr<Site> _site;
    std::unique_ptr<ZyrdtrFileValidation> _validation;
    ZyrdtrFileResponderStatistics _statistics;

    // Wake-ups counted, so that one given while the woken thread looks for
    // work ends the wait it makes next. A wake-up takes the lock only while
    // a thread sleeps: each offer wakes the worker, which mostly is awake.
    struct Wake {
        std::mutex lock;
        std::condition_variable condition;
        std::atomic<uint64_t> count{0};
        std::atomic<uint32_t> sleepers{0};

        void wake();
        uint64_t soFar();
        // Until a wake-up after seen (or the bound; true when one came).
        void waitAfter(uint64_t seen);
        bool waitAfter(uint64_t seen, uint32_t microseconds);
    };
    Wake _workerWake;

    // The offers still to be looked at ahead, how many have come in and not
    // yet reached _preConfirm, and the looking-ahead thread's own state.
    bool _lookAheadWanted = false;
    std::atomic<bool> _lookingAhead{false};
    std::atomic<bool> _lookAheadEnds{false};
    ZyrdtFileQueue _unlooked;
    std::atomic<uint64_t> _unlookedCount{0};
    // Held by whichever of the two threads takes an offer from _unlooked
    // until it is in _preConfirm, so that the offers stay in order.
    std::mutex _takingUnlooked;
    std::atomic<bool> _lookerIdle{false};
    // The looking-ahead thread's run: the offers taken, and those of them
    // to be looked at.
    std::vector<ZyrdtFileRef> _aheadRun;
    std::vector<ZyrdtFileRef> _aheadLooked;
    Wake _lookerWake;
    std::thread _looker;
};

}  // namespace _zyr::driver::transfer::responder
