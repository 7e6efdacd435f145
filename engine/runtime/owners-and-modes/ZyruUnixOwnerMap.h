/*
 * Declares the owner variant of the mapping base class, which it selects by passing FLAG_OWNER to
 * the base constructor. Matching and storage of both sides stay in the base; this class adds the
 * rewrite of owner attributes and the factories.
 */
#pragma once

#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMap.h"

namespace _zyr::util {

// A FROM:TO item that rewrites the owner of a file's attributes.
class ZyruUnixOwnerMap : public ZyruUnixOwnerGroupMap {
public:
    ZyruUnixOwnerMap() : ZyruUnixOwnerGroupMap(FLAG_OWNER) {}
    ZyruUnixOwnerMap(const ZyruUnixOwnerMap& other) = default;
    ZyruUnixOwnerMap& operator=(const ZyruUnixOwnerMap& other) = default;
    ~ZyruUnixOwnerMap() override = default;

    // Both factories return a new object that the caller must delete.
    static ZyruUnixOwnerMap* createInstance();
    ZyruUnixOwnerMap* createClone() const override;

    uint32_t getIDRangeLowOfFrom() const;
    uint32_t getIDRangeHighOfFrom() const;

    bool makeMapping(sefo::io::SefoFileAttributes& attributes, bool allowEmptyFrom) const override;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
};

}  // namespace _zyr::util
