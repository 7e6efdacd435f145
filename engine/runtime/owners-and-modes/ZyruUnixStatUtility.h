#pragma once
// A mode's permission letters, as rsync's out-format shows them.

#include <cstdint>
#include <string>

namespace _zyr::util {

class ZyruUnixStatUtility {
public:
    // The nine permission letters of a mode ("rwxr-x---"), without the
    // set-id and sticky bits.
    static std::string toModeString(uint16_t mode);
};

}  // namespace _zyr::util
