/*
 * Runs AES in ECB, CBC or CTR mode over one EVP context that is kept for the life of the filter.
 * _key prepares the context for a message and remembers the key, so that the same key in the same
 * direction later costs only a change of IV. _transform then pushes the bytes through and depends
 * on a successful _key before it.
 */
#include "sefo/crypto/aes/SefoEvpAESModeFilter.h"

#include <climits>
#include <cstring>
#include <new>

#include <cryptopp/cryptlib.h>
#include <cryptopp/simple.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "sefo/crypto/aes/SefoEvpAESCiphers.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::crypto::_filter::impl {

SefoEvpAESModeFilter::SefoEvpAESModeFilter(const char* clazzName, Mode mode, const std::string* padding)
    : SefoBlockCipherFilter(clazzName, "AES", mode, 16, padding) {
    _ctx = EVP_CIPHER_CTX_new();
    if (_ctx == nullptr) {
        throw sefo::_rt::SefoStdException(clazzName, __LINE__, std::bad_alloc());
    }
}

SefoEvpAESModeFilter::~SefoEvpAESModeFilter() {
    EVP_CIPHER_CTX_free(_ctx);  // wipes the key schedule
    _ctx = nullptr;
    OPENSSL_cleanse(_lastKey, sizeof(_lastKey));
}

void SefoEvpAESModeFilter::_key(bool encrypt, const uint8_t* key, uint64_t keyLength, const uint8_t* iv) {
    SefoEvpAESCiphers::Kind kind = SefoEvpAESCiphers::ECB;
    const char* name = "AES";  // the library's name in its key-length message
    if (_mode == Mode::CBC) {
        kind = SefoEvpAESCiphers::CBC;
        name = "AES/CBC";
    } else if (_mode == Mode::CTR) {
        kind = SefoEvpAESCiphers::CTR;
        name = "AES/CTR";
    }
    const EVP_CIPHER* cipher = SefoEvpAESCiphers::get(kind, keyLength);
    // This check also keeps the copy below within bounds: past it keyLength is 16, 24 or 32, and
    // _lastKey has 32 bytes.
    if (cipher == nullptr) {
        _keyedDirection = -1;
        throw CryptoPP::InvalidKeyLength(name, static_cast<size_t>(keyLength));
    }
    const int direction = encrypt ? 1 : 0;
    // The lengths are compared before the bytes. CRYPTO_memcmp takes the same time wherever the
    // two keys differ.
    const bool sameKey =
        _keyedDirection == direction && _lastKeyLength == keyLength && CRYPTO_memcmp(_lastKey, key, keyLength) == 0;
    // Cleared before the attempt and set again only at the end, so a failed set-up cannot pass for
    // a reusable key.
    _keyedDirection = -1;
    // Re-initialising with only an IV restarts the chaining or the counter
    // and keeps the expanded key.
    const bool ok = sameKey ? EVP_CipherInit_ex(_ctx, nullptr, nullptr, nullptr, iv, direction) == 1
                            : EVP_CipherInit_ex(_ctx, cipher, nullptr, key, iv, direction) == 1 &&
                                  EVP_CIPHER_CTX_set_padding(_ctx, 0) == 1;
    if (!ok) {
        throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, "EVP: cipher set-up failed");
    }
    std::memcpy(_lastKey, key, keyLength);
    _lastKeyLength = keyLength;
    _keyedDirection = direction;
}

void SefoEvpAESModeFilter::_transform(const uint8_t* in, uint8_t* out, uint64_t length) {
    while (length != 0) {
        // EVP counts in int; large inputs go in slices of whole blocks.
        const int slice = length > (INT_MAX & ~15) ? (INT_MAX & ~15) : static_cast<int>(length);
        int written = 0;
        // With EVP's padding off, ECB and CBC hold back a partial block: 20 bytes in give 16 out,
        // which is an error here. Callers must therefore pass whole blocks in these modes.
        if (EVP_CipherUpdate(_ctx, out, &written, in, slice) != 1 || written != slice) {
            throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, "EVP: cipher update failed");
        }
        in += slice;
        out += slice;
        length -= static_cast<uint64_t>(slice);
    }
}

}  // namespace sefo::crypto::_filter::impl
