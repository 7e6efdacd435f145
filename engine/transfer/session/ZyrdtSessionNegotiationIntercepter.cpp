/*
 * Works out, once the peer's WELCOME has arrived, which protocol features this transfer can do
 * without, and tells the base which handshake messages concern the session or the operation. The
 * requesting constructor reads the transfer's options once into flags, and the WELCOME hook later
 * turns those flags and the peer's version into _givenUp. That set then goes to the base's
 * override of the protocol version. The accepting constructor leaves the flags at their defaults.
 */
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::msg::ZyrpWelcomeMessage;

namespace {

constexpr const char* CLAZZ = ZyrdtSessionNegotiationIntercepter::CLAZZ_;
// The levels _exchangeOf answers with; 0 stands for a message that belongs to neither.
constexpr uint8_t LEVEL_SESSION = 1;
constexpr uint8_t LEVEL_OPERATION = 2;

}  // namespace

// Most flags are stored negated, so true means the transfer does not use the feature and it may be
// given up. The no-application-I/O flag needs all four tests to pass: with a measuring time of 5
// seconds it is false even if no device option is set, and the feature stays required.
ZyrdtSessionNegotiationIntercepter::ZyrdtSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriTransferSessionOperationHandler* handler,
    const _zyr::node::ZyrnInitiatorTransferProperties& transferProperties, AuthenticationListener* listener)
    : VuriForwardingSessionNegotiationIntercepter(properties, transferProperties, listener),
      _rsyncCompatible(transferProperties.isSyncExRsyncCompatible()),
      _multipleConnectionDegreeMaximum(transferProperties.getMultipleConnectionDegreeMaximum()),
      _noApplicationIOExtensionNotNeeded(transferProperties.getNoApplicationIOTimeToMeasureInSec() == 0 &&
                                         !transferProperties.isNoApplicationIOUsingSpecialDevices() &&
                                         !transferProperties.isNoApplicationIOReadingDevZero() &&
                                         !transferProperties.isNoApplicationIOReadingDevZeroViaMmap()),
      _noContentTransmissionOff(!transferProperties.isNoContentTransmission()),
      _aheadListingOff(!transferProperties.getAheadListing()),
      _dereferenceSourceOff(!transferProperties.isDereferenceSource()),
      _noDeadSymbolicLinkOff(!transferProperties.getNoDeadSymbolicLink()),
      _downgradeAllowed(transferProperties.isEarlierServerSecurityDowngradeAllowed()) {
    // Null is accepted here and simply leaves the handler unset.
    if (handler != nullptr) _setOperationHandler(handler);
}

ZyrdtSessionNegotiationIntercepter::ZyrdtSessionNegotiationIntercepter(
    ZyrpSessionProperties* properties, VuriTransferSessionOperationHandler* handler,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriForwardingSessionNegotiationIntercepter(properties, responderProperties) {
    if (handler != nullptr) _setOperationHandler(handler);
}

ZyrdtSessionNegotiationIntercepter::ZyrdtSessionNegotiationIntercepter(const ZyrdtSessionNegotiationIntercepter& other)
    : VuriForwardingSessionNegotiationIntercepter(other) {}

ZyrdtSessionNegotiationIntercepter& ZyrdtSessionNegotiationIntercepter::operator=(
    const ZyrpSessionNegotiationIntercepter& other) {
    // Only the state the named base assigns is taken over; the flags and _givenUp of this object
    // are not touched and keep their values.
    VuriSessionNegotiationIntercepter::operator=(other);
    return *this;
}

ZyrdtSessionNegotiationIntercepter::~ZyrdtSessionNegotiationIntercepter() = default;

// Export and import always throw, so a caller must not expect a partly written filter; the
// argument is left unnamed because it is not used.
void ZyrdtSessionNegotiationIntercepter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrdtSessionNegotiationIntercepter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// Classifies by message type and step together, since the same step means different things in each
// direction. A REQUEST being sent counts at STEP_RESPONSE_, while a received one counts at
// STEP_REQUEST_; sent at STEP_REQUEST_ it yields 0. A null message fails every cast and yields 0
// too.
int ZyrdtSessionNegotiationIntercepter::_exchangeOf(Hook hook, int step, const ZyrpMessage* message) const {
    const bool hello = dynamic_cast<const ZyrpHelloMessage*>(message) != nullptr;
    const bool request = dynamic_cast<const ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<const ZyrpResponseMessage*>(message) != nullptr;
    if (_isSending(hook)) {
        if (step == STEP_WELCOME_ && hello) return LEVEL_SESSION;
        if ((step == STEP_RESPONSE_ && request) || (step == STEP_REQUEST_ && response)) return LEVEL_OPERATION;
        return 0;
    }
    // A WELCOME counts for the NOTIFIED hook alone; under other receiving hooks it falls through
    // to 0.
    if (hook == Hook::NOTIFIED && step == STEP_WELCOME_ && dynamic_cast<const ZyrpWelcomeMessage*>(message) != nullptr)
        return LEVEL_SESSION;
    if (step == STEP_HELLO_ && hello) return LEVEL_SESSION;
    if ((step == STEP_REQUEST_ && request) || (step == STEP_2ND_RESPONSE_ && response)) return LEVEL_OPERATION;
    return 0;
}

void ZyrdtSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(
    ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    // The set is a member that outlives the call, so without clearing it features from an earlier
    // WELCOME would be given up again.
    _givenUp.clear();
    // These five are candidates whatever the transfer's options say; only the peer's version
    // matters for them.
    for (int32_t feature : {ZyrpProtocolVersionUtility::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_,
                            ZyrpProtocolVersionUtility::FEATURE_AUTH_RETRY_SUPPORT_,
                            ZyrpProtocolVersionUtility::FEATURE_CP_DANGLING_SYMLINK_ERROR_,
                            ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_REMOVE_,
                            ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_})
        _addFeatureUnsupported(_givenUp, feature, peer, true);
    // The two protections take the downgrade permission along, unlike the features above, because
    // losing them weakens the session.
    _giveUpProtection(_givenUp, ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_, peer, _downgradeAllowed,
                      "user-name protection");
    _giveUpProtection(_givenUp, ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_, peer, _downgradeAllowed,
                      "application isolation");
    // Bonding depends on the requested number of connections, so the degree is passed with the
    // text for a peer that cannot bond.
    _giveUpBonding(properties, message, peer, _multipleConnectionDegreeMaximum, _givenUp,
                   "The server doesn't support a bonding of connections. Please use --mcd=1 or remove the option to "
                   "continue.");

    // Pairs a flag with the feature it releases and the line to log for it.
    struct Unneeded {
        bool unneeded;
        int32_t feature;
        const char* line;
    };
    for (const Unneeded& u : {
             Unneeded{_noApplicationIOExtensionNotNeeded, ZyrpProtocolVersionUtility::FEATURE_NO_APP_IO_EXT_,
                      "on_next_msg_after_welcom_override_proto_ver no_app_io_ext"},
             Unneeded{_noContentTransmissionOff, ZyrpProtocolVersionUtility::FEATURE_NO_CONTENT_TX_,
                      "on_next_msg_after_welcom_override_proto_ver no_no_content_tx"},
             Unneeded{_aheadListingOff, ZyrpProtocolVersionUtility::FEATURE_AHEAD_LISTING_TRANSFER_,
                      "on_next_msg_after_welcom_override_proto_ver no_ahead_listing"},
             Unneeded{_dereferenceSourceOff, ZyrpProtocolVersionUtility::FEATURE_CP_DEREF_SRC_,
                      "on_next_msg_after_welcom_override_proto_ver no_cp_deref_src"},
             Unneeded{_noDeadSymbolicLinkOff, ZyrpProtocolVersionUtility::FEATURE_TRANSFER_NO_DEAD_SYMLINK_,
                      "on_next_msg_after_welcom_override_proto_ver no_no_dead_symlink"},
         }) {
        // The flag is tested first, so a feature in use never reaches the set. With ahead listing
        // requested, _aheadListingOff is false and its feature stays required, whatever the peer's
        // version.
        if (u.unneeded && _addFeatureUnsupported(_givenUp, u.feature, peer, true))
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", u.line);
    }

    // Exactly version 2.0 matches; a 2.1 peer goes on to the override. Returning here skips the
    // base's override, yet _givenUp is already filled and _getFeaturesGivenUp still reports it.
    if (_rsyncCompatible && peer == ZyrpProtocolVersion::toVersionWithNumber(2, 0)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_override_proto_ver rsync_compat_but_server_proto_ver_2_0");
        return;
    }
    // Has to come last, as the base receives the set as collected so far.
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message, _givenUp,
                                                                                         "sess::intercepter::transfer");
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                  _givenUp.size());
}

}  // namespace _zyr::driver::transfer::session
