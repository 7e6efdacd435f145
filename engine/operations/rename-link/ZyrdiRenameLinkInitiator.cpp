#include "engine/operations/rename-link/ZyrdiRenameLinkInitiator.h"

#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::driver::renamelink::initiator {

using Self = ZyrdiRenameLinkInitiator;

Self::ZyrdiRenameLinkInitiator(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                               const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter),
      _finder(_manager),
      _requester(_manager, _finder.getState()),
      _invoker(_manager, _requester) {
    _requester.setPerformerState(_invoker.getState());
    _manager.addModule(_finder.getState());
    _manager.addModule(_requester.getState());
    _manager.addModule(_invoker.getState());
}

Self::~ZyrdiRenameLinkInitiator() {
    _finder.shutdown();
    _requester.shutdown();
    _invoker.shutdown();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriRenameLinkSessionManager& driver = *sessionManager;
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_manager.notifyLoading();
    half->_adapter.reset(driver.bindTransactionHandler(half.get()));
    if (half->_adapter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    half->_manager.setup(driver, properties, converter, half->_adapter.get());
    half->_adapter->setMaximumNumberOfFileRequests(half->_manager.properties().getMaximumNumberOfFilesOnce());
    half->_manager.notifyLoaded();
    return half;
}

void Self::start() {
    _manager.notifyBegin();
    _invoker.start();
    _requester.start();
    _finder.start();
}

void Self::unload() {
    _manager.notifyUnloading();
    _finder.shutdown();
    _requester.shutdown();
    _invoker.shutdown();
    _manager.notifyUnloaded();
}

void Self::completeRequest(bool fin) {
    if (_manager.isLoaded() && fin) _manager.notifyFinSent();
}

void Self::notifySignal(bool reset, uint16_t reason) {
    if (_manager.isLoaded() && reset) _manager.notifyFailure(reason);
}

void Self::notifyRequest(bool fin) {
    if (_manager.isLoaded() && fin) _manager.notifyFinReceived();
}

void Self::notifyRequestModuleFinished(uint8_t module) {
    if (_manager.isLoaded())
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_req_module_finished initiator mod_num=%u", module);
}

void Self::notifyRequestSource(const std::string& source) {
    _manager.addSource(source);
}

void Self::notifyRequestSourceFinished() {
    _manager.finishSources();
}

void Self::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    if (ack == error)
        throw sefo::_rt::SefoRuntimeException(CLAZZ_, __LINE__,
                                              "The input flags are invalid. Both ack and err are true or Neither.");
    if (_manager.isLoaded()) _requester.notifyFileResponse(sequence, ack ? 0 : reason);
}

void Self::notifyTransportIntoUnavailable() {
    if (_manager.isLoaded()) _manager.setAbort(VuriRenameLinkReasons::NET_UNAVAIL_);
}

}  // namespace _zyr::driver::renamelink::initiator
