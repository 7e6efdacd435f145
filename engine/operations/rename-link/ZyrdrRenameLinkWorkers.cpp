#include "engine/operations/rename-link/ZyrdrRenameLinkWorkers.h"

#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink::responder {

bool ZyrdrRenameLinkWorkerParts::nextPath(session::VuriRenameLinkSessionOperationHandler& handler, std::string& path) {
    if (!handler.hasNextSupplyingSource()) return false;
    path = handler.getNextSuppliyingSource();
    return true;
}

}  // namespace _zyr::driver::renamelink::responder
