#pragma once
// The raw OpenSSL baseline of the SECURE benchmarks: one message sealed or
// opened through EVP with the set-up a message needs (16-byte IV, 16 bytes
// of GCM additional data, or an HMAC-SHA256 over 5 header bytes and the
// plaintext), on the same sizes as the envelopes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace zyrbench {

inline constexpr uint8_t EVP_KEY[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
inline constexpr uint8_t EVP_AAD[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};

class Evp {
public:
    explicit Evp(bool gcm)
        : _gcm(gcm),
          _cipher(EVP_CIPHER_fetch(nullptr, gcm ? "AES-128-GCM" : "AES-256-CBC", nullptr)),
          _ctx(EVP_CIPHER_CTX_new()),
          _mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr)),
          _macCtx(EVP_MAC_CTX_new(_mac)) {
        char digest[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
        EVP_MAC_init(_macCtx, EVP_KEY, 32, params);
    }
    ~Evp() {
        EVP_MAC_CTX_free(_macCtx);
        EVP_MAC_free(_mac);
        EVP_CIPHER_CTX_free(_ctx);
        EVP_CIPHER_free(_cipher);
    }
    Evp(const Evp&) = delete;
    Evp& operator=(const Evp&) = delete;

    // Encrypts (enc 1) or decrypts in into out under iv; the GCM tag or the
    // MAC goes to (or is checked against) tag. Returns the output length, or -1.
    int run(int enc, const uint8_t* iv, const uint8_t* in, size_t n, uint8_t* out, uint8_t* tag) {
        int len = 0, fin = 0;
        EVP_CipherInit_ex(_ctx, _cipher, nullptr, nullptr, nullptr, enc);
        if (_gcm) EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_SET_IVLEN, 16, nullptr);
        EVP_CipherInit_ex(_ctx, nullptr, nullptr, EVP_KEY, iv, enc);
        if (_gcm) {
            EVP_CipherUpdate(_ctx, nullptr, &len, EVP_AAD, sizeof EVP_AAD);
            if (!enc) EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_SET_TAG, 16, tag);
        }
        EVP_CipherUpdate(_ctx, out, &len, in, static_cast<int>(n));
        if (EVP_CipherFinal_ex(_ctx, out + len, &fin) != 1) return -1;
        if (_gcm) {
            if (enc) EVP_CIPHER_CTX_ctrl(_ctx, EVP_CTRL_GCM_GET_TAG, 16, tag);
            return len + fin;
        }
        const uint8_t* plaintext = enc ? in : out;
        const size_t plainLength = enc ? n : static_cast<size_t>(len + fin);
        const uint8_t head[5] = {0, 0, 0, 0, 0x53};
        uint8_t mac[32];
        size_t macLength = 0;
        EVP_MAC_init(_macCtx, nullptr, 0, nullptr);
        EVP_MAC_update(_macCtx, head, sizeof head);
        EVP_MAC_update(_macCtx, plaintext, plainLength);
        EVP_MAC_final(_macCtx, mac, &macLength, sizeof mac);
        if (enc)
            std::memcpy(tag, mac, sizeof mac);
        else if (CRYPTO_memcmp(tag, mac, sizeof mac) != 0)
            return -1;
        return len + fin;
    }

private:
    bool _gcm;
    EVP_CIPHER* _cipher;
    EVP_CIPHER_CTX* _ctx;
    EVP_MAC* _mac;
    EVP_MAC_CTX* _macCtx;
};

}  // namespace zyrbench
