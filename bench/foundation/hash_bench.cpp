// The hash object on the transfer path beside the library each kind runs on,
// called directly: our layer should cost no more than a few per cent.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>
#include <cryptopp/sha.h>
#include <cryptopp/crc.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <zlib.h>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "sefo/security/SefoAuthenticationMessageCode.h"
#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/SefoHashTransformationFactory.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace {

using sefo::security::_hash::SefoHashTransformationFactory;

// 1 MiB of fixed bytes; every benchmark hashes a prefix of it.
const std::vector<unsigned char>& input() {
    // Filled once, on the first call. Each benchmark fetches the reference before its timed loop,
    // so neither the filling nor a copy enters a figure.
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> d(1 << 20);
        for (size_t i = 0; i < d.size(); ++i) {
            // The cast keeps the low 8 bits. The product alone would repeat every 256 bytes; the
            // shifted term adds one more per 128 bytes, which stretches the period to 32 KiB.
            d[i] = static_cast<unsigned char>(i * 131 + (i >> 7));
        }
        return d;
    }();
    return data;
}

// Gives 65536 and 1048576 bytes. The second is the whole input buffer, and the benchmarks read n
// bytes from its start without a bounds check, so a larger size here needs a larger buffer there.
void sized(benchmark::internal::Benchmark* b) {
    b->Arg(64 << 10)->Arg(1 << 20);
}

// ---- our hash object: one message per iteration (reset, update, digest) ----

void BM_Ours(benchmark::State& state, const char* name) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    // Made once outside the loop, so the lookup by name and the allocation are not timed; the
    // unique_ptr owns the object.
    std::unique_ptr<sefo::security::_hash::SefoHashTransformation> h(SefoHashTransformationFactory::make(name));
    // Room for the longest digest registered below, the 64 bytes of SHA-512.
    unsigned char out[64];
    for (auto _ : state) {
        // Timed on purpose: the OpenSSL and Crypto++ loops likewise pay for starting a message in
        // each iteration.
        h->reset();
        h->update(data.data(), n);
        benchmark::DoNotOptimize(h->digest(out, sizeof(out)));
    }
    // Total bytes over all iterations, from which the library derives a rate: 1000 iterations of
    // 65536 bytes count as 65536000. Both factors are widened first, so the product is computed in
    // 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// ---- the libraries, called directly ----

void BM_OpenSSL(benchmark::State& state, const char* name) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    // An explicit fetch ahead of the loop keeps the provider lookup by name out of the timing; the
    // null arguments select the default library context and default properties.
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        // Starts a new message in the same context. EVP_DigestFinal_ex below finishes the digest
        // but keeps the context allocated, and no further update is valid until this call has run
        // again.
        EVP_DigestInit_ex2(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), n);
        EVP_DigestFinal_ex(ctx, out, &len);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// H is a concrete Crypto++ hash held by value, so the compiler can bind these calls statically.
// Final writes the digest size of H, from 4 bytes for CRC32 to 64 for SHA512, which out must hold.
template <class H>
void BM_CryptoPP(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    H h;
    unsigned char out[64];
    for (auto _ : state) {
        // Crypto++'s Final already restarts the object; the explicit call keeps the loop step for
        // step like the one in BM_Ours.
        h.Restart();
        h.Update(data.data(), n);
        h.Final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_XXH3_Direct(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    XXH3_state_t s;
    // A state on the stack starts with indeterminate fields, so it is initialised once before its
    // first reset. This does not begin a hash, which is why each iteration still resets.
    XXH3_INITSTATE(&s);
    for (auto _ : state) {
        XXH3_64bits_reset(&s);
        XXH3_64bits_update(&s, data.data(), n);
        benchmark::DoNotOptimize(XXH3_64bits_digest(&s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_XXH64_Direct(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    XXH64_state_t s;
    for (auto _ : state) {
        // XXH64_digest leaves the state as it is, so without this reset each iteration would
        // continue the previous message instead of hashing the same one again.
        XXH64_reset(&s, 0);
        XXH64_update(&s, data.data(), n);
        benchmark::DoNotOptimize(XXH64_digest(&s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_CRC32_Zlib(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    for (auto _ : state) {
        // zlib keeps no hash object: the running value is the state. The inner call with a null
        // buffer returns the starting value, the counterpart of a reset, and the outer call
        // continues from it over n bytes.
        benchmark::DoNotOptimize(crc32_z(crc32_z(0, Z_NULL, 0), data.data(), n));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// ---- HMAC-SHA-256: our MAC object against OpenSSL's and Crypto++'s HMAC ----

const unsigned char kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void BM_Ours_HmacSHA256(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    std::unique_ptr<sefo::security::_hash::SefoAuthenticationMessageCode> mac(
        SefoHashTransformationFactory::makeMac("HmacSHA256"));
    // The key is set once, outside the timing. The loop calls neither init nor reset again, so it
    // counts on digest leaving the object keyed and ready for the next message.
    mac->init(sefo::crypto::key::SefoSecretKey(kKey, sizeof(kKey), "HMAC"), nullptr, 0);
    unsigned char out[32];
    for (auto _ : state) {
        mac->update(data.data(), n);
        benchmark::DoNotOptimize(mac->digest(out, sizeof(out)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_OpenSSL_HmacSHA256(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    EVP_MAC* m = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(m);
    // HMAC needs its digest named before it can run. Length 0 makes OpenSSL measure the string
    // itself, the const_cast only satisfies the char* parameter, and the end marker terminates the
    // array.
    OSSL_PARAM params[2] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>("SHA2-256"), 0),
                            OSSL_PARAM_construct_end()};
    EVP_MAC_init(ctx, kKey, sizeof(kKey), params);
    unsigned char out[32];
    size_t len = 0;
    for (auto _ : state) {
        EVP_MAC_update(ctx, data.data(), n);
        EVP_MAC_final(ctx, out, &len, sizeof(out));
        // A null key keeps the key and digest of the first init and starts a new MAC, which the
        // context needs after final. It stands last because the init before the loop serves the
        // first iteration.
        EVP_MAC_init(ctx, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(out);
    }
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(m);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_CryptoPP_HmacSHA256(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto& data = input();
    // Keyed once here. Final restarts the object under the same key, so the loop needs no restart
    // of its own.
    CryptoPP::HMAC<CryptoPP::SHA256> mac(kKey, sizeof(kKey));
    unsigned char out[32];
    for (auto _ : state) {
        mac.Update(data.data(), n);
        mac.Final(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

}  // namespace

// The second argument only labels the row and the third is passed as name, giving rows such as
// BM_Ours/SHA_1/65536. The two differ because a label must be an identifier, and OpenSSL's rows
// use its own spellings of the algorithm names.
BENCHMARK_CAPTURE(BM_Ours, SHA_1, "SHA-1")->Apply(sized);
BENCHMARK_CAPTURE(BM_OpenSSL, SHA_1, "SHA1")->Apply(sized);
BENCHMARK_TEMPLATE(BM_CryptoPP, CryptoPP::SHA1)->Apply(sized);
BENCHMARK_CAPTURE(BM_Ours, SHA_256, "SHA-256")->Apply(sized);
BENCHMARK_CAPTURE(BM_OpenSSL, SHA_256, "SHA2-256")->Apply(sized);
BENCHMARK_TEMPLATE(BM_CryptoPP, CryptoPP::SHA256)->Apply(sized);
BENCHMARK_CAPTURE(BM_Ours, SHA_512, "SHA-512")->Apply(sized);
BENCHMARK_CAPTURE(BM_OpenSSL, SHA_512, "SHA2-512")->Apply(sized);
BENCHMARK_TEMPLATE(BM_CryptoPP, CryptoPP::SHA512)->Apply(sized);
BENCHMARK_CAPTURE(BM_Ours, MD5, "MD5")->Apply(sized);
BENCHMARK_CAPTURE(BM_OpenSSL, MD5, "MD5")->Apply(sized);
BENCHMARK_TEMPLATE(BM_CryptoPP, CryptoPP::Weak1::MD5)->Apply(sized);
BENCHMARK_CAPTURE(BM_Ours, XXH_3, "XXH-3")->Apply(sized);
BENCHMARK(BM_XXH3_Direct)->Apply(sized);
BENCHMARK_CAPTURE(BM_Ours, XXH_64, "XXH-64")->Apply(sized);
BENCHMARK(BM_XXH64_Direct)->Apply(sized);
BENCHMARK_CAPTURE(BM_Ours, CRC32, "CRC32")->Apply(sized);
BENCHMARK(BM_CRC32_Zlib)->Apply(sized);
BENCHMARK_TEMPLATE(BM_CryptoPP, CryptoPP::CRC32)->Apply(sized);
BENCHMARK(BM_Ours_HmacSHA256)->Apply(sized);
BENCHMARK(BM_OpenSSL_HmacSHA256)->Apply(sized);
BENCHMARK(BM_CryptoPP_HmacSHA256)->Apply(sized);
