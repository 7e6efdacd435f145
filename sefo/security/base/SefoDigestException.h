#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// A digest that cannot be delivered into the caller's buffer.
class SefoDigestException : public SefoGeneralSecurityException {
public:
    SefoDigestException() noexcept;
    SefoDigestException(const SefoDigestException& other) noexcept;
    SefoDigestException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoDigestException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    SefoDigestException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoDigestException(std::string clazzName, int32_t lineNumber, std::string message,
                        const sefo::_rt::SefoException* cause) noexcept;
    ~SefoDigestException() noexcept override;

    SefoDigestException& operator=(const SefoDigestException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security
