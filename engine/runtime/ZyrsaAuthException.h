#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "engine/runtime/ZyrException.h"

namespace _zyr::auth {

// A failure of authentication: a malformed token, a response that cannot be
// made or checked, or a user whose identity cannot be established.
class ZyrsaAuthException : public sefo::_rt::SefoExceptionOn<ZyrsaAuthException, _zyr::_rt::ZyrException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::auth::ZyrsaAuthException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::auth
