/*
 * Narrows the general mapping list to owner mappings: the constructor passes true to the base to
 * choose the owner kind, and add and getNext take and give only ZyruUnixOwnerMap.
 */
#pragma once

#include <string>

#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapList.h"

namespace _zyr::util {

// The owner map of a transfer ("--usermap").
class ZyruUnixOwnerMapList : public ZyruUnixOwnerGroupMapList {
public:
    ZyruUnixOwnerMapList() : ZyruUnixOwnerGroupMapList(true) {}
    ~ZyruUnixOwnerMapList() override = default;

    static void validate(const std::string& text);
    static ZyruUnixOwnerMapList* createInstance();
    // The caller owns the returned list, as with createInstance and createClone.
    static ZyruUnixOwnerMapList* createInstanceByLoad(const std::string& text);
    ZyruUnixOwnerMapList* createClone() const override;

    void add(const ZyruUnixOwnerMap& mapping) { _add(mapping); }
    const ZyruUnixOwnerMap& getNext() const;
};

}  // namespace _zyr::util
