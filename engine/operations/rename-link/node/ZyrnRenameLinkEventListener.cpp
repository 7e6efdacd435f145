#include "engine/operations/rename-link/node/ZyrnRenameLinkEventListener.h"

namespace _zyr::node {

using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkReasons;

ZyrnRenameLinkEventListener::ZyrnRenameLinkEventListener(VuriRenameLinkKind kind, bool owningSide, Listener* outer,
                                                         bool exclusive)
    : ZyrnRelayingEventListener(_zyr::driver::renamelink::VuriRenameLinkDebugEventListener(owningSide, kind), outer,
                                exclusive) {}

uint16_t ZyrnRenameLinkEventListener::moreTelling(uint16_t stored, uint16_t reason) {
    if (stored == 0) return reason;
    if (!VuriRenameLinkReasons::isFailure(reason)) return stored;
    if (!VuriRenameLinkReasons::isFailure(stored)) return reason;
    const uint16_t exists = VuriRenameLinkReasons::REASON_FILE_ALREADY_EXISTS;
    return stored == exists && reason != exists ? reason : stored;
}

}  // namespace _zyr::node
