#pragma once

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace sefo::io {

// A path that does not exist, or a needed directory that cannot be found or made.
class SefoFileNotFoundException : public sefo::_rt::SefoExceptionOn<SefoFileNotFoundException, SefoIOException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::io::SefoFileNotFoundException";
    using SefoExceptionOn::SefoExceptionOn;
    SefoFileNotFoundException(std::string clazzName, int32_t lineNumber, std::string message,
                              int32_t errorNumber) noexcept
        : SefoExceptionOn(ToParent{}, std::move(clazzName), lineNumber, std::move(message), errorNumber) {}

    // True when the dynamic class of the exception is exactly this class.
    static bool clazzOf(const sefo::_rt::SefoException& e) noexcept;
};

}  // namespace sefo::io
