#include "sefo/rt/SefoUnsupportedOperationException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"

namespace sefo::_rt {

SefoUnsupportedOperationException::SefoUnsupportedOperationException() noexcept = default;

SefoUnsupportedOperationException::SefoUnsupportedOperationException(
    const SefoUnsupportedOperationException& other) noexcept = default;

SefoUnsupportedOperationException::SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoUnsupportedOperationException::SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber,
                                                                     const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoUnsupportedOperationException::SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoUnsupportedOperationException::SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message,
                                                                     const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoUnsupportedOperationException::~SefoUnsupportedOperationException() noexcept = default;

SefoUnsupportedOperationException& SefoUnsupportedOperationException::operator=(
    const SefoUnsupportedOperationException& other) noexcept = default;

const char* SefoUnsupportedOperationException::what() const noexcept {
    return _what("sefo::_rt::SefoUnsupportedOperationException");
}

sefo::_rt::SefoException* SefoUnsupportedOperationException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoUnsupportedOperationException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

bool SefoUnsupportedOperationException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoUnsupportedOperationException>(e);
}

}  // namespace sefo::_rt
