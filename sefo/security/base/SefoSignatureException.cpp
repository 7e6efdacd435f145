#include "sefo/security/base/SefoSignatureException.h"

#include <new>
#include <utility>

namespace sefo::security {

SefoSignatureException::SefoSignatureException() noexcept = default;

SefoSignatureException::SefoSignatureException(const SefoSignatureException& other) noexcept = default;

SefoSignatureException::SefoSignatureException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoSignatureException::SefoSignatureException(std::string clazzName, int32_t lineNumber,
                                               const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoSignatureException::SefoSignatureException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoSignatureException::SefoSignatureException(std::string clazzName, int32_t lineNumber, std::string message,
                                               const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoSignatureException::~SefoSignatureException() noexcept = default;

SefoSignatureException& SefoSignatureException::operator=(const SefoSignatureException& other) noexcept = default;

const char* SefoSignatureException::what() const noexcept {
    return _what("sefo::security::SefoSignatureException");
}

sefo::_rt::SefoException* SefoSignatureException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoSignatureException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security
