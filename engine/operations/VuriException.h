#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/ZyrException.h"

namespace _zyr::driver {

// The exception of the driver layer. It carries the 16-bit reason an
// operation is aborted with (0 when none), and whether it was thrown for a
// reason beyond the file at hand: such an exception is not one file's
// failure, so per-file handlers pass it on and it ends the worker.
class VuriException : public _zyr::_rt::ZyrException {
public:
    VuriException() noexcept;
    VuriException(const VuriException& other) noexcept;
    VuriException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept;
    VuriException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept;
    VuriException(std::string clazzName, int32_t lineNumber, std::string message, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept;
    VuriException(std::string clazzName, int32_t lineNumber, std::string message, uint16_t reason) noexcept;
    VuriException(std::string clazzName, int32_t lineNumber, bool thrownByAnotherReason) noexcept;
    ~VuriException() noexcept override;

    VuriException& operator=(const VuriException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

    uint16_t getReason() const noexcept { return _reason; }
    bool isThrownByAnotherReason() const noexcept { return _thrownByAnotherReason; }

protected:
    void _copyInDeep(const VuriException& other) noexcept;
    void _destruct() noexcept;

private:
    uint16_t _reason = 0;
    bool _thrownByAnotherReason = false;
};

}  // namespace _zyr::driver
