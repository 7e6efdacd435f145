#include "sefo/security/signature/SefoSignatureFilterFactory.h"

#include <new>
#include <strings.h>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/signature/SefoECDSAFilter.h"
#include "sefo/security/signature/SefoEd25519Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA1Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA256Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA512Filter.h"

namespace sefo::security::_filter {

namespace {

constexpr const char* CLAZZ = "sefo::security::_filter::SefoSignatureFilterFactory";

// The whole name equals the constant, ignoring ASCII letter case.
bool matches(const std::string& name, const std::string& constant) {
    return name.size() == constant.size() && ::strncasecmp(name.data(), constant.data(), name.size()) == 0;
}

SefoSignatureFilter* make(const std::string& name) {
    using namespace impl;
    using F = SefoSignatureFilterFactory;
    using sefo::security::SefoMessageDigest;
    if (matches(name, F::ALG_SHA1_RSA_)) return new SefoRSA_PKCS1_SHA1Filter();
    if (matches(name, F::ALG_SHA256_RSA_)) return new SefoRSA_PKCS1_SHA256Filter();
    if (matches(name, F::ALG_SHA512_RSA_)) return new SefoRSA_PKCS1_SHA512Filter();
    if (matches(name, F::ALG_EdDSA_)) return new SefoEd25519Filter();
    if (matches(name, F::ALG_Ed25519_)) return new SefoEd25519Filter();
    if (matches(name, F::ALG_Ed448_)) return nullptr;
    if (matches(name, F::ALG_SHA1_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA_1);
    if (matches(name, F::ALG_SHA224_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA_224);
    if (matches(name, F::ALG_SHA256_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA_256);
    if (matches(name, F::ALG_SHA384_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA_384);
    if (matches(name, F::ALG_SHA512_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA_512);
    if (matches(name, F::ALG_SHA3_224_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA3_224);
    if (matches(name, F::ALG_SHA3_256_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA3_256);
    if (matches(name, F::ALG_SHA3_384_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA3_384);
    if (matches(name, F::ALG_SHA3_512_ECDSA_)) return new SefoECDSAFilter(SefoMessageDigest::SHA3_512);
    return nullptr;
}

}  // namespace

const std::string SefoSignatureFilterFactory::ALG_SHA1_RSA_ = "SHA1WithRSA";
const std::string SefoSignatureFilterFactory::ALG_SHA256_RSA_ = "SHA256WithRSA";
const std::string SefoSignatureFilterFactory::ALG_SHA512_RSA_ = "SHA512WithRSA";
const std::string SefoSignatureFilterFactory::ALG_SHA1_ECDSA_ = "SHA1withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA224_ECDSA_ = "SHA224withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA256_ECDSA_ = "SHA256withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA384_ECDSA_ = "SHA384withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA512_ECDSA_ = "SHA512withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA3_224_ECDSA_ = "SHA3-224withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA3_256_ECDSA_ = "SHA3-256withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA3_384_ECDSA_ = "SHA3-384withECDSA";
const std::string SefoSignatureFilterFactory::ALG_SHA3_512_ECDSA_ = "SHA3-512withECDSA";
const std::string SefoSignatureFilterFactory::ALG_EdDSA_ = "EdDSA";
const std::string SefoSignatureFilterFactory::ALG_Ed25519_ = "Ed25519";
const std::string SefoSignatureFilterFactory::ALG_Ed448_ = "Ed448";

SefoSignatureFilterFactory::~SefoSignatureFilterFactory() = default;

SefoSignatureFilter* SefoSignatureFilterFactory::createInstance(const std::string& name) {
    SefoSignatureFilter* filter = nullptr;
    try {
        filter = make(name);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    if (filter == nullptr) {
        throw sefo::security::SefoNoSuchAlgorithmException(CLAZZ, __LINE__, "The given algorithm is not supported.");
    }
    return filter;
}

}  // namespace sefo::security::_filter
