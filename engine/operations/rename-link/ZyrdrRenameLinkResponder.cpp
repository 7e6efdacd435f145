#include "engine/operations/rename-link/ZyrdrRenameLinkResponder.h"

#include <chrono>
#include <thread>

#include "engine/operations/VuriException.h"
#include "engine/operations/rename-link/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink::responder {

using Self = ZyrdrRenameLinkResponder;
using R = VuriRenameLinkReasons;
using M = VuriRenameLinkSideManager;

Self::ZyrdrRenameLinkResponder(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                               const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter),
      _responder(_manager, true),
      _monitor(_manager, false) {
    _manager.addModule(_responder.getState());
    _manager.addModule(_monitor.getState());
}

Self::~ZyrdrRenameLinkResponder() {
    _shutdownModules();
}

void Self::_shutdownModules() {
    _responder.shutdown();
    _monitor.shutdown();
    if (_supplier != nullptr) _supplier->shutdown();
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
    half->_adapter->setMaximumNumberOfFileResponses(half->_manager.properties().getMaximumNumberOfFilesOnce());
    if (!driver.getOperationHandler().isSourceSupplyFinished()) {
        half->_supplier = std::make_unique<ZyrdrRenameLinkSourceSupplier>(half->_manager);
        half->_manager.addModule(half->_supplier->getState());
    }
    half->_manager.notifyLoaded();
    return half;
}

void Self::start() {
    _manager.notifyBegin();
    if (_supplier != nullptr) _supplier->start();
    _monitor.start();
    _responder.start();
}

void Self::unload() {
    _manager.notifyUnloading();
    _shutdownModules();
    _manager.notifyUnloaded();
}

void Self::_waitForLoaded() const {
    for (int i = 0; i < 30 && !_manager.isLoaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void Self::completeRequest(bool fin) {
    // The source supplier waits for the REQUEST before its next one to go.
    _manager.signal().ring();
    if (_manager.isLoaded() && fin) _manager.notifyFinSent();
}

void Self::notifySignal(bool reset, uint16_t reason) {
    _waitForLoaded();
    if (reset) _manager.notifyFailure(reason);
}

void Self::notifyRequest(bool fin) {
    _waitForLoaded();
    if (!fin) return;
    _manager.notifyFin();
    _manager.notifyFinReceived();
}

void Self::notifyRequestModuleFinished(uint8_t module) {
    _waitForLoaded();
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_req_module_finished responder mod_num=%u", module);
    // The owning side's requester: no further file request comes.
    if (module == VuriRenameLinkWire::MODULE_2_) _manager.notifyFin();
}

void Self::notifyFileRequest(const VuriRenameLinkFileRequest& request) {
    _waitForLoaded();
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
                _SEFOLogInfo(CLAZZ_, 0, __LINE__, "File map full (%u).", request.sequence);
                _adapter->respondFile(request.sequence, R::FILE_REQQ_FULL_);
                return;
            }
        }
        file->facts().requireInteractivePermission = request.requireInteractivePermission;
        file->facts().targetExists = request.targetExists;
        if (request.reason != 0) {
            _manager.finishFile(file, M::STATE_REJECTED_, request.reason);
            return;
        }
        file->_updateState(M::STATE_CONFIRMING_);
        _manager.toConfirm().offer(file);
        return;
    }
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    VuriRenameLinkFile* file = _manager.queryFile(request.sequence);
    if (file == nullptr) {
        _adapter->respondFile(request.sequence, R::FILE_ENTRY_NOT_FOUND_);
        return;
    }
    file->done = request.done;
    if (request.reason != 0) {
        _manager.finishFile(file, M::STATE_ERROR_, request.reason);
        return;
    }
    file->_updateState(M::STATE_NOTIFYING_);
    _manager.toAcknowledge().offer(file);
}

void Self::notifyTransportIntoUnavailable() {
    _waitForLoaded();
    _manager.setAbort(R::NET_UNAVAIL_);
}

}  // namespace _zyr::driver::renamelink::responder
