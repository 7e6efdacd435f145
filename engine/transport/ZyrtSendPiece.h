#pragma once

#include <cstddef>

namespace _zyr::transport {

// One run of bytes of a message that goes out as several pieces in order.
struct ZyrtSendPiece {
    const void* data;
    size_t length;
};

}  // namespace _zyr::transport
