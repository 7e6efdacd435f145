#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "engine/runtime/ZyrsaAuthException.h"

namespace _zyr::auth {

// A key that authentication cannot use, such as an elliptic-curve key while
// the peer's protocol version does not support signing with one; the caller
// moves on to its next key.
class ZyrsaUnsupportedAuthKeyException
    : public sefo::_rt::SefoExceptionOn<ZyrsaUnsupportedAuthKeyException, ZyrsaAuthException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::auth::ZyrsaUnsupportedAuthKeyException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::auth
