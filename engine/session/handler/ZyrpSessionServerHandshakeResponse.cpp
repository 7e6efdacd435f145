// The accepting side's RESPONSEs while the session is not negotiated: the
// pending abort, the first RESPONSE with the chosen algorithms and the
// challenge, the later ones with the outcome of the authentication, the
// transport configuration and the secondary-channel offers.
#include <cstring>
#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionClientAuthHandler.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/session/channels/ZyrpSessionChannelHandler.h"
#include "engine/session/ZyrpSessionExceptionLog.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionIdentifier.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelServiceProperties.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto {

using _zyr::proto::ZyrpProtocolVersionUtility;
using msg::ZyrpReasonCodes;
using msg::ZyrpResponseMessage;

namespace {
constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;
constexpr size_t CHALLENGE_CAPACITY = 128;

// The port after p, where 65535 wraps to 1.
uint16_t _nextPortNumber(uint16_t p) {
    return p == 65535 ? 1 : static_cast<uint16_t>(p + 1);
}
}  // namespace

void ZyrpSessionServerHandshake::_prepareResponseOnNegotiation(ZyrpResponseMessage* response) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_neg ...");
    if (response == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_neg skipped [null_ptr].");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (_session._reasonOnNegotiationFailure != 0) {
        response->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
        response->setAbort(_session._reasonOnNegotiationFailure);
        if (_session.supportsAuthenticationRetry() &&
            _session._reasonOnNegotiationFailure == ZyrpReasonCodes::REASON_AUTH_FAILED) {
            _session._finishAuthentication(false);
        }
        _session._finishNegotiation(false);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_neg skipped [aborted, %04x].",
                      _session._reasonOnNegotiationFailure);
        return;
    }
    const uint16_t count = _session._handshakeMessageCount;
    if (count >= 2 || (count == 1 && _session._negotiated)) {
        _prepareResponseOnFirstNegotiatedOrFollowing(response);
    } else {
        _prepareResponseOnFirstRequiring2ndSequence(response);
    }
    if (count == 1) {
        ZyrpSessionProperties& properties = _session._checkProps();
        if (_session._hasNegotiatingProtocolVersion)
            response->setProtocolVersionFirst(_session._negotiatingProtocolVersion);
        if (properties.getMessageDigestAlgorithm() != 0) {
            response->setMessageDigest(properties.getMessageDigestAlgorithm(),
                                       properties.getMessageDigestLengthInBits());
        }
        if (properties.getCompressorAlgorithm() != 0) {
            response->setCompressorScheme(properties.getCompressorAlgorithm(), properties.getCompressorLevel());
            response->addCompressorFlags(_session._algorithms.getDecidedCompressorFlags());
        }
        if (properties.getBlockCipherTransformation() != ZyrpSessionAlgorithmChoice::TRANSFORMATION_UNDEFINED_) {
            response->setBlockCipherTransformation(properties.getBlockCipherTransformation());
            response->addBlockCipherFlags(_session._algorithms.getDecidedCipherFlags());
            response->addBlockCipherFlagsExtension(_session._algorithms.getDecidedCipherFlagsExtension());
        }
        response->setSessionBufferSize(properties.getBufferSize());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_nego ses_buffer_size %llu",
                      static_cast<unsigned long long>(properties.getBufferSize()));
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_neg done.");
}

void ZyrpSessionServerHandshake::_prepareResponseOnFirstRequiring2ndSequence(ZyrpResponseMessage* response) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_requiring_2nd_seq ...");
    response->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    if (!_session._authenticationRequired) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_requiring_2nd_seq skipped [no_auth_required].");
        return;
    }
    if (_session.supportsAuthenticationRetry() && _session.isAuthenticationFailed()) {
        _session._setAbortReasonOnNegotiation(ZyrpReasonCodes::REASON_AUTH_FAILED);
        response->setAbort(_session._reasonOnNegotiationFailure);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_requiring_2nd_seq skipped [auth_already_failed].");
        return;
    }
    const ZyrpString* name = _session._checkProps().getUsernameBytes();
    if (name == nullptr || name->getLength() == 0) throw ZyrpException(CLAZZ, __LINE__, 0);
    if (_session._security.servSessClientAuthHandler() == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    const std::string username(reinterpret_cast<const char*>(name->getBytesPtr()), name->getLength());
    uint8_t challenge[CHALLENGE_CAPACITY] = {};
    size_t length = sizeof(challenge);
    int unused = 0;
    try {
        if (!_session._security.servSessClientAuthHandler()->queryChallenge(username.c_str(), challenge, length,
                                                                            unused)) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "querying challenge was failed.");
            throw ZyrpException(CLAZZ, __LINE__, 0);
        }
    } catch (const _zyr::auth::ZyrsaAuthException& e) {
        logFoundationException(CLAZZ, __LINE__, "Querying a challenge was failed. %s", e);
        _session._finishAuthentication(false);
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "prepare_resp_msg_on_first_requiring_2nd_seq skipped [challenge_query_failed].");
        return;
    }
    // A back end that claims more than the buffer holds is not believed.
    if (length > sizeof(challenge)) throw ZyrpException(CLAZZ, __LINE__, "The challenge is too long.", 0);
    response->setChallenge(false, false, static_cast<uint16_t>(length), challenge, 0, nullptr);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_requiring_2nd_seq done.");
}

void ZyrpSessionServerHandshake::_prepareResponseOnFirstNegotiatedOrFollowing(ZyrpResponseMessage* response) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_negotiated_or_following ...");
    const bool first = _session._handshakeMessageCount <= 2;
    if (!_session._authenticationFinished) {
        response->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
        if (first) _prepareResponseOfTransportConfiguration(response);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_negotiated_or_following done (auth_finished).");
        return;
    }
    if (!_session._authenticationRequired || _session._authenticationSucceeded) {
        response->setFlags(ZyrpResponseMessage::FLAGS_NEG_ | ZyrpResponseMessage::FLAGS_ACK_);
        if (first) _prepareResponseOfTransportConfiguration(response);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_negotiated_or_following done.");
        return;
    }
    _session._checkEstablished();
    response->setFlags(ZyrpResponseMessage::FLAGS_NEG_);
    _session._setAbortReasonOnNegotiation(ZyrpReasonCodes::REASON_AUTH_FAILED);
    if (_session.supportsAuthenticationRetry()) response->setAbort(_session._reasonOnNegotiationFailure);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_on_first_negotiated_or_following done (auth_failed, %04x).",
                  _session._reasonOnNegotiationFailure);
}

void ZyrpSessionServerHandshake::_prepareResponseOfTransportConfiguration(ZyrpResponseMessage* response) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_transport_conf ...");
    ZyrpSessionProperties& properties = _session._checkProps();
    const uint16_t requested = properties.getKelvCongestionModeToRequest();
    uint16_t mode = requested != 0 ? 1 : 0;
    if (_session._security.servSessClientAuthHandler() != nullptr) {
        try {
            mode = _session._security.servSessClientAuthHandler()->queryKelvCongestionModeFlags(
                requested, properties.getKelvCongestionModesPlus(), properties.getKelvCongestionModesMinus());
        } catch (const _zyr::auth::ZyrsaAuthException& e) {
            throw ZyrpException(CLAZZ, __LINE__, &e, 0);
        }
    }
    response->setSessionKelvCongModeResponse(mode);
    properties.setKelvCongestionMode(mode);
    _prepareResponseForSupposedSecondaryChannels(response);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_transport_conf done.");
}

void ZyrpSessionServerHandshake::_prepareResponseForSupposedSecondaryChannels(ZyrpResponseMessage* response) {
    ZyrpSessionProperties& properties = _session._checkProps();
    if (!ZyrpSessionOperationHandler::s_supportsMultipleConnection(properties.getApplicationType())) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_sch skipped [app_type_mcd_not_supported].");
        return;
    }
    const uint8_t validated = _session._hasValidatedProtocolVersion ? _session._validatedProtocolVersion : 0;
    if (!_session._hasValidatedProtocolVersion ||
        !ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_MULTI_CONN_, validated)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_sch skipped [mcd_not_supported, ver=(%u.%u)].",
                      ZyrpProtocolVersion::getVersionNumber(validated),
                      ZyrpProtocolVersion::getVersionRevised(validated));
        return;
    }
    if (properties.getNoMultipleConnection()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "prepare_resp_msg_sch skipped [mcd_not_requested].");
        return;
    }
    try {
        const uint64_t descriptions = properties.getNumberOfSecondaryChannelServiceProperties();
        uint16_t index = 0;
        for (uint64_t d = 0; d < descriptions; ++d) {
            ZyrpSessionSecondaryChannelServiceProperties service;
            properties.querySecondaryChannelServiceProperties(d, service);
            const uint16_t degree = service.getMultipleDegree();
            // Kelv channels counted from the base take a port pair each.
            const bool advance = service.isKelv() && service.isMultiplePortFromBase();
            uint16_t port = service.getBasePort();
            uint16_t kelvPort = service.getBaseKelvPort();
            auto advancePorts = [&] {
                if (!advance) return;
                port = _nextPortNumber(port);
                kelvPort = _nextPortNumber(kelvPort);
            };
            uint16_t channel = 0;
            if (d == 0) {
                // The first description counts the primary channel, which
                // keeps the base ports.
                channel = 1;
                if ((descriptions > 1 || degree >= 2) && _session._sessionIdentifier == nullptr) {
                    _session._sessionIdentifier = ZyrpSessionIdentifier::generateUniqueIdentifier();
                    response->setSessionIdEncoded(_session._sessionIdentifier->getEncodedLength(),
                                                  _session._sessionIdentifier->getEncodedPtr());
                }
                advancePorts();
            }
            const std::string& host = service.getHostname();
            for (; channel < degree; ++channel) {
                response->addSessionSecondaryChannelOption(
                    port, service.isTcp(), service.isKelv(), kelvPort, service.isWss(), service.isWs(),
                    static_cast<uint16_t>(host.size()), host.empty() ? nullptr : host.data());
                _session._checkChannelHandler();
                _session._channelHandler->onSecondaryChannelOptionLoaded(
                    index, port, service.isTcp(), service.isKelv(), kelvPort, service.isWss(), service.isWs(), host);
                ++index;
                advancePorts();
            }
        }
        _session._loadSupposedSecondaryChannels(response);
    } catch (const sefo::_rt::SefoException&) {
        ZyrpSessionIdentifier::unregisterUniqueIdentifier(_session._sessionIdentifier);
        _session._sessionIdentifier = nullptr;
        throw;
    }
}

}  // namespace _zyr::proto
