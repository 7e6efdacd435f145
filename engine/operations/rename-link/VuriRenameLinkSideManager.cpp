/*
 * Fits the common side manager to either a rename or a link, once the handler is known. The kind
 * and options are read from the session's handler on each call, not stored here.
 */
#include "engine/operations/rename-link/VuriRenameLinkSideManager.h"

#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink {

VuriRenameLinkSideManager::~VuriRenameLinkSideManager() = default;

void VuriRenameLinkSideManager::setupSide(SessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                                          const VuriStringConverter* converter, DOC_ACC_TYPE access) {
    // The base set-up comes first, as the side and the handler's kind are asked for right after
    // it.
    VuriFileOperationSideManager::setupSide(sessionManager, properties, converter, access);
    const bool rename = kind() == VuriRenameLinkKind::RENAME;
    if (_isOwningSide())
        _tag = rename ? "_zyr::driver::rename::initiator::ZyrdiRenameManager"
                      : "_zyr::driver::link::initiator::ZyrdiLinkManager";
    else
        _tag = rename ? "_zyr::driver::rename::responder::ZyrdrRenameManager"
                      : "_zyr::driver::link::responder::ZyrdrLinkManager";
    _defaultListener().setKind(kind());
    // A link replaces the step table so that performing and performed report fileOnCreating and
    // fileOnCreated instead of the rename's callbacks. The requesting side keeps its table for
    // both kinds.
    if (_isOwningSide() && !rename) _setSteps(VuriRenameLinkSideOps::LINK_OWNING_STEPS_);
}

VuriRenameLinkKind VuriRenameLinkSideManager::kind() const {
    return handler().getKind();
}

bool VuriRenameLinkSideManager::hasOption(uint32_t bits) const {
    return handler().hasOption(bits);
}

}  // namespace _zyr::driver::renamelink
