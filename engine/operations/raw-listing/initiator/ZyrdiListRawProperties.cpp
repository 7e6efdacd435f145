/*
 * Fills the common listing settings through the base class, then notes whether the session manager
 * already had all paths; the flag is a snapshot that later paths do not change.
 */
#include "engine/operations/raw-listing/initiator/ZyrdiListRawProperties.h"

#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"

namespace _zyr::driver::listraw::initiator {

void ZyrdiListRawProperties::setup(session::VuriListRawSessionManager* sessionManager,
                                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    _setup(sessionManager, properties, converter);
    _pathSupplyFinished = sessionManager->isPathSupplyFinished();
}

}  // namespace _zyr::driver::listraw::initiator
