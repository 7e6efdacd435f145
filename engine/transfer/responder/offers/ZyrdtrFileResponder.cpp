#include "engine/transfer/responder/offers/ZyrdtrFileResponder.h"

#include <chrono>
#include <limits>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::driver::transfer::responder {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {
constexpr const char* FILE_RESPONDER_TAG = ZyrdtrFileResponder::TAG_;
constexpr uint64_t UNBOUNDED = std::numeric_limits<uint64_t>::max();

bool continuesToConfirm(uint16_t answer) {
    return answer == 0 || (answer >= R::REASON_CONFIRM_DIFFERENCE && answer <= R::REASON_CONFIRM_RESUME_DIFFERENCE);
}
}  // namespace

// The judgement's site: the records' own, except that queueing for a
// destination digest also hands the file being judged to the digest queue.
class ZyrdtrFileResponder::Site : public ZyrdtrFileValidationSite {
public:
    Site(ZyrdtrFileResponder& responder, ZyrdtrFileValidationSite& inner) : _responder(responder), _inner(inner) {}

    ZyrdtFile* judging = nullptr;

    ZyrdtrDestinationKind inspect(const std::string& path) override { return _inner.inspect(path); }
    ZyrdtrDestinationKind inspectPartialDirFile(const ZyrdtrFileOffer& file) override {
        return _inner.inspectPartialDirFile(file);
    }
    uint8_t acquire(const ZyrdtrFileOffer& file, uint8_t accessType) override {
        return _inner.acquire(file, accessType);
    }
    void forgetCheckedPath() override { _inner.forgetCheckedPath(); }
    bool isExcludedByFilter(const ZyrdtrFileOffer& file) override { return _inner.isExcludedByFilter(file); }
    std::optional<std::string> findOutputResult(const ZyrdtrFileOffer& file) override {
        return _inner.findOutputResult(file);
    }
    bool requestConfirmUI(const ZyrdtrFileOffer& file) override { return _inner.requestConfirmUI(file); }
    bool requestConfirmFF(const ZyrdtrFileOffer& file) override { return _inner.requestConfirmFF(file); }
    void requestPause(bool pause) override { _responder._sessionResponder().requestPause(pause); }
    void pushToDigestCalculation(ZyrdtrFileOffer& file) override {
        if (judging == nullptr) throw sefo::_rt::SefoIllegalStateException(FILE_RESPONDER_TAG, __LINE__);
        _responder._pushToDigestCalculation(file, *judging);
    }
    bool supportsDanglingSymlinkError() override { return _inner.supportsDanglingSymlinkError(); }
    void removeEarlierTemporaryFiles(const ZyrdtrFileOffer& file) override { _inner.removeEarlierTemporaryFiles(file); }
    std::vector<std::string> entries(const std::string& path) override { return _inner.entries(path); }
    bool remove(const std::string& path, bool directory) override { return _inner.remove(path, directory); }
    bool replaceByDirectory(const ZyrdtrFileOffer& file, const std::string& path) override {
        return _inner.replaceByDirectory(file, path);
    }
    void holdForCommit(const std::string& path) override { _inner.holdForCommit(path); }
    void settleOffer(const std::string& path, bool directory) override { _inner.settleOffer(path, directory); }
    bool keepsLinkedDirectory(const std::string& path) override { return _inner.keepsLinkedDirectory(path); }
    void holdBeneathKeptLink(const std::string& path) override { _inner.holdBeneathKeptLink(path); }
    bool backupFileRsyncCompatible(const ZyrdtrFileOffer& file, const std::string& path, const std::string& specifier,
                                   bool excluded) override {
        return _inner.backupFileRsyncCompatible(file, path, specifier, excluded);
    }
    void notifyFileDeleting(ZyrdtrFileOffer& file, uint16_t reason) override {
        _inner.notifyFileDeleting(file, reason);
    }
    void notifyConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence, const std::string& path) override {
        _inner.notifyConflictedFileDeletedOnSync(sourceIndex, sequence, path);
    }

private:
    ZyrdtrFileResponder& _responder;
    ZyrdtrFileValidationSite& _inner;
};

ZyrdtrFileResponder::ZyrdtrFileResponder() = default;

ZyrdtrFileResponder::~ZyrdtrFileResponder() {
    stop();
    join();
}

void ZyrdtrFileResponder::setManager(ZyrdtrManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtrManager& ZyrdtrFileResponder::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(FILE_RESPONDER_TAG, __LINE__);
    return *_managerPtr;
}

ZyrdtrFileResponder::ZyrpSessionResponder_& ZyrdtrFileResponder::_sessionResponder() const {
    if (_session == nullptr) throw sefo::_rt::SefoIllegalStateException(FILE_RESPONDER_TAG, __LINE__);
    return *_session;
}

ZyrdtrFileResponderFiles& ZyrdtrFileResponder::_fileRecords() const {
    if (_files == nullptr) throw sefo::_rt::SefoIllegalStateException(FILE_RESPONDER_TAG, __LINE__);
    return *_files;
}

ZyrdtrFileResponder::Lock ZyrdtrFileResponder::_lockIfLockMode() {
    return _lockMode ? Lock(_lock) : Lock(_lock, std::defer_lock);
}

void ZyrdtrFileResponder::Wake::wake() {
    count.fetch_add(1);
    // Either a sleeper's count is seen here, or the sleeper sees the new
    // count before it sleeps: both are sequentially consistent. Taking the
    // lock once it is seen makes the notify reach a sleeper that is just
    // going to sleep.
    if (sleepers.load() == 0) return;
    { const std::lock_guard<std::mutex> guard(lock); }
    condition.notify_all();
}

uint64_t ZyrdtrFileResponder::Wake::soFar() {
    return count.load();
}

void ZyrdtrFileResponder::Wake::waitAfter(uint64_t seen) {
    std::unique_lock<std::mutex> guard(lock);
    ++sleepers;
    condition.wait(guard, [this, seen] { return count.load() != seen; });
    --sleepers;
}

bool ZyrdtrFileResponder::Wake::waitAfter(uint64_t seen, uint32_t microseconds) {
    std::unique_lock<std::mutex> guard(lock);
    ++sleepers;
    const bool woken = condition.wait_for(guard, std::chrono::microseconds(microseconds),
                                          [this, seen] { return count.load() != seen; });
    --sleepers;
    return woken;
}

void ZyrdtrFileResponder::_wake() {
    _workerWake.wake();
}

uint64_t ZyrdtrFileResponder::_wakeupsSoFar() {
    return _workerWake.soFar();
}

bool ZyrdtrFileResponder::_waitIdle(uint64_t seen) {
    return _workerWake.waitAfter(seen, IDLE_WAIT_MICROSECONDS_);
}

// Set-up.

void ZyrdtrFileResponder::setup() {
    ZyrdtrManager& manager = _manager();
    ZyrpSessionResponder_& session = _sessionResponder();
    ZyrdtrFileResponderFiles& files = _fileRecords();
    _preConfirm.setCapacity(UNBOUNDED);
    _unlooked.setCapacity(UNBOUNDED);
    _digest.setCapacity(UNBOUNDED);
    _rendezvous.setCapacity(UNBOUNDED);
    _confirm.setCapacity(UNBOUNDED);

    _headerBlockSize = manager.getInitialHeaderBlockSize();
    _blockSizePending = true;
    const ZyrdtrProperties& p = manager.getProperties();
    session.setMaximumNumberOfFileResponses(p.getMaximumNumberOfFileResponsesOnce());
    session.requestHeaderBlockSizeSetup(manager.getInitialHeaderBlockSize(), manager.getMaximumHeaderBlockSize());
    session.requestContentBlockSizeSetup();

    // A digest calculator runs exactly then.
    _lockMode = manager.isDiffStrictForCopy() ||
                (p.isSyncEx() && (p.isSyncExUseChecksum() || manager.isSyncExRsyncCompatibleResumeImplied())) ||
                manager.getIntegrityCheckOnResume();
    _site = std::make_unique<Site>(*this, files.validationSite());
    _validation = std::make_unique<ZyrdtrFileValidation>(ZyrdtrFileValidation::optionsOf(manager), *_site);
    // Under document roots every judgement takes its own look: where the
    // file lies is checked from it.
    _lookAheadWanted = !_lockMode && !manager.hasDocumentRoots();

    // No offer is answered before the deletions that precede the transfer,
    // where there are deletions: the timing option alone deletes nothing.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore()) {
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    }
    _SEFOLogDebug(FILE_RESPONDER_TAG, 0, __LINE__, "setup lock_mode=%d, Done.", _lockMode ? 1 : 0);
}

void ZyrdtrFileResponder::onFileFilterHandlerChanged() {
    if (_validation != nullptr) _validation->setConfirmFFEnabled(_manager().isConfirmFFEnabled());
}

void ZyrdtrFileResponder::start() {
    _startAs(TAG_);
}

// The session's side.

void ZyrdtrFileResponder::_appendWaiting(ZyrdtFileQueue& queue, ZyrdtFile& file, int line) {
    while (!queue.offer(&file)) {
        queue.waitForOffer(0);
        if (_hasAbort()) throw VuriException(FILE_RESPONDER_TAG, line, true);
    }
}

void ZyrdtrFileResponder::_appendWaiting(ZyrdtFileQueue& queue, const std::vector<ZyrdtFileRef>& files, int line) {
    for (size_t appended = queue.offerRun(files, 0); appended < files.size();
         appended += queue.offerRun(files, appended)) {
        queue.waitForOffer(0);
        if (_hasAbort()) throw VuriException(FILE_RESPONDER_TAG, line, true);
    }
}

void ZyrdtrFileResponder::notifyPreConfirming(ZyrdtFile* file, uint16_t abortReason) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(FILE_RESPONDER_TAG, __LINE__);
    if (abortReason != 0) file->setAbortReason(abortReason);
    if (!_lockMode) _retired.letGoOfARun();
    _fileRecords().notifyFilePreConfirming(*file);
    if (_lookAheadWanted) {
        ++_unlookedCount;
        _appendWaiting(_unlooked, *file, __LINE__);
        // The worker takes it itself while it keeps up (_takeUnlooked); once
        // it is behind, the looking-ahead thread is woken if it sleeps
        // (_lookAhead looks at the queue again after it says so).
        if (_unlookedCount.load() >= LOOK_AHEAD_BACKLOG_ && _lookerIdle) _lookerWake.wake();
        _wake();
        return;
    }
    _appendWaiting(_preConfirm, *file, __LINE__);
    _wake();
}

void ZyrdtrFileResponder::notifyConfirming(ZyrdtFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(FILE_RESPONDER_TAG, __LINE__);
    if (_fileRecords().hasDigest(*file)) {
        Lock lock = _lockIfLockMode();
        _notifyConfirmingRequiringFileDigestCalculation(*file);
        return;
    }
    _fileRecords().notifyFileConfirming(*file);
    _appendWaiting(_confirm, *file, __LINE__);
    _wake();
}

void ZyrdtrFileResponder::notifyFin() {
    if (_fin.exchange(true)) return;
    _SEFOVLogDebug(FILE_RESPONDER_TAG, 0, __LINE__, "Done.");
    _lookerWake.wake();
    _wake();
}

void ZyrdtrFileResponder::notifyBlockSize(uint32_t size) {
    Lock lock = _lockIfLockMode();
    const uint32_t held = _headerBlockSize;
    if (size == held) {
        _SEFOLogDebug(FILE_RESPONDER_TAG, 0, __LINE__,
                      "notify_block_size skipped [same_block_size] (saved=%u, given=%u).", held, size);
        return;
    }
    if (_blockSizePending) {
        _SEFOLogDebug(FILE_RESPONDER_TAG, 0, __LINE__, "notify_block_size already_notified (saved=%u, given=%u).", held,
                      size);
    }
    _headerBlockSize = size;
    _blockSizePending = true;
}

// The digest calculator's side.

ZyrdtFileRef ZyrdtrFileResponder::getNextFileCalculatingDigest() {
    for (;;) {
        {
            Lock lock = _lockIfLockMode();
            if (_currentDigest) return ZyrdtFileRef();
            ZyrdtFileRef next = _digest.poll();
            if (next) {
                _currentDigest = next;
                return next;
            }
        }
        _digest.waitForPoll(0);
        if (_hasAbort()) return ZyrdtFileRef();
        if (_fin && _preConfirm.size() == 0 && _confirm.size() == 0 && _digest.size() == 0) return ZyrdtFileRef();
    }
}

void ZyrdtrFileResponder::notifyFileDigestCalculationFinished() {
    Lock lock = _lockIfLockMode();
    ZyrdtFileRef file = std::move(_currentDigest);
    _currentDigest = ZyrdtFileRef();
    if (!file) throw sefo::_rt::SefoIllegalStateException(FILE_RESPONDER_TAG, __LINE__);
    _notifyConfirmingRequiringFileDigestCalculation(*file);
}

void ZyrdtrFileResponder::_notifyConfirmingRequiringFileDigestCalculation(ZyrdtFile& file) {
    const uint32_t sequence = file.getSequence();
    if (ZyrdtFileRef waiting = _rendezvous.remove(sequence)) {
        _fileRecords().notifyFileConfirming(*waiting);
        _appendWaiting(_confirm, *waiting, __LINE__);
        _wake();
        return;
    }
    ZyrdtFileRef replaced;
    _rendezvous.put(sequence, &file, &replaced);
    if (replaced) {
        _SEFOLogUnexpected(FILE_RESPONDER_TAG, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(FILE_RESPONDER_TAG, __LINE__);
    }
}

void ZyrdtrFileResponder::_pushToDigestCalculation(ZyrdtrFileOffer& offer, ZyrdtFile& file) {
    _appendWaiting(_digest, file, __LINE__);
    _fileRecords().validationSite().pushToDigestCalculation(offer);
}

// The worker's side.

uint8_t ZyrdtrFileResponder::perform() {
    if (!_validation) return STEP_NOT_LOADED_;
    return _performFrame(TAG_, ZyrdtrManager::MODULE_FILE_RESPONDER_, _state,
                         "You have a security error during responding to requests for transfer of files",
                         [this] { return _body(); });
}

uint8_t ZyrdtrFileResponder::_body() {
    const uint64_t seen = _wakeupsSoFar();
    _takeUnlooked();
    const bool offered = _answerRun(_preConfirm, true);
    const bool confirmed = _answerRun(_confirm, false);
    if (offered || confirmed) {
        if (_blockSizePending.exchange(false)) _sessionResponder().requestHeaderBlockSizeUsing(_headerBlockSize);
        return STEP_PROGRESS_;
    }
    _sessionResponder().flushFileResponses();
    // The offers still being looked at ahead are answered before the end.
    if (!_fin || _unlookedCount != 0) return _waitIdle(seen) ? STEP_PROGRESS_ : STEP_IDLE_;
    // An offer may have come in just before the end.
    if (_preConfirm.size() != 0 || _confirm.size() != 0) return STEP_PROGRESS_;
    return _finish(STEP_FINISHED_);
}

bool ZyrdtrFileResponder::_answerRun(ZyrdtFileQueue& queue, bool preConfirm) {
    _run.clear();
    const sefo::_rt::SefoScopeGuard cleared([this] {
        _run.clear();
        _settled.clear();
    });
    if (queue.pollUpTo(STEP_RUN_, _run) == 0) return false;
    for (ZyrdtFileRef& file : _run) {
        // What an abort leaves of the run stays unanswered, as it would in
        // the queue.
        if (_hasAbort()) break;
        Lock lock = _lockIfLockMode();
        try {
            if (preConfirm) {
                _statistics.startPerfPreConfirm();
                const bool settled = _performPreConfirming(lock, *file);
                _statistics.endPerfPreConfirm(file->getFileSize());
                // Settled at its first offer, the file holds no writer, lock
                // or temporary file that its end would let go of late.
                if (settled && !_lockMode) _settled.push_back(std::move(file));
            } else {
                _statistics.startPerfConfirm();
                _performConfirming(lock, *file);
                _statistics.endPerfConfirm(file->getFileSize());
            }
        } catch (const VuriException& e) {
            if (lock.owns_lock()) lock.unlock();
            _SEFOLogInfo(FILE_RESPONDER_TAG, 0, __LINE__, "You have an error during responding a file response (%s).",
                         e.what());
            throw;
        }
        // The answers wake the session once a batch is held or the first
        // has waited long enough; the flush before this thread waits wakes
        // it for the rest.
        _sessionResponder().wakeForWriteAnswers(true);
    }
    if (!_settled.empty()) _retired.retire(_settled);
    return true;
}

uint8_t ZyrdtrFileResponder::_finish(uint8_t result) {
    ZyrdtrManager& manager = _manager();
    if (_files != nullptr) _files->letWatchesGo();
    _retired.letGo();
    manager.onModuleFinished(ZyrdtrManager::MODULE_FILE_RESPONDER_, result, _state);
    if (result == STEP_FINISHED_) manager.notifyListed();
    return result;
}

// Judges one file: the site hands that file to the digest queue while the
// judgement runs, and forgets it on every path out, also when the judgement
// throws (the file may be gone by the next one).
template <class Judge>
uint16_t ZyrdtrFileResponder::_judge(ZyrdtFile& file, Judge&& judge) {
    _site->judging = &file;
    const sefo::_rt::SefoScopeGuard judged([this] { _site->judging = nullptr; });
    return judge();
}

template <class Respond>
void ZyrdtrFileResponder::_respond(Lock& lock, Respond&& respond) {
    while (!respond()) {
        const bool held = lock.owns_lock();
        if (held) lock.unlock();
        // The session takes what is queued only once it is awake.
        _sessionResponder().wakeForWriteAnswers(false);
        _sessionResponder().waitForRespond(0);
        if (held) lock.lock();
        if (_hasAbort()) throw VuriException(FILE_RESPONDER_TAG, __LINE__, true);
    }
}

// The lock of the file found at the destination is waited for before the
// go: once the go has left, the peer's data comes, and had the writer waited
// for the lock then, the data would have filled the file's queue and held
// the session's receiving thread, and every other transfer of the session
// with it. Waited for here, it holds up this transfer's answers alone. The
// responder's lock goes meanwhile, as it goes while an answer waits for room.
void ZyrdtrFileResponder::_lockAhead(Lock& lock, ZyrdtFile& file) {
    const bool held = lock.owns_lock();
    if (held) lock.unlock();
    const bool locked = _fileRecords().lockAhead(file);
    if (held) lock.lock();
    if (!locked) throw VuriException(FILE_RESPONDER_TAG, __LINE__, true);
}

bool ZyrdtrFileResponder::_performPreConfirming(Lock& lock, ZyrdtFile& file) {
    ZyrdtrFileResponderFiles& files = _fileRecords();
    ZyrdtrFileOffer& offer = files.offerOf(file);
    const uint32_t sequence = file.getSequence();
    const uint16_t answer = _judge(file, [&] { return _validation->validateFile(offer, true); });
    // An abort (a suspension, the session lost) ends an open overwrite
    // question with a "no" that is no one's choice: told as declined, the
    // file would be recorded so and a resumed run would pass it over,
    // leaving the old copy. It stays unrecorded, so that the resumed run
    // asks about it again.
    if (answer == R::REASON_NOT_CONFIRMED_OVERWRITE && _hasAbort())
        throw VuriException(FILE_RESPONDER_TAG, __LINE__, true);
    const uint16_t deleting = files.takeDeletingResultReason(file);
    const bool resumes = answer == R::REASON_CONFIRM_RESUME || answer == R::REASON_CONFIRM_RESUME_DIFFERENCE;
    const uint64_t position = resumes ? offer.getResumePosition() : 0;

    std::unique_ptr<sefo::io::SefoFileAttributes> attributes;
    if (!resumes && (answer == R::REASON_CONFIRM_OVERWRITE || _manager().isConfirmFFEnabled())) {
        attributes = files.destinationAttributes(file);
        if (attributes)
            _SEFOLogDebug(FILE_RESPONDER_TAG, 0, __LINE__, "perform_pre_confirming lookup_for_fstat_to_confirm.");
    }
    _statistics.updateOnFileForPreConfirming(file.getFileSize());
    // The file is in the state its answer puts it in before the answer
    // leaves: the peer's next step (its confirmation, or the session's end
    // once it has every answer) may come at once, and must find the file so.
    if (continuesToConfirm(answer)) {
        files.notifyFilePreConfirmed(file);
        _statistics.updateOnFileForPreConfirmed(file.getFileSize());
    } else if (answer == R::REASON_SKIPPED || answer == R::REASON_ALREADY_DONE) {
        files.notifyFileCompleted(file, answer);
    } else {
        files.notifyFileRejected(file, answer);
        _statistics.updateOnFileForErrorPreConfirming(file.getFileSize());
    }
    _respond(lock, [&] {
        return _sessionResponder().respondFileToPreConfirm(sequence, answer, position, attributes.get(), deleting);
    });
    return !continuesToConfirm(answer);
}

void ZyrdtrFileResponder::_performConfirming(Lock& lock, ZyrdtFile& file) {
    ZyrdtrFileResponderFiles& files = _fileRecords();
    ZyrdtrFileOffer& offer = files.offerOf(file);
    const uint32_t sequence = file.getSequence();
    const uint16_t answer = _judge(file, [&] { return _validation->validateFile(offer, false); });
    const uint16_t deleting = files.takeDeletingResultReason(file);
    uint64_t position = 0;
    if (answer == R::REASON_RESUME) {
        position = offer.getResumePosition();
        files.removeFileAmount(position);
    }
    _statistics.updateOnFileForConfirming(file.getFileSize());
    // As above: the peer's chunks may come as soon as the go has left, and
    // must find the file accepted.
    if (answer == R::REASON_ALREADY_DONE) {
        files.notifyFileCompleted(file, answer);
    } else if (answer == 0 || answer == R::REASON_RESUME) {
        if (!_manager().getProperties().getNoContentTransmission()) _lockAhead(lock, file);
        files.admitData(file);
        files.notifyFileAccepted(file);
        _statistics.updateOnFileForAccepted(file.getFileSize());
        if (_manager().getProperties().getNoContentTransmission()) files.notifyFileCompleted(file, 0);
    } else {
        files.notifyFileRejected(file, answer);
        _statistics.updateOnFileForErrorConfirming(file.getFileSize());
    }
    _respond(lock, [&] { return _sessionResponder().respondFileToConfirm(sequence, answer, position, deleting); });
}

}  // namespace _zyr::driver::transfer::responder
