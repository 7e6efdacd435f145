#include "sefo/rt/SefoIllegalArgumentException.h"

#include <new>
#include <utility>

namespace sefo::_rt {

SefoIllegalArgumentException::SefoIllegalArgumentException() noexcept = default;

SefoIllegalArgumentException::SefoIllegalArgumentException(const SefoIllegalArgumentException& other) noexcept =
    default;

SefoIllegalArgumentException::SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoIllegalArgumentException::SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber,
                                                           const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoIllegalArgumentException::SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber,
                                                           std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoIllegalArgumentException::SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber,
                                                           std::string message,
                                                           const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoIllegalArgumentException::~SefoIllegalArgumentException() noexcept = default;

SefoIllegalArgumentException& SefoIllegalArgumentException::operator=(
    const SefoIllegalArgumentException& other) noexcept = default;

const char* SefoIllegalArgumentException::what() const noexcept {
    return _what("sefo::_rt::SefoIllegalArgumentException");
}

sefo::_rt::SefoException* SefoIllegalArgumentException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoIllegalArgumentException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::_rt
