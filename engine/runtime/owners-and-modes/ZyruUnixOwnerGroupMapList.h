#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/owners-and-modes/ZyruUnixGroupMap.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMap.h"

namespace _zyr::util {

// An ordered list of mappings of one kind with its own cursor. Whoever applies
// it stops at the first mapping whose makeMapping answers true.
class ZyruUnixOwnerGroupMapList {
public:
    virtual ~ZyruUnixOwnerGroupMapList() = default;
    virtual ZyruUnixOwnerGroupMapList* createClone() const = 0;

    size_t size() const { return _mappings.size(); }
    bool empty() const { return _mappings.empty(); }
    void clear() { _mappings.clear(); }

    void resetIterator() const;
    bool hasNext() const;

protected:
    explicit ZyruUnixOwnerGroupMapList(bool ownerKind) : _ownerKind(ownerKind) {}
    ZyruUnixOwnerGroupMapList(const ZyruUnixOwnerGroupMapList&) = delete;
    ZyruUnixOwnerGroupMapList& operator=(const ZyruUnixOwnerGroupMapList&) = delete;

    static void _validate(const std::string& text, bool ownerKind);
    void _load(const std::string& text);
    void _add(const ZyruUnixOwnerMap& mapping);
    void _add(const ZyruUnixGroupMap& mapping);
    const ZyruUnixOwnerGroupMap& _getNext() const;
    // Appends clones of every mapping of the other list.
    void _copyMappings(const ZyruUnixOwnerGroupMapList& other);

private:
    bool _ownerKind;
    mutable bool _iterating = false;
    std::vector<std::unique_ptr<ZyruUnixOwnerGroupMap>> _mappings;
    mutable size_t _next = 0;
    mutable size_t _last = 0;
};

}  // namespace _zyr::util
