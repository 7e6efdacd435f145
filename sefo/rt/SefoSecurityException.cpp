#include "sefo/rt/SefoSecurityException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"

namespace sefo::_rt {

SefoSecurityException::SefoSecurityException() noexcept = default;

SefoSecurityException::SefoSecurityException(const SefoSecurityException& other) noexcept = default;

SefoSecurityException::SefoSecurityException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoSecurityException::SefoSecurityException(std::string clazzName, int32_t lineNumber,
                                             const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoSecurityException::SefoSecurityException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoSecurityException::SefoSecurityException(std::string clazzName, int32_t lineNumber, std::string message,
                                             const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoSecurityException::~SefoSecurityException() noexcept = default;

SefoSecurityException& SefoSecurityException::operator=(const SefoSecurityException& other) noexcept = default;

const char* SefoSecurityException::what() const noexcept {
    return _what("sefo::_rt::SefoSecurityException");
}

sefo::_rt::SefoException* SefoSecurityException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoSecurityException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

bool SefoSecurityException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoSecurityException>(e);
}

}  // namespace sefo::_rt
