#include "sefo/security/signature/SefoEd25519Filter.h"

#include <cryptopp/queue.h>

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::_filter::impl {

namespace {

using sefo::crypto::_filter::impl::SefoFilterUtility;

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
    {
        const EncodedKey encoded(key);
        try {
            CryptoPP::ByteQueue queue;
            queue.Put(encoded.data(), encoded.size());
            queue.MessageEnd();
            _privateKey.BERDecode(queue);
        } catch (const CryptoPP::Exception& e) {
            throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
        }
    }
    try {
        _setSigner(new CryptoPP::ed25519Signer(_privateKey));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    _newSignatureAccumulator(CLAZZ);
}

void SefoEd25519Filter::initVerify(const sefo::security::cert::SefoCertificate& certificate) {
    initVerify(certificate.getPublicKey());
}

void SefoEd25519Filter::initVerify(const sefo::security::key::SefoPublicKey& key) {
    checkAlgorithm(key.getAlgorithm());
    {
        const EncodedKey encoded(key);
        try {
            CryptoPP::ByteQueue queue;
            queue.Put(encoded.data(), encoded.size());
            queue.MessageEnd();
            _publicKey.BERDecode(queue);
        } catch (const CryptoPP::Exception& e) {
            throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
        }
    }
    try {
        _setVerifier(new CryptoPP::ed25519Verifier(_publicKey));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    _newVerificationAccumulator(CLAZZ);
}

}  // namespace sefo::security::_filter::impl
