#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::crypto {

// An output buffer of a cipher or MAC that is shorter than its result.
class SefoShortBufferException : public sefo::security::SefoGeneralSecurityException {
public:
    SefoShortBufferException() noexcept;
    SefoShortBufferException(const SefoShortBufferException& other) noexcept;
    SefoShortBufferException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoShortBufferException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~SefoShortBufferException() noexcept override;

    SefoShortBufferException& operator=(const SefoShortBufferException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::crypto
