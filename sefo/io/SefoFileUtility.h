#pragma once
// Whole-file reading.
#include <cstdint>

namespace sefo {
namespace io {

class SefoFile;

namespace _util {

class SefoFileUtility {
public:
    virtual ~SefoFileUtility() = default;

    // Reads the whole file into one newly allocated buffer and stores the
    // number of bytes read in *length. The caller releases the buffer with
    // free(). Raises SefoNullPointerException for a null length pointer,
    // SefoStdException when the buffer cannot be allocated, and what the
    // random-access file raises when opening or reading fails.
    static uint8_t* readFully(const SefoFile& file, uint64_t* length);
};

}  // namespace _util
}  // namespace io
}  // namespace sefo
