#include "sefo/rt/SefoInsufficientBufferException.h"

#include <new>
#include <utility>

namespace sefo::_rt {

SefoInsufficientBufferException::SefoInsufficientBufferException() noexcept = default;

SefoInsufficientBufferException::SefoInsufficientBufferException(const SefoInsufficientBufferException& other) noexcept
    : SefoRuntimeException(other), _required(other._required) {}

SefoInsufficientBufferException::SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoInsufficientBufferException::SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber,
                                                                 uint64_t required) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber), _required(required) {}

SefoInsufficientBufferException::SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber,
                                                                 uint64_t required, const SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause), _required(required) {}

SefoInsufficientBufferException::SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber,
                                                                 uint64_t required, std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)), _required(required) {}

SefoInsufficientBufferException::SefoInsufficientBufferException(std::string clazzName, int32_t lineNumber,
                                                                 uint64_t required, std::string message,
                                                                 const SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause), _required(required) {}

SefoInsufficientBufferException::~SefoInsufficientBufferException() noexcept {
    _destruct();
}

SefoInsufficientBufferException& SefoInsufficientBufferException::operator=(
    const SefoInsufficientBufferException& other) noexcept {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

const char* SefoInsufficientBufferException::what() const noexcept {
    return _what("sefo::_rt::SefoInsufficientBufferException");
}

SefoException* SefoInsufficientBufferException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoInsufficientBufferException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

void SefoInsufficientBufferException::_copyInDeep(const SefoInsufficientBufferException& other) noexcept {
    SefoRuntimeException::_copyInDeep(other);
    _required = other._required;
}

void SefoInsufficientBufferException::_destruct() noexcept {
    SefoRuntimeException::_destruct();
    _required = 0;
}

}  // namespace sefo::_rt
