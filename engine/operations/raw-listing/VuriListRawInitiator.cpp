/*
 * Builds and runs the accepting side's half of a raw listing. The load step creates the half,
 * fills the manager's path list from the opening REQUEST, then binds the adapter and sets its
 * limits, and reports the manager loaded last. Trailing paths and the peer's FIN later reach that
 * same list.
 */
#include "engine/operations/raw-listing/VuriListRawInitiator.h"

#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::listraw {

VuriListRawInitiator::VuriListRawInitiator(std::unique_ptr<session::VuriListRawSessionManager> sessionManager,
                                           const VuriStringConverter* converter)
    : VuriFileOperationHalf(CLAZZ_, std::move(sessionManager), converter), _invoker(_manager) {
    _addModules({&_invoker});
}

VuriListRawInitiator::~VuriListRawInitiator() {
    // Stops the invoker while it and the manager it refers to still exist; members and bases are
    // destroyed only after this body.
    _shutdownModules();
}

std::unique_ptr<VuriListRawInitiator> VuriListRawInitiator::load(
    std::unique_ptr<session::VuriListRawSessionManager> sessionManager, const _zyr::node::ZyrnProperties& properties,
    const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    // The opening REQUEST's paths come before any trailing one, which the
    // adapter passes on only once the half is bound.
    const session::VuriListRawSessionManager& driver = *sessionManager;
    // Moving the pointer leaves the session manager where it is, so driver stays valid as long as
    // half owns it.
    std::unique_ptr<VuriListRawInitiator> half(new VuriListRawInitiator(std::move(sessionManager), converter));
    auto& manager = half->_manager;
    for (uint16_t i = 0; i < driver.getNumberOfPaths(); ++i) manager.paths().add(driver.getPath(i));
    if (driver.isPathSupplyFinished()) manager.paths().finish();
    half->_bindAndSetup(properties, converter);
    half->_adapter->setMaximumNumberOfTextBlocks(manager.properties().getMaximumNumberOfFilesOnce());
    half->_adapter->requestContentBlockSizeSetup(
        static_cast<uint32_t>(manager.properties().getInitialContentBlockSize()),
        static_cast<uint32_t>(manager.properties().getMaximumContentBlockSize()));
    manager.notifyLoaded();
    return half;
}

void VuriListRawInitiator::start() {
    _startModules();
}

void VuriListRawInitiator::notifyRequest(bool fin) {
    // The list is closed before the base handles the FIN; without fin it stays open for more
    // paths.
    if (fin) _manager.paths().finish();
    VuriFileOperationHalf::notifyRequest(fin);
}

}  // namespace _zyr::driver::listraw
