#pragma once

#include <cryptopp/pkcspad.h>
#include <cryptopp/rsa.h>

#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/signature/SefoSignatureFilter.h"

namespace sefo::security::_filter::impl {

// RSASSA-PKCS1-v1_5 over one digest. The three concrete RSA filters differ
// only in the digest and in the class name their exceptions carry.
template <class Digest>
class SefoRSA_PKCS1Filter : public SefoSignatureFilter {
public:
    using Scheme = CryptoPP::RSASS<CryptoPP::PKCS1v15, Digest>;

    ~SefoRSA_PKCS1Filter() override = default;

    void initSign(const sefo::security::key::SefoPrivateKey& key) override {
        _checkAlgorithm(key.getAlgorithm());
        _decodeKey(_clazzName, key, _privateKey);
        _setSigner(_made(_clazzName, [this] { return new typename Scheme::Signer(_privateKey); }));
        _newSignatureAccumulator(_clazzName);
    }

    void initVerify(const sefo::security::cert::SefoCertificate& certificate) override {
        initVerify(certificate.getPublicKey());
    }

    void initVerify(const sefo::security::key::SefoPublicKey& key) override {
        _checkAlgorithm(key.getAlgorithm());
        _decodeKey(_clazzName, key, _publicKey);
        _setVerifier(_made(_clazzName, [this] { return new typename Scheme::Verifier(_publicKey); }));
        _newVerificationAccumulator(_clazzName);
    }

protected:
    explicit SefoRSA_PKCS1Filter(const char* clazzName) : _clazzName(clazzName) {}

private:
    void _checkAlgorithm(const std::string& algorithm) const {
        if (!sefo::security::_pki::SefoPKIUtility::isRSAKeyAlg(algorithm)) {
            throw sefo::security::SefoInvalidKeyException(_clazzName, __LINE__,
                                                          "The algorithm of the given key is not RSA.");
        }
    }

    const char* _clazzName;
    CryptoPP::InvertibleRSAFunction _privateKey;
    CryptoPP::RSAFunction _publicKey;
};

}  // namespace sefo::security::_filter::impl
