#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/session/ZyrpString.h"

namespace _zyr::driver {

// The path of a peer's element in the host's encoding (through the half's
// converter), with the element's separator turned into a slash; keepZero
// keeps a zero byte the peer put in it, for the receiver to refuse the
// name. Empty without bytes.
template <class Half>
std::string hostPath(Half& half, uint16_t length, const uint8_t* bytes, char separator, bool keepZero = false) {
    // Kept whole, the name is read where the message holds it.
    std::string path = keepZero ? half.invertWhole(length != 0 && bytes != nullptr
                                                       ? std::string_view(reinterpret_cast<const char*>(bytes), length)
                                                       : std::string_view())
                                : half.invert(_zyr::proto::ZyrpString(length, bytes));
    if (separator != '/' && separator != '\0') {
        for (char& c : path) {
            if (c == separator) c = '/';
        }
    }
    return path;
}

}  // namespace _zyr::driver
