#include "engine/transfer/responder/ZyrdtrManager.h"

#include <fcntl.h>

#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/responder/output/ZyrdrTransferOutputListenerImpl.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/responder/output/ZyrdtrEvent.h"
#include "engine/transfer/responder/output/ZyrdtrEventListenerImpl.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";

bool finishedOrAbsent(const VuriModuleState* state) {
    return state == nullptr || state->isFinished();
}
void resumeWhenPaused(VuriModuleState* state) {
    if (state != nullptr && state->isPaused()) state->notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
}
}  // namespace

ZyrdtrManager::ZyrdtrManager()
    : _builtInEventListener(std::make_unique<ZyrdtrEventListenerImpl>()),
      _eventListener(_builtInEventListener.get()),
      _builtInOutputListener(std::make_unique<ZyrdrTransferOutputListenerImpl>()),
      _outputListener(_builtInOutputListener.get()),
      _directoryModifier(std::make_unique<ZyrdtrDirectoryModifier>()) {
    _syncFileMap.setCapacity(SYNC_FILE_CAPACITY_);
}

ZyrdtrManager::~ZyrdtrManager() {
    _syncFileMap._destructFiles();
}

// Binding and set-up.

void ZyrdtrManager::bind(ZyrpSessionResponder_* responder) {
    if (responder == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_sessionResponder != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _sessionResponder = responder;
    _bind(responder);
}

void ZyrdtrManager::setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                          const VuriStringConverter* converter) {
    if (sessionDriver == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _setStringConverter(converter);
    _properties.setup(sessionDriver, properties, converter);
    // The receiving side checks the document roots for writing.
    _setup(sessionDriver, _properties, VuriManager::DOC_ACC_TYPE(2));
    _setupHashManager(_properties.getDigestMethod());
    _setupFileIOExtension(_properties.getFileIOExtensionDirect());

    _dataBufferCapacity = _properties.getBufferSize() > 0 ? static_cast<uint64_t>(_properties.getBufferSize())
                                                          : DEFAULT_DATA_BUFFER_CAPACITY_;
    _acceptingSide = sessionDriver->isServer();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup buffering_capacity_in_session %llu",
                  static_cast<unsigned long long>(_dataBufferCapacity));
    _setupFileMaps();

    _loadDestination(_properties.getDestination());
    _setupBackupTexts();
    if (!_properties.isNoApplicationIO()) _destinationExists = _destination->exists();
    if (!_properties.isNoApplicationIO()) _enableDirectoryModifier();

    if (sessionDriver->isResuming() && sessionDriver->getResumingOutputParser() != nullptr) {
        _recordedSourceFolderForm = _recordedForm(*sessionDriver->getResumingOutputParser(), _destination->getPath());
        _outputRecordFinder = ZyrdtOutputRecordFinder::createInstance(sessionDriver->getResumingOutputParser());
    }

    // The built-in listener is set up even while another one is in use.
    _builtInOutputListener->setup(_properties.getNumberOfSources(), _properties.getOutputLogHandler(),
                                  _properties.getCallbackScriptParameterOutputLogHandler(),
                                  _properties.getCallbackScriptOutputOutputLogHandler(), getTransportEndPointForeign(),
                                  getLoginUsername(), !_properties.isSyncExRsyncCompatible(),
                                  _properties.getSyncExRsyncCompatibleLogOutFormat(), _properties.isLoopback());
    _outputListener.load()->onParametersDetermined(_properties);
    _outputListener.load()->onDestinationDetermined("", 0, _destination->getPath());

    _properCopyAndSync =
        _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
            _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_PROPER_CP_SYNC_SUPPORT_, getProtocolVersion()) &&
        _properties.isUseProperCopyAndSync();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup proper_cp_and_sync %d", _properCopyAndSync ? 1 : 0);
    _mirroredFolders.setNumberOfSources(_properties.getNumberOfGivenSources());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

bool ZyrdtrManager::limitsMirrorToSourceFolders() const {
    // The sources' number comes with the request of a side that sends them
    // (an upload, a local copy), whose offers end with that request's end.
    return _properCopyAndSync && _properties.getNumberOfGivenSources() != 0 && !isSyncExDeleteBefore() &&
           !_properties.isSyncExRelative() && !isNoApplicationIO();
}

void ZyrdtrManager::_loadDestination(const std::string& text) {
    _destination.reset(ZyrdtrDestination::createResolved(text, getHomeDirectory(), getCurrentDirectory()));
    // A kept link to a folder is followed only where what it reaches is
    // held to bounds: without document roots, or beneath the root that the
    // roots open the destination in.
    _destination->setKeepsDirectoryLinks(_properties.isSyncExKeepDirlinks() &&
                                         (!hasDocumentRoots() || getDocumentRoots() != nullptr));
    // Under document roots the destination is opened beneath the root that
    // holds it, from its first open on: a link swapped in after its check,
    // at its place or above it, is refused rather than followed.
    if (hasDocumentRoots()) {
        _destination->setRootOpener([this](const std::string& path, std::string& bounds) {
            try {
                const int flags = O_PATH | O_DIRECTORY | O_NOFOLLOW;
                const VuriDocumentRoots* roots = getDocumentRoots();
                if (roots == nullptr) return openBeneath(_zyr::_rt::ZyrFile(path), flags, 0, false);
                return roots->openBeneath(_zyr::_rt::ZyrFile(path), flags, 0, false, bounds);
            } catch (const sefo::io::SefoIOException&) {
                throw;
            } catch (const sefo::_rt::SefoException& e) {
                // A path that could not be resolved for the check.
                throw sefo::io::SefoIOException(CLAZZ, __LINE__, &e);
            }
        });
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_dest %s", _destination->getPath().c_str());
}

void ZyrdtrManager::_enableDirectoryModifier() {
    _directoryModifier->enable(_destination.get(), this);
    // A destination this transfer makes gets the configured mode and owners.
    if (!_destinationExists) {
        _directoryModifier->put(ZyrdtrDirectory::createInstance(_destination->getPath(), std::string()));
    }
}

void ZyrdtrManager::putDirectory(ZyrdtrDirectory* directory) {
    _directoryModifier->put(directory);
}

bool ZyrdtrManager::_shouldPerformPrivilegedOperation(const char* label, bool allowUnprivileged) const {
    if (_properties.isSyncExSuper() && !_acceptingSide) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "should_perform_privileged_op %s KEEP by --super.", label);
        return true;
    }
    if (_properties.isSyncExNoSuper()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "should_perform_privileged_op %s OFF by --no-super.", label);
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "should_perform_privileged_op %s ON=%d by user's privilege.", label,
                  isPrivileged() ? 1 : 0);
    return allowUnprivileged || isPrivileged();
}

void ZyrdtrManager::setDataChunkReceiverState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _dataChunkReceiverState, state, __LINE__);
}
void ZyrdtrManager::setDataChunkWriterState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _dataChunkWriterState, state, __LINE__);
}
void ZyrdtrManager::setFileResponderState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileResponderState, state, __LINE__);
}
void ZyrdtrManager::setFileDigestCalculatorState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileDigestCalculatorState, state, __LINE__);
}
void ZyrdtrManager::setFileFinderState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileFinderState, state, __LINE__);
}
void ZyrdtrManager::setFileSyncRequesterState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileSyncRequesterState, state, __LINE__);
}
void ZyrdtrManager::setFileSyncDeleterState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _fileSyncDeleterState, state, __LINE__);
}
void ZyrdtrManager::setSourceSupplierState(ZyrdtModuleState* state) {
    _setState(CLAZZ, _sourceSupplierState, state, __LINE__);
}

void ZyrdtrManager::setEventListener(ZyrdtrEventListener* listener) {
    _eventListener = listener != nullptr ? listener : _builtInEventListener.get();
}

void ZyrdtrManager::setOutputListener(ZyrdrTransferOutputListener* listener) {
    _outputListener = listener != nullptr ? listener : _builtInOutputListener.get();
}

ZyrdtrManager::ZyrpSessionResponder_& ZyrdtrManager::_checkResponder(int line) const {
    if (_sessionResponder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_sessionResponder;
}

// Statistics.

uint64_t ZyrdtrManager::getNumberOfPayloadBytes() const {
    return _counts.payloadBytes;
}

void ZyrdtrManager::updateNumberOfPayloadBytes(uint32_t bytes) {
    _counts.payloadBytes += bytes;
}

// Questions and options.

bool ZyrdtrManager::requestConfirmUI(const std::string& path, const QuestionFile& source,
                                     const QuestionFile& destination) {
    return _requestConfirmUI(false, path, source, destination);
}

bool ZyrdtrManager::requestConfirmFF(const FilterFile& source, uint32_t sourceIndex, const FilterFile& destination) {
    return _requestConfirmFF(false, source, sourceIndex, destination);
}

// The whole transfer.

void ZyrdtrManager::notifyBegin() {
    ZyrdtrEvent event;
    _eventListener.load()->onBegin(event);
}

void ZyrdtrManager::notifyListed() {
    _outputListener.load()->onFilesListed();
    ZyrdtrEvent event;
    _eventListener.load()->onListed(event);
}

void ZyrdtrManager::notifyCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_completed ...");
    if (!_acquireToNotifyFinishing()) return;
    _outputListener.load()->onFinished(true, 0);
    ZyrdtrEvent event;
    _eventListener.load()->onCompleted(event);
}

bool ZyrdtrManager::_acquireToNotifyFinishing() {
    const std::lock_guard<std::mutex> guard(_endLock);
    if (!ZyrdtManager::_acquireToNotifyFinishing()) return false;
    _endTold = true;
    return true;
}

void ZyrdtrManager::notifyFailure(uint16_t reason) {
    ZyrdtrEvent event;
    event.setValues(reason != 0 ? reason : getReason());
    if (!_acquireToNotifyFinishing()) return;
    if (reason != 0) _setReasonNotified(reason);
    _outputListener.load()->onFinished(false, event.getReason());
    _eventListener.load()->onFailed(event);
    if (reason != 0) _checkResponder(__LINE__).noFurtherRequests();
}

// The end of the modules.

void ZyrdtrManager::onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) {
    const bool control = _supportsOperationModuleControl();
    std::lock_guard<std::mutex> guard(_moduleLock);
    if (control) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_module_finished responder mod_num=%u", moduleNumber);
        if (result == MODULE_RESULT_FINISHED_) notifyModuleFinishedNormally(moduleNumber);
    }
    // A module may end while still waiting or paused (an abort at its first
    // step, or while a deletion order holds it); it is finished all the same.
    if (state.isWaiting() || state.isPaused()) state.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
    state.notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
    // The deletion orders hold also with a peer that hears nothing of module
    // ends: a module paused for them would otherwise wait for ever.
    if (_properties.isSyncExRsyncCompatible()) {
        if (isSyncExDeleteBefore()) _unpauseTransferModules();
        if (isSyncExDeleteAfter()) _unpauseSyncModules();
        if (isSyncExDeleteDelay()) _unpauseSyncDeleter();
    }
    // Nothing writes or looks beneath the destination any more: its watches
    // go now rather than with the transfer, whose end would otherwise wait
    // for the kernel's close of their instances.
    if (_destination && _everyModuleFinished()) _destination->letWatchesGo();
    if (control) {
        _noFurtherRequests();
    } else {
        _noFurtherRequestsWithoutModuleControl();
    }
}

bool ZyrdtrManager::judgesOffersMeanwhile() const {
    if (isSyncExRsyncCompatible() && isSyncExDeleteBefore()) return false;
    return _fileResponderState != nullptr && !_fileResponderState->isFinished();
}

void ZyrdtrManager::_unpauseTransferModules() {
    if (_fileFinderState == nullptr || _fileSyncRequesterState == nullptr || _fileSyncDeleterState == nullptr ||
        _dataChunkReceiverState == nullptr || _dataChunkWriterState == nullptr || _fileResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_fileFinderState->isFinished() || !_fileSyncRequesterState->isFinished() ||
        !_fileSyncDeleterState->isFinished()) {
        return;
    }
    resumeWhenPaused(_dataChunkWriterState);
    resumeWhenPaused(_dataChunkReceiverState);
    resumeWhenPaused(_fileDigestCalculatorState);
    resumeWhenPaused(_fileResponderState);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause_transfer_modules done.");
}

void ZyrdtrManager::_unpauseSyncModules() {
    if (_fileFinderState == nullptr || _fileSyncRequesterState == nullptr || _fileSyncDeleterState == nullptr ||
        _dataChunkReceiverState == nullptr || _dataChunkWriterState == nullptr || _fileResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_fileResponderState->isFinished() || !finishedOrAbsent(_fileDigestCalculatorState) ||
        !_dataChunkReceiverState->isFinished() || !_dataChunkWriterState->isFinished()) {
        return;
    }
    resumeWhenPaused(_fileSyncDeleterState);
    resumeWhenPaused(_fileSyncRequesterState);
    resumeWhenPaused(_fileFinderState);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause_sync_modules done.");
}

void ZyrdtrManager::_unpauseSyncDeleter() {
    if (_fileFinderState == nullptr || _fileSyncRequesterState == nullptr || _fileSyncDeleterState == nullptr ||
        _dataChunkReceiverState == nullptr || _dataChunkWriterState == nullptr || _fileResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_fileFinderState->isFinished() || !_fileSyncRequesterState->isFinished() ||
        !_fileResponderState->isFinished() || !finishedOrAbsent(_fileDigestCalculatorState) ||
        !_dataChunkReceiverState->isFinished() || !_dataChunkWriterState->isFinished()) {
        return;
    }
    resumeWhenPaused(_fileSyncDeleterState);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "unpause_sync_deleter_module done.");
}

void ZyrdtrManager::_noFurtherRequests() {
    if (_dataChunkReceiverState == nullptr || _dataChunkWriterState == nullptr || _fileResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_everyModuleFinished() || _noFurtherRequestsTold.exchange(true)) return;
    _checkResponder(__LINE__).noFurtherRequests();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "no_further_requests done.");
}

bool ZyrdtrManager::_everyModuleFinished() const {
    return finishedOrAbsent(_dataChunkReceiverState) && finishedOrAbsent(_dataChunkWriterState) &&
           finishedOrAbsent(_fileResponderState) && finishedOrAbsent(_fileFinderState) &&
           finishedOrAbsent(_fileDigestCalculatorState) && finishedOrAbsent(_fileSyncRequesterState) &&
           finishedOrAbsent(_fileSyncDeleterState) && finishedOrAbsent(_sourceSupplierState);
}

void ZyrdtrManager::_noFurtherRequestsWithoutModuleControl() {
    if (_dataChunkWriterState == nullptr || _fileResponderState == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_dataChunkWriterState->isFinished() || !_fileResponderState->isFinished()) return;
    _checkResponder(__LINE__).noFurtherRequests();
}

// The pause while the last data is written.

void ZyrdtrManager::pauseOnFinalWriting(bool pause) {
    std::lock_guard<std::mutex> guard(_pauseLock);
    ZyrpSessionResponder_& responder = _checkResponder(__LINE__);
    if (pause) {
        if (_pauseEnded) return;
        if (_paused) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        responder.requestPause(true);
        _paused = true;
    } else if (_paused) {
        responder.requestPause(false);
        _paused = false;
        _pauseEnded = true;
    } else if (!_pauseEnded) {
        _pauseEnded = true;
        return;
    } else {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pause_on_final_writing done pause=%d.", pause ? 1 : 0);
}

}  // namespace _zyr::driver::transfer::responder
