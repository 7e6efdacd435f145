#pragma once

#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::proto::msg::_struct {

// A wire structure (header, extension header or body) that is malformed. The
// reason is always 0; the structure logs what is wrong before it throws.
class ZyrpStructException
    : public sefo::_rt::SefoExceptionOn<ZyrpStructException, _zyr::proto::ZyrpException, uint16_t{0}> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::msg::_struct::ZyrpStructException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::proto::msg::_struct
