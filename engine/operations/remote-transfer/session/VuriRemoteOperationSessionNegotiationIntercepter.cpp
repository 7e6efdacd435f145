#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"

namespace _zyr::driver::rop::session {

VuriRemoteOperationSessionNegotiationIntercepter::VuriRemoteOperationSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriRemoteOperationSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorRemoteOperationProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

VuriRemoteOperationSessionNegotiationIntercepter::VuriRemoteOperationSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriRemoteOperationSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

}  // namespace _zyr::driver::rop::session
