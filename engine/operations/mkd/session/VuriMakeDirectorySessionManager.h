#pragma once

#include <string>

#include "engine/operations/VuriSessionDriver.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"

namespace _zyr::driver::_session {
class VuriSessionNegotiationIntercepter;
}

namespace _zyr::driver::mkd::session {

class VuriMakeDirectoryInitiatorSessionAdapter;
class VuriMakeDirectoryResponderSessionAdapter;
class VuriMakeDirectorySessionOperationHandler;

// One per side of a make-directory: it builds the side's session adapter
// and callback table (the table's context is the adapter), binds the half
// that runs on this side to the adapter, and answers the halves' questions
// about the operation from its handler and about the session from its
// intercepter. The adapter belongs to the half that binds it.
class VuriMakeDirectorySessionManager : public _zyr::driver::_session::VuriSessionDriver {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectorySessionManager";

    VuriMakeDirectorySessionManager(_zyr::driver::_session::VuriSessionNegotiationIntercepter* intercepter,
                                    VuriMakeDirectorySessionOperationHandler* handler,
                                    _zyr::proto::ZyrpSessionProperties* properties, bool server);
    ~VuriMakeDirectorySessionManager() override;

    bool isInitiator() const;
    // Null when this side runs the other half.
    VuriMakeDirectoryInitiatorSessionAdapter* bindTransactionHandler(VuriMakeDirectoryInitiatorCallbacks* half);
    VuriMakeDirectoryResponderSessionAdapter* bindTransactionHandler(VuriMakeDirectoryResponderCallbacks* half);
    VuriMakeDirectorySessionOperationHandler& getOperationHandler() const { return *_handler; }

    bool isUserDirecotryFallbackAvailable() const override;
    bool isUsingSessionSecurity() const override;
    bool isServer() const override { return _server; }
    bool isAvailableForInteraction() const override { return false; }
    bool isUsingPrivilegeSeparation() const override;
    void queryTransportEndPointDescription(std::string& proto, std::string& local, std::string& foreign) const override;
    void queryLoginUsernameDescription(std::string& text) const override;

private:
    _zyr::driver::_session::VuriSessionNegotiationIntercepter* _intercepter;
    VuriMakeDirectorySessionOperationHandler* _handler;
    const bool _server;
    // Until a half takes it over.
    VuriMakeDirectoryInitiatorSessionAdapter* _initiatorAdapter = nullptr;
    VuriMakeDirectoryResponderSessionAdapter* _responderAdapter = nullptr;
};

}  // namespace _zyr::driver::mkd::session
