/*
 * Wires the finder, creator and requester to one manager and passes on what the session reports.
 * Target paths go into the manager's target list until it is finished, and the peer's answers go
 * to the requester by sequence. load must come before start, and destruction stops the modules.
 */
#include "engine/operations/mkd/VuriMakeDirectoryInitiator.h"

#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::driver::mkd {

using Self = VuriMakeDirectoryInitiator;

// The creator takes the finder's state and the requester the creator's, so they have to be
// constructed in that order.
Self::VuriMakeDirectoryInitiator(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                                 const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter),
      _finder(_manager),
      _creator(_manager, _finder.getState()),
      _requester(_manager, _creator.getState()) {
    _addModules({&_creator, &_requester, &_finder});
}

Self::~VuriMakeDirectoryInitiator() {
    // Runs in the destructor's body because members are destroyed after it: the modules are
    // stopped while they still exist.
    _shutdownModules();
}

void Self::_shutdownModules() {
    _stopModules();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_loadOwning(properties, converter);
    return half;
}

void Self::start() {
    _startModules();
}

void Self::queryStatistis(VuriMakeDirectoryInitiatorStatistics& statistics) const {
    _queryStatistics(statistics);
    statistics.update(_manager.getNumberOfDirectoriesCompleted(), _manager.getNumberOfDirectoriesRejected(),
                      _manager.getNumberOfDirectoriesError());
}

void Self::notifyRequestPath(const std::string& target) {
    _manager.addTarget(target);
}

void Self::notifyRequestPathFinished() {
    _manager.targets().finish();
}

void Self::notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) {
    _checkFileResponse(ack, error);
    // An ack overrides the reason: ack with reason 5 passes on 0, a refusal with reason 5 passes
    // on 5. Before the manager is loaded the answer is checked but not passed on.
    if (_manager.isLoaded()) _requester.notifyResponse(sequence, ack ? 0 : reason);
}

void Self::notifyRequest(bool fin) {
    if (fin && _manager.isLoaded()) _manager.targets().finish();
    VuriFileOperationHalf::notifyRequest(fin);
}

}  // namespace _zyr::driver::mkd
