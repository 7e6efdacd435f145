#pragma once

#include <string>

#include "engine/operations/VuriSessionDriver.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver::_session {
class VuriSessionNegotiationIntercepter;
}

namespace _zyr::driver::renamelink::session {

class VuriRenameLinkInitiatorSessionAdapter;
class VuriRenameLinkResponderSessionAdapter;
class VuriRenameLinkSessionOperationHandler;

// One per side of a rename or link: it builds the side's session adapter
// and callback table (the table's context is the adapter), binds the half
// that runs on this side to the adapter, and answers the halves' questions
// about the operation from its handler and about the session from its
// intercepter. The adapter belongs to the half that binds it.
class VuriRenameLinkSessionManager : public _zyr::driver::_session::VuriSessionDriver {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkSessionManager";

    VuriRenameLinkSessionManager(_zyr::driver::_session::VuriSessionNegotiationIntercepter* intercepter,
                                 VuriRenameLinkSessionOperationHandler* handler,
                                 _zyr::proto::ZyrpSessionProperties* properties, bool server);
    ~VuriRenameLinkSessionManager() override;

    bool isInitiator() const;
    // Null when this side runs the other half.
    VuriRenameLinkInitiatorSessionAdapter* bindTransactionHandler(VuriRenameLinkInitiatorCallbacks* half);
    VuriRenameLinkResponderSessionAdapter* bindTransactionHandler(VuriRenameLinkResponderCallbacks* half);
    VuriRenameLinkSessionOperationHandler& getOperationHandler() const;

    bool isUserDirecotryFallbackAvailable() const override;
    bool isUsingSessionSecurity() const override;
    bool isServer() const override { return _server; }
    bool isAvailableForInteraction() const override { return false; }
    bool isUsingPrivilegeSeparation() const override;
    void queryTransportEndPointDescription(std::string& proto, std::string& local, std::string& foreign) const override;
    void queryLoginUsernameDescription(std::string& text) const override;

private:
    _zyr::driver::_session::VuriSessionNegotiationIntercepter* _intercepter;
    VuriRenameLinkSessionOperationHandler* _handler;
    const bool _server;
    // Until a half takes it over.
    VuriRenameLinkInitiatorSessionAdapter* _initiatorAdapter = nullptr;
    VuriRenameLinkResponderSessionAdapter* _responderAdapter = nullptr;
};

}  // namespace _zyr::driver::renamelink::session
