#include "engine/operations/remove/responder/ZyrdrResponder.h"

#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::remove::responder {

using R = _zyr::proto::msg::ZyrpReasonCodes;
using M = VuriRemoveSideManager;

ZyrdrResponder::ZyrdrResponder(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                               const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter, VuriRemoveWire::MODULE_3_),
      _responder(_manager, true),
      _monitor(_manager, false) {
    _manager.addModule(_responder.getState());
    _manager.addModule(_monitor.getState());
}

ZyrdrResponder::~ZyrdrResponder() {
    _shutdownModules();
}

void ZyrdrResponder::_shutdownModules() {
    _responder.shutdown();
    _monitor.shutdown();
    if (_supplier != nullptr) _supplier->shutdown();
}

std::unique_ptr<ZyrdrResponder> ZyrdrResponder::load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                                     const _zyr::node::ZyrnProperties& properties,
                                                     const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriRemoveSessionManager& manager = *sessionManager;
    std::unique_ptr<ZyrdrResponder> half(new ZyrdrResponder(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    if (!manager.getOperationHandler().isPathSupplyFinished()) {
        half->_supplier = std::make_unique<ZyrdrRemoveTargetSupplier>(half->_manager);
        half->_manager.addModule(half->_supplier->getState());
    }
    half->_manager.notifyLoaded();
    return half;
}

void ZyrdrResponder::start() {
    _manager.notifyBegin();
    if (_supplier != nullptr) _supplier->start();
    _monitor.start();
    _responder.start();
}

void ZyrdrResponder::queryStatistics(VuriRemoveResponderStatistics& statistics) const {
    _queryStatistics(statistics);
    statistics.update(_manager.getNumberOfFilesCompleted(), _manager.getNumberOfDirectoriesInFilesCompleted(),
                      _manager.getNumberOfFilesRejected(), _manager.getNumberOfFilesError());
}

void ZyrdrResponder::notifyFileRequest(const VuriRemoveFileRequest& request) {
    _isReady();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (request.confirm) {
        _takeConfirm(request);
    } else if (request.notify) {
        _takeNotify(request);
    } else {
        throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    }
}

void ZyrdrResponder::_takeConfirm(const VuriRemoveFileRequest& request) {
    VuriRemoveFileFacts facts;
    facts.sequence = request.sequence;
    facts.targetIndex = request.targetIndex;
    facts.specifier = request.path;
    facts.deleteAsDirectory = request.deleteAsDirectory;
    facts.directoryEnter = request.directoryEnter;
    facts.directoryExit = request.directoryExit;
    facts.requireInteractivePermission = request.requireInteractivePermission;
    facts.writeProtected = request.writeProtected;
    auto made = std::make_unique<VuriRemoveFile>(std::move(facts));
    // An entry still in flight reported again is the peer's repetition: it
    // is answered once, and the record the other threads hold is never
    // touched from here.
    using Put = VuriFileOperationFileMap<VuriRemoveFile>::Put;
    const Put put = _manager.putNewFile(made.get());
    if (put == Put::PRESENT) return;
    if (put == Put::FULL) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "File map full (%u).", request.sequence);
        _adapter->respondFile(request.sequence, R::REASON_FILE_REQQ_FULL);
        return;
    }
    VuriRemoveFile* file = made.release();
    if (request.reason != 0) {
        // Reported only, never answered.
        _manager.finishFile(file, M::STATE_REJECTED_, request.reason);
        return;
    }
    // Told before the responder can take it.
    _manager.notifyFileConfirming(file);
    _manager.toConfirm().offer(file);
}

void ZyrdrResponder::_takeNotify(const VuriRemoveFileRequest& request) {
    // Only an entry answered and not yet reported is taken, under the map's
    // lock: a report before the answer or a second one is ignored, so the
    // entry is never in both queues nor acknowledged twice.
    bool found = false;
    VuriRemoveFile* file = _manager.claimFile(request.sequence, M::STATE_ACCEPTED_, M::STATE_NOTIFYING_, found);
    if (file == nullptr) {
        if (found) return;
        _adapter->respondFile(request.sequence, R::REASON_FILE_ENTRY_NOT_FOUND);
        return;
    }
    file->deleted = request.deleted;
    file->parentDeleted = request.parentDeleted;
    if (request.reason != 0) {
        _manager.finishFile(file, M::STATE_ERROR_, request.reason);
        return;
    }
    // Claimed as notifying above; told before the monitor can take it.
    _manager.notifyFileNotifying(file);
    _manager.toAcknowledge().offer(file);
}

}  // namespace _zyr::driver::remove::responder
