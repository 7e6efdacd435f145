#pragma once

#include <cstddef>
#include <string>

namespace CryptoPP {
class ByteQueue;
class OID;
}  // namespace CryptoPP

namespace sefo::security::key {

class SefoKeyPair;
class SefoPrivateKey;
class SefoPublicKey;

// Generates fresh RSA, elliptic-curve, Ed25519 and X25519 key pairs. Every
// new key goes through the key factory, so it is the same kind of object as
// a loaded one.
class SefoKeyPairGenerator {
public:
    // RSA keys are never made smaller than this.
    static constexpr size_t RSA_KEY_SIZE = 2048;

    // "RSA", "EC" (curve secp521r1), "EdDSA", "Ed25519", "XDH" or "X25519",
    // in any case; anything else throws SefoNoSuchAlgorithmException.
    static SefoKeyPairGenerator* createInstance(const std::string& algorithm);
    // An "EC" generator on the named curve (empty: secp521r1); an unknown
    // curve throws SefoIllegalArgumentException.
    static SefoKeyPairGenerator* createInstanceEC(const std::string& curveName);

    SefoKeyPairGenerator(const std::string& algorithm, const std::string& curveName);
    SefoKeyPairGenerator(const SefoKeyPairGenerator&) = delete;
    SefoKeyPairGenerator& operator=(const SefoKeyPairGenerator&) = delete;
    virtual ~SefoKeyPairGenerator();

    const std::string& getAlgorithm() const noexcept { return _algorithm; }
    const std::string& getCurveName() const noexcept { return _curveName; }
    size_t getKeySize() const noexcept { return _keySize; }

    // Only 2048 is accepted (used by RSA alone); anything else throws
    // SefoIllegalArgumentException and leaves the size unchanged.
    void initialize(size_t keySize);

    // A new pair owned by the caller.
    SefoKeyPair* createKeyPair();

private:
    void _createKeyPair_RSA(SefoPrivateKey** privateKey, SefoPublicKey** publicKey);
    void _createKeyPair_EC(SefoPrivateKey** privateKey, SefoPublicKey** publicKey);
    void _createKeyPair_EC_ECP(SefoPrivateKey** privateKey, SefoPublicKey** publicKey, const CryptoPP::OID& oid);
    void _createKeyPair_EC_EC2N(SefoPrivateKey** privateKey, SefoPublicKey** publicKey, const CryptoPP::OID& oid);
    void _createKeyPair_Ed25519(SefoPrivateKey** privateKey, SefoPublicKey** publicKey);
    void _createKeyPair_X25519(SefoPrivateKey** privateKey, SefoPublicKey** publicKey);

    static SefoPrivateKey* _createPrivate(CryptoPP::ByteQueue& queue, const std::string& algorithm);
    static SefoPublicKey* _createPublic(CryptoPP::ByteQueue& queue, const std::string& algorithm);

    std::string _algorithm;
    size_t _keySize;
    std::string _curveName;
};

}  // namespace sefo::security::key
