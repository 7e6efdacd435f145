#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/ZyrException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace zyr::terminal {

// A failed run of a terminal or of one of its operations, with the run's
// exit code and reason (each 0 when not given). Copies and clones carry both
// along with the base's content.
class ZyrTerminalException : public sefo::_rt::SefoExceptionOn<ZyrTerminalException, _zyr::_rt::ZyrException> {
public:
    static constexpr const char* CLASS_NAME_ = "zyr::terminal::ZyrTerminalException";

    ZyrTerminalException() noexcept = default;
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, uint8_t exitCode, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber), _exitCode(exitCode), _reason(reason) {}
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                         uint8_t exitCode, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, cause), _exitCode(exitCode), _reason(reason) {}
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, std::string message, uint8_t exitCode,
                         uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message)), _exitCode(exitCode), _reason(reason) {}
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, std::string message,
                         const sefo::_rt::SefoException* cause, uint8_t exitCode, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause),
          _exitCode(exitCode),
          _reason(reason) {}

    virtual uint8_t getExitCode() const noexcept { return _exitCode; }
    virtual uint16_t getReason() const noexcept { return _reason; }

private:
    uint8_t _exitCode = 0;
    uint16_t _reason = 0;
};

}  // namespace zyr::terminal
