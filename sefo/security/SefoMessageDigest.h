#pragma once

#include <cstdint>
#include <string>

#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/SefoMessageDigestHardwareAvailability.h"

namespace sefo::security {

// A cryptographic message digest chosen by name ("SHA-256"), over one owned
// hash object. Only the cryptographic digest names are accepted.
class SefoMessageDigest {
public:
    static const std::string MD2;
    static const std::string MD4;
    static const std::string MD5;
    static const std::string SHA_1;
    static const std::string SHA_224;
    static const std::string SHA_256;
    static const std::string SHA_384;
    static const std::string SHA_512;
    static const std::string SHA3_224;
    static const std::string SHA3_256;
    static const std::string SHA3_384;
    static const std::string SHA3_512;
    static const std::string Tiger;
    static const std::string Whirlpool;
    static const std::string RIPEMD_128;
    static const std::string RIPEMD_160;
    static const std::string RIPEMD_256;
    static const std::string RIPEMD_320;
    // Declared with the class but refused by createInstance.
    static const std::string MM_32;
    static const std::string MM_128;

    // The digest of the name (any ASCII letter case), owned by the caller.
    static SefoMessageDigest* createInstance(const std::string& algorithm);
    static bool isSupported(const std::string& algorithm);
    // Equal lengths and equal bytes; the bytes are compared in constant time.
    static bool isEqual(const void* a, uint64_t aLength, const void* b, uint64_t bLength);
    static void queryHardwareAvailability(SefoMessageDigestHardwareAvailability& availability);

    virtual ~SefoMessageDigest();

    SefoMessageDigest(const SefoMessageDigest&) = delete;
    SefoMessageDigest& operator=(const SefoMessageDigest&) = delete;

    std::string getAlgorithm() const;
    uint32_t getDigestLength();
    void reset();
    void update(const void* data, uint64_t length);
    // Writes the digest and starts a new one; a short buffer throws SefoDigestException.
    uint64_t digest(void* out, uint64_t length);

protected:
    SefoMessageDigest(const std::string& algorithm, _hash::SefoHashTransformation* hash);

    static bool _validateAlgorithm(const std::string& algorithm);
    void _checkHashTransformation() const;
    void _destruct();

private:
    std::string _algorithm;
    _hash::SefoHashTransformation* _hash = nullptr;
};

}  // namespace sefo::security
