#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// An argument that is not acceptable.
class SefoIllegalArgumentException : public SefoRuntimeException {
public:
    SefoIllegalArgumentException() noexcept;
    SefoIllegalArgumentException(const SefoIllegalArgumentException& other) noexcept;
    SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber,
                                 const sefo::_rt::SefoException* cause) noexcept;
    SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoIllegalArgumentException(std::string clazzName, int32_t lineNumber, std::string message,
                                 const sefo::_rt::SefoException* cause) noexcept;
    ~SefoIllegalArgumentException() noexcept override;

    SefoIllegalArgumentException& operator=(const SefoIllegalArgumentException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::_rt
