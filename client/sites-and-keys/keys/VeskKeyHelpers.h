#pragma once
// Small helpers the key classes share.
#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <QByteArray>
#include <memory>

namespace vesk_key_helpers {

// Overwrites the bytes before the array lets them go.
inline void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

struct BnFree {
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

}  // namespace vesk_key_helpers
