#include "engine/operations/remove/initiator/ZyrdrInitiator.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::driver::remove::initiator {

using Self = ZyrdrInitiator;

Self::ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionDriver> driver, const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(driver), converter),
      _finder(_manager),
      _requester(_manager, _finder.getState()),
      _remover(_manager, _requester) {
    _requester.setRemoverState(_remover.getState());
    _manager.addModule(_finder.getState());
    _manager.addModule(_remover.getState());
    _manager.addModule(_requester.getState());
}

Self::~ZyrdrInitiator() {
    _finder.shutdown();
    _requester.shutdown();
    _remover.shutdown();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriRemoveSessionDriver> driver,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (driver == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriRemoveSessionDriver& sessionDriver = *driver;
    std::unique_ptr<Self> half(new Self(std::move(driver), converter));
    half->_manager.notifyLoading();
    half->_adapter.reset(sessionDriver.bindTransactionHandler(half.get()));
    if (half->_adapter == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    half->_manager.setup(sessionDriver, properties, converter, half->_adapter.get());
    half->_adapter->setMaximumNumberOfFileRequests(half->_manager.properties().getMaximumNumberOfFilesOnce());
    half->_manager.notifyLoaded();
    return half;
}

void Self::start() {
    _manager.notifyBegin();
    _remover.start();
    _requester.start();
    _finder.start();
}

void Self::unload() {
    _manager.notifyUnloading();
    _finder.shutdown();
    _requester.shutdown();
    _remover.shutdown();
    _manager.notifyUnloaded();
}

void Self::queryStatistis(VuriFileOperationInitiatorStatistics& statistics) const {
    _queryHalfStatistics(statistics);
    statistics.updateDirectories(_manager.getNumberOfDirectoriesInFilesCompleted());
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

void Self::notifyRequestTarget(const std::string& target) {
    _manager.addTarget(target);
}

void Self::notifyRequestTargetFinished() {
    _manager.finishTargets();
}

void Self::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    if (ack == error)
        throw sefo::_rt::SefoRuntimeException(CLAZZ_, __LINE__,
                                              "The input flags are invalid. Both ack and err are true or Neither.");
    if (_manager.isLoaded()) _requester.notifyFileResponse(sequence, ack ? 0 : reason);
}

void Self::notifyTransportIntoUnavailable() {
    if (_manager.isLoaded()) _manager.setAbort(VuriRemoveReasons::NET_UNAVAIL_);
}

}  // namespace _zyr::driver::remove::initiator
