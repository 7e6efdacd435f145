#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/ZyrException.h"
#include "sefo/rt/SefoExceptionOn.h"

namespace _zyr::driver {

// The exception of the driver layer. It carries the 16-bit reason an
// operation is aborted with (0 when none), and whether it was thrown for a
// reason beyond the file at hand: such an exception is not one file's
// failure, so per-file handlers pass it on and it ends the worker.
class VuriException : public sefo::_rt::SefoExceptionOn<VuriException, _zyr::_rt::ZyrException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::driver::VuriException";

    VuriException() noexcept = default;
    VuriException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber), _reason(reason) {}
    VuriException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, cause), _reason(reason) {}
    VuriException(std::string clazzName, int32_t lineNumber, std::string message, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause), _reason(reason) {}
    VuriException(std::string clazzName, int32_t lineNumber, std::string message, uint16_t reason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message)), _reason(reason) {}
    VuriException(std::string clazzName, int32_t lineNumber, bool thrownByAnotherReason) noexcept
        : SefoExceptionOn(std::move(clazzName), lineNumber), _thrownByAnotherReason(thrownByAnotherReason) {}

    uint16_t getReason() const noexcept { return _reason; }
    bool isThrownByAnotherReason() const noexcept { return _thrownByAnotherReason; }

private:
    uint16_t _reason = 0;
    bool _thrownByAnotherReason = false;
};

}  // namespace _zyr::driver
