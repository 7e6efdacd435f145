#pragma once

#include <string>

namespace sefo::security::keyspec {
class SefoKeySpec;
}

namespace sefo::security::key {

class SefoPrivateKey;
class SefoPublicKey;

// Makes PKCS#8 private keys and X.509 public keys from the encoded keys of
// one key algorithm.
class SefoKeyFactory {
public:
    // Accepts "RSA", "EC", "EdDSA", "Ed25519", "XDH" and "X25519" in any
    // case; anything else throws SefoNoSuchAlgorithmException.
    static SefoKeyFactory* createInstance(const std::string& algorithm);

    explicit SefoKeyFactory(const std::string& algorithm);
    virtual ~SefoKeyFactory();

    const std::string& getAlgorithm() const noexcept { return _algorithm; }

    // The encoded key must be exactly a SefoPKCS8EncodedKeySpec
    // (createPrivate) or SefoX509EncodedKeySpec (createPublic) of this
    // factory's algorithm; the caller owns the new key.
    SefoPrivateKey* createPrivate(const sefo::security::keyspec::SefoKeySpec& keySpec) const;
    SefoPublicKey* createPublic(const sefo::security::keyspec::SefoKeySpec& keySpec) const;

    bool _validateKeySpecAlgorithm(const std::string& algorithm) const noexcept;

private:
    std::string _algorithm;
};

}  // namespace sefo::security::key
