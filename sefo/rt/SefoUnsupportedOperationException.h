#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An operation the object does not support.
class SefoUnsupportedOperationException : public SefoRuntimeException {
public:
    SefoUnsupportedOperationException() noexcept;
    SefoUnsupportedOperationException(const SefoUnsupportedOperationException& other) noexcept;
    SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber,
                                      const sefo::_rt::SefoException* cause) noexcept;
    SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoUnsupportedOperationException(std::string clazzName, int32_t lineNumber, std::string message,
                                      const sefo::_rt::SefoException* cause) noexcept;
    ~SefoUnsupportedOperationException() noexcept override;

    SefoUnsupportedOperationException& operator=(const SefoUnsupportedOperationException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::_rt
