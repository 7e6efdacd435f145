#pragma once

#include <memory>
#include <string>

#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMap.h"

namespace _zyr::util {

// Splits a usermap or groupmap text ("FROM:TO,FROM:TO") into mappings, one
// item ahead: createInstance, init, then hasNext and createNext in turn.
class ZyruUnixOwnerGroupMapsParser {
public:
    virtual ~ZyruUnixOwnerGroupMapsParser();

    ZyruUnixOwnerGroupMapsParser(const ZyruUnixOwnerGroupMapsParser&) = delete;
    ZyruUnixOwnerGroupMapsParser& operator=(const ZyruUnixOwnerGroupMapsParser&) = delete;

    static ZyruUnixOwnerGroupMapsParser* createInstance(const std::string& text, bool ownerKind);

    void init();
    bool hasNext();
    // The waiting mapping (a ZyruUnixOwnerMap or ZyruUnixGroupMap owned by the
    // caller), or null when none waits.
    ZyruUnixOwnerGroupMap* createNext();

private:
    ZyruUnixOwnerGroupMapsParser(const std::string& text, bool ownerKind);

    void _check() const;
    std::unique_ptr<ZyruUnixOwnerGroupMap> _makeNext();

    std::string _text;
    bool _ownerKind;
    bool _initialized = false;
    std::string _work;
    size_t _cursor = 0;
    std::unique_ptr<ZyruUnixOwnerGroupMap> _ahead;
};

}  // namespace _zyr::util
