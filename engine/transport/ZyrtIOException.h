#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include <cstdint>
#include <string>

#include "sefo/io/SefoIOException.h"

namespace _zyr::transport::io {

// A failure of a byte transport: the socket, Kelv or WebSocket connection
// under a message endpoint broke, was closed or stalled beyond its I/O
// time-out.
class ZyrtIOException : public sefo::_rt::SefoExceptionOn<ZyrtIOException, sefo::io::SefoIOException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::transport::ZyrtIOException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::transport::io
