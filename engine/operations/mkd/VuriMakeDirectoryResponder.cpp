#include "engine/operations/mkd/VuriMakeDirectoryResponder.h"

#include <chrono>
#include <thread>

#include "engine/operations/VuriException.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::mkd {

using Self = VuriMakeDirectoryResponder;
using R = VuriMakeDirectoryReasons;
using S = VuriMakeDirectoryStates;
using W = VuriMakeDirectoryWire;

Self::VuriMakeDirectoryResponder(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                                 const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter, W::MODULE_REQUESTER_), _responder(_manager) {
    _manager.addModule(_responder.getState());
}

Self::~VuriMakeDirectoryResponder() {
    _shutdownModules();
}

void Self::_shutdownModules() {
    if (_supplier != nullptr) _supplier->shutdown();
    _responder.shutdown();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriMakeDirectorySessionManager& driver = *sessionManager;
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    if (!driver.getOperationHandler().isPathSupplyFinished()) {
        half->_supplier = std::make_unique<responder::ZyrdrMakeDirectoryTargetSupplier>(half->_manager);
        half->_manager.addModule(half->_supplier->getState());
    }
    half->_manager.notifyLoaded();
    return half;
}

void Self::start() {
    _manager.notifyBegin();
    if (_supplier != nullptr) _supplier->start();
    _responder.start();
}

void Self::queryStatistics(VuriMakeDirectoryResponderStatistics& statistics) const {
    _queryStatistics(statistics);
    statistics.update(_manager.getNumberOfDirectoriesCompleted(), _manager.getNumberOfDirectoriesRejected(),
                      _manager.getNumberOfDirectoriesError());
}

void Self::notifyFileRequest(const VuriMakeDirectoryRequest& request) {
    _isReady();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    // A report of a directory still in flight is the peer's repetition: the
    // directory is answered once, and the record the other threads hold is
    // never touched from here.
    auto made = std::make_unique<VuriMakeDirectoryDirectory>(request.sequence, request.sourceIndex, request.path);
    if (!_manager.putNewDirectory(made.get())) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A directory was reported again while it waits for its answer (%u).",
                     request.sequence);
        return;
    }
    VuriMakeDirectoryDirectory* directory = made.release();
    directory->created = request.created;
    directory->parentCreated = request.parentCreated;
    directory->alreadyExists = request.alreadyExists;
    // A report with a reason is answered by nobody.
    if (request.reason != 0) {
        _manager.finishDirectory(directory, S::REJECTED_, request.reason);
        return;
    }
    directory->_updateState(S::NOTIFYING_);
    _manager.toAnswer().offer(directory);
}

}  // namespace _zyr::driver::mkd
