#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"

#include "engine/operations/VuriModuleState.h"
#include "engine/operations/VuriSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink {

VuriRenameLinkSideManager::~VuriRenameLinkSideManager() = default;

void VuriRenameLinkSideManager::setupSide(session::VuriRenameLinkSessionManager& sessionManager,
                                          const _zyr::node::ZyrnProperties& properties,
                                          const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    _sessionManager = &sessionManager;
    _setStringConverter(converter);
    _properties._setup(&sessionManager, properties, converter);
    _setup(&sessionManager, _properties, access);
}

session::VuriRenameLinkSessionOperationHandler& VuriRenameLinkSideManager::handler() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    return _sessionManager->getOperationHandler();
}

VuriRenameLinkKind VuriRenameLinkSideManager::kind() const {
    return handler().getKind();
}

bool VuriRenameLinkSideManager::hasOption(uint32_t bits) const {
    return handler().hasOption(bits);
}

bool VuriRenameLinkSideManager::putFile(VuriRenameLinkFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    std::lock_guard<std::mutex> guard(_filesLock);
    if (_files.size() >= _capacity) return false;
    _files[file->getSequence()].reset(file);
    return true;
}

VuriRenameLinkFile* VuriRenameLinkSideManager::queryFile(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_filesLock);
    const auto found = _files.find(sequence);
    return found == _files.end() ? nullptr : found->second.get();
}

size_t VuriRenameLinkSideManager::filesInFlight() {
    std::lock_guard<std::mutex> guard(_filesLock);
    return _files.size();
}

void VuriRenameLinkSideManager::finishFile(VuriRenameLinkFile* file, uint8_t state, uint16_t reason) {
    if (file == nullptr)
        throw sefo::_rt::SefoNullPointerException(_tag, __LINE__, "The given input transfer file is null.");
    file->_updateState(state, reason);
    _writeOutcome(*file, state, reason);
    VuriRenameLinkFileEvent event{file->getSourceIndex(), file->getSequence(), file->getSpecifier(), file->done,
                                  reason};
    std::unique_ptr<VuriRenameLinkFile> owned;
    {
        std::lock_guard<std::mutex> guard(_filesLock);
        const auto found = _files.find(file->getSequence());
        if (found != _files.end() && found->second.get() == file) {
            owned = std::move(found->second);
            _files.erase(found);
        }
    }
    if (owned == nullptr) owned.reset(file);
    if (state == STATE_COMPLETED_) {
        ++_completed;
        _listener->fileOnCompleted(event);
    } else if (state == STATE_REJECTED_) {
        ++_rejected;
        _listener->fileOnRejected(event);
    } else {
        ++_error;
        _listener->fileOnError(event);
    }
    _signal.ring();
}

void VuriRenameLinkSideManager::notifyLoaded() {
    VuriManager::notifyLoaded();
    _signal.ring();
}

void VuriRenameLinkSideManager::notifyFinReceived() {
    _SEFOLogDebug(_tag, 0, __LINE__, "notify_fin_received ...");
    VuriManager::notifyFinReceived();
    _signal.ring();
    _endIfBothFins();
}

void VuriRenameLinkSideManager::notifyFinSent() {
    _SEFOLogDebug(_tag, 0, __LINE__, "notify_fin_sent ...");
    VuriManager::notifyFinSent();
    _endIfBothFins();
}

void VuriRenameLinkSideManager::_endIfBothFins() {
    if (!_isFinReceived() || !_isFinSent()) return;
    if (VuriRenameLinkReasons::isFailure(getReason()))
        notifyFailure(0);
    else
        notifyCompleted();
}

void VuriRenameLinkSideManager::notifyCompleted() {
    _SEFOLogDebug(_tag, 0, __LINE__, "notify_completed ...");
    if (_acquireToNotifyFinishing()) _listener->onCompleted();
}

void VuriRenameLinkSideManager::notifyFailure(uint16_t reason) {
    _session::VuriSessionAdapter* adapter = _checkSessAdapter();
    if (!_acquireToNotifyFinishing()) return;
    if (reason != 0) _setReasonNotified(reason);
    _listener->onFailed(reason != 0 ? reason : getReason());
    if (reason != 0) adapter->noFurtherRequests();
    _signal.ring();
}

void VuriRenameLinkSideManager::onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) {
    const bool control = _supportsOperationModuleControl();
    if (control) {
        _SEFOLogDebug(_tag, 0, __LINE__, "on_module_finished mod_num=%u", moduleNumber);
        if (result == MODULE_RESULT_FINISHED_) notifyModuleFinishedNormally(moduleNumber);
    }
    state.notifyState(VuriModuleState::MODULE_STATE_FINISHED_);
    _signal.ring();
    for (const VuriModuleState* module : _modules) {
        if (!module->isFinished()) return;
    }
    _SEFOLogDebug(_tag, 0, __LINE__, "on_module_finished no_further_requests.");
    _checkSessAdapter()->noFurtherRequests();
}

uint32_t VuriRenameLinkSideManager::getInitialHeaderBlockSize() const {
    return static_cast<uint32_t>(_properties.getInitialHeaderBlockSize());
}

uint32_t VuriRenameLinkSideManager::getMaximumHeaderBlockSize() const {
    return static_cast<uint32_t>(_properties.getMaximumHeaderBlockSize());
}

bool VuriRenameLinkSideManager::_abortRequestReset(uint16_t reason) {
    return _checkSessAdapter()->requestReset(reason);
}

void VuriRenameLinkSideManager::_onAbortCompleted() {
    _checkSessAdapter()->abortRequests();
    _signal.ring();
}

void VuriRenameLinkSideManager::_onAbortSet() {
    _checkSessAdapter()->abortRequests();
    _signal.ring();
}

}  // namespace _zyr::driver::renamelink
