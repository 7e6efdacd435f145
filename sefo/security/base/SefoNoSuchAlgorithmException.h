#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security {

// An algorithm name that no implementation answers.
class SefoNoSuchAlgorithmException : public SefoGeneralSecurityException {
public:
    SefoNoSuchAlgorithmException() noexcept;
    SefoNoSuchAlgorithmException(const SefoNoSuchAlgorithmException& other) noexcept;
    SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber,
                                 const sefo::_rt::SefoException* cause) noexcept;
    SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber, std::string message,
                                 const sefo::_rt::SefoException* cause) noexcept;
    ~SefoNoSuchAlgorithmException() noexcept override;

    SefoNoSuchAlgorithmException& operator=(const SefoNoSuchAlgorithmException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security
