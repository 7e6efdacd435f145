#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/protocol/security/ZyrpProtocolVersion.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::mkd::session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using Self = VuriMakeDirectorySessionNegotiationIntercepter;

Self::VuriMakeDirectorySessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriMakeDirectorySessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener) {}

Self::VuriMakeDirectorySessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                     VuriMakeDirectorySessionOperationHandler* handler,
                                                     const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties) {}

void Self::_onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    _givenUp.clear();
    for (int32_t feature :
         {ZyrpProtocolVersionUtility::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_,
          ZyrpProtocolVersionUtility::FEATURE_AUTH_RETRY_SUPPORT_,
          ZyrpProtocolVersionUtility::FEATURE_CP_DANGLING_SYMLINK_ERROR_,
          ZyrpProtocolVersionUtility::FEATURE_MULTI_CONN_, ZyrpProtocolVersionUtility::FEATURE_NO_APP_IO_EXT_,
          ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_REMOVE_, ZyrpProtocolVersionUtility::FEATURE_NO_CONTENT_TX_,
          ZyrpProtocolVersionUtility::FEATURE_AHEAD_LISTING_TRANSFER_,
          ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_,
          ZyrpProtocolVersionUtility::FEATURE_CP_DEREF_SRC_,
          ZyrpProtocolVersionUtility::FEATURE_TRANSFER_NO_DEAD_SYMLINK_})
        _addFeatureUnsupported(_givenUp, feature, peer, true);
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message, _givenUp,
                                                                                         "sess::intercepter::mkdir");
    _SEFOLogDebug(CLAZZ_, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                  _givenUp.size());
}

}  // namespace _zyr::driver::mkd::session
