#pragma once

#include <cstdint>
#include <set>

#include "engine/operations/negotiation/VuriForwardingSessionNegotiationIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorTransferProperties;
class ZyrnResponderProperties;
}  // namespace _zyr::node

namespace _zyr::driver::transfer::session {

class VuriTransferSessionOperationHandler;

// The handshake hook of a session that exists for one transfer. After the
// peer's WELCOME it gives up the features the peer's version lacks and the
// transfer does not need, so that the HELLO may announce a version an older
// server accepts; whenever a handshake message carries the operation's
// parameters it hands the message to the transfer's session operation
// handler, which writes or reads the transfer's options there.
//
// User-name protection and application isolation are never given up
// silently: against a peer that lacks them the HELLO keeps a version that
// needs them (an older server then refuses the session) unless the
// downgrade for earlier servers is allowed, and then it is logged as a
// warning. A parameter message that cannot be read or written ends the
// handshake with its failure rather than going on with defaults.
class ZyrdtSessionNegotiationIntercepter : public _zyr::driver::_session::VuriForwardingSessionNegotiationIntercepter {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtSessionNegotiationIntercepter";

    ZyrdtSessionNegotiationIntercepter() = default;
    // The requesting side: the flags come from the transfer's option set,
    // once. The handler is not owned.
    ZyrdtSessionNegotiationIntercepter(ZyrpSessionProperties* properties, VuriTransferSessionOperationHandler* handler,
                                       const _zyr::node::ZyrnInitiatorTransferProperties& transferProperties,
                                       AuthenticationListener* listener);
    // The accepting side, which never receives a WELCOME.
    ZyrdtSessionNegotiationIntercepter(ZyrpSessionProperties* properties, VuriTransferSessionOperationHandler* handler,
                                       const _zyr::node::ZyrnResponderProperties& responderProperties);
    // Copies the base's state only: the copy has no handler and no flags.
    ZyrdtSessionNegotiationIntercepter(const ZyrdtSessionNegotiationIntercepter& other);
    ZyrdtSessionNegotiationIntercepter& operator=(const ZyrpSessionNegotiationIntercepter& other) override;
    ~ZyrdtSessionNegotiationIntercepter() override;

    // An intercepter cannot be handed to another process.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // The features given up in the last override, for its tests.
    const std::set<int32_t>& _getFeaturesGivenUp() const { return _givenUp; }

protected:
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                           ZyrpMessage* message) override;
    // HELLO (and the peer's WELCOME) at session level, the operation's
    // REQUEST and RESPONSE at operation level.
    int _exchangeOf(Hook hook, int step, const ZyrpMessage* message) const override;

private:
    bool _rsyncCompatible = false;
    int32_t _multipleConnectionDegreeMaximum = 0;
    bool _noApplicationIOExtensionNotNeeded = false;
    bool _noContentTransmissionOff = false;
    bool _aheadListingOff = false;
    bool _dereferenceSourceOff = false;
    bool _noDeadSymbolicLinkOff = false;
    // Whether a peer that lacks user-name protection or application
    // isolation may have the session without them: the option set's
    // downgrade for earlier servers.
    bool _downgradeAllowed = false;
    std::set<int32_t> _givenUp;
};

}  // namespace _zyr::driver::transfer::session
