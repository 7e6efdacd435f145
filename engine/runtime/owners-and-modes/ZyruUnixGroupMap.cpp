/*
 * Applies one FROM:TO item to the group of a file's attributes. makeMapping does the work, relying
 * on the base class to match FROM and to tell a numeric TO from a name. The factory methods turn a
 * failed allocation into the foundation's exception type, and the two filter methods always throw.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMap.h"

#include <new>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixGroupMap";
}

ZyruUnixGroupMap* ZyruUnixGroupMap::createInstance() {
    try {
        return new ZyruUnixGroupMap();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyruUnixGroupMap* ZyruUnixGroupMap::createClone() const {
    try {
        return new ZyruUnixGroupMap(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

uint32_t ZyruUnixGroupMap::getIDRangeLowOfFrom() const {
    return _rangeLow(kClazz);
}

uint32_t ZyruUnixGroupMap::getIDRangeHighOfFrom() const {
    return _rangeHigh(kClazz);
}

bool ZyruUnixGroupMap::makeMapping(sefo::io::SefoFileAttributes& attributes, bool allowEmptyFrom) const {
    // False means the attributes were left untouched. Without a group id there is nothing to
    // match, and an empty TO gives nothing to write.
    if (!attributes.hasAttribute(sefo::io::SefoFileAttributes::ATTR_GID) || getTo().empty()) {
        return false;
    }
    // The name counts only if it is flagged present and its pointer is set; otherwise matching
    // receives null and length 0 beside the id.
    const bool hasName = attributes.hasAttribute(sefo::io::SefoFileAttributes::ATTR_GROUP_NAME) &&
                         attributes.getGroupNamePtr() != nullptr;
    if (!_applies(attributes.getGID(), hasName ? attributes.getGroupNamePtr() : nullptr,
                  hasName ? attributes.getGroupNameLength() : 0, allowEmptyFrom)) {
        return false;
    }
    if (_isNumericTo()) {
        attributes.replaceByGID(_numericTo());
    } else {
        attributes.replaceByGroupName(getTo().data(), static_cast<uint16_t>(getTo().size()));
    }
    return true;
}

void ZyruUnixGroupMap::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    // An item is not meant to be sent this way, so a call is logged and ends in an exception
    // without using the filter.
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void ZyruUnixGroupMap::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

}  // namespace _zyr::util
