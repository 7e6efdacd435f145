#pragma once

#include "sefo/rt/SefoRuntimeException.h"

namespace sefo::_rt {

// A missing element of an iteration or lookup.
class SefoNoSuchElementException : public SefoRuntimeException {
public:
    SefoNoSuchElementException() noexcept;
    SefoNoSuchElementException(const SefoNoSuchElementException& other) noexcept;
    SefoNoSuchElementException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoNoSuchElementException(std::string clazzName, int32_t lineNumber,
                               const sefo::_rt::SefoException* cause) noexcept;
    SefoNoSuchElementException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoNoSuchElementException(std::string clazzName, int32_t lineNumber, std::string message,
                               const sefo::_rt::SefoException* cause) noexcept;
    ~SefoNoSuchElementException() noexcept override;

    SefoNoSuchElementException& operator=(const SefoNoSuchElementException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;
};

}  // namespace sefo::_rt
