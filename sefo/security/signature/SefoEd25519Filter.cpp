#include "sefo/security/signature/SefoEd25519Filter.h"

#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::_filter::impl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_filter::impl::SefoEd25519Filter";

void checkAlgorithm(const std::string& algorithm) {
    if (!sefo::security::_pki::SefoPKIUtility::isEdDSAKeyAlg(algorithm)) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__,
                                                      "The algorithm of the given key is not 'EdDSA'.");
    }
}

}  // namespace

SefoEd25519Filter::SefoEd25519Filter() = default;

SefoEd25519Filter::~SefoEd25519Filter() = default;

void SefoEd25519Filter::initSign(const sefo::security::key::SefoPrivateKey& key) {
    checkAlgorithm(key.getAlgorithm());
    _decodeKey(CLAZZ, key, _privateKey);
    _setSigner(_made(CLAZZ, [this] { return new CryptoPP::ed25519Signer(_privateKey); }));
    _newSignatureAccumulator(CLAZZ);
}

void SefoEd25519Filter::initVerify(const sefo::security::cert::SefoCertificate& certificate) {
    initVerify(certificate.getPublicKey());
}

void SefoEd25519Filter::initVerify(const sefo::security::key::SefoPublicKey& key) {
    checkAlgorithm(key.getAlgorithm());
    _decodeKey(CLAZZ, key, _publicKey);
    _setVerifier(_made(CLAZZ, [this] { return new CryptoPP::ed25519Verifier(_publicKey); }));
    _newVerificationAccumulator(CLAZZ);
}

}  // namespace sefo::security::_filter::impl
