// The requesting side's share of the handshake, first half: what it takes
// from WELCOME and what it writes into HELLO.
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/security/auth-handlers/ZyrpSessionServerCertHandler.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/stdfile.h"
#include "engine/session/properties/ZyrpProtectedString.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"

namespace _zyr::proto {

using msg::ZyrpHelloMessage;
using msg::ZyrpReasonCodes;
using msg::ZyrpWelcomeMessage;

namespace {

const char* const CLAZZ = ZyrpSessionHandler::CLASS_NAME_;

constexpr size_t CURRENT_DIRECTORY_CAPACITY = 2048;
constexpr uint8_t CREDENTIAL_CERTIFICATE = 0x80;
constexpr uint8_t CREDENTIAL_PUBLIC_KEY = 0x40;
constexpr uint8_t SESSION_FLAG_OUT_OF_ORDER_HEADERS = 0x08;
constexpr uint8_t SESSION_FLAG_WAIT_FOR_SECONDARY_CHANNELS = 0x04;
constexpr uint8_t NO_APP_IO_SPECIAL_DEVICES = 0x80;
constexpr uint8_t NO_APP_IO_DEV_ZERO = 0x40;
constexpr uint8_t NO_APP_IO_DEV_ZERO_MMAP = 0x20;

// The length that a query reports by throwing
// SefoInsufficientBufferException when asked without a buffer; a query that
// returns instead has no length to offer.
template <class Query>
size_t lengthByQuery(Query query, int line) {
    try {
        query();
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        return e.getRequired();
    }
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
}

}  // namespace

void ZyrpSessionClientHandshake::_determineDirectoriesAsClient() {
    ZyrpSessionProperties& props = _session._checkProps();
    if (!props.getWorkingDirectory().empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_curdir_client skipped [already_set].%s",
                      props.getWorkingDirectory().c_str());
        return;
    }
    char directory[CURRENT_DIRECTORY_CAPACITY] = {};
    _zyr::_std::tgetcwd(directory, sizeof(directory) - 1);
    props.setWorkingDirectory(directory);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "determine_curdir_client done %s", directory);
}

void ZyrpSessionClientHandshake::notifyWelcome(ZyrpWelcomeMessage* welcome) {
    if (welcome == nullptr) return;
    ZyrpSessionProperties& props = _session._checkProps();
    props.setPeerProtocolVersion(welcome->getProtocolVersion());
    for (uint16_t i = 0; i < welcome->getNumberOfEncodings(); ++i) {
        const uint16_t codePage = welcome->getEncoding(i);
        _session._algorithms.addEncodingNotified(codePage);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_welcome_msg encoding=%u", codePage);
    }
    const uint16_t codePage = _decideEncoding();
    props.setCharacterTransferEncoding(codePage);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_welcome_msg code_page=%u", codePage);

    bool preChallenge = false;
    bool authRequired = false;
    if (welcome->hasChallenge()) {
        welcome->queryChallengeOptions(&preChallenge, &authRequired);
        if (authRequired && !preChallenge) {
            throw ZyrpException(CLAZZ, __LINE__, "The welcome message demands authentication without a pre-challenge.",
                                ZyrpReasonCodes::REASON_PROTO_ERROR);
        }
    }
    _session._authenticationRequired = authRequired;
    props.setRequireAuth(authRequired);

    _collectServerCertificateAndChain(welcome);

    const uint8_t peerVersion = props.getPeerProtocolVersion();
    _session._usernameProtection =
        !_session._loopback &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_, peerVersion);
    _session._applicationIsolationOnSessionNegotiation =
        !_session._loopback &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_, peerVersion);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "notify_welcome_msg username_protection=%d, kex_configured=%d, app_iso_on_sess_nego=%d, "
                  "proto_ver=%u.%u",
                  _session._usernameProtection ? 1 : 0, _session._keyExchangeConfigured ? 1 : 0,
                  _session._applicationIsolationOnSessionNegotiation ? 1 : 0,
                  ZyrpProtocolVersion::getVersionNumber(peerVersion),
                  ZyrpProtocolVersion::getVersionRevised(peerVersion));
    _session._messageEventListenerOnNotified(welcome);
}

uint16_t ZyrpSessionClientHandshake::_decideEncoding() {
    const ZyrpSessionProperties& props = _session._checkProps();
    for (uint64_t i = 0; i < props.getNumberOfCharacterTransferEncodings(); ++i) {
        const uint16_t codePage = props.getCharacterTransferEncoding(i);
        if (_session._algorithms.findInEncodingsNotified(codePage)) return codePage;
    }
    return msg::_struct::body::ZyrpStructEncoding::UTF_8_;
}

void ZyrpSessionClientHandshake::_collectServerCertificateAndChain(ZyrpWelcomeMessage* welcome) {
    if (welcome == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_session._loopback) return;
    security::ZyrpSessionServerCertHandler& certs = _session._security.checkedSessServerCertHandler();
    if (welcome->getNumberOfX509Credentials() == 0) {
        if (certs.requireServerCertSecurity()) {
            throw ZyrpException(CLAZZ, __LINE__,
                                "RequireServerCertificateSecurity is on, but the server did not send any keys for the "
                                "security required.",
                                ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_cert_and_chain skipped [nothing_received].");
        return;
    }
    _session._keyExchangeConfigured = true;

    msg::_struct::body::ZyrpStructX509CredentialExtensionBundle& bundle = welcome->credentials();
    bundle.resetX509CredentialIterator();
    bundle.nextX509Credential();
    if (bundle.hasX509CredentialFlags(CREDENTIAL_CERTIFICATE)) {
        certs.setEncodedServerCertificate(bundle.getX509CredentialEncodedPtr(),
                                          bundle.getX509CredentialEncodedLength());
    } else if (bundle.hasX509CredentialFlags(CREDENTIAL_PUBLIC_KEY)) {
        certs.setEncodedServerPublicKey(bundle.getX509CredentialEncodedPtr(), bundle.getX509CredentialEncodedLength());
    } else {
        throw ZyrpException(CLAZZ, __LINE__, "The server's credential is neither a certificate nor a public key.", 0);
    }
    certs.setMessage(bundle.getX509CredentialDigitalSignatureMessagePtr(),
                     bundle.getX509CredentialDigitalSignatureMessageLength());
    certs.setSignature(bundle.getX509CredentialDigitalSignatureSignaturePtr(),
                       bundle.getX509CredentialDigitalSignatureSignatureLength());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_cert_and_chain server_cert_msg_sig_loaded (%d, %d, %d).",
                  bundle.getX509CredentialEncodedLength(), bundle.getX509CredentialDigitalSignatureMessageLength(),
                  bundle.getX509CredentialDigitalSignatureSignatureLength());
    while (bundle.hasNextX509Credential()) {
        bundle.nextX509Credential();
        certs.addEncodedChainCertificate(bundle.getX509CredentialEncodedPtr(), bundle.getX509CredentialEncodedLength());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_cert_and_chain chain_loaded (%d).",
                      bundle.getX509CredentialEncodedLength());
    }

    try {
        if (!certs.validate()) {
            if (certs.requireServerCertSecurity() || certs.rejectFallbackServerCertSecurity()) {
                throw ZyrpException(CLAZZ, __LINE__,
                                    "The server certificate is invalid and stop the transfer subject to security "
                                    "constraints.",
                                    ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
            }
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "The server certificate is invalid. So no server certificate security will be used in this "
                         "session.");
            return;
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "collect_server_cert_and_chain server_cert_valid [ready_to_make_sec].");
        if (_session._security.protectedKeyManager() == nullptr)
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        if (_session._security.protectedKeyManager()->generateProctectedKeyBytes(certs.getSessionPublicKey())) {
            _session._keyExchangeResponsePending = true;
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          "collect_server_cert_and_chain skipped [no_gen_protected_key_performed].");
        }
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
}

void ZyrpSessionClientHandshake::nextHello(ZyrpHelloMessage** out, msg::ZyrpSignalMessage** signal) {
    (void)signal;
    if (out == nullptr || _session._negotiated) return;
    ZyrpSessionProperties& props = _session._checkProps();
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));

    hello->setApplicationType(props.getApplicationType());
    hello->setOptions(props.getOptionsAsInt());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_hello_msg app_type=%u, sess_opts=%08x.", props.getApplicationType(),
                  props.getOptionsAsInt());
    if (props.isOutOfOrderHeaderMessaging()) hello->setSessionFlags(SESSION_FLAG_OUT_OF_ORDER_HEADERS);
    if (props.isWaitForSecondaryChannelsStarted()) hello->setSessionFlags(SESSION_FLAG_WAIT_FOR_SECONDARY_CHANNELS);
    hello->setKelvCongModeRequest(props.getKelvCongestionModeToRequest());
    hello->setBufferSize(props.getBufferSizeToNotify());
    hello->setEncoding(props.getCharacterTransferEncoding());

    for (uint64_t i = 0; i < props.getNumberOfMessageDigestAlgorithms(); ++i) {
        hello->addMessageDigestAlgorithm(props.getMessageDigestAlgorithm(i));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_hello_msg digest_alg=%u", props.getMessageDigestAlgorithm(i));
    }
    if (props.getCompressorAlgorithmToNotify() != 0) {
        hello->setCompressorFlags(props.getCompressorAlgorithmToNotify(), props.getCompressorLevelsToNotify());
        hello->addCompressorFlags(props.getCompressorFlagsToNotify());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_hello_msg compress_spec=[%08x %08x %02x]",
                      props.getCompressorAlgorithmToNotify(), props.getCompressorLevelsToNotify(),
                      props.getCompressorFlagsToNotify());
    }
    if (props.getNumberOfBlockCipherTransformations() > 0) {
        hello->addBlockCipherFlags(props.getBlockCipherFlagsToNotify());
        hello->addBlockCipherFlagsExtension(props.getBlockCipherFlagsExtensionToNotify());
        for (uint64_t i = 0; i < props.getNumberOfBlockCipherTransformations(); ++i) {
            hello->addBlockCipherTransformation(props.getBlockCipherTransformation(i));
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_hello_msg cipher=%u", props.getBlockCipherTransformation(i));
        }
    }
    if (_session._acceptingSide) {
        *out = hello.release();
        return;
    }

    if (props.isNoApplicationIO() && props.getNoApplicationIONumberOfFiles() != 0) {
        hello->setNoApplicationIOSpec(props.getNoApplicationIONumberOfFiles(), props.getNoApplicationIOFileSize());
        if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_NO_APP_IO_EXT_,
                                                    props.getPeerProtocolVersion())) {
            if (props.isNoApplicationIOUsingSpecialDevices()) hello->setNoApplicationIOFlags(NO_APP_IO_SPECIAL_DEVICES);
            if (props.isNoApplicationIOReadingDevZero()) hello->setNoApplicationIOFlags(NO_APP_IO_DEV_ZERO);
            if (props.isNoApplicationIOReadingDevZeroViaMmap()) hello->setNoApplicationIOFlags(NO_APP_IO_DEV_ZERO_MMAP);
            hello->setNoApplicationIOTimeToMeasure(props.getNoApplicationIOTimeToMeasureInSec());
        }
    }

    _setupKeyExchangeResponse(hello.get(), nullptr);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_hello_msg shared_key_len=%u", hello->getKeyExchangeResponseKeyLength());

    if (_session._authenticationRequired) {
        const ZyrpString* username = props.getUsernameBytes();
        if (username == nullptr || props.getUsername().empty()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "No username was found though the server require authentication.");
            _failHelloOnNegotiation(*hello, ZyrpReasonCodes::REASON_AUTH_REQUIRED);
        }
        if (username != nullptr) {
            if (_goesOnUnverified("sending the user name")) {
                _setUsername(*username, hello.get());
            } else {
                _failHelloOnNegotiation(*hello, ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
            }
        }
    }
    *out = hello.release();
}

void ZyrpSessionClientHandshake::_failHelloOnNegotiation(ZyrpHelloMessage& hello, uint16_t reason) {
    _session._setAbortReasonOnNegotiation(reason);
    hello.setAbort(_session._reasonOnNegotiationFailure);
    _session._finishNegotiation(false);
}

bool ZyrpSessionClientHandshake::_isServerIdentityVerified() const {
    return _session._loopback || _session.isProtectedKeyLoaded();
}

bool ZyrpSessionClientHandshake::_goesOnUnverified(const char* what) {
    if (_isServerIdentityVerified()) return true;
    if (!_session._checkProps().isAcceptUnverifiedServer()) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "The server's identity was not verified by a key exchange, so the session refuses %s.", what);
        return false;
    }
    _SEFOLogWarn(
        CLAZZ, 0, __LINE__,
        "The server's identity was not verified by a key exchange; the session goes on %s as the settings allow.",
        what);
    return true;
}

void ZyrpSessionClientHandshake::_setupKeyExchangeResponse(ZyrpHelloMessage* hello,
                                                           msg::ZyrpResponseMessage* response) {
    if (_session._loopback || !_session._keyExchangeResponsePending) return;
    _session._security.checkedKeyExchangeHandler().setupResponse(hello, response);
    _session._keyExchangeResponsePending = false;
}

void ZyrpSessionClientHandshake::_setUsername(const ZyrpString& username, ZyrpHelloMessage* hello) {
    if (hello == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_username aborted [null_ptr_exception].");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    // The protected form needs the data-encryption key of the key exchange;
    // a server whose credential failed the check leaves none.
    if (!_session._usernameProtection || !_session._keyExchangeConfigured || !_session.isProtectedKeyLoaded()) {
        hello->setChallengeResponse(true, 0, nullptr, username.getLength(), username.getBytesPtr());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_username done (plain).");
        return;
    }
    if (_session._loopback || _session._security.protectedKeyManager() == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    security::ZyrpProtectedKeyManager& keys = *_session._security.protectedKeyManager();
    _zyr::security::ZyrsSecretBytes key(
        lengthByQuery([&keys] { return keys.getDataEncryptionKeyBytes(nullptr, 0); }, __LINE__));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_username share_key_len=%zu", key.size());
    keys.getDataEncryptionKeyBytes(key.data(), key.size());
    std::unique_ptr<ZyrpProtectedString> protectedName(ZyrpProtectedString::createInstance(key.data(), key.size()));
    key.clear();
    protectedName->setString(username);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_username protected");
    std::vector<uint8_t> form(
        lengthByQuery([&protectedName] { return protectedName->getProetctedBytes(nullptr, 0); }, __LINE__), 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_username protected_data_len=%zu", form.size());
    protectedName->getProetctedBytes(form.data(), form.size());
    hello->setChallengeResponse(true, 0, nullptr, static_cast<uint16_t>(form.size()), form.data(), true);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_username done (to_protected).");
}

}  // namespace _zyr::proto
