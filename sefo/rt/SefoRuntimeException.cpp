#include "sefo/rt/SefoRuntimeException.h"

#include <new>
#include <utility>

namespace sefo::_rt {

SefoRuntimeException::SefoRuntimeException() noexcept = default;

SefoRuntimeException::SefoRuntimeException(const SefoRuntimeException& other) noexcept = default;

SefoRuntimeException::SefoRuntimeException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoException(std::move(clazzName), lineNumber) {}

SefoRuntimeException::SefoRuntimeException(std::string clazzName, int32_t lineNumber,
                                           const sefo::_rt::SefoException* cause) noexcept
    : SefoException(std::move(clazzName), lineNumber, cause) {}

SefoRuntimeException::SefoRuntimeException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoRuntimeException::SefoRuntimeException(std::string clazzName, int32_t lineNumber, std::string message,
                                           const sefo::_rt::SefoException* cause) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoRuntimeException::~SefoRuntimeException() noexcept = default;

SefoRuntimeException& SefoRuntimeException::operator=(const SefoRuntimeException& other) noexcept = default;

const char* SefoRuntimeException::what() const noexcept {
    return _what("sefo::_rt::SefoRuntimeException");
}

sefo::_rt::SefoException* SefoRuntimeException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoRuntimeException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::_rt
