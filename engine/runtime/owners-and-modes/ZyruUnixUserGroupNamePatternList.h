#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePattern.h"

namespace _zyr::util {

// The patterns of one access rule (AllowUsers, DenyUsers, AllowGroups or
// DenyGroups). User lists split "name@host" texts; group lists take the whole
// text as the name pattern.
class ZyruUnixUserGroupNamePatternList {
public:
    ZyruUnixUserGroupNamePatternList() = default;
    ZyruUnixUserGroupNamePatternList(const ZyruUnixUserGroupNamePatternList& other);
    ZyruUnixUserGroupNamePatternList& operator=(const ZyruUnixUserGroupNamePatternList& other);
    virtual ~ZyruUnixUserGroupNamePatternList() = default;

    void setForUser(bool forUser);
    bool isForUser() const { return _forUser; }

    void add(const ZyruUnixUserGroupNamePattern& pattern);
    void add(const std::string& text);
    void clear() { _patterns.clear(); }
    size_t size() const { return _patterns.size(); }
    bool empty() const { return _patterns.empty(); }

    // True when any pattern matches; an empty list matches nothing.
    bool matches(const std::string& name, const uint8_t* address, size_t addressLength) const;

    void resetIterator() const;
    bool hasNext() const;
    const ZyruUnixUserGroupNamePattern& getNext() const;

    std::string toString() const;

private:
    bool _forUser = false;
    mutable bool _iterating = false;
    std::vector<ZyruUnixUserGroupNamePattern> _patterns;
    mutable size_t _next = 0;
    mutable size_t _last = 0;
};

}  // namespace _zyr::util
