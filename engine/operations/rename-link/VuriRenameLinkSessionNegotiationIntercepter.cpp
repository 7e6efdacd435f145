#include "engine/operations/rename-link/VuriRenameLinkSessionNegotiationIntercepter.h"

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/protocol/framing/ZyrpHelloMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpProtocolVersion.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrInterProcessException.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::renamelink::session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Self = VuriRenameLinkSessionNegotiationIntercepter;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr int LEVEL_OPERATION = 2;
using _zyr::proto::msg::ZyrpMessage;

// Whether the message carries the operation's parameters at this step:
// this side's REQUEST (4) or RESPONSE (8) as it is sent, the REQUEST (8) or
// RESPONSE (16) once handled.
bool carriesParameters(int step, ZyrpMessage* message, bool sent) {
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if (sent) return (step == 4 && request) || (step == 8 && response);
    return (step == 8 && request) || (step == 16 && response);
}
}  // namespace

Self::VuriRenameLinkSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                  VuriRenameLinkSessionOperationHandler* handler,
                                                  const _zyr::node::ZyrnInitiatorRenameLinkProperties& nodeProperties,
                                                  AuthenticationListener* listener)
    : VuriSessionNegotiationIntercepter(properties, nodeProperties, listener), _handler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

Self::VuriRenameLinkSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                                  VuriRenameLinkSessionOperationHandler* handler,
                                                  const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionNegotiationIntercepter(properties, responderProperties), _handler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

Self::~VuriRenameLinkSessionNegotiationIntercepter() {
    _handler = nullptr;
}

void Self::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::_forward(Hook hook, int step, ZyrpMessage* message, bool opParamExchange) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (!opParamExchange) return;
    const bool sent = hook == Hook::NEXT || hook == Hook::COMPLETE || hook == Hook::FAIL;
    if (!carriesParameters(step, message, sent)) return;
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    switch (hook) {
        case Hook::NEXT:
            _handler->onNextMessage(message, LEVEL_OPERATION);
            break;
        case Hook::COMPLETE:
            _handler->onComplete(message, LEVEL_OPERATION);
            break;
        case Hook::COMPLETED:
            _handler->onCompleted(message, LEVEL_OPERATION);
            break;
        case Hook::FAIL:
            _handler->onFail(message, LEVEL_OPERATION);
            break;
        case Hook::FAILED:
            _handler->onFailed(message, LEVEL_OPERATION);
            break;
        case Hook::NOTIFIED:
            _handler->onNotified(message, LEVEL_OPERATION);
            break;
    }
}

#define ZYR_RENAMELINK_FORWARDING_HOOK_(Name, Which)                                                           \
    void Self::Name(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) { \
        VuriSessionNegotiationIntercepter::Name(properties, step, message, opParamExchange);                   \
        _forward(Hook::Which, step, message, opParamExchange);                                                 \
    }
ZYR_RENAMELINK_FORWARDING_HOOK_(onNextMessage, NEXT)
ZYR_RENAMELINK_FORWARDING_HOOK_(onComplete, COMPLETE)
ZYR_RENAMELINK_FORWARDING_HOOK_(onCompleted, COMPLETED)
ZYR_RENAMELINK_FORWARDING_HOOK_(onFail, FAIL)
ZYR_RENAMELINK_FORWARDING_HOOK_(onFailed, FAILED)
ZYR_RENAMELINK_FORWARDING_HOOK_(onNotified, NOTIFIED)
#undef ZYR_RENAMELINK_FORWARDING_HOOK_

void Self::_onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties, ZyrpMessage* message) {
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
void Self::_overrideRelativeSymlinkTargets(uint8_t peer, ZyrpMessage* message) {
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
