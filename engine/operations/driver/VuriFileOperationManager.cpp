#include "engine/operations/driver/VuriFileOperationManager.h"

#include <cstring>

#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/halves/VuriSessionAdapter.h"
#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver {

namespace {

// The side a manager's tag names ("_zyr::driver::pwd::initiator::..."),
// which its module-finished line tells; null for a manager of both sides.
const char* sideOf(const char* tag) {
    if (std::strstr(tag, "::initiator::") != nullptr) return "initiator";
    if (std::strstr(tag, "::responder::") != nullptr) return "responder";
    return nullptr;
}

}  // namespace

VuriFileOperationManager::~VuriFileOperationManager() = default;

void VuriFileOperationManager::_setupSettings(_session::VuriSessionDriver& driver,
                                              const _zyr::node::ZyrnProperties& properties,
                                              const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    _setStringConverter(converter);
    _setupProperties(driver, properties, converter);
    _setup(&driver, *_properties, access);
}

void VuriFileOperationManager::notifyLoaded() {
    VuriManager::notifyLoaded();
    _signal.ring();
}

void VuriFileOperationManager::notifyFinReceived() {
    _SEFOLogDebug(_tag, 0, __LINE__, "notify_fin_received ...");
    VuriManager::notifyFinReceived();
    _signal.ring();
    _endIfBothFins();
}

void VuriFileOperationManager::notifyFinSent() {
    _SEFOLogDebug(_tag, 0, __LINE__, "notify_fin_sent ...");
    VuriManager::notifyFinSent();
    _endIfBothFins();
}

void VuriFileOperationManager::_endIfBothFins() {
    if (!_isFinReceived() || !_isFinSent()) return;
    if (ZyrpReasonCodes::isFailure(getReason()))
        notifyFailure(0);
    else
        notifyCompleted();
}

void VuriFileOperationManager::notifyCompleted() {
    _SEFOLogDebug(_tag, 0, __LINE__, "notify_completed ...");
    if (_acquireToNotifyFinishing()) _listenCompleted();
}

void VuriFileOperationManager::notifyFailure(uint16_t reason) {
    _session::VuriSessionAdapter* adapter = _checkSessAdapter();
    if (!_acquireToNotifyFinishing()) return;
    if (reason != 0) _setReasonNotified(reason);
    _listenFailed(reason != 0 ? reason : getReason());
    if (reason != 0) adapter->noFurtherRequests();
    _signal.ring();
}

void VuriFileOperationManager::onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) {
    if (_supportsOperationModuleControl()) {
        if (const char* side = sideOf(_tag)) {
            _SEFOLogDebug(_tag, 0, __LINE__, "on_module_finished %s mod_num=%u", side, moduleNumber);
        } else {
            _SEFOLogDebug(_tag, 0, __LINE__, "on_module_finished mod_num=%u", moduleNumber);
        }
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

uint32_t VuriFileOperationManager::getInitialHeaderBlockSize() const {
    return static_cast<uint32_t>(_properties->getInitialHeaderBlockSize());
}

uint32_t VuriFileOperationManager::getMaximumHeaderBlockSize() const {
    return static_cast<uint32_t>(_properties->getMaximumHeaderBlockSize());
}

bool VuriFileOperationManager::_abortRequestReset(uint16_t reason) {
    return _checkSessAdapter()->requestReset(reason);
}

void VuriFileOperationManager::_onAbortCompleted() {
    _checkSessAdapter()->abortRequests();
    _signal.ring();
}

void VuriFileOperationManager::_onAbortSet() {
    _checkSessAdapter()->abortRequests();
    _signal.ring();
}

}  // namespace _zyr::driver
