#include "sefo/rt/SefoNoSuchElementException.h"

#include <new>
#include <utility>

namespace sefo::_rt {

SefoNoSuchElementException::SefoNoSuchElementException() noexcept = default;

SefoNoSuchElementException::SefoNoSuchElementException(const SefoNoSuchElementException& other) noexcept = default;

SefoNoSuchElementException::SefoNoSuchElementException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoNoSuchElementException::SefoNoSuchElementException(std::string clazzName, int32_t lineNumber,
                                                       const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoNoSuchElementException::SefoNoSuchElementException(std::string clazzName, int32_t lineNumber,
                                                       std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoNoSuchElementException::SefoNoSuchElementException(std::string clazzName, int32_t lineNumber, std::string message,
                                                       const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoNoSuchElementException::~SefoNoSuchElementException() noexcept = default;

SefoNoSuchElementException& SefoNoSuchElementException::operator=(const SefoNoSuchElementException& other) noexcept =
    default;

const char* SefoNoSuchElementException::what() const noexcept {
    return _what("sefo::_rt::SefoNoSuchElementException");
}

sefo::_rt::SefoException* SefoNoSuchElementException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoNoSuchElementException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::_rt
