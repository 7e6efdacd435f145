#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/protocol/framing/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpProtocolVersion.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrInterProcessException.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::session {

using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using namespace _zyr::proto::msg;
using Self = ZyrdtSessionNegotiationIntercepter;

namespace {

constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr uint8_t LEVEL_SESSION = 1;
constexpr uint8_t LEVEL_OPERATION = 2;
constexpr uint8_t HELLO_NO_MULTIPLE_CONNECTION = 2;

// The level at which the handler takes a message at this step, or 0 when
// the message does not carry the operation's parameters there. sent is
// the row of the hooks for messages this side sends (next, complete,
// fail), else the row of the hooks that follow their handling.
uint8_t levelOf(int step, ZyrpMessage* message, bool sent, bool notified) {
    const bool hello = dynamic_cast<ZyrpHelloMessage*>(message) != nullptr;
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if (sent) {
        if (step == 1 && hello) return LEVEL_SESSION;
        if ((step == 4 && request) || (step == 8 && response)) return LEVEL_OPERATION;
        return 0;
    }
    if (notified && step == 1 && dynamic_cast<ZyrpWelcomeMessage*>(message) != nullptr) return LEVEL_SESSION;
    if (step == 2 && hello) return LEVEL_SESSION;
    if ((step == 8 && request) || (step == 16 && response)) return LEVEL_OPERATION;
    return 0;
}

void checkMessage(ZyrpMessage* message, int line) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line);
}

}  // namespace

Self::ZyrdtSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                         VuriTransferSessionOperationHandler* handler,
                                         const _zyr::node::ZyrnInitiatorTransferProperties& transferProperties,
                                         AuthenticationListener* listener)
    : VuriSessionNegotiationIntercepter(properties, transferProperties, listener),
      _handler(handler),
      _rsyncCompatible(transferProperties.isSyncExRsyncCompatible()),
      _multipleConnectionDegreeMaximum(transferProperties.getMultipleConnectionDegreeMaximum()),
      _noApplicationIOExtensionNotNeeded(transferProperties.getNoApplicationIOTimeToMeasureInSec() == 0 &&
                                         !transferProperties.isNoApplicationIOUsingSpecialDevices() &&
                                         !transferProperties.isNoApplicationIOReadingDevZero() &&
                                         !transferProperties.isNoApplicationIOReadingDevZeroViaMmap()),
      _noContentTransmissionOff(!transferProperties.isNoContentTransmission()),
      _aheadListingOff(!transferProperties.getAheadListing()),
      _dereferenceSourceOff(!transferProperties.isDereferenceSource()),
      _noDeadSymbolicLinkOff(!transferProperties.getNoDeadSymbolicLink()) {
    if (handler != nullptr) _setOperationHandler(handler);
}

Self::ZyrdtSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                         VuriTransferSessionOperationHandler* handler,
                                         const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionNegotiationIntercepter(properties, responderProperties), _handler(handler) {
    if (handler != nullptr) _setOperationHandler(handler);
}

Self::ZyrdtSessionNegotiationIntercepter(const ZyrdtSessionNegotiationIntercepter& other)
    : VuriSessionNegotiationIntercepter(other) {}

Self& Self::operator=(const ZyrpSessionNegotiationIntercepter& other) {
    VuriSessionNegotiationIntercepter::operator=(other);
    return *this;
}

Self::~ZyrdtSessionNegotiationIntercepter() {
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
    if (!opParamExchange) return;
    const bool sent = hook == Hook::NEXT || hook == Hook::COMPLETE || hook == Hook::FAIL;
    const uint8_t level = levelOf(step, message, sent, hook == Hook::NOTIFIED);
    if (level == 0) return;
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    switch (hook) {
        case Hook::NEXT:
            _handler->onNextMessage(message, level);
            break;
        case Hook::COMPLETE:
            _handler->onComplete(message, level);
            break;
        case Hook::COMPLETED:
            _handler->onCompleted(message, level);
            break;
        case Hook::FAIL:
            _handler->onFail(message, level);
            break;
        case Hook::FAILED:
            _handler->onFailed(message, level);
            break;
        case Hook::NOTIFIED:
            _handler->onNotified(message, level);
            break;
    }
}

void Self::onNextMessage(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) {
    checkMessage(message, __LINE__);
    try {
        VuriSessionNegotiationIntercepter::onNextMessage(properties, step, message, opParamExchange);
        _forward(Hook::NEXT, step, message, opParamExchange);
    } catch (const ZyrpMessageException& e) {
        // The parameters could not be written: the handshake ends here.
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        throw;
    }
}

void Self::onNotified(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) {
    checkMessage(message, __LINE__);
    try {
        VuriSessionNegotiationIntercepter::onNotified(properties, step, message, opParamExchange);
        _forward(Hook::NOTIFIED, step, message, opParamExchange);
    } catch (const ZyrpMessageException& e) {
        // The peer's parameters could not be read: going on with defaults
        // would run a transfer the peer did not ask for.
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        throw;
    }
}

#define ZYRDT_FORWARDING_HOOK_(Name, Which)                                                                    \
    void Self::Name(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) { \
        checkMessage(message, __LINE__);                                                                       \
        VuriSessionNegotiationIntercepter::Name(properties, step, message, opParamExchange);                   \
        _forward(Hook::Which, step, message, opParamExchange);                                                 \
    }
ZYRDT_FORWARDING_HOOK_(onComplete, COMPLETE)
ZYRDT_FORWARDING_HOOK_(onCompleted, COMPLETED)
ZYRDT_FORWARDING_HOOK_(onFail, FAIL)
ZYRDT_FORWARDING_HOOK_(onFailed, FAILED)
#undef ZYRDT_FORWARDING_HOOK_

void Self::_giveUpProtection(std::set<int32_t>& features, int32_t feature, uint8_t peer, const char* what) {
    if (ZyrpProtocolVersionUtility::isSupported(feature, peer)) return;
    if (!_downgradeAllowed) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcom_override_proto_ver keep %s", what);
        return;
    }
    if (_addFeatureUnsupported(features, feature, peer, true))
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "The server is too old for %s; the session goes on without it.", what);
}

void Self::_giveUpBonding(ZyrpSessionProperties& properties, ZyrpMessage* message, uint8_t peer) {
    const int32_t bonding = ZyrpProtocolVersionUtility::FEATURE_MULTI_CONN_;
    if (_multipleConnectionDegreeMaximum == 1) {
        if (_addFeatureUnsupported(_givenUp, bonding, peer, true))
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcom_override_proto_ver no_mcd");
        if (auto* hello = dynamic_cast<ZyrpHelloMessage*>(message)) {
            properties.setNoMultipleConnection(true);
            hello->setSessionFlags(HELLO_NO_MULTIPLE_CONNECTION);
        }
    } else if (_multipleConnectionDegreeMaximum >= 2) {
        if (!ZyrpProtocolVersionUtility::isSupported(bonding, peer)) {
            static const char* const notice =
                "The server doesn't support a bonding of connections. Please use "
                "--mcd=1 or remove the option to continue.";
            _ZYR_CLITerminalLog(false, "%s", notice);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", notice);
        }
    } else if (_addFeatureUnsupported(_givenUp, bonding, peer, true)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A bonding of connections will be disabled since the server doesn't support it.");
    }
}

void Self::_onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties, ZyrpMessage* message) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_msg_after_welcome_override_proto_ver ...");
    const uint8_t peer = properties.getPeerProtocolVersion();
    _givenUp.clear();
    for (int32_t feature : {ZyrpProtocolVersionUtility::FEATURE_HELLO_PROTO_VER_EXT_FIELD_UTILIZE_,
                            ZyrpProtocolVersionUtility::FEATURE_AUTH_RETRY_SUPPORT_,
                            ZyrpProtocolVersionUtility::FEATURE_CP_DANGLING_SYMLINK_ERROR_,
                            ZyrpProtocolVersionUtility::FEATURE_LARGE_FINPUT_REMOVE_,
                            ZyrpProtocolVersionUtility::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_})
        _addFeatureUnsupported(_givenUp, feature, peer, true);
    _giveUpProtection(_givenUp, ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_, peer, "user-name protection");
    _giveUpProtection(_givenUp, ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_, peer,
                      "application isolation");
    _giveUpBonding(properties, message, peer);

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
        if (u.unneeded && _addFeatureUnsupported(_givenUp, u.feature, peer, true))
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", u.line);
    }

    if (_rsyncCompatible && peer == ZyrpProtocolVersion::toVersionWithNumber(2, 0)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "on_next_msg_after_welcome_override_proto_ver rsync_compat_but_server_proto_ver_2_0");
        return;
    }
    VuriSessionNegotiationIntercepter::_onNextMessageAfterWelcomeOverrideProtocolVersion(properties, message, _givenUp,
                                                                                         "sess::intercepter::transfer");
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_msg_after_welcome_override_proto_ver done (serv_proto_ver=%u.%u, num_to_remove=%zu).",
                  ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                  _givenUp.size());
}

}  // namespace _zyr::driver::transfer::session
