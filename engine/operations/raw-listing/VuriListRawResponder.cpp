#include "engine/operations/raw-listing/VuriListRawResponder.h"

#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::listraw {

using W = VuriListRawWire;

VuriListRawResponder::VuriListRawResponder(std::unique_ptr<session::VuriListRawSessionManager> sessionManager,
                                           const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter, W::MODULE_INVOKER_), _receiver(_manager) {
    _manager.addModule(_receiver.getState());
}

VuriListRawResponder::~VuriListRawResponder() {
    _shutdownModules();
}

void VuriListRawResponder::_shutdownModules() {
    _receiver.shutdown();
    if (_supplier != nullptr) _supplier->shutdown();
}

std::unique_ptr<VuriListRawResponder> VuriListRawResponder::load(
    std::unique_ptr<session::VuriListRawSessionManager> sessionManager, const _zyr::node::ZyrnProperties& properties,
    const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    session::VuriListRawSessionManager& driver = *sessionManager;
    std::unique_ptr<VuriListRawResponder> half(new VuriListRawResponder(std::move(sessionManager), converter));
    half->_bindAndSetup(properties, converter);
    if (!driver.isPathSupplyFinished()) {
        half->_supplier = std::make_unique<VuriFileOperationPathSupplier<VuriListRawSupplierOps>>(half->_manager);
        half->_manager.addModule(half->_supplier->getState());
    }
    half->_manager.notifyLoaded();
    return half;
}

void VuriListRawResponder::start() {
    _manager.notifyBegin();
    if (_supplier != nullptr) _supplier->start();
    _receiver.start();
}

// Without a reason of the manager the server's listing exit code is the
// result: it is the only way a caller learns that the listing itself failed
// (a missing path, say) while the session went well, and the engine's
// callers take it as the operation's exit code.
uint16_t VuriListRawResponder::getErrorCode() const {
    const uint16_t reason = _manager.getReason();
    return reason != 0 ? reason : _receiver.getExitCode();
}

void VuriListRawResponder::notifyTexts(std::vector<VuriListRawText>& texts) {
    _isReady();
    _receiver.notifyTexts(texts);
}

void VuriListRawResponder::notifyExitCode(uint16_t exitCode) {
    _isReady();
    _receiver.notifyExitCode(exitCode);
}

}  // namespace _zyr::driver::listraw
