#pragma once

#include "engine/operations/VuriFileOperationSessionDriver.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::driver::remove::session {

struct VuriRemoveDriverTableNames {
    static constexpr char INITIATOR_[] = "_zyr::driver::remove::session::ZyrdrSessionDriverInitiator";
    static constexpr char RESPONDER_[] = "_zyr::driver::remove::session::ZyrdrSessionDriverResponder";
};

// The session driver of one side of a remove. Only the requesting side may
// ask the user.
class VuriRemoveSessionDriver
    : public _zyr::driver::_session::VuriFileOperationSessionDriver<
          VuriRemoveSessionOperationHandler, VuriRemoveInitiatorCallbacks, VuriRemoveInitiatorSessionAdapter,
          VuriRemoveResponderCallbacks, VuriRemoveResponderSessionAdapter, VuriRemoveDriverTableNames> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::session::ZyrdrSessionDrvier";

    VuriRemoveSessionDriver(_zyr::driver::_session::VuriSessionNegotiationIntercepter* intercepter,
                            VuriRemoveSessionOperationHandler* handler, _zyr::proto::ZyrpSessionProperties* properties,
                            bool server)
        : VuriFileOperationSessionDriver(CLAZZ_, intercepter, handler, properties, server) {}

    bool isAvailableForInteraction() const override { return !isInitiator(); }
};

}  // namespace _zyr::driver::remove::session
