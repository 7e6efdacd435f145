#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/session/ZyrpSessionProperties.h"

namespace _zyr::driver::chattr::session {

using Self = VuriChangeAttributeSessionNegotiationIntercepter;

Self::VuriChangeAttributeSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriChangeAttributeSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorChangeAttributeProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

Self::VuriChangeAttributeSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                       VuriChangeAttributeSessionOperationHandler* handler,
                                                       const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

void Self::_onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties, ZyrpMessage* message) {
    using U = _zyr::proto::ZyrpProtocolVersionUtility;
    _giveUpFeatures(
        properties, message,
        {U::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, U::FEATURE_AUTH_RETRY_SUPPORT_,
         U::FEATURE_CP_DANGLING_SYMLINK_ERROR_, U::FEATURE_MULTI_CONN_, U::FEATURE_NO_APP_IO_EXT_,
         U::FEATURE_LARGE_FINPUT_REMOVE_, U::FEATURE_NO_CONTENT_TX_, U::FEATURE_AHEAD_LISTING_TRANSFER_,
         U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, U::FEATURE_CP_DEREF_SRC_, U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_},
        _givenUp, "sess::intercepter::chattr");
}

}  // namespace _zyr::driver::chattr::session
