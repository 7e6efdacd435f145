/*
 * Applies one FROM:TO item to the owner in a file's attributes. makeMapping tests the user id and,
 * if present, the owner name against the FROM side kept by the base class, then writes the TO side
 * as a number or a name. Factories turn a failed allocation into SefoStdException, and the two
 * transfer methods for interprocess filters only log and throw.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMap.h"

#include <new>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixOwnerMap";
}

ZyruUnixOwnerMap* ZyruUnixOwnerMap::createInstance() {
    try {
        return new ZyruUnixOwnerMap();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyruUnixOwnerMap* ZyruUnixOwnerMap::createClone() const {
    try {
        return new ZyruUnixOwnerMap(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

uint32_t ZyruUnixOwnerMap::getIDRangeLowOfFrom() const {
    return _rangeLow(kClazz);
}

uint32_t ZyruUnixOwnerMap::getIDRangeHighOfFrom() const {
    return _rangeHigh(kClazz);
}

bool ZyruUnixOwnerMap::makeMapping(sefo::io::SefoFileAttributes& attributes, bool allowEmptyFrom) const {
    // Without a user id there is nothing to match, and an empty TO gives nothing to write; both
    // leave the attributes unchanged.
    if (!attributes.hasAttribute(sefo::io::SefoFileAttributes::ATTR_UID) || getTo().empty()) {
        return false;
    }
    // The attribute flag and the pointer must both be there before the name is used; otherwise
    // _applies gets null with length 0 and has only the id to go by.
    const bool hasName = attributes.hasAttribute(sefo::io::SefoFileAttributes::ATTR_OWNER_NAME) &&
                         attributes.getOwnerNamePtr() != nullptr;
    if (!_applies(attributes.getUID(), hasName ? attributes.getOwnerNamePtr() : nullptr,
                  hasName ? attributes.getOwnerNameLength() : 0, allowEmptyFrom)) {
        return false;
    }
    // A numeric TO replaces the owner by id, other text by name. True is returned only after one
    // of the two replacements was made.
    if (_isNumericTo()) {
        attributes.replaceByUID(_numericTo());
    } else {
        attributes.replaceByOwnerName(getTo().data(), static_cast<uint16_t>(getTo().size()));
    }
    return true;
}

void ZyruUnixOwnerMap::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void ZyruUnixOwnerMap::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

}  // namespace _zyr::util
