#pragma once

#include <cstdint>

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An output buffer that is too small; carries the size that is needed.
class SefoInsufficientBufferException : public SefoRuntimeException {
public:
    SefoInsufficientBufferException() noexcept;
    SefoInsufficientBufferException(const SefoInsufficientBufferException& other) noexcept;
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required) noexcept;
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required,
                                    const SefoException* cause) noexcept;
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required,
                                    std::string message) noexcept;
    SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber, uint64_t required, std::string message,
                                    const SefoException* cause) noexcept;
    ~SefoInsufficientBufferException() noexcept override;

    SefoInsufficientBufferException& operator=(const SefoInsufficientBufferException& other) noexcept;

    const char* what() const noexcept override;
    SefoException* createClone() const noexcept override;

    virtual uint64_t getRequired() const noexcept { return _required; }

protected:
    void _copyInDeep(const SefoInsufficientBufferException& other) noexcept;
    void _destruct() noexcept;

private:
    uint64_t _required = 0;
};

}  // namespace sefo::_rt
