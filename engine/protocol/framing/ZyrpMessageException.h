#pragma once

#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::proto::msg {

// A protocol message that cannot be built, written or read. The reason is
// always 0; the session layer decides the abort reason it leads to.
class ZyrpMessageException
    : public sefo::_rt::SefoExceptionOn<ZyrpMessageException, _zyr::proto::ZyrpException, uint16_t{0}> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::msg::ZyrpMessageException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::proto::msg
