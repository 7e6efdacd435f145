#pragma once

#include <cstdint>
#include <string>

#include "sefo/io/SefoIOException.h"

namespace zyr::terminal {

// A run of a terminal or of one of its operations that failed for an I/O
// reason, with the run's exit code and reason (each 0 when not given).
// Copies and clones carry both along with the base's content.
class ZyrTerminalIOException : public sefo::io::SefoIOException {
public:
    ZyrTerminalIOException() noexcept;
    ZyrTerminalIOException(const ZyrTerminalIOException& other) noexcept;
    ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, uint8_t exitCode, uint16_t reason) noexcept;
    ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                           uint8_t exitCode, uint16_t reason) noexcept;
    ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, std::string message, uint8_t exitCode,
                           uint16_t reason) noexcept;
    ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, std::string message,
                           const sefo::_rt::SefoException* cause, uint8_t exitCode, uint16_t reason) noexcept;
    ~ZyrTerminalIOException() noexcept override;

    ZyrTerminalIOException& operator=(const ZyrTerminalIOException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

    virtual uint8_t getExitCode() const noexcept { return _exitCode; }
    virtual uint16_t getReason() const noexcept { return _reason; }

protected:
    void _copyInDeep(const ZyrTerminalIOException& other) noexcept;
    void _destruct() noexcept;

private:
    uint8_t _exitCode = 0;
    uint16_t _reason = 0;
};

}  // namespace zyr::terminal
