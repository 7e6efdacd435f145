#include "sefo/rt/SefoNullPointerException.h"

#include <new>
#include <utility>

namespace sefo::_rt {

SefoNullPointerException::SefoNullPointerException() noexcept = default;

SefoNullPointerException::SefoNullPointerException(const SefoNullPointerException& other) noexcept = default;

SefoNullPointerException::SefoNullPointerException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoNullPointerException::SefoNullPointerException(std::string clazzName, int32_t lineNumber,
                                                   const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoNullPointerException::SefoNullPointerException(std::string clazzName, int32_t lineNumber,
                                                   std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoNullPointerException::SefoNullPointerException(std::string clazzName, int32_t lineNumber, std::string message,
                                                   const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoNullPointerException::~SefoNullPointerException() noexcept = default;

SefoNullPointerException& SefoNullPointerException::operator=(const SefoNullPointerException& other) noexcept = default;

const char* SefoNullPointerException::what() const noexcept {
    return _what("sefo::_rt::SefoNullPointerException");
}

sefo::_rt::SefoException* SefoNullPointerException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoNullPointerException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::_rt
