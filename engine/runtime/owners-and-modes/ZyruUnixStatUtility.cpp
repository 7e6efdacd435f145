/*
 * Turns permission bits into letters by walking a mask from 0400 down to 0001; 0644 gives
 * "rw-r--r--".
 */
#include "engine/runtime/owners-and-modes/ZyruUnixStatUtility.h"

namespace _zyr::util {

std::string ZyruUnixStatUtility::toModeString(uint16_t mode) {
    static const char kLetters[] = "rwx";
    std::string text(9, '-');
    for (int i = 0; i < 9; ++i) {
        if (mode & (0400 >> i)) {
            text[i] = kLetters[i % 3];
        }
    }
    return text;
}

}  // namespace _zyr::util
