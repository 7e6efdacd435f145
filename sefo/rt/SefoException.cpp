#include "sefo/rt/SefoException.h"

#include <new>
#include <utility>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::_rt {

namespace {
constexpr const char* TAG = "sefo::_rt::SefoException";
}

const SefoException SefoException::NULL_CAUSE_;

namespace {
// The shared "no cause" object is read by every thread; its what() cache is
// filled here, at start-up, so that later calls only read it.
const bool nullCauseWhatFilled = (SefoException::NULL_CAUSE_.what(), true);
}  // namespace

SefoException::SefoException() noexcept = default;

SefoException::SefoException(const SefoException& other) noexcept : std::exception(other) {
    _copyInDeep(other);
}

SefoException::SefoException(std::string clazzName, int32_t lineNumber) noexcept
    : _clazzName(std::move(clazzName)), _lineNumber(lineNumber) {}

SefoException::SefoException(std::string clazzName, int32_t lineNumber, const SefoException* cause) noexcept
    : _clazzName(std::move(clazzName)), _lineNumber(lineNumber) {
    _adoptCause(cause);
    if (_cause != nullptr) {
        _updateMessages();
    }
}

SefoException::SefoException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : _clazzName(std::move(clazzName)), _lineNumber(lineNumber) {
    _setMessage(message);
}

SefoException::SefoException(std::string clazzName, int32_t lineNumber, std::string message,
                             const SefoException* cause) noexcept
    : _clazzName(std::move(clazzName)), _lineNumber(lineNumber) {
    _adoptCause(cause);
    _setMessage(message);
}

SefoException::~SefoException() noexcept {
    _destruct();
}

SefoException& SefoException::operator=(const SefoException& other) noexcept {
    // Assigning an exception to itself must not free the cause it is about
    // to copy.
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

const char* SefoException::what() const noexcept {
    return _what("sefo::_rt::SefoException");
}

SefoException* SefoException::createClone() const {
    try {
        SefoException* clone = nullptr;
        try {
            clone = new SefoException();
        } catch (const std::bad_alloc& e) {
            throw SefoStdException("sefo::_rt::SefoException", __LINE__, e);
        }
        clone->_copyInDeep(*this);
        return clone;
    } catch (const SefoException& e) {
        _SEFOLogInfo(TAG, 0, __LINE__, "Cloning a cause of an exception was failed. %s", e.what());
    } catch (...) {
        _SEFOLogInfo(TAG, 0, __LINE__, "Cloning a cause of an exception was failed. ");
    }
    return nullptr;
}

void SefoException::_setMessage(const std::string& message) noexcept {
    try {
        _message = message;
    } catch (...) {
        _SEFOLogInfo(TAG, 0, __LINE__, "Setting a message on an exception was failed. ");
        return;
    }
    _updateMessages();
}

void SefoException::_addMessage(const std::string& text) noexcept {
    try {
        _message.append(text);
    } catch (...) {
        _SEFOLogInfo(TAG, 0, __LINE__, "Adding a message on an exception was failed. ");
        return;
    }
    _updateMessages();
}

void SefoException::_updateMessages() noexcept {
    try {
        _messages.clear();
        _messages.append(_message);
        if (_cause != nullptr) {
            if (!_messages.empty()) {
                _messages.push_back(' ');
            }
            _messages.append(_cause->getMessages());
        }
    } catch (...) {
        _SEFOLogInfo(TAG, 0, __LINE__, "Updating messages on an exception was failed. ");
    }
}

const char* SefoException::_what(const char* clazzName) const noexcept {
    if (!_whatText.empty()) {
        return _whatText.c_str();
    }
    try {
        std::string text;
        text.reserve(64 + _clazzName.size() + _message.size());
        text.append(clazzName).append(" @ ").append(_clazzName).append(":L");
        text.append(std::to_string(_lineNumber)).append(" : ").append(_message);
        if (_cause != nullptr) {
            text.append(" > ").append(_cause->what());
        }
        _whatText = std::move(text);
    } catch (...) {
        // Without memory for the text, the class name alone still says what
        // was thrown.
        return clazzName;
    }
    return _whatText.c_str();
}

void SefoException::_copyInDeep(const SefoException& other) noexcept {
    try {
        _clazzName = other._clazzName;
        _message = other._message;
        _messages = other._messages;
        _whatText = other._whatText;
    } catch (...) {
        // Out of memory: the copy keeps what could be copied.
    }
    _lineNumber = other._lineNumber;
    _cause = _cloneOf(other._cause);
}

void SefoException::_destruct() noexcept {
    delete _cause;
    _cause = nullptr;
    _lineNumber = 0;
}

void SefoException::_adoptCause(const SefoException* cause) noexcept {
    _cause = _cloneOf(cause);
}

SefoException* SefoException::_cloneOf(const SefoException* cause) noexcept {
    if (cause == nullptr) {
        return nullptr;
    }
    try {
        return cause->createClone();
    } catch (...) {
        // A cause that cannot be copied is dropped, so the failure being
        // reported is not replaced by this one.
        return nullptr;
    }
}

}  // namespace sefo::_rt
