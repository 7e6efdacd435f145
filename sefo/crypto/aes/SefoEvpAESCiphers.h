#pragma once

#include <cstdint>

struct evp_cipher_st;

namespace sefo::crypto::_filter::impl {

// The OpenSSL AES ciphers, fetched once per process: an implicit fetch at
// every keying would cost more than the keying itself.
class SefoEvpAESCiphers {
public:
    enum Kind { ECB = 0, CBC = 1, CTR = 2, GCM = 3 };

    // The cipher of the kind for a 16, 24 or 32-byte key; null for any other length.
    static const evp_cipher_st* get(Kind kind, uint64_t keyLength);
};

}  // namespace sefo::crypto::_filter::impl
