#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriSessionLevelOperationHandler.h"

namespace _zyr::node {
class ZyrnInitiatorLogoutProperties;
}

namespace _zyr::driver::logout::session {

// The logout: the last operation of a terminal session (type 0x7f). It runs
// inside the established session with its own operation sequence, which
// the session treats as its last, and only opens with a REQUEST (the
// operation indicator and, when the version exchanges them, the option
// word) answered by a RESPONSE.
class VuriLogoutSessionOperationHandler : public _zyr::driver::_session::VuriSessionLevelOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::logout::session::VuriLogoutSessionOperationHandler";

    // Each returns a new handler owned by the caller. A sequence of 0 is
    // SefoIllegalArgumentException; running out of memory SefoStdException.
    static VuriLogoutSessionOperationHandler* createInstance(uint16_t sequence,
                                                             _zyr::proto::ZyrpSessionProperties* properties,
                                                             _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                             VuriStringConverter* converter,
                                                             const _zyr::node::ZyrnInitiatorLogoutProperties& logout);
    static VuriLogoutSessionOperationHandler* createInstance(uint16_t sequence,
                                                             _zyr::proto::ZyrpSessionProperties* properties,
                                                             _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                             VuriStringConverter* converter,
                                                             const _zyr::node::ZyrnResponderProperties& responder);

    template <class Properties>
    VuriLogoutSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                      _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                      const Properties& settings)
        : VuriSessionLevelOperationHandler(CLAZZ_, sequence, TYPE_LOGOUT_, properties, sessionHandler, converter,
                                           settings) {}
};

}  // namespace _zyr::driver::logout::session
