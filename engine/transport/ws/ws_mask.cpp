#include "engine/transport/ws/ws_mask.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Masks a word at a time, four words a turn (the loads of one turn do not
// wait for its stores), then the last bytes one by one.
void maskWords(uint8_t* bytes, size_t length, const uint8_t key[4], size_t offset) {
    uint8_t rotated[8];
    for (size_t i = 0; i < 8; ++i) rotated[i] = key[(offset + i) & 3];
    uint64_t wide;
    std::memcpy(&wide, rotated, sizeof(wide));
    size_t i = 0;
    for (; i + 32 <= length; i += 32) {
        uint64_t v[4];
        std::memcpy(v, bytes + i, sizeof(v));
        for (uint64_t& word : v) word ^= wide;
        std::memcpy(bytes + i, v, sizeof(v));
    }
    for (; i + 8 <= length; i += 8) {
        uint64_t v;
        std::memcpy(&v, bytes + i, 8);
        v ^= wide;
        std::memcpy(bytes + i, &v, 8);
    }
    for (; i < length; ++i) bytes[i] ^= rotated[i & 7];
}

#if defined(__x86_64__)
// Masks whole turns of 128 bytes in 32-byte registers and returns how many
// bytes it did: the wide registers halve the word pass's instructions.
__attribute__((target("avx2"))) size_t maskBlocks(uint8_t* bytes, size_t length, const uint8_t key[4], size_t offset) {
    uint8_t rotated[32];
    for (size_t i = 0; i < sizeof(rotated); ++i) rotated[i] = key[(offset + i) & 3];
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rotated));
    size_t i = 0;
    for (; i + 128 <= length; i += 128) {
        const auto* in = reinterpret_cast<const __m256i*>(bytes + i);
        auto* out = reinterpret_cast<__m256i*>(bytes + i);
        const __m256i a = _mm256_loadu_si256(in);
        const __m256i b = _mm256_loadu_si256(in + 1);
        const __m256i c = _mm256_loadu_si256(in + 2);
        const __m256i d = _mm256_loadu_si256(in + 3);
        _mm256_storeu_si256(out, _mm256_xor_si256(a, k));
        _mm256_storeu_si256(out + 1, _mm256_xor_si256(b, k));
        _mm256_storeu_si256(out + 2, _mm256_xor_si256(c, k));
        _mm256_storeu_si256(out + 3, _mm256_xor_si256(d, k));
    }
    return i;
}
#endif

// Masks bytes[0, length) in place.
void maskInPlace(uint8_t* bytes, size_t length, const uint8_t key[4], size_t offset) {
    size_t done = 0;
#if defined(__x86_64__)
    static const bool blocks = __builtin_cpu_supports("avx2");
    if (blocks) done = maskBlocks(bytes, length, key, offset);
#endif
    // A whole number of turns keeps the key's position.
    maskWords(bytes + done, length - done, key, offset + done);
}

}  // namespace

void ws_mask_copy(uint8_t* to, const uint8_t* from, size_t length, const uint8_t key[4], size_t offset) {
    if (to == from) {
        maskInPlace(to, length, key, offset);
        return;
    }
    // The bytes come from a ring or a buffer another thread has just
    // written, into room another thread has just read: the library's copy
    // moves such bytes for less than our own loads and stores do, and the
    // mask then runs over a step still in the first-level cache. Masking
    // while copying cost about a third more of the receiving and sending
    // ends' time in the mask and copy than this does.
    constexpr size_t STEP = 16384;
    for (size_t i = 0; i < length; i += STEP) {
        const size_t n = length - i < STEP ? length - i : STEP;
        std::memcpy(to + i, from + i, n);
        maskInPlace(to + i, n, key, offset + i);
    }
}
