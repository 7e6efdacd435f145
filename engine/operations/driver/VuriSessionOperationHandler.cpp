#include "engine/operations/driver/VuriSessionOperationHandler.h"

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriSessionOperationHandler";
constexpr uint32_t ALL_OPTIONS = 0xFFFFFFFFu;
}  // namespace

VuriSessionOperationHandler::VuriSessionOperationHandler(
    bool established, uint16_t sequence, uint8_t type, bool acceptingSide,
    _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorProperties& initiator,
    _zyr::node::ZyrnListeners* listeners, _zyr::node::ZyrnHandlers* handlers)
    : ZyrpSessionOperationHandler(established, sequence, type, acceptingSide, properties, sessionHandler, converter),
      _sessionPropertiesRecord(properties),
      _listeners(listeners),
      _handlers(handlers) {
    if (!hasSequence()) {
        _setSessionPropertiesOptions(ALL_OPTIONS, false);
        _setSessionPropertiesOptions(OPTION_NO_APPLICATION_IO_, initiator.isNoApplicationIO());
        _driverSessionProperties()->setNoApplicationIO(
            initiator.getNoApplicationIONumberOfFiles(), static_cast<uint64_t>(initiator.getNoApplicationIOFileSize()),
            initiator.isNoApplicationIOUsingSpecialDevices(), initiator.isNoApplicationIOReadingDevZero(),
            initiator.isNoApplicationIOReadingDevZeroViaMmap(), initiator.getNoApplicationIOTimeToMeasureInSec());
    }
    _setOptions(sequence, OPTION_VALIDATE_DOC_POINT_IN_CANONICAL_, initiator.isValidateDocumentPointInCanonical());
}

VuriSessionOperationHandler::VuriSessionOperationHandler(bool established, uint16_t sequence, uint8_t type,
                                                         bool acceptingSide,
                                                         _zyr::proto::ZyrpSessionProperties* properties,
                                                         _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                         VuriStringConverter* converter,
                                                         const _zyr::node::ZyrnResponderProperties&)
    : ZyrpSessionOperationHandler(established, sequence, type, acceptingSide, properties, sessionHandler, converter),
      _sessionPropertiesRecord(properties) {
    if (!hasSequence()) _setSessionPropertiesOptions(ALL_OPTIONS, false);
}

VuriSessionOperationHandler::~VuriSessionOperationHandler() {
    _listeners.reset();
    _handlers.reset();
    _abortReason = 0;
    _options = 0;
}

_zyr::proto::ZyrpSessionProperties* VuriSessionOperationHandler::_driverSessionProperties() const {
    if (_sessionPropertiesRecord == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _sessionPropertiesRecord;
}

// Options.

void VuriSessionOperationHandler::_setOptions(uint16_t sequence, uint32_t mask, bool on) {
    if (s_hasSequence(sequence)) {
        on ? __setOptions(mask) : __clearOptions(mask);
    } else {
        _setSessionPropertiesOptions(mask, on);
    }
}

void VuriSessionOperationHandler::_setSessionPropertiesOptions(uint32_t mask, bool on) {
    _zyr::proto::ZyrpSessionProperties* properties = _driverSessionProperties();
    on ? properties->setOptions(mask) : properties->clearOptions(mask);
}

bool VuriSessionOperationHandler::_hasOptions(uint32_t mask) const {
    if (hasSequence()) return __hasOptions(mask);
    return _driverSessionProperties()->hasOptions(mask);
}

uint32_t VuriSessionOperationHandler::_getOptionsAsInt() const {
    if (!hasSequence()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _options;
}

void VuriSessionOperationHandler::_setOptionsAsInt(uint32_t word) {
    if (!hasSequence()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _options = word;
}

bool VuriSessionOperationHandler::isValidateDocumentPointInCanonical() const {
    return _hasOptions(OPTION_VALIDATE_DOC_POINT_IN_CANONICAL_);
}

// Abort reason.

void VuriSessionOperationHandler::_setupAbortReason(uint16_t reason) {
    const _zyr::proto::ZyrpSessionHub* hub = _sessionHandler();
    if (!hub->isEstablished() && hub->isAuthenticationFailed()) return;
    _abortReason = reason;
}

void VuriSessionOperationHandler::_setupAbort(_zyr::proto::msg::ZyrpMessage* message) const {
    if (message == nullptr || _abortReason == 0) return;
    if (message->hasAbort() && message->getAbortReason() != 0) return;
    message->setAbort(_abortReason);
}

// Listeners and question handlers.

#define VURI_LISTENER_GETTER(Type, Name, Member)      \
    Type* VuriSessionOperationHandler::Name() const { \
        return Member ? Member->Name() : nullptr;     \
    }
VURI_LISTENER_GETTER(_zyr::proto::interaction::listener::ZyrpAuthenticationEventListener,
                     getAuthenticationEventListener, _listeners)
VURI_LISTENER_GETTER(_zyr::proto::interaction::listener::ZyrpConnectionEventListener, getConnectionEventListener,
                     _listeners)
VURI_LISTENER_GETTER(_zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener,
                     getHostnameResolutionEventListener, _listeners)
VURI_LISTENER_GETTER(_zyr::proto::interaction::listener::ZyrpMessageEventListener, getMessageEventListener, _listeners)
VURI_LISTENER_GETTER(_zyr::proto::interaction::listener::ZyrpOperationEventListener, getOperationEventListener,
                     _listeners)
VURI_LISTENER_GETTER(_zyr::transport::ZyrtSocketUtilStatisticsListener, getSocketStatisticsListener, _listeners)
VURI_LISTENER_GETTER(_zyr::transport::ZyrtKelvUtilStatisticsListener, getKelvStatisticsListener, _listeners)
VURI_LISTENER_GETTER(_zyr::transport::ZyrtWebSocketUtilStatisticsListener, getWebSocketStatisticsListener, _listeners)
VURI_LISTENER_GETTER(_zyr::node::ZyrnApplicationStatisticsListener, getApplicationStatisticsListener, _listeners)
VURI_LISTENER_GETTER(_zyr::proto::interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler,
                     getKnownHostsKeyConfirmationEventHandler, _handlers)
VURI_LISTENER_GETTER(_zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler, getPassphraseInputEventHandler,
                     _handlers)
VURI_LISTENER_GETTER(_zyr::proto::interaction::handler::ZyrpUsernameInputEventHandler, getUsernameInputEventHandler,
                     _handlers)
#undef VURI_LISTENER_GETTER

}  // namespace _zyr::driver::_session
