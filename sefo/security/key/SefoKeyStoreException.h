#pragma once

#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace sefo::security::key {

// A refusal of the in-memory key store.
class SefoKeyStoreException : public sefo::security::SefoGeneralSecurityException {
public:
    SefoKeyStoreException() noexcept;
    SefoKeyStoreException(const SefoKeyStoreException& other) noexcept;
    SefoKeyStoreException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoKeyStoreException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoKeyStoreException(std::string clazzName, int32_t lineNumber, std::string message,
                          const sefo::_rt::SefoException* cause) noexcept;
    SefoKeyStoreException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ~SefoKeyStoreException() noexcept override;

    SefoKeyStoreException& operator=(const SefoKeyStoreException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::security::key
