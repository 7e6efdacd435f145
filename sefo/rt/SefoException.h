#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace sefo::_rt {

// Root of every exception of the engine. An exception names the class that
// threw it and the source line of the throw, carries its own message and may
// own a deep copy of a cause; the what() text names every level of the chain.
class SefoException : public std::exception {
public:
    // The shared "no cause" object answered by getCause().
    static const SefoException NULL_CAUSE_;

    SefoException() noexcept;
    SefoException(const SefoException& other) noexcept;
    SefoException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoException(std::string clazzName, int32_t lineNumber, const SefoException* cause) noexcept;
    SefoException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoException(std::string clazzName, int32_t lineNumber, std::string message, const SefoException* cause) noexcept;
    ~SefoException() noexcept override;

    SefoException& operator=(const SefoException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy of the same dynamic class, owned by the caller; null
    // when memory for it cannot be obtained.
    virtual SefoException* createClone() const;

    const std::string& getClazzName() const noexcept { return _clazzName; }
    int32_t getLineNumber() const noexcept { return _lineNumber; }
    const std::string& getMessage() const noexcept { return _message; }
    const std::string& getMessages() const noexcept { return _messages; }
    bool hasCause() const noexcept { return _cause != nullptr; }
    const SefoException& getCause() const noexcept { return _cause ? *_cause : NULL_CAUSE_; }

protected:
    void _setMessage(const std::string& message) noexcept;
    void _addMessage(const std::string& text) noexcept;
    void _updateMessages() noexcept;
    const char* _what(const char* clazzName) const noexcept;
    // Copies every field and clones the other's cause; does not free a cause
    // already held (callers run _destruct first).
    void _copyInDeep(const SefoException& other) noexcept;
    void _destruct() noexcept;

private:
    void _adoptCause(const SefoException* cause) noexcept;
    static SefoException* _cloneOf(const SefoException* cause) noexcept;

    std::string _clazzName;
    int32_t _lineNumber = 0;
    std::string _message;
    std::string _messages;
    SefoException* _cause = nullptr;
    mutable std::string _whatText;
};

}  // namespace sefo::_rt
