// The ciphers and the HMAC on the transfer path, through our classes, each
// beside the same operation through OpenSSL EVP in the same run. Every
// iteration is one message with its set-up (init with key and a fresh IV).
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "sefo/crypto/SefoCipher.h"
#include "sefo/crypto/SefoMac.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace {

// Input shared by all benchmarks here and built once. Its 1 MiB is the upper limit for their size
// argument: they read the first n bytes without checking n against the length.
const std::vector<unsigned char>& message() {
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(1 << 20);
        for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<unsigned char>(i * 131 + (i >> 7));
        return d;
    }();
    return data;
}

// The 128-bit ciphers use the first 16 bytes, the 256-bit ones and the HMAC all 32.
const unsigned char kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void ours(benchmark::State& state, const char* transformation, size_t keyLength) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& in = message();
    // Leaves room for what encryption adds. CBC padding adds a full block to input that is already
    // a multiple of 16, so 65536 bytes become 65552, and a GCM tag also takes 16.
    std::vector<unsigned char> out(n + 32);
    std::unique_ptr<sefo::crypto::SefoCipher> cipher(sefo::crypto::SefoCipher::createInstance(transformation));
    const sefo::crypto::key::SefoSecretKey key(kKey, keyLength, "AES");
    unsigned char iv[16] = {};
    for (auto _ : state) {
        // Changes the IV from the one used just before, so every init has a new value to set up.
        ++iv[0];
        cipher->init(1, key, iv, 16);
        benchmark::DoNotOptimize(cipher->doFinal(in.data(), n, out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void evp(benchmark::State& state, const char* name, bool padding, bool gcm) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& in = message();
    std::vector<unsigned char> out(n + 32);
    // Fetched once outside the loop, because looking up an algorithm by name is costly and is not
    // part of encrypting a message. The caller owns it and frees it at the end.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    unsigned char iv[16] = {};
    for (auto _ : state) {
        ++iv[0];
        int len = 0, fin = 0;
        // GCM needs its steps in this order. The cipher is chosen first, then the IV length is
        // raised from the default 12 bytes to 16, and only then are the key and the IV given; an
        // IV passed earlier would be read at the default length.
        if (gcm) {
            EVP_EncryptInit_ex(ctx, cipher, nullptr, nullptr, nullptr);
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 16, nullptr);
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, kKey, iv);
        } else {
            EVP_EncryptInit_ex(ctx, cipher, nullptr, kKey, iv);
            // Set after the init, as OpenSSL asks. It matters for CBC only, since CTR works as a
            // stream and does not pad.
            EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);
        }
        EVP_EncryptUpdate(ctx, out.data(), &len, in.data(), static_cast<int>(n));
        // Writes behind what the update produced. For 64 KiB of padded CBC, len is 65536 and this
        // call adds the last 16 bytes; for CTR and GCM it adds none.
        EVP_EncryptFinal_ex(ctx, out.data() + len, &fin);
        // The tag exists only after the final call. It is stored directly behind the ciphertext,
        // within the 32 spare bytes of out.
        if (gcm) EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + len + fin);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The key is set once before the loop and each message starts with a reset, so unlike in the
// cipher benchmarks the key set-up is not timed. evpHmac does the same to stay comparable.
void oursHmac(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& in = message();
    std::unique_ptr<sefo::crypto::SefoMac> mac(sefo::crypto::SefoMac::createInstance("HmacSHA256", false));
    const sefo::crypto::key::SefoSecretKey key(kKey, 32, "HmacSHA256");
    mac->init(key, nullptr, 0);
    unsigned char out[32];
    for (auto _ : state) {
        mac->reset();
        benchmark::DoNotOptimize(mac->doFinal(in.data(), n, out, sizeof(out)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void evpHmac(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& in = message();
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // A writable array, because the parameter constructor takes a non-const pointer. The length 0
    // passed with it tells OpenSSL to measure the string itself.
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
    EVP_MAC_init(ctx, kKey, 32, params);
    unsigned char out[32];
    size_t outLength = 0;
    for (auto _ : state) {
        // With a null key and no parameters this restarts the computation under the key and digest
        // set before the loop, the counterpart of reset() in oursHmac.
        EVP_MAC_init(ctx, nullptr, 0, nullptr);
        EVP_MAC_update(ctx, in.data(), n);
        EVP_MAC_final(ctx, out, &outLength, sizeof(out));
        benchmark::DoNotOptimize(out);
    }
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// Registers our cipher and the EVP one under the same label, each with 64 KiB and 1 MiB messages.
// The padding and gcm flags reach only evp; for ours the transformation string says the same.
// Nothing checks that the two descriptions agree, so a new line must be written with care.
#define CIPHER_PAIR(label, transformation, keyLength, evpName, padding, gcm)                \
    BENCHMARK_CAPTURE(ours, label, transformation, keyLength)->Arg(64 << 10)->Arg(1 << 20); \
    BENCHMARK_CAPTURE(evp, label, evpName, padding, gcm)->Arg(64 << 10)->Arg(1 << 20);

CIPHER_PAIR(aes128_ctr, "AES/CTR/NoPadding", 16, "AES-128-CTR", false, false)
CIPHER_PAIR(aes256_ctr, "AES/CTR/NoPadding", 32, "AES-256-CTR", false, false)
CIPHER_PAIR(aes128_cbc, "AES/CBC/PKCS5Padding", 16, "AES-128-CBC", true, false)
CIPHER_PAIR(aes256_cbc, "AES/CBC/PKCS5Padding", 32, "AES-256-CBC", true, false)
CIPHER_PAIR(aes128_gcm, "AES/GCM/NoPadding", 16, "AES-128-GCM", false, true)
CIPHER_PAIR(aes256_gcm, "AES/GCM/NoPadding", 32, "AES-256-GCM", false, true)
BENCHMARK(oursHmac)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(evpHmac)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
