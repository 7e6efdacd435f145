#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"

#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink {

VuriRenameLinkSideManager::~VuriRenameLinkSideManager() = default;

VuriRenameLinkKind VuriRenameLinkSideManager::kind() const {
    return handler().getKind();
}

bool VuriRenameLinkSideManager::hasOption(uint32_t bits) const {
    return handler().hasOption(bits);
}

}  // namespace _zyr::driver::renamelink
