#include "sefo/security/base/SefoNoSuchPaddingException.h"

#include <new>
#include <utility>

namespace sefo::crypto {

SefoNoSuchPaddingException::SefoNoSuchPaddingException() noexcept = default;

SefoNoSuchPaddingException::SefoNoSuchPaddingException(const SefoNoSuchPaddingException& other) noexcept = default;

SefoNoSuchPaddingException::SefoNoSuchPaddingException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoNoSuchPaddingException::SefoNoSuchPaddingException(std::string clazzName, int32_t lineNumber,
                                                       std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoNoSuchPaddingException::~SefoNoSuchPaddingException() noexcept = default;

SefoNoSuchPaddingException& SefoNoSuchPaddingException::operator=(const SefoNoSuchPaddingException& other) noexcept =
    default;

const char* SefoNoSuchPaddingException::what() const noexcept {
    return _what("sefo::crypto::SefoNoSuchPaddingException");
}

sefo::_rt::SefoException* SefoNoSuchPaddingException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoNoSuchPaddingException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::crypto
