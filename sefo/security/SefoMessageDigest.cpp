#include "sefo/security/SefoMessageDigest.h"

#include <strings.h>

#include <memory>
#include <new>

#include <openssl/crypto.h>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoHashTransformationFactory.h"
#include "sefo/security/SefoHashTransformationHardwareAvailability.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::security {

const std::string SefoMessageDigest::MD2("MD2");
const std::string SefoMessageDigest::MD4("MD4");
const std::string SefoMessageDigest::MD5("MD5");
const std::string SefoMessageDigest::SHA_1("SHA-1");
const std::string SefoMessageDigest::SHA_224("SHA-224");
const std::string SefoMessageDigest::SHA_256("SHA-256");
const std::string SefoMessageDigest::SHA_384("SHA-384");
const std::string SefoMessageDigest::SHA_512("SHA-512");
const std::string SefoMessageDigest::SHA3_224("SHA3-224");
const std::string SefoMessageDigest::SHA3_256("SHA3-256");
const std::string SefoMessageDigest::SHA3_384("SHA3-384");
const std::string SefoMessageDigest::SHA3_512("SHA3-512");
const std::string SefoMessageDigest::Tiger("Tiger");
const std::string SefoMessageDigest::Whirlpool("Whirlpool");
const std::string SefoMessageDigest::RIPEMD_128("RIPEMD-128");
const std::string SefoMessageDigest::RIPEMD_160("RIPEMD-160");
const std::string SefoMessageDigest::RIPEMD_256("RIPEMD-256");
const std::string SefoMessageDigest::RIPEMD_320("RIPEMD-320");
const std::string SefoMessageDigest::MM_32("MM-32");
const std::string SefoMessageDigest::MM_128("MM-128");

namespace {

constexpr const char* kClazz = "sefo::security::SefoMessageDigest";

}  // namespace

SefoMessageDigest::SefoMessageDigest(const std::string& algorithm, _hash::SefoHashTransformation* hash)
    : _algorithm(algorithm), _hash(hash) {}

SefoMessageDigest::~SefoMessageDigest() {
    _destruct();
}

void SefoMessageDigest::_destruct() {
    delete _hash;
    _hash = nullptr;
}

bool SefoMessageDigest::_validateAlgorithm(const std::string& algorithm) {
    const std::string* accepted[] = {&MD2,     &MD4,       &MD5,        &SHA_1,      &SHA_224,    &SHA_256,
                                     &SHA_384, &SHA_512,   &SHA3_224,   &SHA3_256,   &SHA3_384,   &SHA3_512,
                                     &Tiger,   &Whirlpool, &RIPEMD_128, &RIPEMD_160, &RIPEMD_256, &RIPEMD_320};
    for (const std::string* name : accepted) {
        if (::strcasecmp(algorithm.c_str(), name->c_str()) == 0) {
            return true;
        }
    }
    return false;
}

bool SefoMessageDigest::isSupported(const std::string& algorithm) {
    return _validateAlgorithm(algorithm);
}

SefoMessageDigest* SefoMessageDigest::createInstance(const std::string& algorithm) {
    if (!_validateAlgorithm(algorithm)) {
        throw SefoNoSuchAlgorithmException(kClazz, __LINE__, "Unknown algorithm for message digest.");
    }
    std::unique_ptr<_hash::SefoHashTransformation> hash(_hash::SefoHashTransformationFactory::make(algorithm));
    if (!hash) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(kClazz, __LINE__);
    }
    try {
        auto* digest = new SefoMessageDigest(algorithm, hash.get());
        hash.release();
        return digest;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

bool SefoMessageDigest::isEqual(const void* a, uint64_t aLength, const void* b, uint64_t bLength) {
    if (aLength != bLength) {
        return false;
    }
    if (aLength == 0) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    // Digests of secrets are compared without an early exit, so the time
    // taken does not tell where the first difference lies.
    return CRYPTO_memcmp(a, b, aLength) == 0;
}

void SefoMessageDigest::queryHardwareAvailability(SefoMessageDigestHardwareAvailability& availability) {
    std::unique_ptr<_hash::SefoHashTransformationHardwareAvailability> record(
        _hash::SefoHashTransformationHardwareAvailability::createInstance());
    availability.update(*record);
}

void SefoMessageDigest::_checkHashTransformation() const {
    if (_hash == nullptr) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
}

std::string SefoMessageDigest::getAlgorithm() const {
    return _algorithm;
}

uint32_t SefoMessageDigest::getDigestLength() {
    _checkHashTransformation();
    return _hash->getDigestLength();
}

void SefoMessageDigest::reset() {
    _checkHashTransformation();
    _hash->reset();
}

void SefoMessageDigest::update(const void* data, uint64_t length) {
    _checkHashTransformation();
    _hash->update(data, length);
}

uint64_t SefoMessageDigest::digest(void* out, uint64_t length) {
    _checkHashTransformation();
    return _hash->digest(out, length);
}

}  // namespace sefo::security
