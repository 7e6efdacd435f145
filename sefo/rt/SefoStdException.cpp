#include "sefo/rt/SefoStdException.h"

#include <cstring>
#include <utility>

namespace sefo::_rt {

SefoStdException::SefoStdException() noexcept = default;

SefoStdException::SefoStdException(const SefoStdException& other) noexcept : SefoExceptionOn(other) {
    _copyOwnFields(other);
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber) {}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, SefoException* cause) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber, static_cast<const SefoException*>(cause)) {}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, const std::exception&) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber) {
    // Only the kind of the failure is kept, not its text.
    _stdException = new (std::nothrow) std::exception();
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, const std::bad_alloc&) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber) {
    _stdException = new (std::nothrow) std::bad_alloc();
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, int errorCode) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber), _hasErrorCode(true), _errorCode(errorCode) {
    _appendErrorText(false);
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, int signum, bool stopped) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber) {
    _setSignal(signum, stopped);
    _appendErrorText(false);
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, const std::string& message) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber) {
    _setMessage(message);
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, const std::string& message,
                                   int errorCode) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber), _hasErrorCode(true), _errorCode(errorCode) {
    _addMessage(message);
    _appendErrorText(true);
}

SefoStdException::SefoStdException(std::string clazzName, int32_t lineNumber, const std::string& message, int signum,
                                   bool stopped) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber) {
    _setSignal(signum, stopped);
    _addMessage(message);
    _appendErrorText(true);
}

SefoStdException::~SefoStdException() noexcept {
    _destruct();
}

SefoStdException& SefoStdException::operator=(const SefoStdException& other) noexcept {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

std::string SefoStdException::toErrorMessage(int errorCode) {
    return _toErrorMessage(errorCode);
}

std::string SefoStdException::_toErrorMessage(int errorCode) {
    char buffer[1000] = {};
    // The GNU form answers a pointer to the text, which may be a static
    // string rather than the buffer.
    const char* text = strerror_r(errorCode, buffer, sizeof(buffer));
    return text != nullptr ? std::string(text) : std::string();
}

std::string SefoStdException::_toSignalName(int) {
    return std::string();
}

std::string SefoStdException::_makeMessageWithError() const {
    std::string text;
    int32_t number;
    if (hasSignaledSignum() || hasStoppedSignum()) {
        number = hasSignaledSignum() ? _signaledSignum : _stoppedSignum;
        text.append("Signal (").append(std::to_string(number));
        const std::string name = _toSignalName(number);
        if (!name.empty()) {
            text.append(", ").append(name);
        }
    } else {
        number = _errorCode;
        text.append("Error code (").append(std::to_string(number));
        const std::string description = _toErrorMessage(number);
        if (!description.empty()) {
            text.append(", ").append(description);
        }
    }
    text.push_back(')');
    return text;
}

void SefoStdException::_copyInDeep(const SefoStdException& other) noexcept {
    SefoException::_copyInDeep(other);
    _copyOwnFields(other);
}

void SefoStdException::_copyOwnFields(const SefoStdException& other) noexcept {
    _stdException = other._stdException != nullptr ? new (std::nothrow) std::exception() : nullptr;
    _hasErrorCode = other._hasErrorCode;
    _errorCode = other._errorCode;
    _signaledSignum = other._signaledSignum;
    _stoppedSignum = other._stoppedSignum;
}

void SefoStdException::_destruct() noexcept {
    SefoException::_destruct();
    delete _stdException;
    _stdException = nullptr;
    _hasErrorCode = false;
    _errorCode = 0;
    _signaledSignum = -1;
    _stoppedSignum = -1;
}

void SefoStdException::_setSignal(int signum, bool stopped) noexcept {
    if (stopped) {
        _stoppedSignum = signum;
    } else {
        _signaledSignum = signum;
    }
}

void SefoStdException::_appendErrorText(bool separated) noexcept {
    try {
        std::string text = _makeMessageWithError();
        if (separated) {
            _addMessage(" ");
        }
        _addMessage(text);
    } catch (...) {
        // No memory for the error text: the message stays as it was.
    }
}

}  // namespace sefo::_rt
