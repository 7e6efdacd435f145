#include "engine/operations/remove/responder/ZyrdrrWorkers.h"

#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::driver::remove::responder {

bool ZyrdrrWorkerParts::nextPath(Manager& manager, std::string& path) {
    session::VuriRemoveSessionOperationHandler& handler = manager.handler();
    if (!handler.hasNextSupplyingPath()) return false;
    path = handler.getNextSuppliyingPath();
    return true;
}

}  // namespace _zyr::driver::remove::responder
