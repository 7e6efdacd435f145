/*
 * Decides whether a server's identity is acceptable and, if so, yields the session public key that
 * the server signed. The setters load the encoded certificate or key, the chain, the message and
 * the signature; validate() then judges the identity, by certificate path or by the known-hosts
 * file, and checks the signature over the message. Only then is the message itself decoded as the
 * session key, which getSessionPublicKey() hands out. The known-hosts branch also leaves a
 * fingerprint and a key size label behind for querySessionEvent().
 */
#include "engine/protocol/security/auth-handlers/ZyrpSessionServerCertHandler.h"

#include <strings.h>

#include <new>

#include "engine/protocol/interaction/notices/ZyrpSessionEvent.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEvent.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCertPathValidator.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsEncoded.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHost.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHostsFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoSystem.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"
#include "sefo/security/key/SefoKeyFactory.h"
#include "sefo/security/signature/SefoSignature.h"
#include "sefo/util/SefoConfirmationEventResponse.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpSessionServerCertHandler";

using _zyr::security::logCaught;
using _zyr::security::ZyrsKnownHost;
using _zyr::security::ZyrsKnownHostsFile;

// The caller passes its own line number, so the log entry points at the place of the decision and
// not at this helper.
void consoleAndInfo(int line, const std::string& text) {
    // The text goes through "%s" because it may hold a path, in which a percent sign would
    // otherwise be read as a format.
    _ZYR_CLITerminalLog(true, "%s", text.c_str());
    _SEFOLogInfo(CLAZZ, 0, line, "%s", text.c_str());
}

}  // namespace

// One static handler shared by the instances created without a handler of their own.
interaction::handler::ZyrpKnownHostsKeyConfirmationEventDefaultHandler
    ZyrpSessionServerCertHandler::KH_KEY_CONFIRM_DEFAULT_HANDLER_;

// The mode is checked before anything is allocated. As used below, 1 refuses a key that is not on
// record, 0 records an unknown key without asking but refuses a changed one, and 2 asks in both
// cases. A null confirmationHandler selects the shared default; another one is kept by pointer and
// must outlive this object.
ZyrpSessionServerCertHandler* ZyrpSessionServerCertHandler::createInstance(
    bool requireServerCertSecurity, bool rejectFallbackServerCertSecurity, const std::string& remoteHostname,
    bool ignoreCertCNInvalid, bool ignoreCertDateAndTimeInvalid, bool ignoreUnknownCA, bool ignoreRevocation,
    bool ocspRevocationEnabled, int strictHostKeyChecking,
    interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* confirmationHandler) {
    if (!_supportedStrictHostKeyChecking(strictHostKeyChecking)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    try {
        return new ZyrpSessionServerCertHandler(requireServerCertSecurity, rejectFallbackServerCertSecurity,
                                                remoteHostname, ignoreCertCNInvalid, ignoreCertDateAndTimeInvalid,
                                                ignoreUnknownCA, ignoreRevocation, ocspRevocationEnabled,
                                                strictHostKeyChecking, confirmationHandler);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionServerCertHandler::ZyrpSessionServerCertHandler(
    bool requireServerCertSecurity, bool rejectFallbackServerCertSecurity, const std::string& remoteHostname,
    bool ignoreCertCNInvalid, bool ignoreCertDateAndTimeInvalid, bool ignoreUnknownCA, bool ignoreRevocation,
    bool ocspRevocationEnabled, int strictHostKeyChecking,
    interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* confirmationHandler)
    : ZyrpServerCertHandler(requireServerCertSecurity, rejectFallbackServerCertSecurity),
      _remoteHostname(remoteHostname),
      _ignoreCertCNInvalid(ignoreCertCNInvalid),
      _ignoreCertDateAndTimeInvalid(ignoreCertDateAndTimeInvalid),
      _ignoreUnknownCA(ignoreUnknownCA),
      _ignoreRevocation(ignoreRevocation),
      _ocspRevocationEnabled(ocspRevocationEnabled),
      _strictHostKeyChecking(strictHostKeyChecking),
      _confirmationHandler(confirmationHandler != nullptr ? confirmationHandler : &KH_KEY_CONFIRM_DEFAULT_HANDLER_),
      _certificateFactory(sefo::security::cert::SefoCertificateFactory::createInstance("X.509")),
      _keyFactory(sefo::security::key::SefoKeyFactory::createInstance("RSA")) {
    // Repeated here so that the rule also holds for construction that does not pass through
    // createInstance(). A throw at this point still destroys the members already built, the two
    // factories among them.
    if (!_supportedStrictHostKeyChecking(strictHostKeyChecking)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
}

ZyrpSessionServerCertHandler::~ZyrpSessionServerCertHandler() = default;

// Takes an X.509 public key info structure and decodes it with the RSA factory. The old key is
// replaced only after decoding succeeds, so an exception leaves it in place. When a certificate is
// set as well, validate() goes by the certificate and does not look at this key.
void ZyrpSessionServerCertHandler::setEncodedServerPublicKey(const void* bytes, size_t length) {
    if (!_keyFactory) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> spec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(bytes, length));
    _serverPublicKey.reset(_keyFactory->createPublic(*spec));
}

void ZyrpSessionServerCertHandler::setEncodedServerCertificate(const void* bytes, size_t length) {
    if (!_certificateFactory) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _serverCertificate.reset(_certificateFactory->createCertificate(bytes, length));
}

// Call once per certificate, in chain order: _validateChain() adds them to the path in the order
// of these calls, after the server's own certificate.
void ZyrpSessionServerCertHandler::addEncodedChainCertificate(const void* bytes, size_t length) {
    if (!_certificateFactory) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Owned before the push_back, so a failure to grow the vector does not leak the certificate.
    std::unique_ptr<sefo::security::cert::SefoX509Certificate> certificate(
        _certificateFactory->createCertificate(bytes, length));
    _chain.push_back(std::move(certificate));
}

void ZyrpSessionServerCertHandler::setMessage(const void* bytes, size_t length) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    // Null bytes count as length 0 whatever length says, which keeps the pointer arithmetic valid.
    // The message is then empty, and validate() refuses an empty message.
    _message.assign(b, b + (b != nullptr ? length : 0));
}

void ZyrpSessionServerCertHandler::setSignature(const void* bytes, size_t length) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    // Null is treated as empty here too; an empty signature still goes to verify() for the
    // decision.
    _signature.assign(b, b + (b != nullptr ? length : 0));
}

// Throws until a validate() has succeeded. The reference points into this object and goes stale
// when a later success replaces the session key, so do not keep it across another validate().
const sefo::security::key::SefoPublicKey& ZyrpSessionServerCertHandler::getSessionPublicKey() const {
    if (!_sessionPublicKey) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_sessionPublicKey;
}

// Drops the identity that has been judged, but not the message, the signature or the session key.
// With no session key yet, the next validate() throws until a certificate or key is set again.
void ZyrpSessionServerCertHandler::_release() {
    _serverCertificate.reset();
    _serverPublicKey.reset();
}

// A refused identity or a bad signature returns false; a call made without the needed inputs
// throws, since that is an error of the caller and not of the server.
bool ZyrpSessionServerCertHandler::validate() {
    // Success releases the identity but keeps the session key, so a repeated call ends here and
    // neither redoes the checks nor asks the user again.
    if (!_serverCertificate && !_serverPublicKey && _sessionPublicKey) return true;
    if (!_keyFactory || (!_serverCertificate && !_serverPublicKey)) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    // The known-hosts file is not consulted when a certificate is presented.
    const bool accepted = _serverCertificate ? _validateChain() : _validateKnownHost();
    if (!accepted) {
        _release();
        return false;
    }
    bool verified = false;
    try {
        std::unique_ptr<sefo::security::SefoSignature> signature(
            sefo::security::SefoSignature::createInstance(sefo::security::SefoSignature::SHA256_RSA));
        // The signature must be verified with the same certificate or key that was accepted above;
        // otherwise the accepted identity would say nothing about who signed the message.
        if (_serverCertificate) {
            signature->initVerify(*_serverCertificate);
        } else {
            signature->initVerify(*_serverPublicKey);
        }
        signature->update(_message.data(), _message.size());
        // The empty test comes first, so a message that was never set fails even if a signature
        // over zero bytes would verify.
        verified = !_message.empty() && signature->verify(_signature.data(), _signature.size());
    } catch (const sefo::_rt::SefoException& e) {
        // A malformed signature fails like a wrong one.
        logCaught(CLAZZ, __LINE__, "Verifying the signature of the server failed. %s", e);
        verified = false;
    }
    if (!verified) {
        consoleAndInfo(__LINE__, "Validation of the server certificate was failed.");
        _release();
        return false;
    }
    // The signed bytes are themselves the encoded session key. Decoding them only after
    // verification means that the key handed out is exactly what the server signed.
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> spec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromX509PublicKeyInfo(_message.data(),
                                                                                             _message.size()));
    _sessionPublicKey.reset(_keyFactory->createPublic(*spec));
    _release();
    return true;
}

// Builds a path with the server's certificate first and the added ones after it, then leaves the
// verdict to the validator under the host name and the ignore flags given at construction.
bool ZyrpSessionServerCertHandler::_validateChain() {
    using namespace sefo::security::cert;
    std::unique_ptr<param::SefoCertificateFactoryCertPathCreationParameter> parameter(
        param::SefoCertificateFactoryCertPathCreationParameter::createInstance());
    parameter->addCertificate(*_serverCertificate);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_chain server_cert %s",
                  sefo::security::_pki::SefoPKIUtility::getSubjectName(*_serverCertificate).c_str());
    for (size_t i = 0; i < _chain.size(); ++i) {
        if (!_chain[i]) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        parameter->addCertificate(*_chain[i]);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_chain chain_cert[%d] : %s", static_cast<int>(i),
                      sefo::security::_pki::SefoPKIUtility::getSubjectName(*_chain[i]).c_str());
    }
    // Declared before the validator that is created from it, so it is destroyed after it.
    std::unique_ptr<SefoCertPath> path(_certificateFactory->createCertPath(*parameter));
    std::unique_ptr<_zyr::security::ZyrsCertPathValidator> validator(
        _zyr::security::ZyrsCertPathValidator::createInstance(*path));
    validator->setup(_remoteHostname, _ignoreCertCNInvalid, _ignoreCertDateAndTimeInvalid, _ignoreUnknownCA,
                     _ignoreRevocation, _ocspRevocationEnabled);
    return validator->validate();
}

// The environment variable wins when it is set and not empty; otherwise a home of /home/u gives
// /home/u/.zyr/known_hosts. If no home is known the result is "", which _validateKnownHost() takes
// as a refusal.
std::string ZyrpSessionServerCertHandler::_getKnownHostsPath() const {
    std::string named;
    if (sefo::_rt::SefoSystem::getEnv(KNOWN_HOSTS_VARIABLE_, named) && !named.empty()) return named;
    const std::string home = sefo::_rt::SefoSystem::getHomeDirectory(nullptr);
    return home.empty() ? std::string() : home + "/.zyr/known_hosts";
}

std::string ZyrpSessionServerCertHandler::fingerprintOf(const std::vector<unsigned char>& encoded) {
    unsigned char digest[32];
    _zyr::security::ZyrsUtility::calculateDigest(sefo::security::SefoMessageDigest::SHA_256, encoded.data(),
                                                 encoded.size(), digest, sizeof digest);
    // Padded base64 turns 32 bytes into 44 characters, so 48 leaves room for a terminator. The
    // length goes in as the capacity and comes back as the number of characters written.
    char text[48] = {};
    size_t length = sizeof text;
    if (Sefo_base64_encode(digest, sizeof digest, text, &length, 0) != 0) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return std::string(text, length);
}

// Estimates the size from the whole encoding, which is somewhat longer than the modulus inside it.
// A 2048-bit modulus takes 256 bytes, so its encoding falls from 256 up to 383, while a 1024-bit
// one, with 128 bytes of modulus, stays below 256. The result is a label for the session event and
// decides nothing.
std::string ZyrpSessionServerCertHandler::keyAlgorithmOf(size_t encodedLength) {
    if (encodedLength < 256) return "RSA 1024";
    if (encodedLength < 384) return "RSA 2048";
    if (encodedLength < 512) return "RSA 3072";
    return "RSA 4096";
}

// Looks for a recorded key for this server and accepts a match at once. A missing or differing key
// is refused in mode 1 and otherwise goes to _acceptUnknownOrChanged().
bool ZyrpSessionServerCertHandler::_validateKnownHost() {
    // The separate known-hosts name, if there is one, is used both for the lookup and for the
    // entry that may be saved.
    const std::string& name = _knownHostsName.empty() ? _remoteHostname : _knownHostsName;
    std::unique_ptr<ZyrsKnownHost> entry;
    try {
        entry.reset(ZyrsKnownHost::createInstance(name, *_serverPublicKey));
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        logCaught(CLAZZ, __LINE__, "The given host key or its host name is invalid.  %s", e);
        return false;
    }
    const std::string path = _getKnownHostsPath();
    // With no path the key can be neither looked up nor recorded, so it is refused in every mode.
    if (path.empty()) return false;

    // The entry under the server's own name decides; without one, an entry
    // stored for the host alone stands in for it (entries were stored so
    // before ports were told apart), so the file is read on past it.
    const bool byPort = strcasecmp(name.c_str(), _remoteHostname.c_str()) != 0;
    std::unique_ptr<ZyrsKnownHost> recorded;
    std::unique_ptr<ZyrsKnownHost> storedByHost;
    try {
        std::unique_ptr<ZyrsKnownHostsFile> file;
        try {
            // A file that does not exist leaves the pointer null and skips the loop, so the key
            // counts as unknown. That lets a first connection go on to record it.
            file.reset(ZyrsKnownHostsFile::createInstance(path));
        } catch (const sefo::io::SefoFileNotFoundException&) {
            // No file: no entry.
        }
        // Reading stops at the first entry under the server's own name. If the host-only entry
        // comes first, it is merely held while reading goes on, and a later entry under the full
        // name still wins. Of several host-only entries the first is kept.
        while (file && !recorded && file->hasNextHost()) {
            std::unique_ptr<ZyrsKnownHost> host(file->createNextHost());
            if (strcasecmp(host->getHostname().c_str(), name.c_str()) == 0) {
                recorded = std::move(host);
            } else if (byPort && !storedByHost &&
                       strcasecmp(host->getHostname().c_str(), _remoteHostname.c_str()) == 0) {
                storedByHost = std::move(host);
            }
        }
        if (!recorded) recorded = std::move(storedByHost);
    } catch (const sefo::io::SefoIOException& e) {
        // An unreadable file refuses the key and does not count as having no entry; otherwise a
        // changed key could pass for a new one, which mode 0 accepts without asking.
        logCaught(CLAZZ, __LINE__, "An I/O error occurred in processing a known_hosts file. %s", e);
        return false;
    } catch (const sefo::_rt::SefoStdException& e) {
        logCaught(CLAZZ, __LINE__, "An I/O error occurred in processing a known_hosts file. %s", e);
        return false;
    }

    const std::vector<unsigned char> encoded = _zyr::security::encodedOf(*_serverPublicKey);
    // A host-only entry that stood in is compared in the same way, so a matching key is accepted
    // without a question and without writing a new entry.
    if (recorded && recorded->sameKey(*entry)) {
        _fingerprint = fingerprintOf(encoded);
        _serverKeyAlgorithm = keyAlgorithmOf(encoded.size());
        return true;
    }
    // Covers both a missing and a differing entry; this mode neither asks nor writes to the file.
    if (_strictHostKeyChecking == 1) {
        consoleAndInfo(__LINE__, "The host key given from the server was not found in your known_hosts file (" + path +
                                     "). So the key will be rejected.");
        return false;
    }
    // Set before the call because the question shows the fingerprint to the user. Both values
    // remain set even if the key is then refused.
    _fingerprint = fingerprintOf(encoded);
    _serverKeyAlgorithm = keyAlgorithmOf(encoded.size());
    return _acceptUnknownOrChanged(*entry, path, recorded != nullptr);
}

// Settles a key that did not match, in mode 0 or 2, since mode 1 has already returned. A new key
// in mode 0 goes straight to the save, while in mode 2 new and changed keys alike need a yes
// first.
bool ZyrpSessionServerCertHandler::_acceptUnknownOrChanged(const ZyrsKnownHost& entry, const std::string& path,
                                                           bool changed) {
    if (_strictHostKeyChecking == 0 && changed) {
        // A changed key is taken only on an explicit answer, never silently.
        consoleAndInfo(__LINE__, "The host key given from the server differs from the one in your known_hosts file (" +
                                     path + "). So the key will be rejected.");
        return false;
    }
    if (_strictHostKeyChecking == 2) {
        interaction::ZyrpKnownHostsKeyConfirmationEvent event;
        event.setHostname(entry.getHostname());
        event.setFingerPrintAlgorithm("SHA256");
        event.setFingerPrint(_fingerprint);
        // The two flags are always opposites, so the handler can tell a replaced key from a first
        // contact.
        event.setHitAlternativeKnownHostKey(changed);
        event.setNewUnknownHostKey(!changed);
        // Counted before the handler runs, so a question whose handler throws is counted too.
        ++_questionsAsked;
        std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> response(
            _confirmationHandler->createPerform(event));
        // The cast gives null both for a missing response and for one of another type; either is
        // taken as a no.
        auto* answer = dynamic_cast<sefo::util::interaction::SefoConfirmationEventResponse*>(response.get());
        if (answer == nullptr) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The response of confirmation about known_hosts was not found.");
            return false;
        }
        if (!answer->getValue()) return false;
    }
    // A key that cannot be recorded is not accepted.
    try {
        // The entry carries the name used for the lookup, so a key accepted after a host-only
        // entry differed is saved under the server's own name.
        ZyrsKnownHostsFile::save(path, entry);
    } catch (const sefo::_rt::SefoException& e) {
        logCaught(CLAZZ, __LINE__, "An I/O error occurred in processing a known_hosts file. %s", e);
        return false;
    }
    return true;
}

// Fills in only what is known. A certificate does not go through the known-hosts check that sets
// these values, so without an earlier host key both stay empty and the event is left untouched.
// The stored fingerprint is bare base64, hence the prefix added here; the confirmation event names
// the algorithm in a field of its own.
void ZyrpSessionServerCertHandler::querySessionEvent(interaction::ZyrpSessionEvent& event) const {
    if (!_fingerprint.empty()) event.setServerKeyFingerPrint("SHA256:" + _fingerprint);
    if (!_serverKeyAlgorithm.empty()) event.setServerKeyAlgorithm(_serverKeyAlgorithm);
}

}  // namespace _zyr::proto::security
