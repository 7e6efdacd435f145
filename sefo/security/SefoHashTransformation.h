#pragma once

#include <cstdint>

#ifndef XXH_STATIC_LINKING_ONLY
#define XXH_STATIC_LINKING_ONLY  // the streaming state records live inside the object
#endif
#include <xxhash.h>

namespace CryptoPP {
class HashTransformation;
}

namespace sefo::security::_hash {

// The one hash object behind every digest, checksum, non-cryptographic hash
// and MAC: digest length, reset, update and digest. Library kinds (kind 255)
// drive a Crypto++ hash interface and restart inside digest; the own kinds
// (MurmurHash3 and xxHash, kinds 1 to 6) keep their state across digest.
class SefoHashTransformation {
public:
    // Own kinds.
    static constexpr uint8_t KIND_MM_32 = 1;
    static constexpr uint8_t KIND_MM_128 = 2;
    static constexpr uint8_t KIND_XXH_3 = 3;
    static constexpr uint8_t KIND_XXH_128 = 4;
    static constexpr uint8_t KIND_XXH_64 = 5;
    static constexpr uint8_t KIND_XXH_32 = 6;
    static constexpr int32_t KIND_LIBRARY = 255;

    // Takes ownership of the library object.
    explicit SefoHashTransformation(CryptoPP::HashTransformation* hash);
    // An own kind, in its reset state.
    explicit SefoHashTransformation(uint8_t kind);
    virtual ~SefoHashTransformation();

    SefoHashTransformation(const SefoHashTransformation&) = delete;
    SefoHashTransformation& operator=(const SefoHashTransformation&) = delete;

    uint32_t getDigestLength();
    void reset();
    // data may be null only with a zero length.
    void update(const void* data, uint64_t length);
    // Writes the digest into out (capacity bytes) and returns its length; a
    // short capacity throws SefoDigestException and changes nothing.
    uint64_t digest(void* out, uint64_t capacity);

protected:
    void _destruct();

    CryptoPP::HashTransformation* _hash = nullptr;

private:
    void _MM32_setup();
    void _MM128_setup();
    uint32_t _MM32_getDigestLength() const;
    uint32_t _MM128_getDigestLength() const;
    void _XXH_reset();
    void _MM32_reset();
    void _MM128_reset();
    void _XXH_update(const void* data, uint64_t length);
    void _MM32_update(const void* data, uint64_t length);
    void _MM128_update(const void* data, uint64_t length);
    uint64_t _XXH_digest(void* out, uint64_t capacity);
    uint64_t _XXH3_digest(unsigned char* out);
    uint64_t _XXH128_digest(unsigned char* out);
    uint64_t _XXH64_digest(unsigned char* out);
    uint64_t _XXH32_digest(unsigned char* out);
    uint64_t _MM32_digest(void* out, uint64_t capacity);
    uint64_t _MM128_digest(void* out, uint64_t capacity);

    XXH3_state_t _xxh3;
    XXH64_state_t _xxh64;
    XXH32_state_t _xxh32;
    int32_t _kind = 0;
    unsigned char* _value = nullptr;
    uint64_t _valueLength = 0;
};

}  // namespace sefo::security::_hash
