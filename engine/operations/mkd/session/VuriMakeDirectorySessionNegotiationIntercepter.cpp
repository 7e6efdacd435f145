#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace _zyr::driver::mkd::session {

VuriMakeDirectorySessionNegotiationIntercepter::VuriMakeDirectorySessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriMakeDirectorySessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

VuriMakeDirectorySessionNegotiationIntercepter::VuriMakeDirectorySessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriMakeDirectorySessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

void VuriMakeDirectorySessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _giveUpOneRoundFeatures(properties, message, _givenUp, "sess::intercepter::mkdir");
}

}  // namespace _zyr::driver::mkd::session
