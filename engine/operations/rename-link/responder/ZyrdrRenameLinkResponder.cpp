#include "engine/operations/rename-link/responder/ZyrdrRenameLinkResponder.h"

#include <chrono>
#include <thread>

#include "engine/operations/VuriException.h"
#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink::responder {

using R = VuriRenameLinkReasons;
using M = VuriRenameLinkSideManager;

ZyrdrRenameLinkResponder::ZyrdrRenameLinkResponder(
    std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager, const VuriStringConverter* converter)
    : VuriRenameLinkHalf(CLAZZ_, std::move(sessionManager), converter, VuriRenameLinkWire::MODULE_2_),
      _responder(_manager, true),
      _monitor(_manager, false) {
    _manager.addModule(_responder.getState());
    _manager.addModule(_monitor.getState());
}

ZyrdrRenameLinkResponder::~ZyrdrRenameLinkResponder() {
    _shutdownModules();
}

void ZyrdrRenameLinkResponder::_shutdownModules() {
    _responder.shutdown();
    _monitor.shutdown();
    if (_supplier != nullptr) _supplier->shutdown();
}

std::unique_ptr<ZyrdrRenameLinkResponder> ZyrdrRenameLinkResponder::load(
    std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager, const _zyr::node::ZyrnProperties& properties,
    const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriRenameLinkSessionManager& driver = *sessionManager;
    std::unique_ptr<ZyrdrRenameLinkResponder> half(new ZyrdrRenameLinkResponder(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    const bool rename = half->_manager.kind() == VuriRenameLinkKind::RENAME;
    half->_setClazz(rename ? "_zyr::driver::rename::VuriRenameResponder" : "_zyr::driver::link::VuriLinkResponder");
    using A = ZyrdrRenameLinkWorkerParts;
    half->_responder.setTag(rename ? A::RENAME_RESPONDER_ : A::LINK_RESPONDER_);
    half->_monitor.setTag(rename ? A::RENAME_MONITOR_ : A::LINK_MONITOR_);
    if (!driver.getOperationHandler().isSourceSupplyFinished()) {
        half->_supplier = std::make_unique<ZyrdrRenameLinkSourceSupplier>(half->_manager);
        half->_supplier->setTag(rename ? ZyrdrRenameLinkSourceSupplier::RENAME_ : ZyrdrRenameLinkSourceSupplier::LINK_);
        half->_manager.addModule(half->_supplier->getState());
    }
    half->_manager.notifyLoaded();
    return half;
}

void ZyrdrRenameLinkResponder::start() {
    _manager.notifyBegin();
    if (_supplier != nullptr) _supplier->start();
    _monitor.start();
    _responder.start();
}

void ZyrdrRenameLinkResponder::notifyFileRequest(const VuriRenameLinkFileRequest& request) {
    _isReady();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (request.confirm) {
        VuriRenameLinkFile* file = _manager.queryFile(request.sequence);
        if (file == nullptr) {
            VuriRenameLinkFileFacts facts;
            facts.sequence = request.sequence;
            facts.sourceIndex = request.sourceIndex;
            facts.specifier = request.path;
            facts.asDirectory = request.asDirectory;
            facts.destinationAsDirectory = request.destinationAsDirectory;
            file = new VuriRenameLinkFile(std::move(facts));
            if (!_manager.putFile(file)) {
                delete file;
                _SEFOLogInfo(_clazz, 0, __LINE__, "File map full (%u).", request.sequence);
                _adapter->respondFile(request.sequence, R::REASON_FILE_REQQ_FULL);
                return;
            }
        }
        file->facts().requireInteractivePermission = request.requireInteractivePermission;
        file->facts().targetExists = request.targetExists;
        if (request.reason != 0) {
            _manager.finishFile(file, M::STATE_REJECTED_, request.reason);
            return;
        }
        // Told before the responder can take it.
        _manager.notifyFileConfirming(file);
        _manager.toConfirm().offer(file);
        return;
    }
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    VuriRenameLinkFile* file = _manager.queryFile(request.sequence);
    if (file == nullptr) {
        _adapter->respondFile(request.sequence, R::REASON_FILE_ENTRY_NOT_FOUND);
        return;
    }
    file->done = request.done;
    if (request.reason != 0) {
        _manager.finishFile(file, M::STATE_ERROR_, request.reason);
        return;
    }
    _manager.notifyFileNotifying(file);
    _manager.toAcknowledge().offer(file);
}

}  // namespace _zyr::driver::renamelink::responder
