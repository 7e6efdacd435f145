#pragma once

#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::proto {

// A connection was taken over as a secondary channel of an existing session,
// so the session object that received it stops negotiating. The reason carries
// the result of admitting the secondary channel.
class ZyrpSecondaryChannelBoundException
    : public sefo::_rt::SefoExceptionOn<ZyrpSecondaryChannelBoundException, ZyrpException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::ZyrpSecondaryChannelBoundException";

    ZyrpSecondaryChannelBoundException() noexcept = default;
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept
        : SefoExceptionOn(ToParent{}, std::move(clazzName), lineNumber, reason) {}
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                                       uint16_t reason) noexcept
        : SefoExceptionOn(ToParent{}, std::move(clazzName), lineNumber, cause, reason) {}
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, std::string message,
                                       uint16_t reason) noexcept
        : SefoExceptionOn(ToParent{}, std::move(clazzName), lineNumber, std::move(message), reason) {}
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, std::string message,
                                       const sefo::_rt::SefoException* cause, uint16_t reason) noexcept
        : SefoExceptionOn(ToParent{}, std::move(clazzName), lineNumber, std::move(message), cause, reason) {}
};

}  // namespace _zyr::proto
