// Authentication tokens from a peer, token after token as a challenge or a
// response carries them: every kind must load without reading past the
// bytes, account for what it consumed, write a form that loads back to the
// same form, and verify (with a fixed key resolver, challenge and keys)
// without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaEncryptedToken.h"
#include "engine/protocol/auth/ZyrsaSimpleKindDigestToken.h"
#include "engine/protocol/auth/ZyrsaTokenDecryptionKeyResolver.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/key/SefoKeyFactory.h"

using namespace _zyr::auth::token;

namespace {

// The public keys of the seeds' signers (fixed labels in make-corpus.py).
const char* const ED25519_PEM =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEAbsqL/zbhzfCkmMQqoQnzThU2rCtNqNBdxe5ztssWBAs=\n"
    "-----END PUBLIC KEY-----\n";
const char* const P256_PEM =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEIrUI3E7wRzSi0fz6VIPt/kG/Vllt\n"
    "552Dg38YA0P0VwVCaWUNcHlomKnv1psF76bVuqCpAoJcQmr8zRcG2S8pjQ==\n"
    "-----END PUBLIC KEY-----\n";

// Returns an owning raw pointer that verify() puts into a unique_ptr; the key spec and the factory
// are freed on return. The factory's algorithm comes from the parsed PEM, so one function serves
// both keys.
sefo::security::key::SefoPublicKey* loadKey(const char* pem) {
    std::unique_ptr<sefo::security::keyspec::SefoX509EncodedKeySpec> spec(
        sefo::security::keyspec::SefoX509EncodedKeySpec::createInstanceFromPEM(pem, std::strlen(pem)));
    std::unique_ptr<sefo::security::key::SefoKeyFactory> factory(
        sefo::security::key::SefoKeyFactory::createInstance(spec->getAlgorithm()));
    return factory->createPublic(*spec);
}

// The session key of the seeds: 32 bytes 0x00, 0x01, ...
struct SeedKeyResolver : ZyrsaTokenDecryptionKeyResolver {
    size_t queryTokenDecryptionKey(uint8_t* buffer, size_t capacity) override {
        // A null or short buffer is refused before any write, and the exception carries the 32
        // bytes needed.
        if (buffer == nullptr || capacity < 32) throw sefo::_rt::SefoInsufficientBufferException("fuzz", __LINE__, 32);
        for (uint8_t i = 0; i < 32; ++i) buffer[i] = i;
        return 32;
    }
};

// Writes the token in two passes, as a challenge or a response according to its own flag: a null
// buffer asks for the length, then a buffer of just that length is filled. Exceptions pass to the
// caller.
std::vector<uint8_t> written(const ZyrsaAuthToken& token) {
    const bool challenge = token.hasFlags(ZyrsaAuthToken::FLAG_CHALLENGE_);
    size_t length = 0;
    uint32_t error = 0;
    const bool sized =
        challenge ? token.queryChallenge(nullptr, length, error) : token.queryResponse(nullptr, length, error);
    // The sizing pass must fail, and with ERROR_ISB_ alone; success without a buffer or another
    // error is a finding.
    if (sized || error != ZyrsaAuthToken::ERROR_ISB_) std::abort();
    std::vector<uint8_t> out(length);
    size_t capacity = out.size();
    const bool ok = challenge ? token.queryChallenge(out.data(), capacity, error)
                              : token.queryResponse(out.data(), capacity, error);
    // Both passes must agree: if sizing gave 40 and writing reports 38, the run aborts.
    if (!ok || capacity != out.size()) std::abort();
    return out;
}

// No verification result is looked at, since refusal and acceptance are both fine here. The
// statics are built on the first call and serve every later token, so the keys are parsed once per
// process.
void verify(ZyrsaAuthToken& token) {
    static SeedKeyResolver resolver;
    static ZyrsaSimpleKindDigestToken challenge(true);
    static const std::unique_ptr<sefo::security::key::SefoPublicKey> ed(loadKey(ED25519_PEM));
    static const std::unique_ptr<sefo::security::key::SefoPublicKey> p256(loadKey(P256_PEM));
    // First byte 1, the other 31 zero.
    static const uint8_t digest[32] = {1};
    try {
        switch (token.getType()) {
            case ZyrsaAuthToken::TYPE_ENCRYPTED_:
                // The cast is unchecked and relies on getType() matching the object's class.
                static_cast<ZyrsaEncryptedToken&>(token).setKeyResolverToDecrypt(&resolver);
                token.verifyResponse(nullptr);
                break;
            case ZyrsaAuthToken::TYPE_CHRESP_: {
                auto& t = static_cast<ZyrsaSimpleKindDigestToken&>(token);
                t.setNonce(challenge);
                t.setUsername("alice");
                t.setPasswordDigest(digest, sizeof digest);
                t.verifyResponse(nullptr);
                break;
            }
            case ZyrsaAuthToken::TYPE_PKA_: {
                // Cloned before the first verification, so the second key meets a token that the
                // first has not touched. A throw from one call skips those after it.
                std::unique_ptr<ZyrsaAuthToken> other(token.createClone());
                token.verifyResponse(ed.get());
                other->verifyResponse(p256.get());
                token.verifyResponse(nullptr);
                break;
            }
            default:
                token.verifyResponse(nullptr);
                break;
        }
    } catch (const sefo::_rt::SefoException&) {
        // a refused token
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        size_t consumed = 0;
        std::unique_ptr<ZyrsaAuthToken> token;
        try {
            token.reset(ZyrsaAuthToken::createByLoad(data + at, size - at, consumed));
        } catch (const sefo::_rt::SefoException&) {
            // Without a consumed count the start of the next token is unknown, so the rest of the
            // input is dropped.
            return 0;
        }
        // With 100 bytes and at = 60, a count of 41 aborts. The lower bound also makes each round
        // move forward by at least a header.
        if (consumed < ZyrsaAuthToken::HEADER_LENGTH_ || consumed > size - at) std::abort();
        at += consumed;
        std::vector<uint8_t> form;
        try {
            form = written(*token);
        } catch (const sefo::_rt::SefoException&) {
            // a response too long to write again
        }
        // The form stays empty when written() threw, and there is then nothing to reload.
        if (!form.empty()) {
            // What this side writes loads back to the same form.
            size_t again = 0;
            // Outside any try: if the token's own output is refused, the exception escapes and
            // ends the run as a finding.
            std::unique_ptr<ZyrsaAuthToken> reloaded(ZyrsaAuthToken::createByLoad(form.data(), form.size(), again));
            // Compares two written forms, not the input bytes, so a peer's different encoding of
            // the same token is no finding.
            if (again != form.size() || written(*reloaded) != form) std::abort();
        }
        verify(*token);
    }
    return 0;
}
