#include "sefo/security/signature/SefoECDSAFilter.h"

#include <cryptopp/eccrypto.h>
#include <cryptopp/sha.h>
#include <cryptopp/sha3.h>

#include <memory>
#include <new>
#include <strings.h>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::_filter::impl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_filter::impl::SefoECDSAFilter";

// Key-info type codes of the DER converter.
constexpr int PKCS8_PRIVATE_KEY = 2;
constexpr int X509_PUBLIC_KEY = 3;

using Variant = void (SefoECDSAFilter::*)(const unsigned char*, uint64_t);

struct DigestVariants {
    const char* digestName;
    Variant signPrime;
    Variant signBinary;
    Variant verifyPrime;
    Variant verifyBinary;
};

template <class Digest>
constexpr DigestVariants variantsOf(const char* name) {
    return {name, &SefoECDSAFilter::_initSignVariant<CryptoPP::ECP, Digest>,
            &SefoECDSAFilter::_initSignVariant<CryptoPP::EC2N, Digest>,
            &SefoECDSAFilter::_initVerifyVariant<CryptoPP::ECP, Digest>,
            &SefoECDSAFilter::_initVerifyVariant<CryptoPP::EC2N, Digest>};
}

// Searched in this order; the first name equal ignoring ASCII case wins.
const DigestVariants VARIANTS[] = {
    variantsOf<CryptoPP::SHA1>("SHA-1"),        variantsOf<CryptoPP::SHA224>("SHA-224"),
    variantsOf<CryptoPP::SHA256>("SHA-256"),    variantsOf<CryptoPP::SHA384>("SHA-384"),
    variantsOf<CryptoPP::SHA512>("SHA-512"),    variantsOf<CryptoPP::SHA3_224>("SHA3-224"),
    variantsOf<CryptoPP::SHA3_256>("SHA3-256"), variantsOf<CryptoPP::SHA3_384>("SHA3-384"),
    variantsOf<CryptoPP::SHA3_512>("SHA3-512"),
};

const DigestVariants* findVariants(const std::string& digestName) {
    for (const DigestVariants& v : VARIANTS) {
        if (::strcasecmp(digestName.c_str(), v.digestName) == 0) {
            return &v;
        }
    }
    return nullptr;
}

enum class Field { Prime, Binary };

// The field kind of the key's curve, by the curve's name.
Field fieldOf(sefo::security::_pki::SefoDERConverter& converter, int type, const unsigned char* der, size_t length) {
    if (converter.hasECOverPrimeField(type, der, length)) {
        return Field::Prime;
    }
    if (converter.hasECOverBinaryField(type, der, length)) {
        return Field::Binary;
    }
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

}  // namespace

SefoECDSAFilter::SefoECDSAFilter(const std::string& digestName) : _digestName(digestName) {}

SefoECDSAFilter::~SefoECDSAFilter() = default;

void SefoECDSAFilter::initSign(const sefo::security::key::SefoPrivateKey& key) {
    if (!sefo::security::_pki::SefoPKIUtility::isECKeyAlg(key.getAlgorithm())) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__, "The algorithm of the given key is not 'EC'.");
    }
    _initSign(key);
}

void SefoECDSAFilter::initVerify(const sefo::security::key::SefoPublicKey& key) {
    if (!sefo::security::_pki::SefoPKIUtility::isECKeyAlg(key.getAlgorithm())) {
        throw sefo::security::SefoInvalidKeyException(CLAZZ, __LINE__, "The algorithm of the given key is not 'EC'.");
    }
    _initVerify(key);
}

void SefoECDSAFilter::initVerify(const sefo::security::cert::SefoCertificate& certificate) {
    initVerify(certificate.getPublicKey());
}

void SefoECDSAFilter::_initSign(const sefo::security::key::SefoPrivateKey& key) {
    {
        const EncodedKey encoded(key);
        std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
            sefo::security::_pki::SefoDERConverter::createInstance());
        const Field field = fieldOf(*converter, PKCS8_PRIVATE_KEY, encoded.data(), encoded.size());
        const DigestVariants* variants = findVariants(_digestName);
        if (variants == nullptr) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        (this->*(field == Field::Prime ? variants->signPrime : variants->signBinary))(encoded.data(), encoded.size());
    }
    _newSignatureAccumulator(CLAZZ);
}

void SefoECDSAFilter::_initVerify(const sefo::security::key::SefoPublicKey& key) {
    {
        const EncodedKey encoded(key);
        std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
            sefo::security::_pki::SefoDERConverter::createInstance());
        const Field field = fieldOf(*converter, X509_PUBLIC_KEY, encoded.data(), encoded.size());
        const DigestVariants* variants = findVariants(_digestName);
        if (variants == nullptr) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        (this->*(field == Field::Prime ? variants->verifyPrime : variants->verifyBinary))(encoded.data(),
                                                                                          encoded.size());
    }
    _newVerificationAccumulator(CLAZZ);
}

template <class F, class H>
void SefoECDSAFilter::_initSignVariant(const unsigned char* der, uint64_t length) {
    using Scheme = CryptoPP::ECDSA<F, H>;
    typename Scheme::PrivateKey privateKey;
    _decodeKey(CLAZZ, der, static_cast<size_t>(length), privateKey);
    _setSigner(_made(CLAZZ, [&privateKey] { return new typename Scheme::Signer(privateKey); }));
}

template <class F, class H>
void SefoECDSAFilter::_initVerifyVariant(const unsigned char* der, uint64_t length) {
    using Scheme = CryptoPP::ECDSA<F, H>;
    typename Scheme::PublicKey publicKey;
    _decodeKey(CLAZZ, der, static_cast<size_t>(length), publicKey);
    _setVerifier(_made(CLAZZ, [&publicKey] { return new typename Scheme::Verifier(publicKey); }));
}

}  // namespace sefo::security::_filter::impl
