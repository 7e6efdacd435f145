#include "engine/operations/remove/initiator/ZyrdrInitiator.h"

namespace _zyr::driver::remove::initiator {

ZyrdrInitiator::ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                               const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter),
      _finder(_manager),
      _requester(_manager, _finder.getState()),
      _remover(_manager, _requester) {
    _requester.setPerformerState(_remover.getState());
    _addModules({&_remover, &_requester, &_finder});
}

ZyrdrInitiator::~ZyrdrInitiator() {
    _shutdownModules();
}

void ZyrdrInitiator::_shutdownModules() {
    _stopModules();
}

std::unique_ptr<ZyrdrInitiator> ZyrdrInitiator::load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                                     const _zyr::node::ZyrnProperties& properties,
                                                     const VuriStringConverter* converter) {
    return _loadedOwning(std::unique_ptr<ZyrdrInitiator>(new ZyrdrInitiator(std::move(sessionManager), converter)),
                         properties, converter);
}

void ZyrdrInitiator::start() {
    _startModules();
}

void ZyrdrInitiator::queryStatistis(VuriRemoveInitiatorStatistics& statistics) const {
    _queryStatistics(statistics);
    statistics.update(_manager.getNumberOfFilesCompleted(), _manager.getNumberOfDirectoriesInFilesCompleted(),
                      _manager.getNumberOfFilesRejected(), _manager.getNumberOfFilesError());
}

void ZyrdrInitiator::notifyRequestPath(const std::string& target) {
    _manager.addTarget(target);
}

void ZyrdrInitiator::notifyRequestPathFinished() {
    _manager.finishTargets();
}

void ZyrdrInitiator::notifyRequest(bool fin) {
    if (fin && _manager.isLoaded()) _manager.finishTargets();
    VuriFileOperationHalf::notifyRequest(fin);
}

void ZyrdrInitiator::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    _checkFileResponse(ack, error);
    if (_manager.isLoaded()) _requester.notifyFileResponse(sequence, ack ? 0 : reason);
}

}  // namespace _zyr::driver::remove::initiator
