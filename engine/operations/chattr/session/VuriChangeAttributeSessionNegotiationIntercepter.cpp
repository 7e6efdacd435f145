#include "engine/operations/chattr/session/VuriChangeAttributeSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace _zyr::driver::chattr::session {

VuriChangeAttributeSessionNegotiationIntercepter::VuriChangeAttributeSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriChangeAttributeSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorChangeAttributeProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

VuriChangeAttributeSessionNegotiationIntercepter::VuriChangeAttributeSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriChangeAttributeSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

void VuriChangeAttributeSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _giveUpOneRoundFeatures(properties, message, _givenUp, "sess::intercepter::chattr");
}

}  // namespace _zyr::driver::chattr::session
