/*
 * Specialises the shared owner and group mapping for groups. The base class holds the item's data,
 * and this class adds the rewriting of the attributes.
 */
#pragma once

#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMap.h"

namespace _zyr::util {

// A FROM:TO item that rewrites the group of a file's attributes.
class ZyruUnixGroupMap : public ZyruUnixOwnerGroupMap {
public:
    // The flag tells the shared base that this item maps a group.
    ZyruUnixGroupMap() : ZyruUnixOwnerGroupMap(FLAG_GROUP) {}
    ZyruUnixGroupMap(const ZyruUnixGroupMap& other) = default;
    ZyruUnixGroupMap& operator=(const ZyruUnixGroupMap& other) = default;
    ~ZyruUnixGroupMap() override = default;

    static ZyruUnixGroupMap* createInstance();
    // The narrower return type spares callers a cast; they own the copy.
    ZyruUnixGroupMap* createClone() const override;

    uint32_t getIDRangeLowOfFrom() const;
    uint32_t getIDRangeHighOfFrom() const;

    // True only when the attributes were rewritten.
    bool makeMapping(sefo::io::SefoFileAttributes& attributes, bool allowEmptyFrom) const override;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
};

}  // namespace _zyr::util
