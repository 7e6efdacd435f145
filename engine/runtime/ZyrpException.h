#pragma once

#include <cstdint>

#include "engine/runtime/ZyrException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::proto {

// A failure of the protocol layer. The reason is the 16-bit code that goes to
// the peer, to the operation's exit code and to the listeners; 0 means the
// thrower gave none. The reason stays out of the what() text: callers that
// report it read getReason().
class ZyrpException : public sefo::_rt::SefoExceptionOn<ZyrpException, _zyr::_rt::ZyrException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::ZyrpException";

    ZyrpException() noexcept = default;
    ZyrpException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber), _reason(reason) {}
    ZyrpException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, cause), _reason(reason) {}
    ZyrpException(std::string clazzName, int32_t lineNumber, std::string message, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message)), _reason(reason) {}
    ZyrpException(std::string clazzName, int32_t lineNumber, std::string message, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause), _reason(reason) {}

    uint16_t getReason() const noexcept { return _reason; }

private:
    uint16_t _reason = 0;
};

}  // namespace _zyr::proto
