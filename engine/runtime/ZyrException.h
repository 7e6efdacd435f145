#pragma once

#include "sefo/rt/SefoException.h"

namespace _zyr::_rt {

// Root of the exceptions that the engine's own layers throw. It adds no state
// to the foundation's exception: it gives engine code one type to catch and
// names itself in the what() text.
class ZyrException : public sefo::_rt::SefoException {
public:
    ZyrException() noexcept;
    ZyrException(const ZyrException& other) noexcept;
    ZyrException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrException(std::string clazzName, int32_t lineNumber, std::string message,
                 const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrException() noexcept override;

    ZyrException& operator=(const ZyrException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::_rt
