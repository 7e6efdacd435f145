#include "sefo/rt/SefoIllegalStateException.h"

#include <new>
#include <utility>

namespace sefo::_rt {

SefoIllegalStateException::SefoIllegalStateException() noexcept = default;

SefoIllegalStateException::SefoIllegalStateException(const SefoIllegalStateException& other) noexcept = default;

SefoIllegalStateException::SefoIllegalStateException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoIllegalStateException::SefoIllegalStateException(std::string clazzName, int32_t lineNumber,
                                                     const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoIllegalStateException::SefoIllegalStateException(std::string clazzName, int32_t lineNumber,
                                                     std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoIllegalStateException::SefoIllegalStateException(std::string clazzName, int32_t lineNumber, std::string message,
                                                     const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoIllegalStateException::~SefoIllegalStateException() noexcept = default;

SefoIllegalStateException& SefoIllegalStateException::operator=(const SefoIllegalStateException& other) noexcept =
    default;

const char* SefoIllegalStateException::what() const noexcept {
    return _what("sefo::_rt::SefoIllegalStateException");
}

sefo::_rt::SefoException* SefoIllegalStateException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoIllegalStateException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::_rt
