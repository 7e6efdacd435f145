/*
 * Plugs the login operation into session negotiation and decides which protocol features are given
 * up when the peer's version is too old for them. The requesting side's constructor copies the
 * relevant login settings, and the responding side's takes only the responder's properties. During
 * negotiation one hook tells which messages carry the operation's own exchange, and another, run
 * after the welcome, gathers the features to drop and passes the set to the general negotiation
 * code. That second hook rebuilds its result sets on each call, and they remain afterwards as the
 * record of what was compromised.
 */
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/operations/login/ZyrnInitiatorLoginProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::login::session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace {

constexpr const char* CLAZZ = VuriLoginSessionNegotiationIntercepter::CLAZZ_;
// The value _exchangeOf returns for a message belonging to the operation's exchange; 0 stands for
// no exchange.
constexpr int EXCHANGE_OPERATION = 2;
}  // namespace

// Settings are read from the login once, here, so later changes to that object do not reach the
// negotiation. The no-application-IO extension counts as not needed only when the measuring time
// is 0 and none of the three device options is on; a time of 5 alone makes it needed.
VuriLoginSessionNegotiationIntercepter::VuriLoginSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriLoginSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorLoginProperties& login, AuthenticationListener* listener)
    : VuriForwardingSessionNegotiationIntercepter(properties, login, listener),
      _multipleConnectionDegreeMaximum(login.getMultipleConnectionDegreeMaximum()),
      _noApplicationIOExtensionNotNeeded(
          login.getNoApplicationIOTimeToMeasureInSec() == 0 && !login.isNoApplicationIOUsingSpecialDevices() &&
          !login.isNoApplicationIOReadingDevZero() && !login.isNoApplicationIOReadingDevZeroViaMmap()),
      _securityDowngradeAllowed(login.isEarlierServerSecurityDowngradeAllowed()),
      _featuresToCompromise(login.getFeaturesToCompromise()) {
    // The handler is optional; without one, none is registered here.
    if (handler != nullptr) _setOperationHandler(handler);
}

// The responding side has no login settings to read, so the members that steer giving up features
// are not set from its arguments.
VuriLoginSessionNegotiationIntercepter::VuriLoginSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriLoginSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responder)
    : VuriForwardingSessionNegotiationIntercepter(properties, responder) {
    if (handler != nullptr) _setOperationHandler(handler);
}

VuriLoginSessionNegotiationIntercepter::~VuriLoginSessionNegotiationIntercepter() = default;

// This object cannot be carried to another process: export and import both log and throw without
// touching the filter, so a caller never gets a half-written state.
void VuriLoginSessionNegotiationIntercepter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void VuriLoginSessionNegotiationIntercepter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// The step that counts depends on the direction. When sending, a REQUEST belongs to the exchange
// at STEP_RESPONSE_ and a RESPONSE at STEP_REQUEST_; when receiving, a REQUEST belongs at
// STEP_REQUEST_ and a RESPONSE at STEP_2ND_RESPONSE_. Any other pairing gives 0.
int VuriLoginSessionNegotiationIntercepter::_exchangeOf(Hook hook, int step, const ZyrpMessage* message) const {
    // A null message passes both casts as null and so ends up as no exchange.
    const bool request = dynamic_cast<const ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<const ZyrpResponseMessage*>(message) != nullptr;
    const bool exchanged = _isSending(hook)
                               ? (step == STEP_RESPONSE_ && request) || (step == STEP_REQUEST_ && response)
                               : (step == STEP_REQUEST_ && request) || (step == STEP_2ND_RESPONSE_ && response);
    return exchanged ? EXCHANGE_OPERATION : 0;
}

void VuriLoginSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    using U = ZyrpProtocolVersionUtility;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    // Both sets are members, so without clearing them a second run would still hold features
    // judged against an earlier peer version.
    _givenUp.clear();
    _compromised.clear();
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_msg_after_welcom override_proto_version mcd=%d, no_no_app_io_ext=%d, "
                  "compromise_features[symlink_keep_target_relative=%d, cp_deref_src=%d, transfer_no_dead_symlink=%d] "
                  "...",
                  _multipleConnectionDegreeMaximum, _noApplicationIOExtensionNotNeeded ? 1 : 0,
                  _hasFeatureToCompromise(U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_) ? 1 : 0,
                  _hasFeatureToCompromise(U::FEATURE_CP_DEREF_SRC_) ? 1 : 0,
                  _hasFeatureToCompromise(U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_) ? 1 : 0);

    _addFeatureUnsupported(_givenUp, U::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_, peer, true);
    // The two protections depend on the caller's downgrade setting, unlike the features around
    // them, which are passed a fixed true.
    _giveUpProtection(_givenUp, U::FEATURE_UNAME_PROTECT_, peer, _securityDowngradeAllowed, "user-name protection");
    _giveUpProtection(_givenUp, U::FEATURE_APP_ISO_ON_SESS_NEGO_, peer, _securityDowngradeAllowed,
                      "application isolation");
    _addFeatureUnsupported(_givenUp, U::FEATURE_AUTH_RETRY_SUPPORT_, peer, true);
    _addFeatureUnsupported(_givenUp, U::FEATURE_CP_DANGLING_SYMLINK_ERROR_, peer, true);
    _giveUpBonding(properties, message, peer, _multipleConnectionDegreeMaximum, _givenUp, BONDING_REFUSED_);
    // When the login does use the extension, the feature is not added here, so an older peer is
    // not quietly accepted without it by this step.
    if (_noApplicationIOExtensionNotNeeded) _addFeatureUnsupported(_givenUp, U::FEATURE_NO_APP_IO_EXT_, peer, true);
    for (int32_t feature :
         {U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, U::FEATURE_CP_DEREF_SRC_, U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_}) {
        // Both conditions must hold: the login named the feature as one it can do without, and the
        // peer lacks it. A named feature that the peer supports stays in use.
        if (_hasFeatureToCompromise(feature) && !U::isSupported(feature, peer)) _compromised.insert(feature);
    }
    // Compromised features are given up like the rest, but they also stay in their own set so that
    // it can be told later which ones the login had to do without.
    _givenUp.insert(_compromised.begin(), _compromised.end());
    _SEFOLogDebug(
        CLAZZ, 0, __LINE__,
        "on_next_msg_after_welcom override_proto_version compromised_features[symlink_keep_target_relative=%d, "
        "cp_deref_src=%d, transfer_no_dead_symlink=%d] ...",
        hasCompromizedFeature(U::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_) ? 1 : 0,
        hasCompromizedFeature(U::FEATURE_CP_DEREF_SRC_) ? 1 : 0,
        hasCompromizedFeature(U::FEATURE_TRANSFER_NO_DEAD_SYMLINK_) ? 1 : 0);
    // Has to come last, once the set is complete. The qualified name calls this class's version
    // directly, with no virtual dispatch back into this override.
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message, _givenUp,
                                                                                         "sess::intercepter::login");
    // The number logged is that of the merged set, compromised features included.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                  _givenUp.size());
}

}  // namespace _zyr::driver::login::session
