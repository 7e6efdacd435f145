#pragma once

#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::proto::msg {

// The peer's protocol version is not one this engine speaks. The reason is
// always 0; the session layer turns the refusal into its own abort reason.
class ZyrpIncompatibleProtocolVersionException
    : public sefo::_rt::SefoExceptionOn<ZyrpIncompatibleProtocolVersionException, _zyr::proto::ZyrpException,
                                        uint16_t{0}> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::msg::ZyrpIncompatibleProtocolVersionException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::proto::msg
