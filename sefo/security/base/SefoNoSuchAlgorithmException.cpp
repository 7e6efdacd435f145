#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

#include <new>
#include <utility>

namespace sefo::security {

SefoNoSuchAlgorithmException::SefoNoSuchAlgorithmException() noexcept = default;

SefoNoSuchAlgorithmException::SefoNoSuchAlgorithmException(const SefoNoSuchAlgorithmException& other) noexcept =
    default;

SefoNoSuchAlgorithmException::SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoNoSuchAlgorithmException::SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber,
                                                           const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoNoSuchAlgorithmException::SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber,
                                                           std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoNoSuchAlgorithmException::SefoNoSuchAlgorithmException(std::string clazzName, int32_t lineNumber,
                                                           std::string message,
                                                           const sefo::_rt::SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoNoSuchAlgorithmException::~SefoNoSuchAlgorithmException() noexcept = default;

SefoNoSuchAlgorithmException& SefoNoSuchAlgorithmException::operator=(
    const SefoNoSuchAlgorithmException& other) noexcept = default;

const char* SefoNoSuchAlgorithmException::what() const noexcept {
    return _what("sefo::security::SefoNoSuchAlgorithmException");
}

sefo::_rt::SefoException* SefoNoSuchAlgorithmException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoNoSuchAlgorithmException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security
