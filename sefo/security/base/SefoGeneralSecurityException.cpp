#include "sefo/security/base/SefoGeneralSecurityException.h"

#include <new>
#include <utility>

namespace sefo::security {

SefoGeneralSecurityException::SefoGeneralSecurityException() noexcept = default;

SefoGeneralSecurityException::SefoGeneralSecurityException(const SefoGeneralSecurityException& other) noexcept =
    default;

SefoGeneralSecurityException::SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber) noexcept
    : sefo::_rt::SefoException(std::move(clazzName), lineNumber) {}

SefoGeneralSecurityException::SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber,
                                                           const sefo::_rt::SefoException* cause) noexcept
    : sefo::_rt::SefoException(std::move(clazzName), lineNumber, cause) {}

SefoGeneralSecurityException::SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber,
                                                           std::string message) noexcept
    : sefo::_rt::SefoException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoGeneralSecurityException::SefoGeneralSecurityException(std::string clazzName, int32_t lineNumber,
                                                           std::string message,
                                                           const sefo::_rt::SefoException* cause) noexcept
    : sefo::_rt::SefoException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoGeneralSecurityException::~SefoGeneralSecurityException() noexcept = default;

SefoGeneralSecurityException& SefoGeneralSecurityException::operator=(
    const SefoGeneralSecurityException& other) noexcept = default;

const char* SefoGeneralSecurityException::what() const noexcept {
    return _what("sefo::security::SefoGeneralSecurityException");
}

sefo::_rt::SefoException* SefoGeneralSecurityException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoGeneralSecurityException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security
