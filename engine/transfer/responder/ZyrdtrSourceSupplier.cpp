/*
 * Runs as a thread of its own that moves source paths from the session driver to the session
 * responder. Each step first settles a source refused earlier, then takes the next one from the
 * driver. When neither is left, it marks the end at the responder and reports to the manager.
 */
#include "engine/transfer/responder/ZyrdtrSourceSupplier.h"

#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrSourceSupplier::~ZyrdtrSourceSupplier() {
    // The thread's steps use _state and the pending source, so it has to end before these members
    // are destroyed.
    stop();
    join();
}

void ZyrdtrSourceSupplier::setManager(ZyrdtrManager* manager) {
    _manager = manager;
    _setManager(manager);
    if (manager != nullptr) manager->setSourceSupplierState(&_state);
}

ZyrdtrManager& ZyrdtrSourceSupplier::_checkManager() const {
    if (_manager == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG_, __LINE__);
    return *_manager;
}

ZyrdtrSourceSupplier::ZyrpSessionResponder_& ZyrdtrSourceSupplier::_checkSessResponder() const {
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG_, __LINE__);
    return *_responder;
}

ZyrdtrSourceSupplier::ZyrdtSessionDriver& ZyrdtrSourceSupplier::_checkSessDriver() const {
    if (_driver == nullptr) throw sefo::_rt::SefoIllegalStateException(TAG_, __LINE__);
    return *_driver;
}

void ZyrdtrSourceSupplier::start() {
    _startAs(TAG_);
}

uint8_t ZyrdtrSourceSupplier::perform() {
    return _performFrame(TAG_, ZyrdtrManager::MODULE_SOURCE_SUPPLIER_, _state,
                         "You have a security error during sending sources of files to transport",
                         [this] { return _perform(); });
}

uint8_t ZyrdtrSourceSupplier::_perform() {
    ZyrpSessionResponder_& responder = _checkSessResponder();
    ZyrdtSessionDriver& driver = _checkSessDriver();
    if (_hasPendingSource) {
        // The refused source waits for the REQUEST before it to be sent; a
        // session that refuses it with no REQUEST waiting is asked again
        // after the step loop's pause.
        if (responder.hasRequestMessage()) {
            // Returns without offering the source; the next step looks again, since the wait's end
            // alone does not show that there is room.
            responder.waitForRequestSource(0);
            return STEP_PROGRESS_;
        }
        // On a refusal the pending source stays as it is. Once accepted, the same step goes on to
        // the next one: with B pending and C behind it, one step can hand over both.
        if (!responder.requestSource(_pendingSource)) return STEP_WAIT_;
        _pendingSource.clear();
        _hasPendingSource = false;
    }
    // Nothing is pending here, so the end cannot be marked ahead of a refused source.
    if (!driver.hasNextSupplyingSource()) return _finished();
    std::string source = driver.getNextSuppliyingSource();
    if (!responder.requestSource(source)) {
        _pendingSource = std::move(source);
        _hasPendingSource = true;
    }
    return STEP_PROGRESS_;
}

uint8_t ZyrdtrSourceSupplier::_finished() {
    // The end is marked before the manager hears that this module has finished.
    _checkSessResponder().requestSourceFinished();
    _checkManager().onModuleFinished(ZyrdtrManager::MODULE_SOURCE_SUPPLIER_, STEP_FINISHED_, _state);
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::transfer::responder
