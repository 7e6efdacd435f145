#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An operation that is not permitted.
class SefoUnpermittedOperationException : public SefoRuntimeException {
public:
    SefoUnpermittedOperationException() noexcept;
    SefoUnpermittedOperationException(const SefoUnpermittedOperationException& other) noexcept;
    SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber,
                                      const sefo::_rt::SefoException* cause) noexcept;
    SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber, std::string message,
                                      const sefo::_rt::SefoException* cause) noexcept;
    ~SefoUnpermittedOperationException() noexcept override;

    SefoUnpermittedOperationException& operator=(const SefoUnpermittedOperationException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::_rt
