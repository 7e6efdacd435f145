#pragma once

#include <cstdint>
#include <memory>

#include "engine/session/operations/ZyrpSessionOperationHandler.h"

namespace _zyr::proto {
class ZyrpSessionProperties;
}
namespace _zyr::node {
class ZyrnInitiatorProperties;
class ZyrnResponderProperties;
class ZyrnListeners;
class ZyrnHandlers;
}  // namespace _zyr::node
namespace _zyr::proto::interaction::listener {
class ZyrpAuthenticationEventListener;
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
class ZyrpMessageEventListener;
class ZyrpOperationEventListener;
}  // namespace _zyr::proto::interaction::listener
namespace _zyr::proto::interaction::handler {
class ZyrpKnownHostsKeyConfirmationEventHandler;
class ZyrpPassphraseInputEventHandler;
class ZyrpUsernameInputEventHandler;
}  // namespace _zyr::proto::interaction::handler
namespace _zyr::transport {
class ZyrtKelvUtilStatisticsListener;
class ZyrtSocketUtilStatisticsListener;
class ZyrtWebSocketUtilStatisticsListener;
}  // namespace _zyr::transport
namespace _zyr::node {
class ZyrnApplicationStatisticsListener;
}

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::_session {

// What every operation's session handler shares on the driver side: the
// operation-options word that travels in the opening REQUEST (kept in the
// session properties for a session-level handler, which has no sequence),
// the abort reason written into the handler's outgoing REQUESTs and
// RESPONSEs, and the endpoint's listener and question-handler sets, which it
// owns. Each operation derives its handler from this one.
class VuriSessionOperationHandler : public _zyr::proto::ZyrpSessionOperationHandler {
public:
    static constexpr uint32_t OPTION_NO_APPLICATION_IO_ = 0x80000000u;
    static constexpr uint32_t OPTION_VALIDATE_DOC_POINT_IN_CANONICAL_ = 0x20000000u;

    // The requesting side: takes the two sets over (either may be null).
    VuriSessionOperationHandler(bool established, uint16_t sequence, uint8_t type, bool acceptingSide,
                                _zyr::proto::ZyrpSessionProperties* properties,
                                _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                const _zyr::node::ZyrnInitiatorProperties& initiatorProperties,
                                _zyr::node::ZyrnListeners* listeners, _zyr::node::ZyrnHandlers* handlers);
    // The accepting side, which takes its options from the peer's REQUEST.
    VuriSessionOperationHandler(bool established, uint16_t sequence, uint8_t type, bool acceptingSide,
                                _zyr::proto::ZyrpSessionProperties* properties,
                                _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriSessionOperationHandler() override;

    virtual bool isInitiator() const = 0;

    bool isValidateDocumentPointInCanonical() const;

    // Listener and question-handler access; null when no set was given or
    // the set holds none.
    _zyr::proto::interaction::listener::ZyrpAuthenticationEventListener* getAuthenticationEventListener() const;
    _zyr::proto::interaction::listener::ZyrpConnectionEventListener* getConnectionEventListener() const;
    _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* getHostnameResolutionEventListener() const;
    _zyr::proto::interaction::listener::ZyrpMessageEventListener* getMessageEventListener() const;
    _zyr::proto::interaction::listener::ZyrpOperationEventListener* getOperationEventListener() const;
    _zyr::transport::ZyrtSocketUtilStatisticsListener* getSocketStatisticsListener() const;
    _zyr::transport::ZyrtKelvUtilStatisticsListener* getKelvStatisticsListener() const;
    _zyr::transport::ZyrtWebSocketUtilStatisticsListener* getWebSocketStatisticsListener() const;
    _zyr::node::ZyrnApplicationStatisticsListener* getApplicationStatisticsListener() const;
    _zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler*
    getKnownHostsKeyConfirmationEventHandler() const;
    _zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler* getPassphraseInputEventHandler() const;
    _zyr::proto::interaction::handler::ZyrpUsernameInputEventHandler* getUsernameInputEventHandler() const;

protected:
    // Options of the operation with the given sequence, else of the session.
    void _setOptions(uint16_t sequence, uint32_t mask, bool on);
    void _setSessionPropertiesOptions(uint32_t mask, bool on);
    bool _hasOptions(uint32_t mask) const;
    void __setOptions(uint32_t mask) { _options |= mask; }
    void __clearOptions(uint32_t mask) { _options &= ~mask; }
    bool __hasOptions(uint32_t mask) const { return (_options & mask) == mask; }
    // Both need an operation with a sequence; a session-level handler gets
    // SefoIllegalStateException.
    uint32_t _getOptionsAsInt() const;
    void _setOptionsAsInt(uint32_t word);

    uint16_t _getAbortReason() const { return _abortReason; }
    void _loadAbortReason(uint16_t reason) { _abortReason = reason; }
    // Kept as it was when the session failed to authenticate and never
    // became established.
    void _setupAbortReason(uint16_t reason);
    // Writes the stored reason into a message that carries none.
    void _setupAbort(_zyr::proto::msg::ZyrpMessage* message) const;

    _zyr::proto::ZyrpSessionProperties* _driverSessionProperties() const;

private:
    _zyr::proto::ZyrpSessionProperties* _sessionPropertiesRecord;
    uint16_t _abortReason = 0;
    std::unique_ptr<_zyr::node::ZyrnListeners> _listeners;
    std::unique_ptr<_zyr::node::ZyrnHandlers> _handlers;
    uint32_t _options = 0;
};

}  // namespace _zyr::driver::_session
