#pragma once
// Byte-array helpers for the security classes: equality, a copy into a new
// buffer, and a hexadecimal dump for diagnostics.
#include <cstdint>

namespace sefo {
namespace io {
namespace _util {

class SefoByteArrayUtility {
public:
    virtual ~SefoByteArrayUtility() = default;

    // True when both ranges have the same length and bytes; the bytes are
    // compared in constant time.
    static bool isEqual(const uint8_t* a, uint64_t aLength, const uint8_t* b, uint64_t bLength);
    // A copy of the source in a buffer from malloc, freed by the caller with free.
    static uint8_t* createBytes(const uint8_t* source, uint64_t length, uint64_t* resultLength);
    // Prints the title and a hexadecimal dump of the bytes to standard output.
    static void dumpAndDigest(const char* title, const uint8_t* bytes, uint64_t length);
};

}  // namespace _util
}  // namespace io
}  // namespace sefo
