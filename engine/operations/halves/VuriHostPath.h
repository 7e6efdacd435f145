#pragma once

#include <cstdint>
#include <string>

#include "engine/session/ZyrpString.h"

namespace _zyr::driver {

// The path of a peer's element in the host's encoding (through the half's
// converter), with the element's separator turned into a slash; keepZero
// keeps a zero byte the peer put in it, for the receiver to refuse the
// name. Empty without bytes.
template <class Half>
std::string hostPath(Half& half, uint16_t length, const uint8_t* bytes, char separator, bool keepZero = false) {
    const _zyr::proto::ZyrpString text(length, bytes);
    std::string path = keepZero ? half.invertWhole(text) : half.invert(text);
    if (separator != '/' && separator != '\0') {
        for (char& c : path) {
            if (c == separator) c = '/';
        }
    }
    return path;
}

}  // namespace _zyr::driver
