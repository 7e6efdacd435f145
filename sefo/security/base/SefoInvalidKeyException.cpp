#include "sefo/security/base/SefoInvalidKeyException.h"

#include <new>
#include <utility>

namespace sefo::security {

SefoInvalidKeyException::SefoInvalidKeyException() noexcept = default;

SefoInvalidKeyException::SefoInvalidKeyException(const SefoInvalidKeyException& other) noexcept = default;

SefoInvalidKeyException::SefoInvalidKeyException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoInvalidKeyException::SefoInvalidKeyException(std::string clazzName, int32_t lineNumber,
                                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoInvalidKeyException::SefoInvalidKeyException(std::string clazzName, int32_t lineNumber,
                                                 std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoInvalidKeyException::SefoInvalidKeyException(std::string clazzName, int32_t lineNumber, std::string message,
                                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoInvalidKeyException::~SefoInvalidKeyException() noexcept = default;

SefoInvalidKeyException& SefoInvalidKeyException::operator=(const SefoInvalidKeyException& other) noexcept = default;

const char* SefoInvalidKeyException::what() const noexcept {
    return _what("sefo::security::SefoInvalidKeyException");
}

sefo::_rt::SefoException* SefoInvalidKeyException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoInvalidKeyException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security
