/*
 * Wires up the sending side of a transfer, moves its files between two bounded maps, and decides
 * when the run is over. Construction is followed by binding the session, then by a set-up that
 * copies the options and sizes the maps from them; nearly every later method reads that copy.
 * Files enter through the listing map or directly through the working map, depending on ahead
 * listing, and leave through removal by sequence. Each module's end comes in through one method,
 * which may wake modules paused for a deletion phase and finally tells the session to expect no
 * more requests. Completion and failure share one gate, so a refused outcome reports nothing.
 */
#include "engine/transfer/initiator/ZyrdtiManager.h"

#include <limits>

#include "engine/operations/VuriException.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListenerImpl.h"
#include "engine/transfer/initiator/output/ZyrdtiEvent.h"
#include "engine/transfer/initiator/output/ZyrdtiEventListenerImpl.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiManager";
}

// Both listener pointers start at the built-in objects and are not null afterwards, so
// notifications call through them without a check. The initializers rely on the built-in owners
// being declared before the pointers in the class, because members are built in declaration order.
ZyrdtiManager::ZyrdtiManager()
    : _builtInEventListener(std::make_unique<ZyrdtiEventListenerImpl>()),
      _builtInOutputListener(std::make_unique<ZyrdiTransferOutputListenerImpl>()),
      _eventListener(_builtInEventListener.get()),
      _outputListener(_builtInOutputListener.get()) {}

ZyrdtiManager::~ZyrdtiManager() {
    _outputRecordFinder.reset();
    // The session and module states are only borrowed: their pointers are cleared here, and
    // nothing is deleted through them.
    _sessionInitiator = nullptr;
    _dataChunkGeneratorState = nullptr;
    _dataChunkSupplierState = nullptr;
    _fileFinderState = nullptr;
    _fileRequesterState = nullptr;
    _fileDigestCalculatorState = nullptr;
    _fileSyncResponderState = nullptr;
    // Sync files still held at the end belong to nobody else.
    _syncFileMap._destructFiles();
}

// Binding and set-up.

void ZyrdtiManager::bind(ZyrpSessionInitiator_* initiator) {
    // The initiator is kept here for the call that ends the requests, and handed to the base class
    // as its session adapter as well.
    _sessionInitiator = initiator;
    _setSessionAdapter(initiator);
}

void ZyrdtiManager::setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                          const VuriStringConverter* converter) {
    if (sessionDriver == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _setStringConverter(converter);
    // The option copy has to be filled before anything below: the digest method, the file I/O
    // extension, the buffer size and the listing mode are all read from it, not from the node
    // properties.
    _properties.setup(sessionDriver, properties, converter);
    _setup(sessionDriver, _properties, VuriManager::DOC_ACC_TYPE(1));
    _setupHashManager(_properties.getDigestMethod());
    _setupFileIOExtension(_properties.getFileIOExtensionDirect());

    // A buffer size of 0 means not set and selects the default; any other value is used as given,
    // so 1048576 lets the working map hold 1048576 bytes.
    _dataBufferCapacity =
        _properties.getBufferSize() != 0 ? _properties.getBufferSize() : DEFAULT_DATA_BUFFER_CAPACITY_;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup buffering_capacity_in_session %llu",
                  static_cast<unsigned long long>(_dataBufferCapacity));
    // Bytes never hold listing back; with ahead listing only the count does, so up to 50,000 files
    // can be listed while at most 4,096 are in work. Without ahead listing this map stays empty,
    // because new files go straight to the working map.
    _listingMap.setCapacity(std::numeric_limits<uint64_t>::max());
    _workingMap.setCapacity(_dataBufferCapacity);
    if (_properties.getAheadListing()) {
        _listingMap.setCapacityInCount(AHEAD_LISTING_CAPACITY_IN_COUNT_);
        _workingMap.setCapacityInCount(AHEAD_LISTING_CAPACITY_IN_COUNT_);
    }
    // The working map's own bound of 100,000 files lets the walk run that
    // far ahead of the files the peer has confirmed: small files move
    // their bytes at once, so the byte capacity never holds the walk back,
    // and every file in work costs its record on both sides (some 3 KB for
    // a local copy), which made a run's peak memory grow with its file
    // count. A few thousand files in work keep the pipeline full; the
    // listing map of ahead listing keeps its own bound.
    _workingMap.setCapacityInCount(WORKING_CAPACITY_IN_COUNT_);
    _workingMap.setDumpConfiguration(_properties.getNumberOfSources());
    _syncFileMap.setCapacity(SYNC_FILE_CAPACITY_);

    if (sessionDriver->isResuming() && sessionDriver->getResumingOutputParser() != nullptr) {
        _readEarlierSourceFolderEntries(*sessionDriver->getResumingOutputParser());
        // The finder exists only for a resumed run that has an earlier record to parse. In other
        // runs the pointer stays null, and lookups answer null as a normal result.
        _outputRecordFinder = ZyrdtOutputRecordFinder::createInstance(sessionDriver->getResumingOutputParser());
    }

    // The built-in listener is configured even when another one has been selected, so passing null
    // to setOutputListener later falls back to one that is ready for use.
    _builtInOutputListener->setup(_properties.getNumberOfSources(), _properties.getOutputLogHandler(),
                                  _properties.getCallbackScriptParameterOutputLogHandler(),
                                  _properties.getCallbackScriptOutputOutputLogHandler(), getTransportEndPointForeign(),
                                  getLoginUsername(), !_properties.isSyncExRsyncCompatible(),
                                  _properties.getSyncExRsyncCompatibleLogOutFormat());
    // This goes to whichever listener is selected at this moment. A listener of the caller's own
    // must be set before setup to hear the parameters.
    _outputListener.load()->onParametersDetermined(_properties);

    // Both the protocol version agreed with the peer and the local option must allow this. The
    // answer is worked out once, so the protocol version has to be known before setup runs.
    _properCopyAndSync =
        _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
            _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_PROPER_CP_SYNC_SUPPORT_, getProtocolVersion()) &&
        _properties.isUseProperCopyAndSync();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup proper_cp_and_sync %d", _properCopyAndSync ? 1 : 0);
}

void ZyrdtiManager::setDataChunkGeneratorState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _dataChunkGeneratorState, state, __LINE__);
}
void ZyrdtiManager::setDataChunkSupplierState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _dataChunkSupplierState, state, __LINE__);
}
void ZyrdtiManager::setFileFinderState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileFinderState, state, __LINE__);
}
void ZyrdtiManager::setFileRequesterState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileRequesterState, state, __LINE__);
}
// This state may stay unset: the end-of-module checks count a missing digest calculator as
// finished.
void ZyrdtiManager::setFileDigestCalculatorState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileDigestCalculatorState, state, __LINE__);
}
// This state may stay unset only while no delete-before or delete-after phase applies; the two
// release methods throw when it is missing.
void ZyrdtiManager::setFileSyncResponderState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileSyncResponderState, state, __LINE__);
}

// The pointer is atomic and loaded anew for each notification, so a change takes effect from the
// next one. A call already running may still use the previous listener, which must therefore
// outlive it.
void ZyrdtiManager::setEventListener(ZyrdtiEventListener* listener) {
    _eventListener = listener != nullptr ? listener : _builtInEventListener.get();
}

void ZyrdtiManager::setOutputListener(ZyrdiTransferOutputListener* listener) {
    _outputListener = listener != nullptr ? listener : _builtInOutputListener.get();
}

// The caller passes its own line, so that the exception points at the call that needed the session
// rather than at this helper.
ZyrdtiManager::ZyrpSessionInitiator_& ZyrdtiManager::_checkInitiator(int line) const {
    if (_sessionInitiator == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_sessionInitiator;
}

// Files in flight.

bool ZyrdtiManager::putFile(ZyrdtiFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // The sequence is the map's key, so the file must have been given its number before it is put.
    return _entryMap().put(file->getSequence(), file);
}

void ZyrdtiManager::waitForPutFile(uint32_t microseconds) {
    _entryMap().waitForPut(microseconds);
}

bool ZyrdtiManager::moveListingToWorking(uint32_t sequence) {
    if (!_properties.getAheadListing()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const ZyrdtFileRef file = _listingMap.get(sequence);
    if (file == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The file is put into the working map before it leaves the listing map, so it is findable in
    // at least one of them throughout. When the working map is full nothing has changed yet, and
    // the same call can be repeated later.
    if (!_workingMap.put(sequence, file.get())) return false;
    // Null here means that someone else removed the file from the listing map since the look-up
    // above.
    if (_listingMap.remove(sequence) == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return true;
}

void ZyrdtiManager::waitForMoveListingToWorking(uint32_t microseconds) {
    // A return from the wait does not promise room, since the time may have run out or another
    // thread may have filled the place; the move has to be tried again and its answer checked.
    _workingMap.waitForPut(microseconds);
}

ZyrdtiFileRef ZyrdtiManager::queryFile(uint32_t sequence, bool quiet) {
    ZyrdtFileRef file;
    // The listing map must be asked first. A move puts into the working map before removing from
    // the listing map, so a file just gone from the first is already in the second. Asked the
    // other way round, a file moved between the two look-ups would be missed in both.
    if (_properties.getAheadListing()) file = _listingMap.get(sequence);
    if (file == nullptr) file = _workingMap.get(sequence);
    // The cast holds because putFile, the way into these maps, takes only ZyrdtiFile objects, and
    // a move passes on the same object.
    if (file != nullptr) return ZyrdtiFileRef(static_cast<ZyrdtiFile*>(file.get()));
    if (quiet) return nullptr;
    _SEFOLogErr(CLAZZ, 0, __LINE__, "Expected file was not found (%u).", sequence);
    throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
}

ZyrdtFileRef ZyrdtiManager::removeFile(uint32_t sequence) {
    // The listing map's hold is dropped without being reported. With ahead listing, a file that
    // was listed but not yet in work is removed, and the answer is still null.
    if (_properties.getAheadListing()) _listingMap.remove(sequence);
    return _workingMap.remove(sequence);
}

void ZyrdtiManager::removeFileAmountListing(uint64_t bytes) {
    if (_properties.getFixCurrentAmountOnResume()) _listingMap.removeAmount(bytes);
}

void ZyrdtiManager::removeFileAmountWorking(uint64_t bytes) {
    _workingMap.removeAmount(bytes);
}

// Sync files.

ZyrdtiSyncFile* ZyrdtiManager::ensureSyncFile(const std::string& path, uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_syncFileLock);
    if (auto* existing = static_cast<ZyrdtiSyncFile*>(_syncFileMap.get(sequence))) return existing;
    std::unique_ptr<ZyrdtiSyncFile> created(ZyrdtiSyncFile::createInstance(sequence, path));
    // When the map refuses the new sync file, the unique_ptr deletes it on return. Ownership
    // passes to the map only through the release below, after the put has succeeded.
    if (!_syncFileMap.put(sequence, created.get())) return nullptr;
    return created.release();
}

// The pointer is no hold on the object: it is valid only until a final notification deletes the
// sync file. A miss is an ordinary answer here, logged for debugging only, unlike the throwing
// look-up of files.
ZyrdtiSyncFile* ZyrdtiManager::querySyncFile(uint32_t sequence) {
    auto* file = static_cast<ZyrdtiSyncFile*>(_syncFileMap.get(sequence));
    if (file == nullptr) _SEFOLogDebug(CLAZZ, 0, __LINE__, "query_sync_file expected not_found (seq=%u).", sequence);
    return file;
}

// Once taken out, the sync file is no longer reached by the destructor's clean-up, so deleting it
// falls to the caller.
ZyrdtiSyncFile* ZyrdtiManager::removeSyncFile(uint32_t sequence) {
    return static_cast<ZyrdtiSyncFile*>(_syncFileMap.remove(sequence));
}

// Sources, resume and questions.

void ZyrdtiManager::onSourceAdded(const ZyrdtiSource* source) {
    if (source == nullptr)
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__, "The given input source is null.");
    _outputListener.load()->onSourceDetermined(source->getIndex(), "", 0, source->getPath());
}

std::unique_ptr<ZyrdtOutputRecord> ZyrdtiManager::findOutputRecord(const std::string& path, uint32_t sourceIndex) {
    if (_outputRecordFinder == nullptr) return nullptr;
    return _outputRecordFinder->find(path, sourceIndex);
}

bool ZyrdtiManager::requestConfirmUI(const std::string& path, const QuestionFile& source,
                                     const QuestionFile& destination) {
    return _requestConfirmUI(true, path, source, destination);
}

bool ZyrdtiManager::requestConfirmFF(const FilterFile& source, uint32_t sourceIndex, const FilterFile& destination) {
    return _requestConfirmFF(true, source, sourceIndex, destination);
}

bool ZyrdtiManager::isConfirmFFEnabled() const {
    return _properties.isUseFileFilterHandler() && _isConfirmFFEnabled();
}

// The whole transfer.

void ZyrdtiManager::notifyBegin() {
    ZyrdtiEvent event;
    _eventListener.load()->onBegin(event);
}

void ZyrdtiManager::notifyListed() {
    _outputListener.load()->onFilesListed();
    ZyrdtiEvent event;
    _eventListener.load()->onListed(event);
}

void ZyrdtiManager::notifyCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_completed ...");
    // The gate is shared with notifyFailure. Whoever is refused returns without calling either
    // listener.
    if (!_acquireToNotifyFinishing()) return;
    _outputListener.load()->onFinished(true, 0);
    ZyrdtiEvent event;
    _eventListener.load()->onCompleted(event);
}

void ZyrdtiManager::notifyFailure(uint16_t reason) {
    // With reason 0 the stored reason is reported, and neither the notified reason nor the session
    // is touched. With another reason, say 5, the listeners hear 5, it is stored as notified, and
    // the session is closed to further requests.
    const uint16_t reported = reason != 0 ? reason : getReason();
    ZyrdtiEvent event;
    event.setValues(reported);
    if (!_acquireToNotifyFinishing()) return;
    // Stored only after passing the gate, so a failure that is refused cannot overwrite the reason
    // already notified.
    if (reason != 0) _setReasonNotified(reason);
    _outputListener.load()->onFinished(false, reported);
    _eventListener.load()->onFailed(event);
    if (reason != 0) _checkInitiator(__LINE__).noFurtherRequests();
}

// The end of the modules.

void ZyrdtiManager::onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) {
    const bool control = _supportsOperationModuleControl();
    if (control) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_module_finished initiator mod_num=%u", moduleNumber);
        // Only a normal end is forwarded to the peer; a module that ended with another result is
        // still marked finished below.
        if (result == MODULE_RESULT_FINISHED_) notifyModuleFinishedNormally(moduleNumber);
    }
    // A module may end while still waiting or paused (an abort at its first
    // step, or during the deletion phase); it is finished all the same.
    if (state.isWaiting() || state.isPaused()) state.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
    // This must come before the release and end checks below: they read the finished flag of this
    // very module, and its last report would otherwise leave the others paused or the session
    // uninformed.
    state.notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
    // The deletion phase is ordered against the transfer also with a peer
    // that hears nothing of module ends: a module paused for it would
    // otherwise wait for ever.
    if (_properties.isSyncExRsyncCompatible()) {
        // Delete-before holds the transfer modules until the sync responder has finished;
        // delete-after holds the sync responder until the transfer modules have finished. Other
        // delete timings release nothing here.
        if (isSyncExDeleteBefore()) {
            _releaseTransferModules();
        } else if (isSyncExDeleteAfter()) {
            _releaseSyncModules();
        }
    }
    if (control) _noFurtherRequests();
}

namespace {
bool finishedOrAbsent(const VuriModuleState* state) {
    return state == nullptr || state->isFinished();
}
// Only a paused module is switched to performing. One that has already finished must not be set
// back, or the end checks would no longer see it as finished.
void resumeWhenPaused(VuriModuleState* state) {
    if (state != nullptr && state->isPaused()) state->notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
}
}  // namespace

void ZyrdtiManager::_releaseTransferModules() {
    std::lock_guard<std::mutex> guard(_moduleStateLock);
    // The digest calculator is left out of this check because it is optional. The sync responder
    // is required, since its end is what this release waits for.
    if (_dataChunkGeneratorState == nullptr || _dataChunkSupplierState == nullptr || _fileFinderState == nullptr ||
        _fileRequesterState == nullptr || _fileSyncResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // Runs at each module's end, so an early end, such as the finder aborting, returns here. Calls
    // after the responder's end may repeat the release, which changes nothing for modules that are
    // no longer paused.
    if (!_fileSyncResponderState->isFinished()) return;
    resumeWhenPaused(_dataChunkSupplierState);
    resumeWhenPaused(_dataChunkGeneratorState);
    resumeWhenPaused(_fileDigestCalculatorState);
    resumeWhenPaused(_fileRequesterState);
    // The finder goes last, when the modules that work on what it finds have already been
    // released.
    resumeWhenPaused(_fileFinderState);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause_transfer_modules done.");
}

void ZyrdtiManager::_releaseSyncModules() {
    // Each module sets its finished state before it takes this lock. When the last two end
    // together, whichever gets the lock second sees both finished, so the release is not missed.
    std::lock_guard<std::mutex> guard(_moduleStateLock);
    if (_dataChunkGeneratorState == nullptr || _dataChunkSupplierState == nullptr || _fileFinderState == nullptr ||
        _fileRequesterState == nullptr || _fileSyncResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // For example, with finder, requester and generator finished but the supplier still running,
    // this returns; the supplier's own end calls again and wakes the responder.
    if (!_fileFinderState->isFinished() || !_fileRequesterState->isFinished() ||
        !finishedOrAbsent(_fileDigestCalculatorState) || !_dataChunkGeneratorState->isFinished() ||
        !_dataChunkSupplierState->isFinished()) {
        return;
    }
    resumeWhenPaused(_fileSyncResponderState);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause_sync_modules done.");
}

void ZyrdtiManager::_noFurtherRequests() {
    std::lock_guard<std::mutex> guard(_moduleStateLock);
    // Only the four modules each run needs are checked for null; the digest calculator and the
    // sync responder may be absent and then count as finished below.
    if (_dataChunkGeneratorState == nullptr || _dataChunkSupplierState == nullptr || _fileFinderState == nullptr ||
        _fileRequesterState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_dataChunkGeneratorState->isFinished() || !_dataChunkSupplierState->isFinished() ||
        !_fileFinderState->isFinished() || !_fileRequesterState->isFinished() ||
        !finishedOrAbsent(_fileDigestCalculatorState) || !finishedOrAbsent(_fileSyncResponderState) ||
        _noFurtherRequestsTold) {
        return;
    }
    // The flag is set under the lock, so a second module arriving here returns above. The session
    // is also called with the lock held; since std::mutex is not recursive, that call must not
    // lead back into onModuleFinished on the same thread.
    _noFurtherRequestsTold = true;
    _checkInitiator(__LINE__).noFurtherRequests();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "no_further_requests done.");
}

}  // namespace _zyr::driver::transfer::initiator
