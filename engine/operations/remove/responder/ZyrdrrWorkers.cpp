#include "engine/operations/remove/responder/ZyrdrrWorkers.h"

#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::driver::remove::responder {

bool ZyrdrrWorkerParts::nextPath(session::VuriRemoveSessionOperationHandler& handler, std::string& path) {
    if (!handler.hasNextSupplyingPath()) return false;
    path = handler.getNextSuppliyingPath();
    return true;
}

}  // namespace _zyr::driver::remove::responder
