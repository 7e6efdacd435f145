#include "engine/protocol/auth/ZyrsaPKAToken.h"

#include <cstring>

#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCertPathValidator.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsUtility.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/cert/factory/SefoCertificateFactory.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/key/SefoKeyFactory.h"
#include "sefo/security/signature/SefoSignature.h"

namespace _zyr::auth::token {

using _zyr::proto::msg::_struct::getU16;
using _zyr::proto::msg::_struct::putU16;
using sefo::_rt::SefoException;
using sefo::security::SefoInvalidKeyException;
using sefo::security::SefoNoSuchAlgorithmException;
using sefo::security::SefoSignature;
using sefo::security::SefoSignatureException;
using sefo::security::_pki::SefoPKIUtility;
using sefo::security::key::SefoPrivateKey;
using sefo::security::key::SefoPublicKey;

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaPKAToken";
constexpr size_t PKA_RESPONSE_HEAD = 8;

// The signature name of an algorithm byte 1 to 7; null for any other.
const char* signatureName(uint8_t algorithm) {
    switch (algorithm) {
        case ZyrsaPKAToken::ALG_RSA_SHA256_:
            return "SHA256WithRSA";
        case ZyrsaPKAToken::ALG_RSA_SHA1_:
            return "SHA1WithRSA";
        case ZyrsaPKAToken::ALG_ECDSA_SHA256_:
            return "SHA256withECDSA";
        case ZyrsaPKAToken::ALG_EDDSA_:
            return "EdDSA";
        case ZyrsaPKAToken::ALG_ED25519_:
            return "Ed25519";
        case ZyrsaPKAToken::ALG_ECDSA_SHA384_:
            return "SHA384withECDSA";
        case ZyrsaPKAToken::ALG_ECDSA_SHA512_:
            return "SHA512withECDSA";
        default:
            return nullptr;
    }
}

bool equalsIgnoreCase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

void copyInto(ZyrsaTokenBytes& to, const uint8_t* bytes, size_t length) {
    ZyrsaTokenBytes copy;
    if (bytes != nullptr && length != 0) copy.assign(bytes, bytes + length);
    wipeBytes(to);
    to.swap(copy);
}

// The kind of a foundation exception for the debug line of a failure.
const char* kindOf(const SefoException& e) {
    if (dynamic_cast<const SefoNoSuchAlgorithmException*>(&e) != nullptr) return "no_such_alg_exception";
    if (dynamic_cast<const SefoSignatureException*>(&e) != nullptr) return "signature_exception";
    if (dynamic_cast<const SefoInvalidKeyException*>(&e) != nullptr) return "invalid_key_exception";
    return "exception";
}
}  // namespace

const char* const ZyrsaPKAToken::NAME_ = "PKA";

ZyrsaPKAToken::ZyrsaPKAToken() noexcept : ZyrsaAuthToken(TYPE_PKA_) {}

ZyrsaPKAToken::ZyrsaPKAToken(const ZyrsaPKAToken& other) : ZyrsaAuthToken(other) {
    _copyFrom(other);
}

ZyrsaPKAToken& ZyrsaPKAToken::operator=(const ZyrsaPKAToken& other) {
    if (this == &other) return *this;
    _releaseAll();
    ZyrsaAuthToken::operator=(other);
    _copyFrom(other);
    return *this;
}

ZyrsaPKAToken::~ZyrsaPKAToken() {
    _releaseAll();
}

void ZyrsaPKAToken::_copyFrom(const ZyrsaPKAToken& other) {
    _pem = other._pem;
    if (other._publicKey) _publicKey.reset(other._publicKey->createClone());
    _algorithm = other._algorithm;
    _certEncoded = other._certEncoded;
    _message = other._message;
    _signature = other._signature;
}

void ZyrsaPKAToken::_releaseAll() noexcept {
    _deleteResult();
    wipeBytes(_pem);
    wipeBytes(_agentKeyBlob);
    wipeBytes(_certEncoded);
    wipeBytes(_message);
    wipeBytes(_signature);
    _privateKey.reset();
    _publicKey.reset();
    _certificate.reset();
    _verifier.reset();
    _expectedCommonName.clear();
    _revocation = false;
    _ecSignable = false;
    _padAtVerification = false;
    _algorithm = 0;
}

ZyrsaAuthToken* ZyrsaPKAToken::createClone() const {
    return new ZyrsaPKAToken(*this);
}

bool ZyrsaPKAToken::queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const {
    return _queryChallenge(buffer, length, error);
}

bool ZyrsaPKAToken::queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const {
    const size_t parts = _certEncoded.size() + _message.size() + _signature.size();
    if (parts > MAX_FIELD_LENGTH_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, std::string("Unexpected length of response."));
    }
    uint8_t* payload = _queryWithPayload(buffer, length, error, false, PKA_RESPONSE_HEAD + parts);
    if (payload == nullptr) return false;
    payload[0] = _algorithm;
    payload[1] = 0;
    putU16(payload + 2, static_cast<uint16_t>(_certEncoded.size()));
    putU16(payload + 4, static_cast<uint16_t>(_message.size()));
    putU16(payload + 6, static_cast<uint16_t>(_signature.size()));
    uint8_t* at = payload + PKA_RESPONSE_HEAD;
    for (const ZyrsaTokenBytes* part : {&_certEncoded, &_message, &_signature}) {
        if (!part->empty()) std::memcpy(at, part->data(), part->size());
        at += part->size();
    }
    return true;
}

void ZyrsaPKAToken::load(const uint8_t* buffer, size_t length, size_t& consumed) {
    _load(buffer, length, consumed);
    if (hasFlags(FLAG_CHALLENGE_)) return;
    const uint8_t* at = buffer + consumed;
    size_t remaining = length - consumed;
    if (remaining < PKA_RESPONSE_HEAD) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string("Insufficient length of PKA token."));
    }
    const uint8_t algorithm = at[0];
    const size_t c = getU16(at + 2);
    const size_t m = getU16(at + 4);
    const size_t s = getU16(at + 6);
    at += PKA_RESPONSE_HEAD;
    remaining -= PKA_RESPONSE_HEAD;
    if (remaining < c) {
        throw ZyrsaAuthException(CLAZZ, __LINE__,
                                 std::string("Insufficient length of PKA token in encoded certificate."));
    }
    if (remaining - c < m) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string("Insufficient length of PKA token in message."));
    }
    if (remaining - c - m < s) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string("Insufficient length of PKA token in signature."));
    }
    _algorithm = algorithm;
    copyInto(_certEncoded, at, c);
    copyInto(_message, at + c, m);
    copyInto(_signature, at + c + m, s);
    consumed += PKA_RESPONSE_HEAD + c + m + s;
}

void ZyrsaPKAToken::resetToMakeResponse() {
    wipeBytes(_pem);
    wipeBytes(_agentKeyBlob);
    wipeBytes(_certEncoded);
    wipeBytes(_message);
    wipeBytes(_signature);
    _privateKey.reset();
    _algorithm = 0;
}

void ZyrsaPKAToken::removePrivateKey() noexcept {
    _privateKey.reset();
}

void ZyrsaPKAToken::setResult(Result* result) {
    _setResult(result, CLAZZ);
}

std::string ZyrsaPKAToken::getInformation() const {
    std::string text;
    if (_privateKey) text = "pubkey";
    if (!_certEncoded.empty()) text += text.empty() ? "cert_encoded" : " cert_encoded";
    return text;
}

void ZyrsaPKAToken::setParamsToVerify(const std::string& commonName, bool revocation) {
    _expectedCommonName = commonName;
    _revocation = revocation;
}

void ZyrsaPKAToken::setPrivateKeyToSign(const char* pem, size_t length) {
    copyInto(_pem, reinterpret_cast<const uint8_t*>(pem), pem == nullptr ? 0 : length);
}

void ZyrsaPKAToken::setPrivateKeyToSign(const char* pem, size_t length,
                                        const sefo::security::cert::SefoCertificate& certificate) {
    setPrivateKeyToSign(pem, length);
    _storeCertificate(certificate);
}

void ZyrsaPKAToken::_storeCertificate(const sefo::security::cert::SefoCertificate& certificate) {
    size_t size = 0;
    try {
        certificate.getEncoded(nullptr, 0);
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = e.getRequired();
    }
    ZyrsaTokenBytes encoded(size, 0);
    encoded.resize(certificate.getEncoded(encoded.data(), encoded.size()));
    wipeBytes(_certEncoded);
    _certEncoded.swap(encoded);
}

void ZyrsaPKAToken::_makeMessage() {
    ZyrsaTokenBytes message(MESSAGE_LENGTH_);
    _zyr::security::ZyrsUtility::generateRandomBytes(message.data(), message.size());
    wipeBytes(_message);
    _message.swap(message);
}

void ZyrsaPKAToken::makeResponse(const std::string& passphrase) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp ...");
    ZyrsaTokenBytes signature(SIGNATURE_CAPACITY_, 0);
    size_t signatureLength = signature.size();
    if (!_agentKeyBlob.empty()) {
        _signByKeyAgent(signature.data(), &signatureLength);
    } else {
        _signByPrivateKey(passphrase, signature.data(), &signatureLength);
    }
    wipeBytes(_signature);
    if (signatureLength == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_sig skipped [sig_len_zero].");
    } else {
        _signature.assign(signature.begin(), signature.begin() + static_cast<std::ptrdiff_t>(signatureLength));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_sig done (len=%zu).", signatureLength);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "make_resp done.");
}

void ZyrsaPKAToken::_signByPrivateKey(const std::string& passphrase, uint8_t* signature, size_t* signatureLength) {
    if (_pem.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign aborted [illegal_state_exception].");
        throw sefo::_rt::SefoIllegalStateException(
            CLAZZ, __LINE__, std::string("No private key in PEM to make a response for an PKA token is set."));
    }
    try {
        _makeMessage();
        _loadPrivateKey(passphrase);
        const char* name = signatureName(_algorithm);
        if (name == nullptr) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign aborted [auth_exception, unknown_key_alg].");
            throw ZyrsaAuthException(CLAZZ, __LINE__,
                                     std::string("A signing algorithm of an PKA token is not supported (not RSA, "
                                                 "ECDSA, EdDSA and Ed25519)."));
        }
        if (!_privateKey) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        std::unique_ptr<SefoSignature> signer(SefoSignature::createInstance(name));
        if (!signer) {
            throw ZyrsaAuthException(CLAZZ, __LINE__,
                                     std::string("Unexpected operation on getting an instance for signature."));
        }
        signer->initSign(*_privateKey);
        signer->update(_message.data(), _message.size());
        std::memset(signature, 0, *signatureLength);
        *signatureLength = signer->sign(signature, *signatureLength);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign done.");
    } catch (const std::bad_alloc& e) {
        const sefo::_rt::SefoStdException cause(CLAZZ, __LINE__, e);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign aborted [exception].");
        throw ZyrsaAuthException(CLAZZ, __LINE__, &cause);
    } catch (const SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign aborted [%s].", kindOf(e));
        throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
    }
}

void ZyrsaPKAToken::_loadPrivateKey(const std::string& passphrase) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_priv_key ...");
    std::unique_ptr<sefo::security::keyspec::SefoPKCS8EncodedKeySpec> spec(
        sefo::security::keyspec::SefoPKCS8EncodedKeySpec::createInstanceFromPEM(_pem.data(), _pem.size(), passphrase));
    if (!spec) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    std::unique_ptr<SefoPrivateKey> key;
    try {
        std::unique_ptr<sefo::security::key::SefoKeyFactory> factory(
            sefo::security::key::SefoKeyFactory::createInstance(spec->getAlgorithm()));
        key.reset(factory->createPrivate(*spec));
    } catch (const SefoNoSuchAlgorithmException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_priv_key aborted [no_such_alg_exception].");
        throw;
    } catch (const SefoInvalidKeyException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_priv_key aborted [invalid_key_exception].");
        throw;
    }
    const std::string& keyAlgorithm = key->getAlgorithm();
    uint8_t algorithm = 0;
    if (SefoPKIUtility::isRSAKeyAlg(keyAlgorithm)) {
        algorithm = ALG_RSA_SHA256_;
    } else if (SefoPKIUtility::isECKeyAlg(keyAlgorithm)) {
        if (!_ecSignable) {
            throw ZyrsaUnsupportedAuthKeyException(CLAZZ, __LINE__,
                                                   std::string("An ECDSA key is found for authentication. However, "
                                                               "you cannot use it since the server dose not support."));
        }
        size_t bits = 0;
        try {
            bits = SefoPKIUtility::getECurveSize(*key);
        } catch (const SefoException& e) {
            throw ZyrsaAuthException(CLAZZ, __LINE__,
                                     std::string("Could not get a size of an elliptic curve in the given key."), &e);
        }
        algorithm = bits <= 256 ? ALG_ECDSA_SHA256_ : bits <= 384 ? ALG_ECDSA_SHA384_ : ALG_ECDSA_SHA512_;
    } else if (SefoPKIUtility::isEdDSAKeyAlg(keyAlgorithm) || SefoPKIUtility::isEd25519KeyAlg(keyAlgorithm)) {
        const bool eddsa = SefoPKIUtility::isEdDSAKeyAlg(keyAlgorithm);
        if (!_ecSignable) {
            throw ZyrsaUnsupportedAuthKeyException(
                CLAZZ, __LINE__,
                std::string(eddsa ? "An EdDSA" : "An Ed25519") +
                    " key is found for authentication. However, you cannot use it since the server dose not support.");
        }
        algorithm = eddsa ? ALG_EDDSA_ : ALG_ED25519_;
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_priv_key aborted [authd_exception, unknown_key_alg].");
        throw ZyrsaAuthException(CLAZZ, __LINE__, std::string("Unknown key algorithm in a private key loaded."));
    }
    _algorithm = algorithm;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_priv_key pka_alg=%u, key_alg=%s", static_cast<unsigned>(algorithm),
                  keyAlgorithm.c_str());
    _privateKey = std::move(key);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_priv_key done.");
}

bool ZyrsaPKAToken::verifyResponse(const void* context) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp ...");
    const bool ok =
        context != nullptr ? _verifyByPublicKey(*static_cast<const SefoPublicKey*>(context)) : _verifyByCertificate();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp done (successful=%d).", ok ? 1 : 0);
    return ok;
}

bool ZyrsaPKAToken::_verifyByCertificate() {
    _certificate.reset();
    if (!_certEncoded.empty()) {
        std::unique_ptr<sefo::security::cert::SefoCertificateFactory> factory(
            sefo::security::cert::SefoCertificateFactory::createInstance("X.509"));
        _certificate.reset(factory->createCertificate(_certEncoded.data(), _certEncoded.size()));
    }
    if (!_certificate) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_cert skipped [cert_not_found].");
        return false;
    }
    // Only a certificate that leads to the verifying side's own anchors and
    // names the expected user can stand for the user's key.
    if (_expectedCommonName.empty() || !_validateCertificate()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_cert done (failed, cert_validation_failed).");
        return false;
    }
    const bool ok = _verifyByPublicKey(_certificate->getPublicKey());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_cert done (successful=%d).", ok ? 1 : 0);
    return ok;
}

bool ZyrsaPKAToken::_validateCertificate() const {
    try {
        std::unique_ptr<_zyr::security::ZyrsCertPathValidator> validator(
            _zyr::security::ZyrsCertPathValidator::createInstance(*_certificate));
        validator->setup(_expectedCommonName, false, false, false, !_revocation, false);
        return validator->validate();
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_cert failed (%s).", e.getMessages().c_str());
        return false;
    }
}

void ZyrsaPKAToken::_setupVerifier() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier ...");
    if (_verifier) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier skipped [already_created].");
        return;
    }
    if (_algorithm == ALG_SSH_AGENT_) {
        _setupVerifierForSshKeyAgentSignature();
    } else {
        const char* name = signatureName(_algorithm);
        if (name == nullptr) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier aborted [unknown_sig_alg_for_validation].");
            throw ZyrsaAuthException(CLAZZ, __LINE__,
                                     std::string("A validation algorithm for signature on an PKA token is not "
                                                 "supported (not RSA, ECDSA, EdDSA, Ed25519 and SSH key agent "
                                                 "signature)."));
        }
        try {
            _verifier.reset(SefoSignature::createInstance(name));
        } catch (const SefoNoSuchAlgorithmException& e) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier aborted [no_such_alg_of_signature].");
            throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier done (%s).", _verifier ? _verifier->getAlgorithm().c_str() : "");
}

bool ZyrsaPKAToken::_needsToPerformValidation(const SefoPublicKey& key) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "need_to_perform_validation ...");
    const std::string verifierAlgorithm = _verifier->getAlgorithm();
    const std::string& keyAlgorithm = key.getAlgorithm();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "need_to_perform_validation verifier_alg=%s, key_alg=%s",
                  verifierAlgorithm.c_str(), keyAlgorithm.c_str());
    bool needed = false;
    const char* notNeeded = nullptr;
    if (equalsIgnoreCase(verifierAlgorithm, "SHA1WithRSA") || equalsIgnoreCase(verifierAlgorithm, "SHA256WithRSA") ||
        equalsIgnoreCase(verifierAlgorithm, "SHA512WithRSA")) {
        needed = SefoPKIUtility::isRSAKeyAlg(keyAlgorithm);
        notNeeded = "verifier_alg_rsa_but_not_key_alg_is";
    } else if (equalsIgnoreCase(verifierAlgorithm, "SHA256withECDSA") ||
               equalsIgnoreCase(verifierAlgorithm, "SHA384withECDSA") ||
               equalsIgnoreCase(verifierAlgorithm, "SHA512withECDSA")) {
        needed = SefoPKIUtility::isECKeyAlg(keyAlgorithm);
        notNeeded = "verifier_alg_ecdsa_but_not_key_alg_is";
    } else if (equalsIgnoreCase(verifierAlgorithm, "EdDSA") || equalsIgnoreCase(verifierAlgorithm, "Ed25519")) {
        needed = SefoPKIUtility::isEdDSAKeyAlg(keyAlgorithm) || SefoPKIUtility::isEd25519KeyAlg(keyAlgorithm);
        notNeeded = equalsIgnoreCase(verifierAlgorithm, "EdDSA") ? "verifier_alg_eddsa_but_not_key_alg_is"
                                                                 : "verifier_als_ed25519_but_not_key_alg_is";
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "need_to_perform_validation aborted [verifier_unknown_alg].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (needed) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "need_to_perform_validation done (needed).");
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "need_to_perform_validation done (not_needed, %s).", notNeeded);
    }
    return needed;
}

bool ZyrsaPKAToken::_verifyByPublicKey(const SefoPublicKey& key) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_pubkey ...");
    _setupVerifier();
    if (!_needsToPerformValidation(key)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_pubkey skipped [no_need_to_verify].");
        return false;
    }
    if (!_verifier) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    bool ok = false;
    try {
        _verifier->initVerify(key);
        _verifier->update(_message.data(), _message.size());
        const ZyrsaTokenBytes signature = _setupVerificationSignature(key);
        ok = _verifier->verify(signature.data(), signature.size());
    } catch (const SefoSignatureException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_pubkey done (failed, signature_invalid).");
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The given signature or something around it is invalid.");
    } catch (const SefoInvalidKeyException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_pubkey done (failed, key_invalid).");
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The given key for verification of a signature is invalid.");
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_pubkey done (failed, illegal_state_exception).");
    } catch (const SefoException&) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "verify_resp_by_pubkey done (failed, exception).");
    }
    if (ok) {
        _publicKey.reset(key.createClone());
    } else {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Verification of a signature with a message and keys was failed.");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "verify_resp_by_pubkey done (successful=%d, verification_failed_if_not_successful).", ok ? 1 : 0);
    return ok;
}

}  // namespace _zyr::auth::token
