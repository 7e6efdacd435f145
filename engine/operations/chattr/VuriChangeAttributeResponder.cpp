#include "engine/operations/chattr/VuriChangeAttributeResponder.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::chattr {

using Self = VuriChangeAttributeResponder;
using R = VuriChangeAttributeReasons;
using W = VuriChangeAttributeWire;
using M = VuriFileOperationManager;

Self::VuriChangeAttributeResponder(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                   const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter, W::MODULE_REQUESTER_), _responder(_manager) {
    _manager.addModule(_responder.getState());
}

Self::~VuriChangeAttributeResponder() {
    _shutdownModules();
}

void Self::_shutdownModules() {
    _responder.shutdown();
    if (_supplier != nullptr) _supplier->shutdown();
}

std::unique_ptr<Self> Self::load(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                 const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriChangeAttributeSessionManager& driver = *sessionManager;
    std::unique_ptr<Self> half(new Self(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    if (!driver.getOperationHandler().isPathSupplyFinished()) {
        half->_supplier = std::make_unique<responder::ZyrdrChangeAttributeTargetSupplier>(half->_manager);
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

void Self::notifyFileRequest(const VuriChangeAttributeRequest& request) {
    _isReady();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    // A report of a file still in flight is the peer's repetition: the file
    // is answered once, and the record the other threads hold is never
    // touched from here.
    auto made = std::make_unique<VuriChangeAttributeFile>(request.sequence, request.sourceIndex, request.path);
    using Put = VuriFileOperationFileMap<VuriChangeAttributeFile>::Put;
    const Put put = _manager.putNewFile(made.get());
    if (put == Put::PRESENT) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "A file was reported again while it waits for its answer (%u).",
                     request.sequence);
        return;
    }
    if (put == Put::FULL) {
        _adapter->respondFile(request.sequence, R::FILE_ENTRY_NOT_FOUND_);
        return;
    }
    VuriChangeAttributeFile* file = made.release();
    file->setModified(request.modified);
    file->_updateState(M::STATE_ACCEPTED_);
    // A report with a reason is answered by nobody.
    if (request.reason != 0) {
        _manager.finishFile(file, M::STATE_REJECTED_, request.reason);
        return;
    }
    file->_updateState(M::STATE_NOTIFYING_);
    _manager.toAnswer().offer(file);
}

}  // namespace _zyr::driver::chattr
