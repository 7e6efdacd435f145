#pragma once

#include <cstddef>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"

namespace _zyr::security {

// The encoding of a key or certificate (anything with the two-call
// getEncoded): asked once for its length, then copied.
template <class T>
std::vector<unsigned char> encodedOf(const T& object) {
    size_t length = 0;
    try {
        length = object.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        length = static_cast<size_t>(e.getRequired());
    }
    std::vector<unsigned char> bytes(length);
    bytes.resize(object.getEncoded(bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace _zyr::security
