#include "sefo/security/base/SefoDigestException.h"

#include <new>
#include <utility>

namespace sefo::security {

SefoDigestException::SefoDigestException() noexcept = default;

SefoDigestException::SefoDigestException(const SefoDigestException& other) noexcept = default;

SefoDigestException::SefoDigestException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoDigestException::SefoDigestException(std::string clazzName, int32_t lineNumber,
                                         const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoDigestException::SefoDigestException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoDigestException::SefoDigestException(std::string clazzName, int32_t lineNumber, std::string message,
                                         const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoDigestException::~SefoDigestException() noexcept = default;

SefoDigestException& SefoDigestException::operator=(const SefoDigestException& other) noexcept = default;

const char* SefoDigestException::what() const noexcept {
    return _what("sefo::security::SefoDigestException");
}

sefo::_rt::SefoException* SefoDigestException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoDigestException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security
