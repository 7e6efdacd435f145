#pragma once

#include <cryptopp/xed25519.h>

#include "sefo/security/signature/SefoSignatureFilter.h"

namespace sefo::security::_filter::impl {

// Ed25519 signatures (PureEdDSA): 64 bytes, R then S. Keys are DER PKCS#8
// and SubjectPublicKeyInfo encodings of Ed25519 keys whose algorithm name is
// "EdDSA". The accumulator keeps the whole message until sign or verify.
class SefoEd25519Filter : public SefoSignatureFilter {
public:
    SefoEd25519Filter();
    ~SefoEd25519Filter() override;

    void initSign(const sefo::security::key::SefoPrivateKey& key) override;
    void initVerify(const sefo::security::cert::SefoCertificate& certificate) override;
    void initVerify(const sefo::security::key::SefoPublicKey& key) override;

private:
    CryptoPP::ed25519PrivateKey _privateKey;
    CryptoPP::ed25519PublicKey _publicKey;
};

}  // namespace sefo::security::_filter::impl
