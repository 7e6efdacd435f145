#pragma once

#include "sefo/io/SefoIOException.h"

namespace sefo::io {

// A path that does not exist, or a needed directory that cannot be found or made.
class SefoFileNotFoundException : public SefoIOException {
public:
    SefoFileNotFoundException() noexcept;
    SefoFileNotFoundException(const SefoFileNotFoundException& other) noexcept;
    SefoFileNotFoundException(std::string clazzName, int32_t lineNumber) noexcept;
    SefoFileNotFoundException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    SefoFileNotFoundException(std::string clazzName, int32_t lineNumber, std::string message,
                              int32_t errorNumber) noexcept;
    ~SefoFileNotFoundException() noexcept override;

    SefoFileNotFoundException& operator=(const SefoFileNotFoundException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::io
