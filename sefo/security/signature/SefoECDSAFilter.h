#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/signature/SefoSignatureFilter.h"

namespace sefo::security::_filter::impl {

// ECDSA over prime-field (ECP) and binary-field (EC2N) curves with one of
// nine digests. The field kind is read from each key's curve when the key
// is loaded. Signatures are r||s, each left-padded to the byte length of the
// curve's subgroup order.
class SefoECDSAFilter : public SefoSignatureFilter {
public:
    // digestName: "SHA-1", "SHA-224", "SHA-256", "SHA-384", "SHA-512",
    // "SHA3-224", "SHA3-256", "SHA3-384" or "SHA3-512".
    explicit SefoECDSAFilter(const std::string& digestName);
    ~SefoECDSAFilter() override;

    void initSign(const sefo::security::key::SefoPrivateKey& key) override;
    void initVerify(const sefo::security::cert::SefoCertificate& certificate) override;
    void initVerify(const sefo::security::key::SefoPublicKey& key) override;

    const std::string& getDigestName() const noexcept { return _digestName; }

    // One sign and one verify routine per field kind and digest; each loads
    // the key from its DER encoding and stores the new signer or verifier.
    template <class Field, class Digest>
    void _initSignVariant(const unsigned char* der, uint64_t length);
    template <class Field, class Digest>
    void _initVerifyVariant(const unsigned char* der, uint64_t length);

private:
    void _initSign(const sefo::security::key::SefoPrivateKey& key);
    void _initVerify(const sefo::security::key::SefoPublicKey& key);

    std::string _digestName;
};

}  // namespace sefo::security::_filter::impl
