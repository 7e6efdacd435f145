#include "engine/operations/negotiation/VuriParameterForwardingIntercepter.h"

#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace {
constexpr int LEVEL_OPERATION = 2;

// Whether the message carries the operation's parameters at this step.
bool carriesParameters(int step, _zyr::proto::msg::ZyrpMessage* message, bool sent) {
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if (sent) return (step == 4 && request) || (step == 8 && response);
    return (step == 8 && request) || (step == 16 && response);
}
}  // namespace

VuriParameterForwardingIntercepter::VuriParameterForwardingIntercepter(
    const char* clazz, ZyrpSessionProperties* properties, VuriSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorProperties& nodeProperties, AuthenticationListener* listener)
    : VuriSessionNegotiationIntercepter(properties, nodeProperties, listener), _clazz(clazz), _handler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

VuriParameterForwardingIntercepter::VuriParameterForwardingIntercepter(
    const char* clazz, ZyrpSessionProperties* properties, VuriSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionNegotiationIntercepter(properties, responderProperties), _clazz(clazz), _handler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

void VuriParameterForwardingIntercepter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void VuriParameterForwardingIntercepter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(_clazz, __LINE__);
}

void VuriParameterForwardingIntercepter::_forward(Hook hook, int step, ZyrpMessage* message, bool opParamExchange) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
    if (!opParamExchange) return;
    const bool sent = hook == Hook::NEXT || hook == Hook::COMPLETE || hook == Hook::FAIL;
    if (!carriesParameters(step, message, sent)) return;
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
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

#define ZYR_FORWARDING_HOOK_(Name, Which)                                                                            \
    void VuriParameterForwardingIntercepter::Name(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, \
                                                  bool opParamExchange) {                                            \
        VuriSessionNegotiationIntercepter::Name(properties, step, message, opParamExchange);                         \
        _forward(Hook::Which, step, message, opParamExchange);                                                       \
    }
ZYR_FORWARDING_HOOK_(onNextMessage, NEXT)
ZYR_FORWARDING_HOOK_(onComplete, COMPLETE)
ZYR_FORWARDING_HOOK_(onCompleted, COMPLETED)
ZYR_FORWARDING_HOOK_(onFail, FAIL)
ZYR_FORWARDING_HOOK_(onFailed, FAILED)
ZYR_FORWARDING_HOOK_(onNotified, NOTIFIED)
#undef ZYR_FORWARDING_HOOK_

void VuriParameterForwardingIntercepter::_giveUpFeatures(ZyrpSessionProperties& properties, ZyrpMessage* message,
                                                         std::initializer_list<int32_t> features,
                                                         std::set<int32_t>& givenUp, const char* name) {
    _SEFOLogDebug(_clazz, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    givenUp.clear();
    for (const int32_t feature : features) _addFeatureUnsupported(givenUp, feature, peer, true);
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message, givenUp,
                                                                                         name);
    _SEFOLogDebug(_clazz, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  _zyr::proto::ZyrpProtocolVersion::getVersionNumber(peer),
                  _zyr::proto::ZyrpProtocolVersion::getVersionRevised(peer), givenUp.size());
}

void VuriParameterForwardingIntercepter::_giveUpOneRoundFeatures(ZyrpSessionProperties& properties,
                                                                 ZyrpMessage* message, std::set<int32_t>& givenUp,
                                                                 const char* name) {
    using U = _zyr::proto::ZyrpProtocolVersionUtility;
    _giveUpFeatures(
        properties, message,
        {U::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, U::FEATURE_AUTH_RETRY_SUPPORT_,
         U::FEATURE_CP_DANGLING_SYMLINK_ERROR_, U::FEATURE_MULTI_CONN_, U::FEATURE_NO_APP_IO_EXT_,
         U::FEATURE_LARGE_FINPUT_REMOVE_, U::FEATURE_NO_CONTENT_TX_, U::FEATURE_AHEAD_LISTING_TRANSFER_,
         U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, U::FEATURE_CP_DEREF_SRC_, U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_},
        givenUp, name);
}

}  // namespace _zyr::driver::_session
