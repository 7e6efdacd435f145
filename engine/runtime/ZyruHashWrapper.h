#pragma once

#include <cstdint>
#include <string>

namespace sefo::security {
class SefoMessageDigest;
}
namespace sefo::util::hash {
class SefoChecksum;
class SefoNonCryptographicHash;
}  // namespace sefo::util::hash

namespace _zyr::util {

// One incremental interface over the three kinds of foundation hash objects:
// a message digest, a checksum (CRC32, Adler32) or a non-cryptographic hash
// (MurmurHash3, xxHash). The wrapper owns exactly one of them.
class ZyruHashWrapper {
public:
    // Each takes ownership of the object; a null object throws SefoStdException.
    static ZyruHashWrapper* createInstance(sefo::security::SefoMessageDigest* digest);
    static ZyruHashWrapper* createInstance(sefo::util::hash::SefoChecksum* checksum);
    static ZyruHashWrapper* createInstance(sefo::util::hash::SefoNonCryptographicHash* hash);

    // Each takes ownership of the object; a null object throws SefoNullPointerException.
    explicit ZyruHashWrapper(sefo::security::SefoMessageDigest* digest);
    explicit ZyruHashWrapper(sefo::util::hash::SefoChecksum* checksum);
    explicit ZyruHashWrapper(sefo::util::hash::SefoNonCryptographicHash* hash);
    virtual ~ZyruHashWrapper();

    ZyruHashWrapper(const ZyruHashWrapper&) = delete;
    ZyruHashWrapper& operator=(const ZyruHashWrapper&) = delete;

    // A wrapper over a new object of the same algorithm, in its reset state.
    virtual ZyruHashWrapper* createClone() const;

    const std::string& getAlgorithm() const { return _algorithm; }
    uint32_t getHashLength() const;
    void reset();
    void update(const void* data, uint64_t length);
    // Finishes the computation, writes the value and returns its length. A
    // checksum is written as its 32-bit value, most significant byte first.
    uint64_t hash(void* out, uint64_t capacity);

protected:
    uint64_t _sum_value(void* out, uint64_t capacity);
    void _destruct();

private:
    std::string _algorithm;
    sefo::security::SefoMessageDigest* _digest = nullptr;
    sefo::util::hash::SefoChecksum* _checksum = nullptr;
    sefo::util::hash::SefoNonCryptographicHash* _nonCryptographicHash = nullptr;
};

}  // namespace _zyr::util
