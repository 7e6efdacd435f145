// The accepting side's WELCOME and its take of HELLO: what the server
// demands and proves, which protocol version and algorithms the session
// uses, and who the user says to be.
#include <openssl/crypto.h>

#include <memory>
#include <new>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionServerCertHandler.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpProtectedString.h"
#include "engine/session/handler/ZyrpSessionHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

using _zyr::proto::ZyrpProtocolVersionUtility;
using msg::ZyrpHelloMessage;
using msg::ZyrpReasonCodes;
using msg::ZyrpWelcomeMessage;

namespace {
// Exceptions and log lines raised here carry the class name of ZyrpSessionHandler, not that of
// this class.
constexpr const char* CLAZZ = ZyrpSessionHandler::CLASS_NAME_;
constexpr uint8_t SERVER_CREDENTIAL_CERTIFICATE = 0x80;
constexpr uint8_t SERVER_CREDENTIAL_PUBLIC_KEY = 0x40;
constexpr uint8_t SIGNATURE_ALGORITHM = 1;
// The HELLO session flags are single bits that combine freely: a value of 0x0A sets 0x08 and 0x02,
// which asks for out-of-order headers and for no multiple connection, but not for the wait on
// secondary channels.
constexpr uint8_t HELLO_OUT_OF_ORDER_HEADER = 0x08;
constexpr uint8_t HELLO_WAIT_SECONDARY_STARTED = 0x04;
constexpr uint8_t HELLO_NO_MULTIPLE_CONNECTION = 0x02;
constexpr uint8_t SERVER_NO_APP_IO_SPECIAL_DEVICES = 0x80;
constexpr uint8_t SERVER_NO_APP_IO_DEV_ZERO = 0x40;
constexpr uint8_t SERVER_NO_APP_IO_DEV_ZERO_MMAP = 0x20;

unsigned number(uint8_t version) {
    return ZyrpProtocolVersion::getVersionNumber(version);
}
unsigned revision(uint8_t version) {
    return ZyrpProtocolVersion::getVersionRevised(version);
}

// One item of the server's proof, asked for its size with an empty buffer
// and then copied into a zero-filled buffer of that size. Empty when the
// handler reports a size of 0.
template <class Get>
std::vector<uint8_t> fetchSized(Get get) {
    // The size can come back in two ways: as the return value, or as getRequired() of the
    // exception thrown because a null buffer of length 0 is too small. For an item of 300 bytes
    // either way gives size 300.
    size_t size = 0;
    try {
        size = get(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = static_cast<size_t>(e.getRequired());
    }
    std::vector<uint8_t> bytes;
    if (size == 0) return bytes;
    try {
        bytes.assign(size, 0);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // The buffer now has the size just reported, so a complaint that it is too small means the two
    // answers disagree. It becomes a ZyrpException with reason 0 and the first exception as its
    // cause.
    try {
        get(bytes.data(), bytes.size());
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        throw ZyrpException(CLAZZ, __LINE__, &e, 0);
    }
    return bytes;
}

// Credential lengths are passed on as 16-bit values. 65535 bytes still fit; 65536 would be cut to
// 0 by the cast, so the check comes first and throws.
uint16_t length16(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > UINT16_MAX) throw ZyrpException(CLAZZ, __LINE__, "A credential item is too long.", 0);
    return static_cast<uint16_t>(bytes.size());
}
}  // namespace

// Leaves *welcome untouched when the session is already negotiated, so the caller has to set it
// beforehand to tell whether a message was made. On success the caller receives the raw pointer
// released from the unique_ptr; until then an exception frees the message.
void ZyrpSessionServerHandshake::nextWelcome(ZyrpWelcomeMessage** welcome, msg::ZyrpSignalMessage** /*signal*/) {
    if (welcome == nullptr || _session._negotiated) return;
    // Without a client authentication handler, as on a loop-back session, this stays false and no
    // authentication is demanded. With one, querySchemes sets it, and a false answer from that
    // call ends the step with reason 0.
    bool required = false;
    if (_session._security.servSessClientAuthHandler() != nullptr &&
        !_session._security.servSessClientAuthHandler()->querySchemes(required)) {
        throw ZyrpException(CLAZZ, __LINE__, 0);
    }
    ZyrpSessionProperties& properties = _session._checkProps();
    // Kept in the session because the HELLO step reads it later, to decide whether a user name
    // must be taken and whether authentication retry can be offered.
    _session._authenticationRequired = required;
    properties.setRequireAuth(required);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_welcome_msg auth_required=%d.", required ? 1 : 0);

    std::unique_ptr<ZyrpWelcomeMessage> message(ZyrpWelcomeMessage::createInstance(true));
    message->setBufferSize(properties.getBufferSizeToNotify());
    for (uint64_t i = 0; i < properties.getNumberOfCharacterTransferEncodings(); ++i) {
        const uint16_t codePage = properties.getCharacterTransferEncoding(i);
        message->addEncoding(codePage);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "next_welcome_msg encoding=%u", codePage);
    }
    message->setChallenge(true, required, 0, nullptr, 0, nullptr);
    _prepareServerCertificateAndChain(message.get());
    message->setKeyExchange();
    *welcome = message.release();
}

// Fills in the server's credential: the certificate or bare public key, then the signed message
// with its signature, then the rest of the chain. Each item is fetched through fetchSized and
// closed with fixX509Credential before the next is begun.
void ZyrpSessionServerHandshake::_prepareServerCertificateAndChain(ZyrpWelcomeMessage* welcome) {
    // Has to precede the checked accessor, which throws on a loop-back session since no
    // certificate handler is created there.
    if (_session._loopback) return;
    const security::ZyrpServerSessionServerCertHandler& cert = _session._security.checkedServSessServerCertHandler();
    if (!cert.isUseServerCertSecurity()) return;
    // _getUsername reads this later: only with it set can a user name be expected in protected
    // form.
    _session._keyExchangeConfigured = true;

    uint8_t flags = 0;
    std::vector<uint8_t> encoded;
    // A certificate wins over a bare public key when both are loaded. With neither, security is
    // switched on but there is nothing to prove the server with, which is an illegal state rather
    // than a WELCOME without a credential.
    if (cert.hasServerCertificate()) {
        flags = SERVER_CREDENTIAL_CERTIFICATE;
        encoded = fetchSized([&](void* b, size_t n) { return cert.getEncodedServerCertificate(b, n); });
    } else if (cert.hasServerPublicKey()) {
        flags = SERVER_CREDENTIAL_PUBLIC_KEY;
        encoded = fetchSized([&](void* b, size_t n) { return cert.getEncodedServerPublicKey(b, n); });
    } else {
        throw sefo::_rt::SefoIllegalStateException(
            CLAZZ, __LINE__, "Server certificate security is enabled, but any server keys are not loaded.");
    }
    if (encoded.empty()) return;
    auto& credentials = welcome->credentials();
    credentials.setX509CredentialFlags(flags);
    credentials.setX509CredentialEncoded(length16(encoded), encoded.data());

    const std::vector<uint8_t> signed_ = fetchSized([&](void* b, size_t n) { return cert.getMessage(b, n); });
    const std::vector<uint8_t> signature = fetchSized([&](void* b, size_t n) { return cert.getSignature(b, n); });
    // Unlike an empty certificate or key, which just ends the method, a missing signed message or
    // signature is an exception, so a credential is never completed without its proof.
    if (signed_.empty() || signature.empty()) throw ZyrpException(CLAZZ, __LINE__, 0);
    credentials.setX509CredentialDigitalSignature(SIGNATURE_ALGORITHM, length16(signed_), signed_.data(),
                                                  length16(signature), signature.data());
    credentials.fixX509Credential();

    // A bare public key has no chain. The chain's certificates are added without a signature of
    // their own; only the first credential carries one.
    if (flags != SERVER_CREDENTIAL_CERTIFICATE) return;
    for (size_t i = 0; i < cert.getNumberOfCertificatesInChain(); ++i) {
        const std::vector<uint8_t> chained =
            fetchSized([&](void* b, size_t n) { return cert.getEncodedServerCertificateInChain(i, b, n); });
        if (chained.empty()) throw ZyrpException(CLAZZ, __LINE__, 0);
        credentials.setX509CredentialEncoded(length16(chained), chained.data());
        credentials.fixX509Credential();
    }
}

// Runs the steps in a fixed order, as each uses what the earlier ones left: the retry choice reads
// the negotiated version, and a protected user name needs the key that is asked for after the key
// exchange step. A refusal skips the remaining steps, while an exception leaves the method at
// once, past the listener call at the end.
void ZyrpSessionServerHandshake::notifyHello(ZyrpHelloMessage* hello) {
    if (hello == nullptr) return;
    ZyrpSessionProperties& properties = _session._checkProps();
    // Recorded even for a HELLO that carries an abort, and needed by _chooseAuthenticationRetry,
    // which tests user name protection against this version.
    properties.setPeerProtocolVersion(hello->getProtocolVersion());

    // An abort counts only if its reason is a failure; with any other reason the HELLO is handled
    // as usual. On failure the negotiation is finished before the listener hears of the message.
    if (hello->hasAbort() && ZyrpReasonCodes::isFailure(hello->getAbortReason())) {
        _session._setAbortReasonOnNegotiation(hello->getAbortReason());
        _session._finishNegotiation(false);
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "A hello to the server on negotiation has an error. So it was finished in failure.");
        _session._messageEventListenerOnNotified(hello);
        return;
    }
    // Each step that refuses the HELLO has set the reason the RESPONSE
    // carries; the listener still hears of the HELLO.
    if (_negotiateProtocolVersion(*hello)) {
        const bool retry = _chooseAuthenticationRetry(properties);
        if (_loadKeyExchangeOfHello(*hello)) {
            if (_session._authenticationRequired) _takeUsernameOfHello(*hello, properties, retry);
            _takeOffersOfHello(*hello, properties);
        }
    }
    _session._messageEventListenerOnNotified(hello);
}

// Settles on one version for the session. The version in the HELLO extension, if present, takes
// precedence over the one in the message itself; the peer version stored by notifyHello is still
// the latter.
bool ZyrpSessionServerHandshake::_negotiateProtocolVersion(const ZyrpHelloMessage& hello) {
    uint8_t clientVersion = hello.getProtocolVersion();
    if (hello.hasProtocolVersionFirst()) {
        clientVersion = hello.getProtocolVersionFirst();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_hello_msg client_proto_ver %u.%u, via_hello_ext",
                      number(clientVersion), revision(clientVersion));
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_hello_msg client_proto_ver %u.%u", number(clientVersion),
                      revision(clientVersion));
    }
    try {
        const uint16_t range = _zyr::_rt::ZyrSystem::negotiate(clientVersion);
        // The result is a range packed into 16 bits. It is usable only if both ends are the same
        // version; then its minimum is the version chosen. A range still spanning two versions is
        // answered with an internal error.
        if (!ZyrpProtocolVersion::isVersionRangeIdent(range)) {
            _session._setAbortReasonOnNegotiation(ZyrpReasonCodes::REASON_INTERNAL_ERROR);
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected negotiation result of protocol version.");
            return false;
        }
        _session._setNegotiatingProtocolVersion(ZyrpProtocolVersion::getVersionMinimum(range));
    } catch (const msg::ZyrpIncompatibleProtocolVersionException&) {
        _session._setAbortReasonOnNegotiation(msg::ZyrpReasonCodes::REASON_INCOMPATIBLE_VERSION);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Incompatible protocol version is detected.");
        return false;
    }
    return true;
}

// Must follow _negotiateProtocolVersion, which sets the version read here. User name protection
// depends on the peer's own version, whereas application isolation and retry depend on the
// negotiated one. On a loop-back session the two session flags are left as they were and retry is
// false.
bool ZyrpSessionServerHandshake::_chooseAuthenticationRetry(ZyrpSessionProperties& properties) {
    const uint8_t negotiating = _session._negotiatingProtocolVersion;
    bool retry = false;
    if (!_session._loopback) {
        _session._usernameProtection = ZyrpProtocolVersionUtility::isSupported(
            ZyrpProtocolVersionUtility::FEATURE_UNAME_PROTECT_, properties.getPeerProtocolVersion());
        _session._applicationIsolationOnSessionNegotiation = ZyrpProtocolVersionUtility::isSupported(
            ZyrpProtocolVersionUtility::FEATURE_APP_ISO_ON_SESS_NEGO_, negotiating);
        retry = _session._authenticationRequired &&
                ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_AUTH_RETRY_SUPPORT_,
                                                        negotiating);
    }
    properties.setAuthenticationRetrySupport(retry);
    // Without retry support there is one attempt whatever was configured: a setting of 3 becomes
    // 1, while with retry it stays 3.
    if (!retry) properties.setMaximumAuthenticationTries(1);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "notify_hello_msg username_protection=%d, kex_configured=%d, app_iso_on_sess_nego=%d(proc_sep=%d), "
                  "auth_retry_support=%d, max_auth_tries=%d, proto_ver %u.%u",
                  _session._usernameProtection ? 1 : 0, _session._keyExchangeConfigured ? 1 : 0,
                  _session._applicationIsolationOnSessionNegotiation ? 1 : 0,
                  _zyr::_rt::ZyrSystem::useProcessSeparation() ? 1 : 0, retry ? 1 : 0,
                  properties.getMaximumAuthenticationTries(), number(negotiating), revision(negotiating));
    return retry;
}

bool ZyrpSessionServerHandshake::_loadKeyExchangeOfHello(ZyrpHelloMessage& hello) {
    if (_session._loopback) return true;
    security::ZyrpKeyExchangeHandler& exchange = _session._security.checkedKeyExchangeHandler();
    try {
        // Here the exchange gets only the HELLO; _loadKeyExchangeResponse passes a RESPONSE to the
        // same call.
        exchange.loadResponse(&hello, nullptr);
    } catch (const ZyrpException& e) {
        // A peer that skipped the key exchange is told why in the
        // RESPONSE instead of losing the connection without a word.
        if (e.getReason() != ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED) throw;
        _session._setAbortReasonOnNegotiation(e.getReason());
        return false;
    }
    if (_requiresServerCertificateSecurity() && !_protectedKeyLoaded()) {
        _session._setAbortReasonOnNegotiation(ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Key exchange is required since RequireServerCertificateSecurity is yes.");
    }
    return true;
}

// Called only when authentication is required. It ends in one of three ways: a rejected
// authentication, a stored user name, or an exception when the HELLO has no name.
void ZyrpSessionServerHandshake::_takeUsernameOfHello(ZyrpHelloMessage& hello, ZyrpSessionProperties& properties,
                                                      bool retry) {
    // Zero tries can be seen only with retry, since _chooseAuthenticationRetry sets the count to 1
    // otherwise. The name is then not read at all.
    if (retry && properties.getMaximumAuthenticationTries() < 1) {
        _session._finishAuthentication(false);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Authentication was rejected since MaximumAuthenticationTries is 0.");
    } else if (hello.getChallengeResponseModifierLength() != 0 && hello.getChallengeResponseModifierPtr() != nullptr) {
        properties.setUsernameBytes(_getUsername(hello));
    } else {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "modifier not found");
        // The listener is told here because the exception skips the call at the end of
        // notifyHello.
        _session._messageEventListenerOnNotified(&hello);
        throw ZyrpException(CLAZZ, __LINE__, 0);
    }
}

void ZyrpSessionServerHandshake::_takeOffersOfHello(const ZyrpHelloMessage& hello, ZyrpSessionProperties& properties) {
    const uint16_t codePage = hello.getEncoding();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_hello_msg code_page=%u", codePage);
    properties.setApplicationType(hello.getApplicationType());
    properties.setOptionsAsInt(hello.getOptions());
    // A file count of 0 means the client made no such request, and the properties keep what they
    // had. Otherwise the flag bits are passed on one by one: 0xC0 has 0x80 and 0x40 set but not
    // 0x20.
    if (hello.getNoApplicationIOSpecNumberOfFiles() != 0) {
        properties.setNoApplicationIO(
            hello.getNoApplicationIOSpecNumberOfFiles(), hello.getNoApplicationIOSpecFileLength(),
            hello.hasNoApplicationIOFlags(SERVER_NO_APP_IO_SPECIAL_DEVICES),
            hello.hasNoApplicationIOFlags(SERVER_NO_APP_IO_DEV_ZERO),
            hello.hasNoApplicationIOFlags(SERVER_NO_APP_IO_DEV_ZERO_MMAP), hello.getNoApplicationIOTimeToMeasure());
    }

    ZyrpSessionAlgorithmChoice::Circumstances circumstances;
    circumstances.loopback = _session._loopback;
    circumstances.requireServerCertSecurity = _requiresServerCertificateSecurity();
    // Asked at this point because the key exchange step has already run, so the algorithm choice
    // sees whether a key is really there.
    circumstances.protectedKeyLoaded = _protectedKeyLoaded();
    _session._algorithms.notifyHello(hello, properties, circumstances);

    properties.setOutOfOrderHeaderMessaging(hello.hasSessionFlags(HELLO_OUT_OF_ORDER_HEADER));
    properties.setWaitForSecondaryChannelsStarted(hello.hasSessionFlags(HELLO_WAIT_SECONDARY_STARTED));
    properties.setNoMultipleConnection(hello.hasSessionFlags(HELLO_NO_MULTIPLE_CONNECTION));
    properties.setKelvCongestionModeToRequest(hello.getKelvCongModeRequest());
    properties.setCharacterTransferEncoding(codePage);
}

// A missing handler, as on a loop-back session, counts as no requirement instead of an error,
// which is why the unchecked accessor is used; _protectedKeyLoaded does likewise.
bool ZyrpSessionServerHandshake::_requiresServerCertificateSecurity() const {
    return _session._security.servSessServerCertHandler() != nullptr &&
           _session._security.servSessServerCertHandler()->requireServerCertSecurity();
}

bool ZyrpSessionServerHandshake::_protectedKeyLoaded() const {
    return _session._security.protectedKeyManager() != nullptr &&
           _session._security.protectedKeyManager()->isProtectedKeyLoaded();
}

// Returns a new string released from its unique_ptr, so the receiver is responsible for it. The
// bytes are taken as they stand unless both protection is supported by the peer and the key
// exchange is configured; then they must be marked as protected, and a plain name is refused.
ZyrpString* ZyrpSessionServerHandshake::_getUsername(const ZyrpHelloMessage& hello) {
    const uint16_t length = hello.getChallengeResponseModifierLength();
    const uint8_t* modifier = hello.getChallengeResponseModifierPtr();
    std::unique_ptr<ZyrpString> name;
    if (!(_session._usernameProtection && _session._keyExchangeConfigured)) {
        name = std::make_unique<ZyrpString>(length, modifier);
    } else {
        if (!hello.hasChallengeResponseModifierProtected())
            throw ZyrpException(CLAZZ, __LINE__, msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
        security::ZyrpProtectedKeyManager& keys = _session._security.checkedProtectedKeyManager();
        std::vector<uint8_t> key;
        try {
            // Called only to learn the key's length, which arrives in the exception. A normal
            // return would mean no length was given, so it is treated as an illegal state. If 32
            // bytes are required, key becomes 32 zero bytes and the second call fills them.
            keys.getDataEncryptionKeyBytes(nullptr, 0);
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            try {
                key.assign(static_cast<size_t>(e.getRequired()), 0);
            } catch (const std::bad_alloc& b) {
                throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, b);
            }
        }
        keys.getDataEncryptionKeyBytes(key.data(), key.size());
        std::unique_ptr<ZyrpProtectedString> form(
            ZyrpProtectedString::createInstance(key.data(), key.size(), modifier, length));
        // Wipes the local copy of the key before decoding starts, so it does not linger in freed
        // memory. OPENSSL_cleanse is used because a plain memset on a buffer about to be freed may
        // be optimised away.
        OPENSSL_cleanse(key.data(), key.size());
        try {
            name.reset(form->getString());
        } catch (const ZyrpException& e) {
            // A digest mismatch is only logged here and leaves name null, so the test below turns
            // it into REASON_NEGOTIATION_FAILED. Other reasons pass through unchanged.
            if (e.getReason() != ZyrpReasonCodes::REASON_DIGEST_ERROR) throw;
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "A digest mismatch was detected when decoding a user name. The session negotiation will be "
                         "aborted ...");
        }
        if (!name) throw ZyrpException(CLAZZ, __LINE__, msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
    }
    // The name goes into fixed-size user-database and log buffers later on.
    if (name->getLength() > USERNAME_LENGTH_MAX_) {
        throw ZyrpException(CLAZZ, __LINE__, "The user name is too long.",
                            msg::ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
    }
    return name.release();
}

void ZyrpSessionServerHandshake::_loadKeyExchangeResponse(ZyrpHelloMessage* hello, msg::ZyrpResponseMessage* response) {
    // A loop-back session has no key exchange handler, and the checked accessor would throw.
    if (_session._loopback) return;
    _session._security.checkedKeyExchangeHandler().loadResponse(hello, response);
}

}  // namespace _zyr::proto
