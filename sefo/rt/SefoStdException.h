#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace sefo::_rt {

// Turns standard-library failures, errno values and child-process signals
// into the engine's exception form.
class SefoStdException : public SefoExceptionOn<SefoStdException, SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoStdException";

    SefoStdException() noexcept;
    SefoStdException(const SefoStdException& other) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, SefoException* cause) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, const std::exception& e) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, const std::bad_alloc& e) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, int errorCode) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, int signum, bool stopped) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, const std::string& message) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, const std::string& message, int errorCode) noexcept;
    SefoStdException(std::string clazzName, int32_t lineNumber, const std::string& message, int signum,
                     bool stopped) noexcept;
    ~SefoStdException() noexcept override;

    SefoStdException& operator=(const SefoStdException& other) noexcept;

    virtual bool hasErrorCode() const noexcept { return _hasErrorCode; }
    virtual int32_t getErrorCode() const noexcept { return _errorCode; }
    virtual bool hasSignaledSignum() const noexcept { return _signaledSignum > 0; }
    virtual int32_t getSignaledSignum() const noexcept { return _signaledSignum; }
    virtual bool hasStoppedSignum() const noexcept { return _stoppedSignum > 0; }
    virtual int32_t getStoppedSignum() const noexcept { return _stoppedSignum; }

    // The system's description of an error number; empty when it has none.
    static std::string toErrorMessage(int errorCode);

protected:
    static std::string _toErrorMessage(int errorCode);
    static std::string _toSignalName(int signum);
    std::string _makeMessageWithError() const;
    void _copyInDeep(const SefoStdException& other) noexcept;
    void _destruct() noexcept;

private:
    void _copyOwnFields(const SefoStdException& other) noexcept;
    void _setSignal(int signum, bool stopped) noexcept;
    void _appendErrorText(bool separated) noexcept;

    std::exception* _stdException = nullptr;
    bool _hasErrorCode = false;
    int32_t _errorCode = 0;
    int32_t _signaledSignum = -1;
    int32_t _stoppedSignum = -1;
};

}  // namespace sefo::_rt
