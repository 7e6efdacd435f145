#pragma once

#include <string>

#include "sefo/security/signature/SefoSignatureFilter.h"

namespace sefo::security::_filter {

// Makes a new signature filter for a signature name, ignoring ASCII case.
class SefoSignatureFilterFactory {
public:
    static const std::string ALG_SHA1_RSA_;
    static const std::string ALG_SHA256_RSA_;
    static const std::string ALG_SHA512_RSA_;
    static const std::string ALG_SHA1_ECDSA_;
    static const std::string ALG_SHA224_ECDSA_;
    static const std::string ALG_SHA256_ECDSA_;
    static const std::string ALG_SHA384_ECDSA_;
    static const std::string ALG_SHA512_ECDSA_;
    static const std::string ALG_SHA3_224_ECDSA_;
    static const std::string ALG_SHA3_256_ECDSA_;
    static const std::string ALG_SHA3_384_ECDSA_;
    static const std::string ALG_SHA3_512_ECDSA_;
    static const std::string ALG_EdDSA_;
    static const std::string ALG_Ed25519_;
    static const std::string ALG_Ed448_;

    SefoSignatureFilterFactory() = default;
    virtual ~SefoSignatureFilterFactory();

    // A new filter owned by the caller, never null. An unknown name, and
    // "Ed448", raise SefoNoSuchAlgorithmException.
    static SefoSignatureFilter* createInstance(const std::string& name);
};

}  // namespace sefo::security::_filter
