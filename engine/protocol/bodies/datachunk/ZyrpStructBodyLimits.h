#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

// The mean length of a body about to be sent, summed wide: more than one
// body holds is ZyrpStructException naming clazz, so that no 16-bit length
// wraps on the wire.
inline uint16_t checkMeanLength(size_t n, const char* clazz, int line) {
    if (n > ZyrpStructExtensionBody::MAX_MEAN_LEN_) throw ZyrpStructException(clazz, line);
    return static_cast<uint16_t>(n);
}

}  // namespace _zyr::proto::msg::_struct::body
