#pragma once

#include "engine/operations/driver/VuriSessionLevelOperationHandler.h"

namespace _zyr::node {
class ZyrnInitiatorLoginProperties;
}

namespace _zyr::driver::login::session {

// The login: the operation a terminal session opens with (type 0x7e). It
// runs at session level without an operation sequence, its whole work
// inside the handshake's operation exchange; on the accepting side its
// answer makes the authenticated user's home directory the session's
// working directory (an empty home leaves the directory as it is).
class VuriLoginSessionOperationHandler : public _zyr::driver::_session::VuriSessionLevelOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::login::session::VuriLoginSessionOperationHandler";

    // Each returns a new handler owned by the caller; the session hands
    // over its session handler and string converter later when they are
    // null. Running out of memory: SefoStdException.
    static VuriLoginSessionOperationHandler* createInstance(_zyr::proto::ZyrpSessionProperties* properties,
                                                            _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                            VuriStringConverter* converter,
                                                            const _zyr::node::ZyrnInitiatorLoginProperties& login);
    static VuriLoginSessionOperationHandler* createInstance(_zyr::proto::ZyrpSessionProperties* properties,
                                                            _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                            VuriStringConverter* converter,
                                                            const _zyr::node::ZyrnResponderProperties& responder);

    VuriLoginSessionOperationHandler(_zyr::proto::ZyrpSessionProperties* properties,
                                     _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                     const _zyr::node::ZyrnInitiatorLoginProperties& login);
    VuriLoginSessionOperationHandler(_zyr::proto::ZyrpSessionProperties* properties,
                                     _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                     const _zyr::node::ZyrnResponderProperties& responder);

protected:
    void _onExchanged() override;
};

}  // namespace _zyr::driver::login::session
