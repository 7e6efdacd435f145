#pragma once

#include "engine/operations/VuriFileOperationSessionDriver.h"
#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"

namespace _zyr::driver::renamelink::session {

struct VuriRenameLinkDriverTableNames {
    static constexpr char INITIATOR_[] = "_zyr::driver::renamelink::session::VuriRenameLinkInitiatorSessionDriver";
    static constexpr char RESPONDER_[] = "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionDriver";
};

// The session driver of one side of a rename or link; its adapters are
// made for the handler's kind.
class VuriRenameLinkSessionManager : public _zyr::driver::_session::VuriFileOperationSessionDriver<
                                         VuriRenameLinkSessionOperationHandler, VuriRenameLinkInitiatorCallbacks,
                                         VuriRenameLinkInitiatorSessionAdapter, VuriRenameLinkResponderCallbacks,
                                         VuriRenameLinkResponderSessionAdapter, VuriRenameLinkDriverTableNames> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkSessionManager";

    VuriRenameLinkSessionManager(_zyr::driver::_session::VuriSessionNegotiationIntercepter* intercepter,
                                 VuriRenameLinkSessionOperationHandler* handler,
                                 _zyr::proto::ZyrpSessionProperties* properties, bool server);

    bool isAvailableForInteraction() const override { return false; }
};

}  // namespace _zyr::driver::renamelink::session
