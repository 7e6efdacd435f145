#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/transfer/session/VuriTransferSessionOptions.h"

namespace _zyr::driver::_session {
class VuriSessionNegotiationIntercepter;
}
namespace _zyr::driver::transfer {
class VuriTransferOutputParser;
}

namespace _zyr::driver::transfer::session {

class ZyrpSessionInitiator_;
class ZyrpSessionResponder_;

// The session side of one transfer as both driver halves see it: its role,
// the session's answers and every negotiated option. It keeps no option of
// its own: the options come from the transfer's session operation handler,
// the accepting side's session questions from the negotiation intercepter,
// the rest from the session properties (the base). Nothing changes after
// construction, so the halves' threads and the session's read it without a
// lock. The driver half loaded with it owns it, and the half owns the
// session adapter the driver built for its side too: the half deletes the
// adapter first, then the driver, which frees its table.
class ZyrdtSessionDriver : public _zyr::driver::_session::VuriSessionDriver {
public:
    using VuriSessionNegotiationIntercepter = _zyr::driver::_session::VuriSessionNegotiationIntercepter;
    using VuriSessionOperationHandler = _zyr::driver::_session::VuriSessionOperationHandler;

    // transferHandler and sessionHandler are the transfer's session operation
    // handler, seen as the transfer's options and as the operation's handler;
    // none of the pointers is owned, and the parser may be null. Without the
    // transfer handler it throws SefoIllegalStateException.
    ZyrdtSessionDriver(VuriSessionNegotiationIntercepter* intercepter, VuriTransferSessionOptions* transferHandler,
                       VuriSessionOperationHandler* sessionHandler, _zyr::proto::ZyrpSessionProperties* properties,
                       bool loopback, bool acceptingSide, bool availableForInteraction,
                       VuriTransferOutputParser* resumingOutputParser,
                       _zyr::driver::VuriDocumentRoots* documentRoots = nullptr);
    ~ZyrdtSessionDriver() override;

    // A new driver over the same arguments with the driver table of the
    // side the handler plays already built (its context the side's new
    // session adapter, which the half built with the driver takes over).
    static std::unique_ptr<ZyrdtSessionDriver> createInstance(
        VuriSessionNegotiationIntercepter* intercepter, VuriTransferSessionOptions* transferHandler,
        VuriSessionOperationHandler* sessionHandler, _zyr::proto::ZyrpSessionProperties* properties, bool loopback,
        bool acceptingSide, bool availableForInteraction, VuriTransferOutputParser* resumingOutputParser,
        _zyr::driver::VuriDocumentRoots* documentRoots = nullptr);
    // Builds the table for the handler's role, or for one role. A driver
    // that has its table already throws SefoIllegalStateException.
    _ZFMP_SESS_DRIVER* _setupDriverHandle();
    _ZFMP_SESS_DRIVER* _setupDriverHandle_Initiator();
    _ZFMP_SESS_DRIVER* _setupDriverHandle_Responder();

    // The operation handler's size (the base answers the session's).
    uint64_t getBufferSize() const override;
    // The accepting side's session questions go to the intercepter; on the
    // requesting side the last three answer without it (no privilege
    // separation, the out-parameters left as they are).
    bool isUserDirecotryFallbackAvailable() const override;
    bool isUsingSessionSecurity() const override;
    bool isServer() const override { return _acceptingSide; }
    bool isAvailableForInteraction() const override { return _availableForInteraction; }
    bool isUsingPrivilegeSeparation() const override;
    void queryTransportEndPointDescription(std::string& proto, std::string& local, std::string& foreign) const override;
    void queryLoginUsernameDescription(std::string& text) const override;

    virtual bool isLoopback() const { return _loopback; }
    virtual bool isInitiator() const;
    // The session adapter of this side, the context of the driver table;
    // null for the other side's. SefoNullPointerException while no table is
    // set.
    virtual ZyrpSessionInitiator_* getInitiator() const;
    virtual ZyrpSessionResponder_* getResponder() const;
    // The result records of the run being resumed; null when there are none.
    VuriTransferOutputParser* getResumingOutputParser() const { return _resumingOutputParser; }

    // Each option accessor answers the operation handler's value unchanged.
#define ZYRDT_DRIVER_OPTION_(Type, Name) virtual Type Name() const;
#define ZYRDT_DRIVER_OPTION_FN_(Type, Name, HandlerName, Params, Args, Qualifier) virtual Type Name Params Qualifier;
    VURI_TRANSFER_SESSION_OPTIONS(ZYRDT_DRIVER_OPTION_, ZYRDT_DRIVER_OPTION_FN_)
#undef ZYRDT_DRIVER_OPTION_
#undef ZYRDT_DRIVER_OPTION_FN_

    virtual bool isPrivileged() const;

private:
    VuriTransferSessionOptions* _transferHandler() const;
    VuriSessionNegotiationIntercepter* _intercepter() const;
    void* _driverContext() const;
    // Whether an abort tells the peer that no more messages of the
    // operation follow: only inside a terminal session, and only when the
    // negotiated version knows that signal.
    bool _isNoMoreMessageSignal() const;
    void _checkNoTable() const;

    VuriSessionNegotiationIntercepter* _intercepterPtr;
    VuriTransferSessionOptions* _transferHandlerPtr;
    bool _loopback;
    bool _acceptingSide;
    bool _availableForInteraction;
    VuriTransferOutputParser* _resumingOutputParser;
};

}  // namespace _zyr::driver::transfer::session
