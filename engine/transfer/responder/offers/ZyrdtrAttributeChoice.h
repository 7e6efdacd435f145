#pragma once

namespace _zyr::util {
class ZyruUnixGroupMapList;
class ZyruUnixModeModifierList;
class ZyruUnixOwnerMapList;
}  // namespace _zyr::util

namespace _zyr::driver::transfer::responder {

// Which of the sender's attributes are written to a destination entry, and
// the owner, group and mode rules they pass on the way. "all" writes every
// attribute at once; otherwise each part is written as asked. The lists are
// not owned; null means empty.
struct ZyrdtrAttributeChoice {
    bool all = false;
    bool mode = false;
    bool ownerGroup = false;
    bool timestamps = false;
    bool winAttributes = false;
    bool executability = false;
    bool owner = false;
    bool group = false;
    bool modified = false;
    bool accessed = false;
    bool created = false;
    const _zyr::util::ZyruUnixOwnerMapList* ownerMaps = nullptr;
    const _zyr::util::ZyruUnixGroupMapList* groupMaps = nullptr;
    bool byNames = false;
    const _zyr::util::ZyruUnixModeModifierList* modeModifiers = nullptr;
    // Whether the sender's set-user-id and set-group-id bits are kept.
    bool setIdBits = false;

    // The same choice keeping no owner, group or set-id bit: "all" becomes
    // the mode, the times and the Windows attributes.
    ZyrdtrAttributeChoice withoutOwners() const {
        ZyrdtrAttributeChoice c = *this;
        if (c.all) {
            c.all = false;
            c.mode = true;
            c.timestamps = true;
            c.winAttributes = true;
        }
        c.ownerGroup = c.owner = c.group = c.setIdBits = false;
        return c;
    }
};

}  // namespace _zyr::driver::transfer::responder
