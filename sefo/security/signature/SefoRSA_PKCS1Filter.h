#pragma once

#include <cryptopp/pkcspad.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoFilterUtility.h"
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
        {
            const EncodedKey encoded(key);
            try {
                CryptoPP::ByteQueue queue;
                queue.Put(encoded.data(), encoded.size());
                queue.MessageEnd();
                _privateKey.BERDecode(queue);
            } catch (const CryptoPP::Exception& e) {
                throw sefo::security::SefoInvalidKeyException(_clazzName, __LINE__, _translated(e));
            }
        }
        try {
            _setSigner(new typename Scheme::Signer(_privateKey));
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(_clazzName, __LINE__, e);
        } catch (const CryptoPP::Exception& e) {
            throw sefo::_rt::SefoStdException(_clazzName, __LINE__, _translated(e));
        }
        _newSignatureAccumulator(_clazzName);
    }

    void initVerify(const sefo::security::cert::SefoCertificate& certificate) override {
        initVerify(certificate.getPublicKey());
    }

    void initVerify(const sefo::security::key::SefoPublicKey& key) override {
        _checkAlgorithm(key.getAlgorithm());
        {
            const EncodedKey encoded(key);
            try {
                CryptoPP::ByteQueue queue;
                queue.Put(encoded.data(), encoded.size());
                queue.MessageEnd();
                _publicKey.BERDecode(queue);
            } catch (const CryptoPP::Exception& e) {
                throw sefo::security::SefoInvalidKeyException(_clazzName, __LINE__, _translated(e));
            }
        }
        try {
            _setVerifier(new typename Scheme::Verifier(_publicKey));
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(_clazzName, __LINE__, e);
        } catch (const CryptoPP::Exception& e) {
            throw sefo::_rt::SefoStdException(_clazzName, __LINE__, _translated(e));
        }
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

    static std::string _translated(const CryptoPP::Exception& e) {
        return sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e);
    }

    const char* _clazzName;
    CryptoPP::InvertibleRSAFunction _privateKey;
    CryptoPP::RSAFunction _publicKey;
};

}  // namespace sefo::security::_filter::impl
