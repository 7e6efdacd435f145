#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace _zyr::driver::pwd::session {

using _zyr::proto::ZyrpProtocolVersionUtility;

VuriPrintWorkingDirectorySessionNegotiationIntercepter::VuriPrintWorkingDirectorySessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriPrintWorkingDirectorySessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

VuriPrintWorkingDirectorySessionNegotiationIntercepter::VuriPrintWorkingDirectorySessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriPrintWorkingDirectorySessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

void VuriPrintWorkingDirectorySessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    using U = ZyrpProtocolVersionUtility;
    _giveUpFeatures(
        properties, message,
        {U::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, U::FEATURE_AUTH_RETRY_SUPPORT_,
         U::FEATURE_CP_DANGLING_SYMLINK_ERROR_, U::FEATURE_MULTI_CONN_, U::FEATURE_NO_APP_IO_EXT_,
         U::FEATURE_LARGE_FINPUT_REMOVE_, U::FEATURE_NO_CONTENT_TX_, U::FEATURE_AHEAD_LISTING_TRANSFER_,
         U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, U::FEATURE_CP_DEREF_SRC_, U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_},
        _givenUp, "sess::intercepter::pwd");
}

}  // namespace _zyr::driver::pwd::session
