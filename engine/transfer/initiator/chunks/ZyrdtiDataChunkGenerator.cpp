#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGenerator.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/initiator/chunks/ZyrdtiChunkSigner.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkSupplier.h"

#include <cstring>
#include <new>

#include "engine/operations/VuriException.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/files/ZyrdtFileQueue.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/reading/ZyrdtReadingModule.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/_std/pmemcpy.h"
#include "sefo/_std/portable.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiDataChunkGenerator::TAG_;
constexpr uint8_t STEP_NO_FILE = 17;

template <class Cause>
bool causedBy(const sefo::_rt::SefoException& e) {
    return e.hasCause() && dynamic_cast<const Cause*>(&e.getCause()) != nullptr;
}

using _zyr::proto::ZyrpProtocolVersionUtility;
}  // namespace

ZyrdtiDataChunkGenerator::ZyrdtiDataChunkGenerator() = default;

ZyrdtiDataChunkGenerator::~ZyrdtiDataChunkGenerator() {
    stop();
    join();
    // A module set up but never run leaves the pool here.
    if (_memcpyPoolJoined) _mt_teardown();
}

void ZyrdtiDataChunkGenerator::setFileQueueOnAccepted(ZyrdtFileQueue* queue, ZyrdtModuleState* requesterState) {
    _acceptedFiles = queue;
    _requesterState = requesterState;
    queue->fedBy(*requesterState);
}

void ZyrdtiDataChunkGenerator::setManager(ZyrdtiManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtiManager& ZyrdtiDataChunkGenerator::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtiDataChunkGenerator::ZyrpSessionInitiator_& ZyrdtiDataChunkGenerator::_session() const {
    if (_initiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_initiator;
}

void ZyrdtiDataChunkGenerator::setup() {
    ZyrdtiManager& manager = _manager();
    ZyrpSessionInitiator_& session = _session();
    // Chunks of no bytes would never reach the end of a file.
    if (manager.getInitialContentBlockSize() == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _blockSize = manager.getInitialContentBlockSize();
        _maximumBlockSize = manager.getMaximumContentBlockSize();
        _blockSizePending = true;
    }
    session.requestContentBlockSizeSetup(manager.getInitialContentBlockSize(), manager.getMaximumContentBlockSize());

    _signer = ZyrdtiChunkSigner::createFor(manager);
    if (_signer)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup dchunk_digest_gen created %s, %d",
                      _signer->getDigest().getAlgorithm().c_str(),
                      static_cast<int>(_signer->getDigest().getHashLength()));
    else
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup no_dchunk_digest_gen");
    _fileDigest.reset(manager.createFileIntegrity(&_fileDigestAlgorithm));
    if (_fileDigest)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup file_digest_gen created %s, %d", _fileDigest->getAlgorithm().c_str(),
                      static_cast<int>(_fileDigest->getHashLength()));
    else
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup no_file_digest_gen");

    _setupMeasuringData();

    if (!_memcpyPoolJoined) {
        joinMemoryCopyPool(manager, CLAZZ);
        _memcpyPoolJoined = true;
    }

    _skipSupplier = manager.isSkipSupplier();
    _firstReader = true;
    _resuming = manager.isResuming() || manager.isSyncExRsyncCompatibleResumeImplied();

    _readerOptions = readerOptionsOf(manager, [this] { return _hasAbort(); });
    _readerOptions.usingSpecialDevices = manager.isNoApplicationIOUsingSpecialDevices();
    _readerOptions.readingDeviceEveryTime = manager.isNoApplicationIOReadingDevZero();
    _readerOptions.cacheViaMapping = manager.isNoApplicationIOReadingDevZeroViaMmap();
    _readerOptions.data = _measuringData.get();
    _readerOptions.dataLength = static_cast<size_t>(_measuringDataLength);

    const uint64_t capacity = ZyrdtiManager::chunkQueueCapacity(manager.getDataBufferCapacity());
    _chunks.setCapacity(capacity);
    _chunkCapacity = capacity;
    _chunkCapacityInForce = capacity;
    session.setDataChunkCapacity(capacity);

    // In rsync-compatible delete-before mode the manager resumes the module
    // once the deletions are done.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtiDataChunkGenerator::_setupMeasuringData() {
    ZyrdtiManager& manager = _manager();
    const uint64_t maximum = manager.getMaximumContentBlockSize();
    if (manager.isNoApplicationIO() && !manager.isNoApplicationIOUsingSpecialDevices()) {
        const uint64_t length = maximum * 2;
        _measuringData.reset(new (std::nothrow) uint8_t[length]);
        if (!_measuringData) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        std::memset(_measuringData.get(), 0, length);
        for (uint64_t i = 0; i + sizeof(uint32_t) <= length; i += sizeof(uint32_t)) {
            uint32_t value = 0;
            if (_rand_s(&value) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
            std::memcpy(_measuringData.get() + i, &value, sizeof value);
        }
        _measuringDataLength = maximum;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "gen_noio_data done (len=%llu, buf_len=%llu).",
                      static_cast<unsigned long long>(_measuringDataLength), static_cast<unsigned long long>(length));
    } else if (manager.isNoApplicationIO()) {
        if (!manager.isNoApplicationIOReadingDevZero()) _measuringDataLength = maximum;
    } else if (manager.isNoApplicationIOUsingSpecialDevices() && manager.getNoApplicationIOTimeToMeasureInSec() != 0) {
        _measuringDataLength = maximum;
    }
}

void ZyrdtiDataChunkGenerator::start() {
    _startAs(TAG_);
}

void ZyrdtiDataChunkGenerator::run() {
    _runLoop(TAG_);
}

void ZyrdtiDataChunkGenerator::_onLoopEnded() noexcept {
    try {
        if (_currentFile) _closeCurrentFile(0, false, false);
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
    }
    _currentFile.reset();
    if (_memcpyPoolJoined) {
        _mt_teardown();
        _memcpyPoolJoined = false;
    }
}

void ZyrdtiDataChunkGenerator::_finish(uint8_t result) {
    _chunks.releaseHeld();
    ZyrdtiManager& manager = _manager();
    if (!_skipSupplier) {
        manager.onModuleFinished(ZyrdtiManager::MODULE_DATA_CHUNK_GENERATOR_, result, _state);
        return;
    }
    // The supply ends here: the peer and the manager hear of the supplier's
    // end as from the supplier, whose end the receiving half and the
    // manager's last steps wait for.
    endHandingChunks(_session(), manager, result, [&] {
        manager.onModuleFinished(ZyrdtiManager::MODULE_DATA_CHUNK_GENERATOR_, result, _state);
        manager.onModuleFinished(ZyrdtiManager::MODULE_DATA_CHUNK_SUPPLIER_, result, *_supplierState);
    });
}

uint8_t ZyrdtiDataChunkGenerator::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during generating data chunks to transfer",
        [this] { _finish(STEP_ABORTED_); },
        [this] {
            // A step that does not go straight on to the next read leaves no
            // chunk unseen by a sleeping supplier.
            const uint8_t result = _performFiles();
            if (result != STEP_PROGRESS_) _chunks.releaseHeld();
            return result;
        });
}

uint8_t ZyrdtiDataChunkGenerator::_performFiles() {
    if (const uint8_t result = _fetchCurrentFile(); result != STEP_PROGRESS_) return result;
    if (_readingPending && !_startReading()) return STEP_NO_FILE;
    if (!_currentFile) return STEP_PROGRESS_;
    return _performCurrentFile();
}

uint8_t ZyrdtiDataChunkGenerator::_fetchCurrentFile() {
    if (_currentFile) return STEP_PROGRESS_;
    if (_acceptedFiles == nullptr || _requesterState == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrdtFileRef next = _acceptedFiles->poll();
    if (!next) {
        _chunks.releaseHeld();
        // No file to read for now: what the session holds back goes out,
        // the last file's final chunk included, before the wait once it is
        // due (ZyrdtiUnflushedChunks), else after a wait that ran out.
        if (_unflushed.takeDue(true)) _session().flushDataChunks();
        // One bounded wait for the requester's next file or its end: either
        // is taken at once, else the loop looks at stop and abort again.
        if (!_requesterState->isFinished()) _acceptedFiles->waitForPollFrom(*_requesterState, 0);
        const bool requesting = !_requesterState->isFinished();
        // A file offered just before the end is still there.
        next = _acceptedFiles->poll();
        if (!next && requesting) {
            if (_unflushed.takeDue(false)) _session().flushDataChunks();
            return STEP_NO_FILE;
        }
        if (!next) {
            _finish(STEP_FINISHED_);
            return STEP_FINISHED_;
        }
    }
    _currentFile = ZyrdtiFileRef(static_cast<ZyrdtiFile*>(next.get()));
    _readingPending = true;
    _reading = false;
    _localAlignment = _manager().usesLocalFileIOAlignment(static_cast<int64_t>(_currentFile->getActualAmountToSend()));
    _asynchronous = _manager().getFileIOExtensionAsyncLinux();
    return STEP_PROGRESS_;
}

// False while the manager has no room for the file in work; the same file
// is tried again in a later step.
bool ZyrdtiDataChunkGenerator::_startReading() {
    ZyrdtiManager& manager = _manager();
    ZyrdtiFile& file = *_currentFile;
    if (manager.getAheadListing()) {
        if (!manager.moveListingToWorking(file.getSequence())) {
            _chunks.releaseHeld();
            manager.waitForMoveListingToWorking(0);
            return false;
        }
        if (file.hasResumePosition()) manager.removeFileAmountWorking(file.getResumePosition());
    }
    try {
        file.readingStarted();
    } catch (const VuriException& e) {
        // The file failed or was rejected while it waited here: whoever did
        // that has reported it, and the transfer goes on without it.
        if (e.isThrownByAnotherReason()) throw;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform file skipped [no_longer_to_read] (file=%u).", file.getSequence());
        _currentFile.reset();
        _readingPending = false;
        return true;
    }
    _reading = true;
    _readingPending = false;
    return true;
}

uint8_t ZyrdtiDataChunkGenerator::_performCurrentFile() {
    ZyrdtiFile& file = *_currentFile;
    uint16_t reason = 0;
    try {
        if (file.isToPerformAsDirectory() || file.isToPerformAsLink() || file.isToPerformAsDevice() ||
            file.isToPerformAsSpecial() || file.isDirectoryEnter() || file.isDirectoryExit()) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform op_by_dchunk created %s, flags[%d, %d, %d, %d]",
                          file.getSpecifier().c_str(), file.isToPerformAsDirectory() ? 1 : 0,
                          file.isToPerformAsLink() ? 1 : 0, file.isDirectoryEnter() ? 1 : 0,
                          file.isDirectoryExit() ? 1 : 0);
            _createAndOfferDataChunk(0, 0, Buffer{}, false, true, true, nullptr);
            _closeCurrentFile(0, false, false);
            return STEP_PROGRESS_;
        }
        return _readCurrentFile();
    } catch (const VuriException& e) {
        if (e.isThrownByAnotherReason()) {
            _closeCurrentFile(0, false, false);
            throw;
        }
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during reading data for a chunk of a file (file=%u, %s).",
                     file.getSequence(), e.what());
        if (causedBy<sefo::_rt::SefoSecurityException>(e))
            reason = ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
        else if (causedBy<sefo::_rt::SefoUnpermittedOperationException>(e))
            reason = ZyrpReasonCodes::REASON_OPERATION_NOT_PERMITTED;
        else
            reason = e.getReason() != 0 ? e.getReason() : ZyrpReasonCodes::REASON_READ_ERROR;
    } catch (const sefo::io::SefoFileNotFoundException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        reason = ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        reason = ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        reason = ZyrpReasonCodes::REASON_INTERNAL_ERROR;
    }
    _failCurrentFile(reason);
    return STEP_PROGRESS_;
}

void ZyrdtiDataChunkGenerator::_failCurrentFile(uint16_t reason) {
    ZyrdtiManager& manager = _manager();
    if (manager.isHaltInFailure()) {
        const bool notify = ZyrpProtocolVersionUtility::isSupported(
            ZyrpProtocolVersionUtility::FEATURE_UPDATE_FILE_STATE_ON_TRANSFER_HALT_, manager.getProtocolVersion());
        _closeCurrentFile(reason, false, notify);
        manager.abort(reason);
        return;
    }
    _closeCurrentFile(reason, false, true);
}

void ZyrdtiDataChunkGenerator::_closeCurrentFile(uint16_t reason, bool readFinished, bool notify) {
    ZyrdtiFileRef file = std::move(_currentFile);
    _currentFile.reset();
    _readingPending = false;
    if (!file) return;
    try {
        file->closeReader();
    } catch (const VuriException& e) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Closing the current file was failed in handling an error (%s, file[%u]).",
                     e.what(), file->getSequence());
    }
    if (_reading) file->readingEnded();
    _reading = false;
    if (!notify) return;
    if (reason != 0)
        _notifyFileError(*file, reason);
    else if (readFinished)
        _manager().notifyFileReadFinished(file.get());
}

void ZyrdtiDataChunkGenerator::_notifyFileError(ZyrdtiFile& file, uint16_t reason) {
    ZyrdtiManager& manager = _manager();
    if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_THIRD_PHASE_ABORT_ON_TRANSFER_,
                                                manager.getProtocolVersion())) {
        // An abort of the transfer ends the tries: the peer then hears of
        // the whole transfer instead.
        _chunks.releaseHeld();
        while (!_session().requestFileRequestToAbort(&file, reason) && !_hasAbort() && !isStop())
            _session().waitForRequestFileRequestToAbort(0);
    } else {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Abort notification to the counter site will not be performed due to ZYR protocol version "
                     "compatibility (file=%u, reason=%04X)",
                     file.getSequence(), reason);
    }
    manager.notifyFileError(&file, reason, false, false);
}

void ZyrdtiDataChunkGenerator::notifyBlockSize(uint32_t given) {
    std::lock_guard<std::mutex> guard(_mutex);
    // A block of nothing would never reach the end of a file.
    if (given == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_block_size skipped [zero_block_size] (saved=%u).", _blockSize);
        return;
    }
    const uint32_t size = _maximumBlockSize != 0 && given > _maximumBlockSize ? _maximumBlockSize : given;
    if (size == _blockSize) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_block_size skipped [same_block_size] (saved=%u, given=%u).",
                      _blockSize, size);
        return;
    }
    if (_blockSizePending)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_block_size already_notified (saved=%u, given=%u).", _blockSize, size);
    _blockSize = size;
    _blockSizePending = true;
}

void ZyrdtiDataChunkGenerator::_throwOnAbort(int line) const {
    if (_hasAbort()) throw VuriException(CLAZZ, line, true);
}

}  // namespace _zyr::driver::transfer::initiator
