#include "sefo/security/base/SefoInvalidKeySpecException.h"

#include <new>
#include <utility>

namespace sefo::security::keyspec {

SefoInvalidKeySpecException::SefoInvalidKeySpecException() noexcept = default;

SefoInvalidKeySpecException::SefoInvalidKeySpecException(const SefoInvalidKeySpecException& other) noexcept = default;

SefoInvalidKeySpecException::SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoInvalidKeySpecException::SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber,
                                                         std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoInvalidKeySpecException::SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber, std::string message,
                                                         const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoInvalidKeySpecException::SefoInvalidKeySpecException(std::string clazzName, int32_t lineNumber,
                                                         const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoInvalidKeySpecException::~SefoInvalidKeySpecException() noexcept = default;

SefoInvalidKeySpecException& SefoInvalidKeySpecException::operator=(const SefoInvalidKeySpecException& other) noexcept =
    default;

const char* SefoInvalidKeySpecException::what() const noexcept {
    return _what("sefo::security::SefoInvalidKeySpecException");
}

sefo::_rt::SefoException* SefoInvalidKeySpecException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoInvalidKeySpecException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security::keyspec
