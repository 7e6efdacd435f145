#pragma once

#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::proto {

// No channel of a session took over an offered connection as a secondary
// channel. The reason is always 0; the flag tells whether the binding failed
// because the secondary channel asked to take the transport had already been
// shut down.
class ZyrpSecondaryChannelBindException
    : public sefo::_rt::SefoExceptionOn<ZyrpSecondaryChannelBindException, ZyrpException, uint16_t{0}> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::ZyrpSecondaryChannelBindException";

    ZyrpSecondaryChannelBindException() noexcept = default;
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, bool alreadyShutdown) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber), _alreadyShutdown(alreadyShutdown) {}
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                                      bool alreadyShutdown) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, cause), _alreadyShutdown(alreadyShutdown) {}
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, std::string message,
                                      bool alreadyShutdown) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message)), _alreadyShutdown(alreadyShutdown) {}
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, std::string message,
                                      const sefo::_rt::SefoException* cause, bool alreadyShutdown) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause),
          _alreadyShutdown(alreadyShutdown) {}

    bool isAlreadyShutdown() const noexcept { return _alreadyShutdown; }

private:
    bool _alreadyShutdown = false;
};

}  // namespace _zyr::proto
