#include "sefo/security/key/SefoKeyStoreException.h"

#include <new>
#include <utility>

namespace sefo::security::key {

SefoKeyStoreException::SefoKeyStoreException() noexcept = default;

SefoKeyStoreException::SefoKeyStoreException(const SefoKeyStoreException& other) noexcept = default;

SefoKeyStoreException::SefoKeyStoreException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoKeyStoreException::SefoKeyStoreException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoKeyStoreException::SefoKeyStoreException(std::string clazzName, int32_t lineNumber, std::string message,
                                             const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoKeyStoreException::SefoKeyStoreException(std::string clazzName, int32_t lineNumber,
                                             const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoKeyStoreException::~SefoKeyStoreException() noexcept = default;

SefoKeyStoreException& SefoKeyStoreException::operator=(const SefoKeyStoreException& other) noexcept = default;

const char* SefoKeyStoreException::what() const noexcept {
    return _what("sefo::security::SefoKeyStoreException");
}

sefo::_rt::SefoException* SefoKeyStoreException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoKeyStoreException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security::key
