#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include <cstdint>
#include <string>

#include "engine/transport/ZyrtIOException.h"

namespace _zyr::transport::io {

// A receive that gave up waiting at a message boundary in the short receive
// time-out mode, so that the receiving thread regains control between
// messages.
class ZyrtTimeoutException : public sefo::_rt::SefoExceptionOn<ZyrtTimeoutException, ZyrtIOException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::transport::ZyrtTimeoutException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::transport::io
