// Reads arbitrary bytes as a packed attribute form. A form that is accepted
// must describe itself, and writing its fields again must give a form that
// reads back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"

using sefo::io::SefoFileAttributes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the kind given by the caller; the rest is the form.
    const uint8_t kind = data[0];
    std::unique_ptr<SefoFileAttributes> a;
    try {
        a.reset(SefoFileAttributes::createInstance(kind, data + 1, size - 1));
    } catch (const sefo::_rt::SefoException&) {
        return 0;
    }
    (void)a->getDescription();
    const uint32_t keep = a->getFlags() & ~(SefoFileAttributes::ATTR_ATIME | SefoFileAttributes::ATTR_MTIME |
                                            SefoFileAttributes::ATTR_CTIME);
    // A flagged name that the form ended before carries no bytes: drop the flag.
    uint32_t flags = keep;
    if (a->getOwnerNamePtr() == nullptr || a->getOwnerNameLength() == 0) flags &= ~SefoFileAttributes::ATTR_OWNER_NAME;
    if (a->getGroupNamePtr() == nullptr || a->getGroupNameLength() == 0) flags &= ~SefoFileAttributes::ATTR_GROUP_NAME;
    SefoFileAttributes b;
    try {
        b.loadAttributes(flags, a->getMode(), a->getUID(), a->getGID(), nullptr, nullptr, nullptr, a->getExtraTime(),
                         a->getWinAttributes(), a->getType() == SefoFileAttributes::TYPE_LSTAT, a->getOwnerNamePtr(),
                         a->getOwnerNameLength(), a->getGroupNamePtr(), a->getGroupNameLength());
    } catch (const sefo::_rt::SefoException&) {
        return 0;  // names too long for one form together
    }
    SefoFileAttributes c(SefoFileAttributes::TYPE_PACKED, b.getBufferPtr(), b.getLength());
    if (c.getFlags() != flags || c.getMode() != a->getMode() || c.getUID() != a->getUID() ||
        c.getOwnerNameLength() != b.getOwnerNameLength() || c.getGroupNameLength() != b.getGroupNameLength())
        std::abort();
    return 0;
}
