/*
 * Registers the driver with the base, then publishes it by a release store pairing with
 * getSessionDriver's acquire load.
 */
#include "engine/transfer/session/ZyrpSessionInitiator_.h"

#include "engine/transfer/ZyrdtInitiator_.h"

namespace _zyr::driver::transfer::session {

void ZyrpSessionInitiator_::setSessionDriver(ZyrdtInitiator_* driver) {
    _setInitiator(driver);
    _driver.store(driver, std::memory_order_release);
}

}  // namespace _zyr::driver::transfer::session
