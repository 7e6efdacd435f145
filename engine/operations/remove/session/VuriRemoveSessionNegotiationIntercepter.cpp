#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::remove::session {

using _zyr::proto::ZyrpProtocolVersion;
using U = _zyr::proto::ZyrpProtocolVersionUtility;

VuriRemoveSessionNegotiationIntercepter::VuriRemoveSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriRemoveSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorRemoveProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener),
      _singlePath(nodeProperties.getNumberOfPaths() < 2) {}

VuriRemoveSessionNegotiationIntercepter::VuriRemoveSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriRemoveSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

VuriRemoveSessionNegotiationIntercepter::~VuriRemoveSessionNegotiationIntercepter() = default;

void VuriRemoveSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    _givenUp.clear();
    for (int32_t feature :
         {U::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, U::FEATURE_AUTH_RETRY_SUPPORT_,
          U::FEATURE_CP_DANGLING_SYMLINK_ERROR_, U::FEATURE_MULTI_CONN_, U::FEATURE_NO_APP_IO_EXT_,
          U::FEATURE_LARGE_FINPUT_REMOVE_, U::FEATURE_NO_CONTENT_TX_, U::FEATURE_AHEAD_LISTING_TRANSFER_,
          U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, U::FEATURE_CP_DEREF_SRC_, U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_}) {
        if (feature == U::FEATURE_LARGE_FINPUT_REMOVE_ && !_singlePath) continue;
        _addFeatureUnsupported(_givenUp, feature, peer, true);
    }
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message, _givenUp,
                                                                                         "sess::intercepter::remove");
    _SEFOLogDebug(CLAZZ_, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                  _givenUp.size());
}

}  // namespace _zyr::driver::remove::session
