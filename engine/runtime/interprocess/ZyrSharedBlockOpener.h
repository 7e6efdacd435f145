#pragma once

#include <cstdint>
#include <string>

namespace sefo::io {
class SefoSharedMemoryObject;
}

namespace _zyr::_rt {

// Creates or attaches to the process-shared accounting blocks of the
// runtime (memory manager, byte counters). The process that sets process
// separation up always creates a new block exclusively, readable by the
// owner only, under a fresh name (a name that is taken is never attached
// to); a separated process attaches to the block named by the name it
// inherited. Exceptions name the caller's class.
class ZyrSharedBlockOpener {
public:
    struct Opening {
        sefo::io::SefoSharedMemoryObject* object = nullptr;  // owned by the caller
        bool created = false;                                // true: a new, zeroed block
    };

    // name: the current name of the block; set to the fresh name when a
    // block is created in the initial process. size: bytes the caller's
    // block needs; an attached block smaller than that is refused.
    static Opening open(const char* clazz, const std::string& base, std::string& name, bool initial, uint64_t size);
};

}  // namespace _zyr::_rt
