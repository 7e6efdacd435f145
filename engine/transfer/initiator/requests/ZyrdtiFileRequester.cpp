#include "engine/transfer/initiator/requests/ZyrdtiFileRequester.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/sources/ZyrdtiBeneathStatus.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiFileRequester::TAG_;
constexpr uint64_t NO_BOUND = UINT64_MAX;

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;

// Under document roots the details offered for a file are those of the file
// beneath its root. A file that holds no status of its own (a directory's
// marker, a named source that could not be looked at beneath the root when
// the walk began) would be looked up by its path when offered, and a link
// swapped in for a folder on the way since its check may lead that look
// outside: it holds the status taken beneath the root now, and one whose kind
// there differs from what the walk saw is refused as out of the roots.
uint16_t holdStatusBeneathRoot(ZyrdtiManager& manager, ZyrdtiFile& file) {
    ZyrdtiBeneathStatus beneath;
    if (uint16_t refused = beneath.lookAt(manager, file)) return refused;
    const bool follow = file.isDereferenceSymlink();
    const struct stat& named = beneath.named(follow);
    struct stat walked {};
    if (file.statusOf(walked, follow) != 0 || (walked.st_mode & S_IFMT) != (named.st_mode & S_IFMT))
        return ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
    beneath.holdOn(file);
    if (S_ISREG(named.st_mode)) file.setFileSize(static_cast<uint64_t>(named.st_size));
    return 0;
}
}  // namespace

ZyrdtiFileRequester::ZyrdtiFileRequester() = default;

ZyrdtiFileRequester::~ZyrdtiFileRequester() {
    stop();
    join();
}

void ZyrdtiFileRequester::setManager(ZyrdtiManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtiManager& ZyrdtiFileRequester::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtiFileRequester::ZyrpSessionInitiator_& ZyrdtiFileRequester::_session() const {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_initiator;
}

VuriModuleState& ZyrdtiFileRequester::_finder() const {
    if (_finderState == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_finderState;
}

ZyrdtiFileRequester::Lock ZyrdtiFileRequester::_lockIfDigesting() {
    Lock lock(_lock, std::defer_lock);
    if (_digestLocking) lock.lock();
    return lock;
}

void ZyrdtiFileRequester::_offerWaiting(Lock& lock, ZyrdtFileQueue& queue, ZyrdtiFile& file, int line) {
    while (!queue.offer(&file))
        _waitReleasing(
            lock, [&queue] { queue.waitForOffer(0); }, line);
}

void ZyrdtiFileRequester::_putWaiting(Lock& lock, ZyrdtFileMap& table, ZyrdtiFile& file, int line) {
    while (!table.put(file.getSequence(), &file))
        _waitReleasing(
            lock, [&table] { table.waitForPut(0); }, line);
}

// Set-up.

void ZyrdtiFileRequester::setup() {
    ZyrdtiManager& manager = _manager();
    ZyrpSessionInitiator_& session = _session();
    for (ZyrdtFileQueue* queue : {&_waiting, &_retry, &_toAsk, &_preConfirmed, &_digest, &_digested, &_accepted})
        queue->setCapacity(NO_BOUND);
    _preConfirming.setCapacity(NO_BOUND);
    _confirming.setCapacity(NO_BOUND);

    session.setMaximumNumberOfFileRequests(manager.getMaximumNumberOfFileRequestsOnce());
    _blockSize = manager.getInitialHeaderBlockSize();
    _blockSizePending = true;
    session.requestHeaderBlockSizeSetup(manager.getInitialHeaderBlockSize(), manager.getMaximumHeaderBlockSize());

    // The digest calculator's thread meets this module's whenever files are
    // digested, so the lock covers every such transfer.
    _digestLocking = _needsDigests();
    _notifyWritten = manager.isNotifyAckSeq() &&
                     ZyrpProtocolVersionUtility::isSupported(
                         ZyrpProtocolVersionUtility::FEATURE_NOTIFY_ACK_ON_TRANSFER_, manager.getProtocolVersion());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup notify_file_written %d", _notifyWritten ? 1 : 0);

    // In rsync-compatible delete-before mode the manager resumes the module
    // once the deletions are done.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtiFileRequester::start() {
    _startAs(TAG_);
}

bool ZyrdtiFileRequester::_needsDigests() const {
    ZyrdtiManager& manager = _manager();
    if (manager.isDiffStrictForCopy()) return true;
    if (manager.isSyncEx()) return manager.isSyncExUseChecksum() || manager.isSyncExRsyncCompatibleResumeImplied();
    return manager.getIntegrityCheckOnResume();
}

bool ZyrdtiFileRequester::_compares() const {
    ZyrdtiManager& manager = _manager();
    return manager.isUpdateForCopy() || manager.isDiffForCopy() || manager.isDiffStrictForCopy() || manager.isSyncEx();
}

// The step.

uint8_t ZyrdtiFileRequester::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during requesting files to transfer",
        [this] { _finish(STEP_ABORTED_); }, [this] { return _body(); });
}

uint8_t ZyrdtiFileRequester::_body() {
    const bool asked = _askHalf();
    const bool offered = _preConfirmHalf();
    const bool confirmed = _confirmHalf();
    if (asked || offered || confirmed) {
        if (_blockSizePending.exchange(false)) _session().requestHeaderBlockSizeUsing(_blockSize);
        return STEP_PROGRESS_;
    }
    if (_finder().isFinished() && _isDrained()) return _finish(STEP_FINISHED_);
    _flushAll();
    return _waitIdle() ? STEP_PROGRESS_ : STEP_IDLE_;
}

bool ZyrdtiFileRequester::_waitIdle() {
    // Digests hand files back on a queue of their own: keep to the loop's
    // short pauses while one may come.
    {
        Lock lock = _lockIfDigesting();
        if (_digest.size() != 0 || _underDigest || _digested.size() != 0 || _retry.size() != 0 || _toAsk.size() != 0)
            return false;
    }
    // The wait is the step's pause: the loop adds none after it. The work
    // often comes while the step hands its offers on (the flush; a local
    // peer takes them right there while the finder lists on), and the wait
    // then finds it already there: the next step takes it at once, where
    // the loop's pause held every such file for a millisecond.
    bool woken = false;
    _waitInStep([this, &woken] { woken = _waitForNextWork(); });
    return woken;
}

bool ZyrdtiFileRequester::_waitForNextWork() {
    // The next work is a pre-confirm answer while offers are out, else a
    // file the finder lists; the one wait ends as soon as it comes.
    if (_preConfirming.size() != 0) return _preConfirmed.waitForPoll(0);
    // Once the finder is done and every file is confirmed, what is left is
    // the peer's answers to the confirmations: the wait ends with the last.
    if (_finder().isFinished() && _waiting.size() == 0 && _preConfirmed.size() == 0) {
        _confirming.waitForEmpty(0);
        return true;
    }
    return _waiting.waitForPollFrom(_finder(), 0);
}

bool ZyrdtiFileRequester::_isDrained() {
    // A file moves on by being put into the next container before it leaves
    // the one it is in, so looking at the containers in the order the files
    // pass through them sees every file that is still on its way.
    Lock lock = _lockIfDigesting();
    return _waiting.size() == 0 && _preConfirming.size() == 0 && _toAsk.size() == 0 && _retry.size() == 0 &&
           _preConfirmed.size() == 0 && _digest.size() == 0 && !_underDigest && _digested.size() == 0 &&
           _confirming.size() == 0;
}

void ZyrdtiFileRequester::_flushAll() {
    ZyrpSessionInitiator_& session = _session();
    session.flushFileRequestsToPreConfirm();
    session.flushFileRequestsToConfirm();
    session.flushFileRequestsToAbort();
}

uint8_t ZyrdtiFileRequester::_finish(uint8_t result) {
    ZyrdtiManager& manager = _manager();
    _flushAll();
    if (manager.supportsOperationModuleControl()) _session().shutdownFileRequests(result == STEP_FINISHED_);
    manager.onModuleFinished(ZyrdtiManager::MODULE_FILE_REQUESTER_, result, _state);
    if (result == STEP_FINISHED_) manager.notifyListed();
    return result;
}

void ZyrdtiFileRequester::_pauseWhilePeerFull() {
    if (_retryPause) return _retryPause();
    std::unique_lock<std::mutex> lock(_peerFullLock);
    _peerFullChanged.wait_for(lock, _retryPauseBound, [this] { return !_peerFull.load(); });
}

bool ZyrdtiFileRequester::_preConfirmHalf() {
    Lock lock = _lockIfDigesting();
    if (_retry.size() != 0) {
        // The peer's request queue was full: give it time to drain. Differs
        // from the documented behaviour, which pauses before every refused
        // file: the pause is made only while the peer's latest answer is a
        // refusal. A run that overflows the peer's file map (50,000 files
        // with ahead listing) has every file offered meanwhile refused, and
        // a pause for each held the rest of the run to ten files a second
        // after the peer had room again.
        if (_peerFull.load())
            _waitReleasing(
                lock, [this] { _pauseWhilePeerFull(); }, __LINE__);
        if (ZyrdtiFileRef file = _sending(_retry.poll())) {
            _preConfirmOne(lock, *file);
            return true;
        }
    }
    _offering.clear();
    const sefo::_rt::SefoScopeGuard cleared([this] { _offering.clear(); });
    if (_waiting.pollUpTo(STEP_RUN_, _offering) == 0) {
        if (lock.owns_lock()) lock.unlock();
        if (_finder().isFinished()) _session().flushFileRequestsToPreConfirm();
        return false;
    }
    for (const ZyrdtFileRef& file : _offering) {
        // What an abort leaves of the run is not offered, as it would stay
        // in the queue.
        if (_hasAbort()) break;
        if (_digestLocking && !lock.owns_lock()) lock.lock();
        _preConfirmOne(lock, *_sending(file));
    }
    return true;
}

void ZyrdtiFileRequester::_preConfirmOne(Lock& lock, ZyrdtiFile& file) {
    _statistics.startMakePreConfirm();
    try {
        _makePreConfirm(lock, file);
    } catch (const VuriException& e) {
        if (lock.owns_lock()) lock.unlock();
        _statistics.endMakePreConfirm(0);
        _onRequestFailed(_preConfirming, file, e,
                         "You have an error during making a request to pre-confirm (file=%u, %s).");
        return;
    }
    if (lock.owns_lock()) lock.unlock();
    _statistics.endMakePreConfirm(file.getFileSize());
}

bool ZyrdtiFileRequester::_confirmHalf() {
    Lock lock = _lockIfDigesting();
    ZyrdtiFileRef file = _nextToConfirm(lock);
    if (!file) {
        if (_finder().isFinished() && _waiting.size() == 0 && _preConfirming.size() == 0) {
            if (lock.owns_lock()) lock.unlock();
            _session().flushFileRequestsToConfirm();
        }
        return false;
    }
    _statistics.startMakeConfirm();
    try {
        _makeConfirm(lock, *file);
    } catch (const VuriException& e) {
        if (lock.owns_lock()) lock.unlock();
        _statistics.endMakeConfirm(0);
        _onRequestFailed(_confirming, *file, e, "You have an error during making a request to confirm (file=%u, %s).");
        return true;
    }
    if (lock.owns_lock()) lock.unlock();
    _statistics.endMakeConfirm(file->getFileSize());
    return true;
}

void ZyrdtiFileRequester::_onRequestFailed(ZyrdtFileMap& table, ZyrdtiFile& file, const VuriException& e,
                                           const char* format) {
    const ZyrdtFileRef held = table.remove(file.getSequence());
    if (e.isThrownByAnotherReason()) throw;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, format, file.getSequence(), e.what());
    // The file ends in error rather than staying in its table, where it
    // would keep the module from ending, or leaving it without an outcome.
    if (held) _manager().notifyFileRejected(&file, ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR);
    if (_manager().isHaltInFailure()) _handleAbort(ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR);
}

// Pre-confirm requests.

void ZyrdtiFileRequester::_makePreConfirm(Lock& lock, ZyrdtiFile& file) {
    ZyrdtiManager& manager = _manager();
    const uint16_t validated = _validate(file);
    uint16_t reason = validated;
    if (validated != ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT) {
        if (file.getAbortReason() != 0)
            reason = file.getAbortReason();
        else if (validated != 0)
            file.setAbortReason(validated);
    }
    _putWaiting(lock, _preConfirming, file, __LINE__);
    _statistics.updateOnFileForPreConfirming(file.getFileSize());
    manager.notifyFilePreConfirming(&file);

    if (manager.isNoSessionIO()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_freq_to_pre_confirm skipped [no_sessio].");
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "post_freq_to_pre_confirm respond_without_response_from_responder.");
        FileResponse accepted;
        accepted.sequence = file.getSequence();
        _onPreConfirmAnswer(lock, file, accepted);
        return;
    }
    ZyrpSessionInitiator_& session = _session();
    const bool attributes = manager.useFileAttrsCounterSite(false) ||
                            (manager.isSyncExDevices() && file.isToPerformAsDevice()) ||
                            (manager.isSyncExSpecials() && file.isToPerformAsSpecial());
    try {
        while (!session.requestFileRequestToPreConfirm(&file, manager.isNoApplicationIO(), _compares(), attributes,
                                                       reason))
            _waitReleasing(
                lock, [&session] { session.waitForRequestFileRequestToPreConfirm(0); }, __LINE__);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    } catch (const sefo::io::SefoFileNotFoundException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

uint16_t ZyrdtiFileRequester::_validate(ZyrdtiFile& file) {
    ZyrdtiManager& manager = _manager();
    const uint8_t version = manager.getProtocolVersion();
    const uint8_t number = ZyrpProtocolVersion::getVersionNumber(version);
    // Older peers: the finder has validated already.
    if (number == 0 || (number == 1 && ZyrpProtocolVersion::getVersionRevised(version) == 0)) return 0;

    // A link sent as a link is data, its target only text, and of an entry
    // the walk reports skipped nothing is read: what must lie beneath a
    // root is the directory that holds it, wherever a link leads.
    std::unique_ptr<_zyr::_rt::ZyrFile> directory;
    if (file.isToPerformAsLink() || file.getAbortReason() != 0)
        directory.reset(_zyr::_rt::ZyrFile(file.getNormalizedAbsolutePath()).createParent());
    const _zyr::_rt::ZyrFile& checked = directory ? *directory : file;
    VuriManager::DOC_RJT_REASON refusal = VuriDocumentRoot::DOC_RJT_NONE_;
    if (!manager.acquire(checked, VuriDocumentRoot::DOC_ACC_READ_, refusal,
                         !directory && manager.isCopySymbolicLink())) {
        if (refusal == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_) return ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
        if (refusal == VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_) return ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
        return ZyrpReasonCodes::REASON_GENERAL_ERROR;
    }
    if (!directory && !file.holdsStatus() && manager.hasDocumentRoots() && !manager.isNoApplicationIO()) {
        if (uint16_t refused = holdStatusBeneathRoot(manager, file)) return refused;
    }
    const auto size = static_cast<int64_t>(file.getFileSize());
    const int64_t maximum = manager.getMaximumFileSize();
    if (maximum >= 0 && file.isToPerformAsRegularFile() && size > maximum) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_file skipped [over_max_fsize] (max=%lld, fsize=%lld).",
                      static_cast<long long>(maximum), static_cast<long long>(size));
        return ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT;
    }
    if (manager.isSyncEx()) {
        const int64_t minimum = manager.getSyncExMinimumFileSize();
        if (minimum >= 0 && file.isToPerformAsRegularFile() && size < minimum) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_file skipped [under_min_fsize] (min=%lld, fsize=%lld).",
                          static_cast<long long>(minimum), static_cast<long long>(size));
            return ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT;
        }
    }
    return 0;
}

// Confirm requests.

ZyrdtiFileRef ZyrdtiFileRequester::_nextToConfirm(Lock& lock) {
    ZyrdtiFileRef file = _sending(_preConfirmed.poll());
    if (!_needsDigests()) return file;
    if (file) {
        const bool digested = file->isFile() && file->isNeededToDiffStrict();
        _offerWaiting(lock, digested ? _digest : _digested, *file, __LINE__);
    }
    return _sending(_digested.poll());
}

void ZyrdtiFileRequester::_makeConfirm(Lock& lock, ZyrdtiFile& file) {
    ZyrdtiManager& manager = _manager();
    _putWaiting(lock, _confirming, file, __LINE__);
    _statistics.updateOnFileForConfirming(file.getFileSize());
    manager.notifyFileConfirming(&file);

    if (manager.isNoSessionIO()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "post_freq_to_confirm skipped [no_sessio].");
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "post_freq_to_confirm respond_without_response_from_responder.");
        FileResponse accepted;
        accepted.sequence = file.getSequence();
        _onConfirmAnswer(lock, file, accepted);
        return;
    }
    ZyrpSessionInitiator_& session = _session();
    try {
        while (!session.requestFileRequestToConfirm(&file, manager.isNoApplicationIO(), _compares(),
                                                    manager.isPreserveOwnerGroupByNames()))
            _waitReleasing(
                lock, [&session] { session.waitForRequestFileRequestToConfirm(0); }, __LINE__);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    } catch (const sefo::io::SefoFileNotFoundException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

// The block size and the digest calculator.

void ZyrdtiFileRequester::notifyBlockSize(uint32_t size) {
    Lock lock = _lockIfDigesting();
    const uint32_t saved = _blockSize;
    if (size == saved) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_block_size skipped [same_block_size] (saved=%u, given=%u).", saved,
                      size);
        return;
    }
    if (_blockSizePending)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_block_size already_notified (saved=%u, given=%u).", saved, size);
    _blockSize = size;
    _blockSizePending = true;
}

ZyrdtiFileRef ZyrdtiFileRequester::getNextFileCalculatingDigest() {
    Lock lock = _lockIfDigesting();
    if (_underDigest) return nullptr;
    ZyrdtiFileRef file = _sending(_digest.poll());
    while (!file) {
        if (lock.owns_lock()) lock.unlock();
        _digest.waitForPoll(0);
        if (_digestLocking) lock.lock();
        const VuriModuleState& finder = _finder();
        if (_hasAbort() || (finder.isFinished() && _state.isFinished())) return nullptr;
        file = _sending(_digest.poll());
    }
    _underDigest = file;
    return file;
}

void ZyrdtiFileRequester::notifyFileDigestCalculationFinished() {
    Lock lock = _lockIfDigesting();
    if (!_underDigest) return;
    _offerWaiting(lock, _digested, *_underDigest, __LINE__);
    _underDigest.reset();
}

}  // namespace _zyr::driver::transfer::initiator
