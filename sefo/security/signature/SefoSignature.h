#pragma once

#include <cstdint>
#include <string>

namespace sefo::security::key {
class SefoPrivateKey;
class SefoPublicKey;
}  // namespace sefo::security::key

namespace sefo::security::cert {
class SefoCertificate;
}

namespace sefo::security::_filter {
class SefoSignatureFilter;
}

namespace sefo::security {

// Creates or verifies a signature chosen by name ("SHA256withECDSA",
// "SHA256WithRSA", "Ed25519", ...) over the signature filter made for that
// name. Order of calls: initSign or initVerify, any number of update calls,
// then sign or verify.
class SefoSignature {
public:
    static const std::string SHA1_RSA;
    static const std::string SHA256_RSA;
    static const std::string SHA512_RSA;
    static const std::string SHA1_ECDSA;
    static const std::string SHA224_ECDSA;
    static const std::string SHA256_ECDSA;
    static const std::string SHA384_ECDSA;
    static const std::string SHA512_ECDSA;
    static const std::string SHA3_224_ECDSA;
    static const std::string SHA3_256_ECDSA;
    static const std::string SHA3_384_ECDSA;
    static const std::string SHA3_512_ECDSA;
    static const std::string EdDSA;
    static const std::string Ed25519;
    static const std::string Ed448;

    // A new signature object for the name, owned by the caller.
    static SefoSignature* createInstance(const std::string& algorithm);

    SefoSignature(const SefoSignature&) = delete;
    SefoSignature& operator=(const SefoSignature&) = delete;
    virtual ~SefoSignature();

    // The name as the caller passed it.
    std::string getAlgorithm() const;

    void initSign(const sefo::security::key::SefoPrivateKey& key);
    void initVerify(const sefo::security::cert::SefoCertificate& certificate);
    void initVerify(const sefo::security::key::SefoPublicKey& key);
    void update(const void* data, uint64_t length);
    // Writes the signature and answers its length.
    uint64_t sign(void* buffer, uint64_t length);
    // True when the signature is valid for the data given since set-up.
    bool verify(const void* signature, uint64_t length);

private:
    SefoSignature(const std::string& algorithm, sefo::security::_filter::SefoSignatureFilter* filter);
    void _checkFilter() const;

    std::string _algorithm;
    sefo::security::_filter::SefoSignatureFilter* _filter;
};

}  // namespace sefo::security
