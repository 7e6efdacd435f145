#include "engine/operations/rename-link/ZyrnRenameLinkEventListener.h"

#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {

uint16_t ZyrnRenameLinkEvents::moreTelling(uint16_t stored, uint16_t reason) {
    using _zyr::driver::renamelink::VuriRenameLinkReasons;
    if (stored == 0) return reason;
    if (!VuriRenameLinkReasons::isFailure(reason)) return stored;
    if (!VuriRenameLinkReasons::isFailure(stored)) return reason;
    const uint16_t exists = VuriRenameLinkReasons::FILE_ALREADY_EXISTS_;
    return stored == exists && reason != exists ? reason : stored;
}

}  // namespace _zyr::node
