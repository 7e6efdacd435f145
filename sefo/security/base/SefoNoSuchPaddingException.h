#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::crypto {

// A padding name or scheme that no block filter implements.
class SefoNoSuchPaddingException : public sefo::security::SefoGeneralSecurityException {
public:
    SefoNoSuchPaddingException() noexcept;
    SefoNoSuchPaddingException(const SefoNoSuchPaddingException& other) noexcept;
    SefoNoSuchPaddingException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoNoSuchPaddingException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~SefoNoSuchPaddingException() noexcept override;

    SefoNoSuchPaddingException& operator=(const SefoNoSuchPaddingException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::crypto
