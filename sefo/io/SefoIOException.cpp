#include "sefo/io/SefoIOException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace sefo::io {

SefoIOException::SefoIOException() noexcept = default;

SefoIOException::SefoIOException(const SefoIOException& other) noexcept
    : SefoException(other), _errorNumber(other._errorNumber) {}

SefoIOException::SefoIOException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoException(std::move(clazzName), lineNumber) {}

SefoIOException::SefoIOException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoIOException::SefoIOException(std::string clazzName, int32_t lineNumber,
                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoException(std::move(clazzName), lineNumber, cause) {}

SefoIOException::SefoIOException(std::string clazzName, int32_t lineNumber, std::string message,
                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoIOException::SefoIOException(std::string clazzName, int32_t lineNumber, std::string message,
                                 int32_t errorNumber) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message)) {
    if (errorNumber <= 0) {
        return;
    }
    try {
        const std::string text = sefo::_rt::SefoStdException::toErrorMessage(errorNumber);
        if (!text.empty()) {
            if (!getMessage().empty()) {
                _addMessage(" ");
            }
            _addMessage(text);
        }
    } catch (...) {
        // Without the platform text the message stays as given.
    }
    _errorNumber = errorNumber;
}

SefoIOException::~SefoIOException() noexcept {
    _destruct();
}

SefoIOException& SefoIOException::operator=(const SefoIOException& other) noexcept {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

const char* SefoIOException::what() const noexcept {
    return _what("sefo::io::SefoIOException");
}

sefo::_rt::SefoException* SefoIOException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoIOException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

void SefoIOException::_copyInDeep(const SefoIOException& other) noexcept {
    SefoException::_copyInDeep(other);
    _errorNumber = other._errorNumber;
}

void SefoIOException::_destruct() noexcept {
    SefoException::_destruct();
    _errorNumber = 0;
}

}  // namespace sefo::io
