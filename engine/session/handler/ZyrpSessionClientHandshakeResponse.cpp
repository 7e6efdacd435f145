// The requesting side's share of the handshake, second half: what it takes
// from each RESPONSE until the session is negotiated and what it writes into
// the REQUESTs it sends meanwhile.
#include <cstring>
#include <vector>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionClientAuthHandler.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/runtime/ZyrEngineServices.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::proto {

using msg::ZyrpReasonCodes;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;

namespace {

const char* const CLAZZ = ZyrpSessionHandler::CLASS_NAME_;

constexpr uint8_t FLAG_HEADER_MESSAGES = 0x80;
constexpr uint8_t FLAG_CONTENT_MESSAGES = 0x40;
constexpr uint8_t FLAG_CONTENTS = 0x01;
constexpr uint8_t FLAG_EXTENSION_NO_INTEGRITY = 0x80;
constexpr uint8_t DIGEST_NONE = 1;
constexpr uint64_t BUFFER_SIZE_UNLIMITED = 0xFFFFFFFFFFFFFFFFull;
constexpr uint16_t KELV_CONGESTION_MODE_DEFAULT = 1;
// The longest session identifier a secondary channel can carry back: a
// generated identifier's 128 bytes.
constexpr uint16_t SESSION_IDENTIFIER_MAX_LENGTH = 128;

uint16_t reasonBySignal() {
    const auto check = _zyr::_rt::ZyrEngineServices::installed().checkReasonBySignal;
    return check == nullptr ? 0 : check();
}

bool isSignalReason(uint16_t reason) {
    return reason == ZyrpReasonCodes::REASON_ABORT_BY_APP || reason == ZyrpReasonCodes::REASON_ABORT_BY_RL_SIGNAL;
}

// Whether every bit of the chosen flags was among the offered ones.
bool withinOffer(uint8_t chosen, uint8_t offered) {
    return (chosen & ~offered) == 0;
}

template <class List>
bool offered(const List& properties, uint64_t count, uint8_t code, uint8_t (List::*at)(uint64_t) const) {
    for (uint64_t i = 0; i < count; ++i) {
        if ((properties.*at)(i) == code) return true;
    }
    return false;
}

}  // namespace

void ZyrpSessionClientHandshake::_notifyResponseOnNegotiation(ZyrpResponseMessage* response) {
    if (response == nullptr) return;
    ZyrpSessionProperties& props = _session._checkProps();
    props.setPeerProtocolVersion(response->getProtocolVersion());
    // Every RESPONSE of the accepting side's handshake is marked as such; one
    // that is not cannot move the negotiation on.
    if (!response->hasFlags(ZyrpResponseMessage::FLAGS_NEG_)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A response from the server on negotiation is not marked as negotiation.");
        _refuseResponseOnNegotiation(response, ZyrpReasonCodes::REASON_PROTO_ERROR);
        return;
    }
    if (response->hasAbort() && ZyrpReasonCodes::isFailure(response->getAbortReason())) {
        const uint16_t reason = response->getAbortReason();
        _session._setAbortReasonOnNegotiation(reason);
        if (reason == ZyrpReasonCodes::REASON_AUTH_FAILED && _session.supportsAuthenticationRetry())
            _session._finishAuthentication(false);
        _session._finishNegotiation(false);
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A response from the server on negotiation has an error. So it was finished in failure.");
        _session._messageEventListenerOnNotified(response);
        return;
    }
    if (_session._handshakeMessageCount < 2) {
        _notifyFirstResponseOnNegotiation(response);
        return;
    }
    if (_session._handshakeMessageCount == 2) {
        if (response->hasSessionProperties()) {
            if (response->getSessionIdEncodedLength() > SESSION_IDENTIFIER_MAX_LENGTH) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "The session identifier from the server is too long (%u bytes).",
                             response->getSessionIdEncodedLength());
                _refuseResponseOnNegotiation(response, ZyrpReasonCodes::REASON_PROTO_ERROR);
                return;
            }
            props.setKelvCongestionMode(response->getSessionKelvCongModeResponse());
            _session._loadSupposedSecondaryChannels(response);
        } else {
            props.setKelvCongestionMode(KELV_CONGESTION_MODE_DEFAULT);
        }
    }
    if (response->hasFlags(ZyrpResponseMessage::FLAGS_ACK_)) {
        _performAuthenticationOnPositiveResponseNotified(response);
    } else {
        _performAuthenticationOnNonPositiveResponseNotified(response);
    }
    _session._messageEventListenerOnNotified(response);
}

void ZyrpSessionClientHandshake::_refuseResponseOnNegotiation(ZyrpResponseMessage* response, uint16_t reason) {
    _session._setAbortReasonOnNegotiation(reason);
    // The REQUEST after the first RESPONSE carries the reason to the server;
    // after the second no REQUEST is due, so the negotiation ends here.
    if (_session._handshakeMessageCount >= 2) _session._finishNegotiation(false);
    _session._messageEventListenerOnNotified(response);
}

void ZyrpSessionClientHandshake::_notifyFirstResponseOnNegotiation(ZyrpResponseMessage* response) {
    ZyrpSessionProperties& props = _session._checkProps();
    if (!_takeVersionOfFirstResponse(*response) || !_takeFeaturesOfFirstResponse(*response, props) ||
        !_loadChallengeOfFirstResponse(*response, props) || !_takeChoicesOfFirstResponse(*response))
        return;
    if (response->hasSessionProperties()) {
        props.setBufferSize(response->getSessionBufferSize());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_resp_msg sess_buffer_size (%llu).",
                      static_cast<unsigned long long>(response->getSessionBufferSize()));
    } else {
        props.setBufferSize(BUFFER_SIZE_UNLIMITED);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Session buffer size is unlimited.");
    }
    _session._messageEventListenerOnNotified(response);
}

bool ZyrpSessionClientHandshake::_takeVersionOfFirstResponse(ZyrpResponseMessage& response) {
    if (!response.hasProtocolVersionFirst()) {
        throw ZyrpException(CLAZZ, __LINE__,
                            "The response from the server dose not include a negotiated version of protocol.", 0);
    }
    if (response.hasProtocolVersionSecond()) {
        throw ZyrpException(CLAZZ, __LINE__,
                            "The response with alternative protocol version from the server is not supported.", 0);
    }
    const uint8_t version = response.getProtocolVersionFirst();
    _session._setNegotiatingProtocolVersion(version);
    try {
        if (!_zyr::_rt::ZyrSystem::validate(version)) {
            throw msg::ZyrpIncompatibleProtocolVersionException(CLAZZ, __LINE__);
        }
    } catch (const msg::ZyrpIncompatibleProtocolVersionException&) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Incompatible protocol version is detected.");
        _refuseResponseOnNegotiation(&response, msg::ZyrpReasonCodes::REASON_INCOMPATIBLE_VERSION);
        return false;
    }
    _session._setValidatedProtocolVersion(version);
    return true;
}

bool ZyrpSessionClientHandshake::_takeFeaturesOfFirstResponse(ZyrpResponseMessage& response,
                                                              ZyrpSessionProperties& props) {
    const uint8_t version = response.getProtocolVersionFirst();
    const bool isolation =
        !_session._loopback &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_, version);
    const bool retry =
        !_session._loopback && _session._authenticationRequired &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_AUTH_RETRY_SUPPORT_, version);
    props.setAuthenticationRetrySupport(retry);
    if (!retry || !props.getPassphrase().empty()) props.setNumberOfPasswordPrompts(1);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "notify_resp_msg app_iso_on_sess_nego %d(%d), auth_retry_support=%d, num_pw_prompts=%d, "
                  "proto_ver %u.%u",
                  isolation ? 1 : 0, _session._applicationIsolationOnSessionNegotiation ? 1 : 0, retry ? 1 : 0,
                  props.getNumberOfPasswordPrompts(), ZyrpProtocolVersion::getVersionNumber(version),
                  ZyrpProtocolVersion::getVersionRevised(version));
    if (isolation == _session._applicationIsolationOnSessionNegotiation) return true;
    const uint8_t peer = props.getPeerProtocolVersion();
    _SEFOLogInfo(CLAZZ, 0, __LINE__,
                 "Availabilities of application isolation on privilege separation detected from protocol "
                 "versions the server responded were inconsistent (pre-detected=%d[ver=%u.%u], "
                 "detected=%d[ver=%u.%u]).",
                 _session._applicationIsolationOnSessionNegotiation ? 1 : 0,
                 ZyrpProtocolVersion::getVersionNumber(peer), ZyrpProtocolVersion::getVersionRevised(peer),
                 isolation ? 1 : 0, ZyrpProtocolVersion::getVersionNumber(version),
                 ZyrpProtocolVersion::getVersionRevised(version));
    _refuseResponseOnNegotiation(&response, ZyrpReasonCodes::REASON_INTERNAL_ERROR);
    return false;
}

bool ZyrpSessionClientHandshake::_loadChallengeOfFirstResponse(ZyrpResponseMessage& response,
                                                               ZyrpSessionProperties& props) {
    if (!_session._authenticationRequired) return true;
    if (!response.hasChallenge()) {
        _session._finishAuthentication(false);
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Authentication failed since no challenge is found.\nIt might be because the user dose not "
                     "exist on the server or the server cannot find available authentication methods for the "
                     "user.");
        _refuseResponseOnNegotiation(&response, ZyrpReasonCodes::REASON_AUTH_FAILED);
        return false;
    }
    _session._security.checkedSessClientAuthHandler().loadChallenge(
        response.getChallengePtr(), response.getChallengeLength(), props.getPrivateKeysSearchDir(),
        props.getPrivateKeyPathDescriptions(), props.getPrivateKeyPathDescriptionSelector(), props.getUsername());
    _session._onChallenge = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_resp_msg auth_started [challenge_loaded].");
    return true;
}

bool ZyrpSessionClientHandshake::_takeChoicesOfFirstResponse(ZyrpResponseMessage& response) {
    ZyrpSessionProperties& props = _session._checkProps();
    if (response.hasMessageDigest()) {
        const uint8_t digest = response.getMessageDigestAlgorithm();
        if (digest != DIGEST_NONE && !offered(props, props.getNumberOfMessageDigestAlgorithms(), digest,
                                              &ZyrpSessionProperties::getMessageDigestAlgorithm)) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The server chose a message digest that was not offered (%u).", digest);
            _refuseResponseOnNegotiation(&response, ZyrpReasonCodes::REASON_PROTO_ERROR);
            return false;
        }
        props.setMessageDigset(digest, response.getMessageDigestLengthInBits());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_resp_msg digest_spec[%u, %u]", digest,
                      response.getMessageDigestLengthInBits());
    }
    if (response.hasCompressor()) {
        const uint8_t algorithm = response.getCompressorSchemeAlgorithm();
        const uint16_t level = response.getCompressorSchemeLevel();
        const uint8_t flags = response.getCompressorFlags();
        if (algorithm != 0 && (algorithm != props.getCompressorAlgorithmToNotify() ||
                               (level & ~props.getCompressorLevelsToNotify()) != 0 ||
                               !withinOffer(flags, props.getCompressorFlagsToNotify()))) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The server chose a compressor that was not offered (%u, %u, %02x).",
                         algorithm, level, flags);
            _refuseResponseOnNegotiation(&response, ZyrpReasonCodes::REASON_PROTO_ERROR);
            return false;
        }
        props.setCompressor(algorithm, level, (flags & FLAG_HEADER_MESSAGES) != 0, (flags & FLAG_CONTENT_MESSAGES) != 0,
                            (flags & FLAG_CONTENTS) != 0);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_resp_msg compress_spec[%u, %u, %02x]", algorithm, level, flags);
    }
    if (response.hasBlockCipher()) {
        const uint16_t chosen = response.getBlockCipherTransformation();
        const uint8_t flags = response.getBlockCipherFlags();
        const uint8_t extension = response.getBlockCipherFlagsExtension();
        const bool known = chosen <= 0xFF &&
                           offered(props, props.getNumberOfBlockCipherTransformations(), static_cast<uint8_t>(chosen),
                                   &ZyrpSessionProperties::getBlockCipherTransformation);
        if (chosen != 0 && (!known || !withinOffer(flags, props.getBlockCipherFlagsToNotify()) ||
                            !withinOffer(extension, props.getBlockCipherFlagsExtensionToNotify()))) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The server chose a cipher that was not offered (%u, %02x, %02x).", chosen,
                         flags, extension);
            _refuseResponseOnNegotiation(&response, ZyrpReasonCodes::REASON_PROTO_ERROR);
            return false;
        }
        const auto transformation = static_cast<uint8_t>(chosen);
        if (chosen != 0 &&
            !msg::_struct::body::ZyrpStructBlockCipherExtensionBody::isCryptographicTransformation(transformation) &&
            !_goesOnUnverified("with a plain transformation")) {
            _refuseResponseOnNegotiation(&response, ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
            return false;
        }
        props.setBlockCipherTransformation(transformation, (flags & FLAG_HEADER_MESSAGES) != 0,
                                           (flags & FLAG_CONTENT_MESSAGES) != 0, (flags & FLAG_CONTENTS) != 0);
        props.setNoDataIntegrityChecking((extension & FLAG_EXTENSION_NO_INTEGRITY) != 0);
        if (!props.isNoDataIntegrityChecking() &&
            (props.getBlockCipherFlagsExtensionToNotify() & FLAG_EXTENSION_NO_INTEGRITY) != 0) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Client requested disabling data integrity checking on security channel, but it was rejected "
                         "by the server.");
            if (!props.isAcceptDataIntegrityCheckingOnRejection()) {
                _refuseResponseOnNegotiation(&response, msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
                return false;
            }
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_resp_msg cipher_spec[%u, %02x, %02x]", chosen, flags, extension);
    }
    return true;
}

void ZyrpSessionClientHandshake::_performAuthenticationOnPositiveResponseNotified(ZyrpResponseMessage* response) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_positive_resp_notified ...");
    if (_session._authenticationFinished) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_positive_resp_notified skipped [auth_already_performed].");
        return;
    }
    if (!_session._authenticationRequired || _session._onChallenge) {
        _session._finishAuthentication(true);
        if (!_session._loopback) {
            _session._security.checkedKeyExchangeHandler().loadResponse(nullptr, response);
        }
    }
    if (!_session._applicationIsolationOnSessionNegotiation) _session._finishNegotiation(true);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_positive_resp_notified done.");
}

void ZyrpSessionClientHandshake::_performAuthenticationOnNonPositiveResponseNotified(ZyrpResponseMessage* response) {
    (void)response;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_non_positive_resp_notified ...");
    if (_session._authenticationFinished) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "perform_auth_on_non_positive_resp_notified skipped [auth_already_performed].");
        return;
    }
    if (_session.supportsAuthenticationRetry()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_non_positive_resp_notified skipped [auth_go_retry].");
        return;
    }
    _session._finishAuthentication(false);
    _session._finishNegotiation(false);
    if (_session._onChallenge) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Authentication failed since performing it with a challenge and the user inputs is not "
                     "successful.");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform_auth_on_non_positive_resp_notified done.");
}

void ZyrpSessionClientHandshake::_prepareRequestOnNegotiation(ZyrpRequestMessage* request) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_neg ...");
    if (request == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_neg skipped [null_ptr].");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (_session._reasonOnNegotiationFailure != 0) {
        request->setAbort(_session._reasonOnNegotiationFailure);
        if (_session._reasonOnNegotiationFailure == ZyrpReasonCodes::REASON_AUTH_FAILED &&
            _session.supportsAuthenticationRetry()) {
            _session._finishAuthentication(false);
        }
        _session._finishNegotiation(false);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_neg skipped [aborted, %04x].",
                      _session._reasonOnNegotiationFailure);
        return;
    }
    if (_session._onChallenge) _prepareRequestOnMakingAuthResponseInChallenge(request);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_neg done.");
}

void ZyrpSessionClientHandshake::_prepareRequestOnMakingAuthResponseInChallenge(ZyrpRequestMessage* request) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_making_auth_resp_in_challenge ...");
    if (_session._authenticationFinished) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_making_auth_resp_in_challenge skipped [auth_finished].");
        return;
    }
    ZyrpSessionProperties& props = _session._checkProps();
    security::ZyrpSessionClientAuthHandler& client = _session._security.checkedSessClientAuthHandler();
    const bool retry = _session.supportsAuthenticationRetry();
    try {
        // The pass phrase serves this one answer: it is wiped whichever way
        // the answer ends. The handler's own failures wipe only a pass phrase
        // it asked for, not one given up front; and a retry after a signal
        // starts as one after an answer made does, without it.
        sefo::_rt::SefoScopeGuard wipe([&] { props.erasePassphrase(); });
        client.makeResponse();
        const std::string& passphrase = props.getPassphrase();
        if (!passphrase.empty() && _session._authenticationListener != nullptr) {
            _session._wipePassphraseCache();
            _session._passphraseCache = new char[passphrase.size() + 1]();
            std::memcpy(_session._passphraseCache, passphrase.data(), passphrase.size());
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_nego passphrase_cache_made [auth_evt_listener].");
        }
    } catch (const ZyrpException& e) {
        if (!retry || !isSignalReason(e.getReason())) throw;
    }
    if (retry) {
        const uint16_t signal = reasonBySignal();
        if (isSignalReason(signal)) {
            request->setAbort(signal);
            _session._finishAuthentication(false);
            _session._finishNegotiation(false);
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          "prepare_req_msg_on_making_auth_resp_in_challenge skipped [abort_by_signal].");
            return;
        }
    }
    uint16_t length = 0;
    try {
        length = client.getResponse(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        length = static_cast<uint16_t>(e.getRequired());
    }
    _zyr::security::ZyrsSecretBytes answer(length);
    if (length != 0) client.getResponse(answer.data(), length);
    request->setChallengeResponse(false, length, answer.data(), 0, nullptr);
    if (length == 0 && retry && !client.canMakeFurtherResponse()) {
        request->setAbort(ZyrpReasonCodes::REASON_AUTH_FAILED);
        _session._finishAuthentication(false);
        _session._finishNegotiation(false);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_req_msg_on_making_auth_resp_in_challenge done.");
}

}  // namespace _zyr::proto
