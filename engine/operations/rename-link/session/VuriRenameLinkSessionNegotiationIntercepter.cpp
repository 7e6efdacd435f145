#include "engine/operations/rename-link/session/VuriRenameLinkSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::renamelink::session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpHelloMessage;

namespace {
constexpr const char* CLAZZ = VuriRenameLinkSessionNegotiationIntercepter::CLAZZ_;
}  // namespace

VuriRenameLinkSessionNegotiationIntercepter::VuriRenameLinkSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriRenameLinkSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorRenameLinkProperties& nodeProperties, AuthenticationListener* listener)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, nodeProperties, listener), _handler(handler) {}

VuriRenameLinkSessionNegotiationIntercepter::VuriRenameLinkSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriRenameLinkSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriParameterForwardingIntercepter(CLAZZ_, properties, handler, responderProperties), _handler(handler) {}

VuriRenameLinkSessionNegotiationIntercepter::~VuriRenameLinkSessionNegotiationIntercepter() {
    _handler = nullptr;
}

void VuriRenameLinkSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    const bool link = _handler != nullptr && _handler->getKind() == VuriRenameLinkKind::LINK;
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
          ZyrpProtocolVersionUtility::FEATURE_TRANSFER_NO_DEAD_SYMLINK_}) {
        // A link decides on keeping relative targets below.
        if (link && feature == ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_) continue;
        _addFeatureUnsupported(_givenUp, feature, peer, true);
    }
    if (link) _overrideRelativeSymlinkTargets(peer, message);
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
        properties, message, _givenUp, link ? "sess::intercepter::link" : "sess::intercepter::rename");
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                  _givenUp.size());
}

// A peer that cannot keep a symbolic link's relative target is asked to
// expand it to an absolute one, when the property set allows it; the
// feature is given up when expanding or when no source is relative.
void VuriRenameLinkSessionNegotiationIntercepter::_overrideRelativeSymlinkTargets(uint8_t peer, ZyrpMessage* message) {
    const int32_t keepRelative = ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_;
    const bool relative = _handler->hasRelativeSource();
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_version symlink_target_expand_relative=%d relative_src=%d",
                  _handler->getSymlinkTargetExpandRelativeToAbsolute() ? 1 : 0, relative ? 1 : 0);
    auto* hello = dynamic_cast<ZyrpHelloMessage*>(message);
    if (hello != nullptr && relative && !_handler->getSymlinkTargetExpandRelativeToAbsolute() &&
        _handler->getSymlinkTargetAcceptExpandRelativeToAbsolute() &&
        !ZyrpProtocolVersionUtility::isSupported(keepRelative, peer)) {
        _handler->setSymlinkTargetExpandRelativeToAbsolute(true);
        hello->setOptions(VuriRenameLinkOptionBits::EXPAND_RELATIVE_);
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_override_proto_version symlink_target_expand_relative set");
    }
    if ((_handler->getSymlinkTargetExpandRelativeToAbsolute() || !relative) &&
        _addFeatureUnsupported(_givenUp, keepRelative, peer, true))
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_override_proto_version no_symlink_keep_target_relative_feature");
}

}  // namespace _zyr::driver::renamelink::session
