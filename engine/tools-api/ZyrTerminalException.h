#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/ZyrException.h"

namespace zyr::terminal {

// A failed run of a terminal or of one of its operations, with the run's
// exit code and reason (each 0 when not given). Copies and clones carry both
// along with the base's content.
class ZyrTerminalException : public _zyr::_rt::ZyrException {
public:
    ZyrTerminalException() noexcept;
    ZyrTerminalException(const ZyrTerminalException& other) noexcept;
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, uint8_t exitCode, uint16_t reason) noexcept;
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                         uint8_t exitCode, uint16_t reason) noexcept;
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, std::string message, uint8_t exitCode,
                         uint16_t reason) noexcept;
    ZyrTerminalException(std::string clazzName, int32_t lineNumber, std::string message,
                         const sefo::_rt::SefoException* cause, uint8_t exitCode, uint16_t reason) noexcept;
    ~ZyrTerminalException() noexcept override;

    ZyrTerminalException& operator=(const ZyrTerminalException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

    virtual uint8_t getExitCode() const noexcept { return _exitCode; }
    virtual uint16_t getReason() const noexcept { return _reason; }

protected:
    void _copyInDeep(const ZyrTerminalException& other) noexcept;
    void _destruct() noexcept;

private:
    uint8_t _exitCode = 0;
    uint16_t _reason = 0;
};

}  // namespace zyr::terminal
