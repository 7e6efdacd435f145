#include "engine/operations/raw-listing/session/VuriListRawSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace _zyr::driver::listraw::session {

VuriListRawSessionNegotiationIntercepter::VuriListRawSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriListRawSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorListRawProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

VuriListRawSessionNegotiationIntercepter::VuriListRawSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriListRawSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

void VuriListRawSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _giveUpOneRoundFeatures(properties, message, _givenUp, "sess::intercepter::listraw");
}

}  // namespace _zyr::driver::listraw::session
