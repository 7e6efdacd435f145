#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sefo::io {
class SefoSharedMemoryObject;
}

namespace _zyr::ipc {

// Names of the process-shared blocks of the runtime.
class ZyrInterProcessUtility {
public:
    virtual ~ZyrInterProcessUtility() = default;

    // With generate true: a new name, the base followed by "_" and 32
    // upper-case hexadecimal digits from the system's random source (name
    // must be empty). With generate false: checks that name begins with the
    // base (letter case ignored) and answers the empty text, which tells the
    // caller to keep its name.
    static std::string generateSharedName(const std::string& name, const std::string& base, bool generate);

    // Creates a new read-write shared-memory block under a fresh name made
    // from the base, exclusively and readable by the owner only. A name that
    // is taken already is never attached to: a fresh one is drawn instead.
    // Stores the name used; the caller owns the result.
    static sefo::io::SefoSharedMemoryObject* createSharedMemoryObject(const std::string& base, uint64_t size,
                                                                      std::string& name);

    // The same with the candidate names taken from nextName (tests use it to
    // force a collision).
    static sefo::io::SefoSharedMemoryObject* _createSharedMemoryObject(const std::function<std::string()>& nextName,
                                                                       uint64_t size, std::string& name);
};

}  // namespace _zyr::ipc
