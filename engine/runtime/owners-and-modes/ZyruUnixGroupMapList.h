/*
 * Gives the shared mapping list a group-only interface, so that callers add and read
 * ZyruUnixGroupMap items without casts.
 */
#pragma once

#include <string>

#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapList.h"

namespace _zyr::util {

// The group map of a transfer ("--groupmap").
class ZyruUnixGroupMapList : public ZyruUnixOwnerGroupMapList {
public:
    ZyruUnixGroupMapList() : ZyruUnixOwnerGroupMapList(false) {}
    ~ZyruUnixGroupMapList() override = default;

    static void validate(const std::string& text);
    static ZyruUnixGroupMapList* createInstance();
    static ZyruUnixGroupMapList* createInstanceByLoad(const std::string& text);
    ZyruUnixGroupMapList* createClone() const override;

    // Accepting only this type upholds what getNext relies on when it casts.
    void add(const ZyruUnixGroupMap& mapping) { _add(mapping); }
    const ZyruUnixGroupMap& getNext() const;
};

}  // namespace _zyr::util
