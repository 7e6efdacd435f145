#include "engine/operations/remove/initiator/ZyrdrInitiator.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::remove::initiator {

using Self = ZyrdrInitiator;

Self::ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                     const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter),
      _finder(_manager),
      _requester(_manager, _finder.getState()),
      _remover(_manager, _requester) {
    _requester.setPerformerState(_remover.getState());
    _manager.addModule(_finder.getState());
    _manager.addModule(_remover.getState());
    _manager.addModule(_requester.getState());
}

Self::~ZyrdrInitiator() {
    _shutdownModules();
}

void Self::_shutdownModules() {
    _finder.shutdown();
    _requester.shutdown();
    _remover.shutdown();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    half->_manager.notifyLoaded();
    return half;
}

void Self::start() {
    _manager.notifyBegin();
    _remover.start();
    _requester.start();
    _finder.start();
}

void Self::queryStatistis(VuriRemoveInitiatorStatistics& statistics) const {
    _queryStatistics(statistics);
    statistics.update(_manager.getNumberOfFilesCompleted(), _manager.getNumberOfDirectoriesInFilesCompleted(),
                      _manager.getNumberOfFilesRejected(), _manager.getNumberOfFilesError());
}

void Self::notifyRequestPath(const std::string& target) {
    _manager.addTarget(target);
}

void Self::notifyRequestPathFinished() {
    _manager.finishTargets();
}

void Self::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    _checkFileResponse(ack, error);
    if (_manager.isLoaded()) _requester.notifyFileResponse(sequence, ack ? 0 : reason);
}

}  // namespace _zyr::driver::remove::initiator
