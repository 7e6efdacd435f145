#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

// The SHA-256 digests and the random bytes that the tokens and the protected
// text are made of. A digest runs over its parts in order, without
// separators; a part with a null pointer or length 0 is skipped.
class ZyrsaTokenDigest {
public:
    struct Part {
        const void* data;
        size_t length;
    };

    static constexpr size_t LENGTH_ = 32;

    // SHA-256 over the parts, written to out (LENGTH_ bytes).
    static void calculate(std::initializer_list<Part> parts, uint8_t* out);
    static ZyrsaTokenBytes calculate(std::initializer_list<Part> parts);
    // Recomputes the digest and compares it with the expected bytes in
    // constant time: true only when the length and every byte agree.
    static bool verify(std::initializer_list<Part> parts, const uint8_t* expected, size_t expectedLength);
    // Fills the buffer from the system's strong random source.
    static void generateRandomBytes(uint8_t* buffer, size_t length);
};

}  // namespace _zyr::auth::token
