#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver {
class VuriManager;
}

namespace _zyr::driver::renamelink::initiator {

// What one rename or link needs: the source as given and resolved, the
// target path, and the options.
struct ZyrdiRenameLinkAction {
    std::string sourceGiven;
    std::string source;
    std::string target;
    bool noOverwrite = false;
    bool replace = false;
    bool symbolic = false;
    bool logical = false;
};

// Acts on the owning side's file system, confined to the session's
// document roots: each parent directory is resolved to its real location,
// checked against the roots and opened beneath the root that holds it, and
// the rename or link is made relative to those descriptors (renameat2,
// linkat, symlinkat), so no component swapped for a link leads outside.
// Replacing is atomic: a rename replaces its target in one step
// (RENAME_NOREPLACE when it may not), a link is made under a temporary
// name and renamed over the target, so a failure never loses the old one.
// Two names of one file are told apart by device and inode. A logical link
// links by a descriptor of the file its source leads to, opened beneath the
// roots. Under document roots a link moved or linked, and the links of a
// folder moved, must reach from their new place what a new symbolic link
// there may reach. Answers the file's reason, 0 when done.
class ZyrdiRenameLinkPerformer {
public:
    ZyrdiRenameLinkPerformer() = delete;

    static uint16_t rename(VuriManager& manager, const ZyrdiRenameLinkAction& action);
    static uint16_t link(VuriManager& manager, const ZyrdiRenameLinkAction& action);
};

}  // namespace _zyr::driver::renamelink::initiator
