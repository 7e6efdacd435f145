#include "sefo/security/signature/SefoSignature.h"

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/signature/SefoSignatureFilter.h"
#include "sefo/security/signature/SefoSignatureFilterFactory.h"

namespace sefo::security {

namespace {
// Written with a single colon, as callers and logs know this class.
constexpr const char* CLAZZ = "sefo::security:SefoSignature";
}  // namespace

const std::string SefoSignature::SHA1_RSA = "SHA1WithRSA";
const std::string SefoSignature::SHA256_RSA = "SHA256WithRSA";
const std::string SefoSignature::SHA512_RSA = "SHA512WithRSA";
const std::string SefoSignature::SHA1_ECDSA = "SHA1withECDSA";
const std::string SefoSignature::SHA224_ECDSA = "SHA224withECDSA";
const std::string SefoSignature::SHA256_ECDSA = "SHA256withECDSA";
const std::string SefoSignature::SHA384_ECDSA = "SHA384withECDSA";
const std::string SefoSignature::SHA512_ECDSA = "SHA512withECDSA";
const std::string SefoSignature::SHA3_224_ECDSA = "SHA3-224withECDSA";
const std::string SefoSignature::SHA3_256_ECDSA = "SHA3-256withECDSA";
const std::string SefoSignature::SHA3_384_ECDSA = "SHA3-384withECDSA";
const std::string SefoSignature::SHA3_512_ECDSA = "SHA3-512withECDSA";
const std::string SefoSignature::EdDSA = "EdDSA";
const std::string SefoSignature::Ed25519 = "Ed25519";
const std::string SefoSignature::Ed448 = "Ed448";

SefoSignature* SefoSignature::createInstance(const std::string& algorithm) {
    std::unique_ptr<_filter::SefoSignatureFilter> filter(
        _filter::SefoSignatureFilterFactory::createInstance(algorithm));
    if (!filter) {
        throw SefoNoSuchAlgorithmException(CLAZZ, __LINE__,
                                           "A value obtained from creating an instance for signature is null.");
    }
    try {
        SefoSignature* signature = new SefoSignature(algorithm, filter.get());
        filter.release();
        return signature;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoSignature::SefoSignature(const std::string& algorithm, _filter::SefoSignatureFilter* filter)
    : _algorithm(algorithm), _filter(filter) {}

SefoSignature::~SefoSignature() {
    delete _filter;
}

std::string SefoSignature::getAlgorithm() const {
    return _algorithm;
}

void SefoSignature::_checkFilter() const {
    if (_filter == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

void SefoSignature::initSign(const sefo::security::key::SefoPrivateKey& key) {
    _checkFilter();
    _filter->initSign(key);
}

void SefoSignature::initVerify(const sefo::security::cert::SefoCertificate& certificate) {
    _checkFilter();
    _filter->initVerify(certificate);
}

void SefoSignature::initVerify(const sefo::security::key::SefoPublicKey& key) {
    _checkFilter();
    _filter->initVerify(key);
}

void SefoSignature::update(const void* data, uint64_t length) {
    _checkFilter();
    _filter->update(data, length);
}

uint64_t SefoSignature::sign(void* buffer, uint64_t length) {
    _checkFilter();
    return _filter->sign(buffer, length);
}

bool SefoSignature::verify(const void* signature, uint64_t length) {
    _checkFilter();
    return _filter->verify(signature, length);
}

}  // namespace sefo::security
