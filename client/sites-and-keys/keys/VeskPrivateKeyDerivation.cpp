// The key derivations and ciphers that the OpenSSH and PuTTY readers share:
// bcrypt-pbkdf, the PuTTY version 2 SHA-1 derivation, Argon2, AES-256-CBC
// and AES-256-CTR. One derivation yields the cipher key, the IV and (for
// Argon2) the MAC key together, so that a file costs one run of its KDF.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <QDebug>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "sefo/_ssh/argon2.h"
#include "sefo/_ssh/bcrypt.h"
#include "sefo/_ssh/strbuf.h"

namespace {

constexpr size_t KEY_LENGTH = 32;
constexpr size_t IV_LENGTH = 16;
// Bcrypt output is cut in order: bytes 0..31 are the cipher key, 32..47 the IV.
constexpr size_t BCRYPT_OUTPUT = KEY_LENGTH + IV_LENGTH;
// 32 key bytes, 16 IV bytes and 32 MAC key bytes. The cipher code reads the first 48 only, so the
// MAC key at 48..79 is left for the caller that holds the material.
constexpr size_t ARGON2_OUTPUT = 80;

// The stop of the derivations on this thread, when one is set.
thread_local const std::function<bool()>* threadStop = nullptr;

// Answers 1 to end a running derivation and 0 to let it go on. Without a DerivationStop on this
// thread nothing is asked and the derivation runs to its end.
int askStopped(void*) {
    return threadStop != nullptr && (*threadStop)() ? 1 : 0;
}

// Needs no user data, since askStopped finds its state in threadStop. One constant therefore
// serves every thread and both derivations.
const kdf_stop STOP = {&askStopped, nullptr};

void logDerivation(const char* step, const char* reason) {
    qDebug("kob::pki::privkey::%s skipped [%s].", step, reason);
}

// Copies into a calloc'ed block that the caller must wipe and free. On a failed allocation
// outLength is left untouched, so callers have to test the pointer.
unsigned char* copyOut(const unsigned char* bytes, size_t length, size_t* outLength) {
    auto* out = static_cast<unsigned char*>(std::calloc(1, length));
    if (out == nullptr) return nullptr;
    std::memcpy(out, bytes, length);
    if (outLength != nullptr) *outLength = length;
    return out;
}

// Joins two SHA-1 digests, each over a four-byte big-endian counter (0, then 1) followed by the
// passphrase without its NUL. That gives 40 bytes, of which the key takes 32: all 20 of the first
// digest and 12 of the second. There is no salt, so equal passphrases give equal keys.
bool puttyVersion2Key(const char* passphrase, unsigned char key[KEY_LENGTH]) {
    unsigned char digests[2 * SHA_DIGEST_LENGTH];
    const size_t len = std::strlen(passphrase);
    bool ok = true;
    for (unsigned char counter = 0; counter < 2 && ok; ++counter) {
        const unsigned char prefix[4] = {0, 0, 0, counter};
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        unsigned int n = 0;
        ok = md != nullptr && EVP_DigestInit_ex(md, EVP_sha1(), nullptr) == 1 && EVP_DigestUpdate(md, prefix, 4) == 1 &&
             EVP_DigestUpdate(md, passphrase, len) == 1 &&
             EVP_DigestFinal_ex(md, digests + counter * SHA_DIGEST_LENGTH, &n) == 1;
        // Reached on failure too; OpenSSL accepts null here, so a failed EVP_MD_CTX_new needs no
        // branch of its own.
        EVP_MD_CTX_free(md);
    }
    if (ok) std::memcpy(key, digests, KEY_LENGTH);
    // Wiped whether or not the digests succeeded, because the stack copy holds the whole key and
    // eight bytes more.
    OPENSSL_cleanse(digests, sizeof(digests));
    return ok;
}

}  // namespace

// outer_ takes the previous stop before the body replaces it, so stops nest: while an inner one
// lives, only that one is asked. threadStop points at the member itself, which is why the object
// can't be copied.
VeskPrivateKey::DerivationStop::DerivationStop(std::function<bool()> stopped)
    : stopped_(std::move(stopped)), outer_(threadStop) {
    threadStop = &stopped_;
}

// Puts the enclosing stop back. This holds only when stops end in reverse order of creation and on
// the thread that made them, as local variables do.
VeskPrivateKey::DerivationStop::~DerivationStop() {
    threadStop = outer_;
}

bool VeskPrivateKey::derivationBounded(int kdf, uint32_t rounds, uint32_t memoryKiB) {
    if (kdf == KDF_BCRYPT) return rounds <= MAX_BCRYPT_ROUNDS;
    // The product is taken in 64 bits, as 65536 passes over 65536 KiB would wrap to 0 in 32. At
    // the full 262144 KiB the work bound of 4194304 allows 16 passes; at 8192 KiB it allows 512.
    if (kdf == KDF_PUTTY3)
        return memoryKiB <= MAX_ARGON2_MEMORY_KIB && uint64_t(rounds) * memoryKiB <= MAX_ARGON2_WORK_KIB;
    // The other derivations have no cost parameters to bound.
    return true;
}

bool VeskPrivateKey::_queryBCryptKey(const char* passphrase, const unsigned char* salt, size_t saltLength,
                                     uint32_t rounds, unsigned char* out, size_t outLength) {
    // The cost check also makes the later cast of rounds to int lossless, and the length check
    // does the same for outLength.
    if (passphrase == nullptr || !derivationBounded(KDF_BCRYPT, rounds, 0) || outLength > size_t(INT_MAX)) return false;
    return openssh_bcrypt_stoppable(passphrase, std::strlen(passphrase), salt, saltLength, int(rounds), out,
                                    int(outLength), &STOP) == 0;
}

bool VeskPrivateKey::_queryArgon2(const char* passphrase, const unsigned char* salt, size_t saltLength, uint32_t passes,
                                  int flavour, uint32_t memoryKiB, uint32_t parallelism, ptty_strbuf* out) {
    // ARGON2_UNSET is -1 and so is refused here; a caller has to have settled the flavour first.
    if (passphrase == nullptr || out == nullptr || flavour < ARGON2_D || flavour > ARGON2_ID) return false;
    // The client's own cost bound comes before the library's parameter check, so costs that Argon2
    // itself would accept can still be refused.
    if (!derivationBounded(KDF_PUTTY3, passes, memoryKiB)) {
        qDebug("kob::pki::privkey::query_argon2 skipped [cost_refused].");
        return false;
    }
    const ptrlen password{passphrase, std::strlen(passphrase)};
    const ptrlen saltBytes{salt, saltLength};
    const ptrlen empty{"", 0};
    const char* refused =
        argon2_check_params(flavour, memoryKiB, passes, parallelism, ARGON2_OUTPUT, password, saltBytes, empty, empty);
    if (refused != nullptr) {
        qDebug("kob::pki::privkey::query_argon2 skipped [%s].", refused);
        return false;
    }
    return argon2_stoppable(flavour, memoryKiB, passes, parallelism, ARGON2_OUTPUT, password, saltBytes, empty, empty,
                            out, &STOP) == 0;
}

// Picks the derivation by kdf and fills material completely or leaves it empty, so a caller never
// sees part of a key. KDF_NONE ends in the unknown_kdf branch: unencrypted data must not come
// here. An empty passphrase is derived like any other; only null is refused.
bool VeskPrivateKey::_deriveMaterial(const char* passphrase, int kdf, const unsigned char* salt, size_t saltLength,
                                     uint32_t rounds, int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism,
                                     VeskSecretBytes& material) {
    material.clear();
    if (passphrase == nullptr) return false;
    if (kdf == KDF_BCRYPT) {
        material.resize(BCRYPT_OUTPUT);
        if (material.size() != BCRYPT_OUTPUT ||
            !_queryBCryptKey(passphrase, salt, saltLength, rounds, material.data(), BCRYPT_OUTPUT)) {
            material.clear();
            logDerivation("create_bcrypt_key", "query_failed");
            return false;
        }
        return true;
    }
    // A version 3 derivation without an Argon2 flavour falls back to the SHA-1 one, which ignores
    // salt, rounds, memory and parallelism.
    if (kdf == KDF_PUTTY2 || (kdf == KDF_PUTTY3 && argon2Flavour == ARGON2_UNSET)) {
        material.resize(KEY_LENGTH + IV_LENGTH);  // the IV stays zero
        if (material.empty() || !puttyVersion2Key(passphrase, material.data())) {
            material.clear();
            logDerivation("create_putty_key", "digest_failed");
            return false;
        }
        return true;
    }
    if (kdf == KDF_PUTTY3) {
        ptty_strbuf* out = strbuf_new_nm();
        const bool ok =
            _queryArgon2(passphrase, salt, saltLength, rounds, argon2Flavour, memoryKiB, parallelism, out) &&
            out->len == ARGON2_OUTPUT;
        // Copied before strbuf_free, since the bytes belong to the buffer. The size is tested
        // again below in case the copy did not get its 80 bytes.
        if (ok) material.assign(out->u, out->len);
        strbuf_free(out);
        if (!ok || material.size() != ARGON2_OUTPUT) {
            material.clear();
            logDerivation("create_putty_argon2_key", "query_failed");
            return false;
        }
        return true;
    }
    logDerivation("create_key", "unknown_kdf");
    return false;
}

bool VeskPrivateKey::_queryIV(const char* passphrase, int kdf, const unsigned char* salt, size_t saltLength,
                              uint32_t rounds, int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism,
                              unsigned char* iv, size_t* ivLength) {
    // ivLength carries the room in iv on entry and 16 on return. Too small a buffer is refused
    // before the derivation is paid for.
    if (iv == nullptr || ivLength == nullptr || *ivLength < IV_LENGTH) return false;
    VeskSecretBytes material;
    if (!_deriveMaterial(passphrase, kdf, salt, saltLength, rounds, argon2Flavour, memoryKiB, parallelism, material)) {
        logDerivation("decrypt", "iv_not_detected");
        return false;
    }
    std::memcpy(iv, material.data() + KEY_LENGTH, IV_LENGTH);
    *ivLength = IV_LENGTH;
    return true;
}

// Runs a whole derivation and keeps just the 32 key bytes. Calling this and _queryIV for one file
// costs two runs; _deriveMaterial followed by _decryptWithMaterial needs one.
unsigned char* VeskPrivateKey::_createKey(const char* passphrase, int kdf, const unsigned char* salt, size_t saltLength,
                                          uint32_t rounds, int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism,
                                          size_t* keyLength) {
    VeskSecretBytes material;
    if (!_deriveMaterial(passphrase, kdf, salt, saltLength, rounds, argon2Flavour, memoryKiB, parallelism, material)) {
        return nullptr;
    }
    return copyOut(material.data(), KEY_LENGTH, keyLength);
}

unsigned char* VeskPrivateKey::_createPuTTYKey(const char* passphrase, size_t* keyLength) {
    return _createKey(passphrase, KDF_PUTTY2, nullptr, 0, 0, ARGON2_UNSET, 0, 0, keyLength);
}

unsigned char* VeskPrivateKey::_createPuTTYArgon2Key(const char* passphrase, const unsigned char* salt,
                                                     size_t saltLength, uint32_t passes, int flavour,
                                                     uint32_t memoryKiB, uint32_t parallelism, size_t* keyLength) {
    // Without this test ARGON2_UNSET would reach the fallback in _deriveMaterial and answer a
    // version 2 key instead of failing.
    if (flavour < ARGON2_D || flavour > ARGON2_ID) {
        logDerivation("create_putty_argon2_key", "query_failed");
        return nullptr;
    }
    return _createKey(passphrase, KDF_PUTTY3, salt, saltLength, passes, flavour, memoryKiB, parallelism, keyLength);
}

unsigned char* VeskPrivateKey::_createBCryptKey(const char* passphrase, const unsigned char* salt, size_t saltLength,
                                                uint32_t rounds, size_t* keyLength) {
    return _createKey(passphrase, KDF_BCRYPT, salt, saltLength, rounds, ARGON2_UNSET, 0, 0, keyLength);
}

EVP_CIPHER_CTX* VeskPrivateKey::_createCipher(int cipher, bool withoutPadding, const unsigned char* key,
                                              const unsigned char* iv, int* blockSize) {
    const EVP_CIPHER* type = cipher == CIPHER_AES256_CBC   ? EVP_aes_256_cbc()
                             : cipher == CIPHER_AES256_CTR ? EVP_aes_256_ctr()
                                                           : nullptr;
    if (type == nullptr || key == nullptr || iv == nullptr) {
        logDerivation("create_cipher", "unknown_cipher");
        return nullptr;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr || EVP_DecryptInit_ex(ctx, type, nullptr, key, iv) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        logDerivation("create_cipher", "init_failed");
        return nullptr;
    }
    // With padding off, CBC input must be a multiple of 16 bytes: 100 bytes leave 4 over and the
    // final step fails. CTR takes any length.
    if (cipher == CIPHER_AES256_CTR || withoutPadding) EVP_CIPHER_CTX_set_padding(ctx, 0);
    if (blockSize != nullptr) *blockSize = cipher == CIPHER_AES256_CTR ? 1 : 16;
    return ctx;
}

unsigned char* VeskPrivateKey::_decryptWithMaterial(const unsigned char* data, size_t length, int cipher,
                                                    const VeskSecretBytes& material, bool withoutPadding,
                                                    size_t* plainLength) {
    // OpenSSL takes the length as an int, and the margin of 16 leaves room for the extra output
    // block. Material of 48 or 80 bytes will do, as only the first 48 are read.
    if (material.size() < KEY_LENGTH + IV_LENGTH || (data == nullptr && length > 0) || length > size_t(INT_MAX) - 16) {
        logDerivation("decrypt", "invalid_arg");
        return nullptr;
    }
    int blockSize = 0;
    EVP_CIPHER_CTX* ctx =
        _createCipher(cipher, withoutPadding, material.data(), material.data() + KEY_LENGTH, &blockSize);
    if (ctx == nullptr) return nullptr;
    // One block more than the input, as OpenSSL asks for when decrypting with padding. It also
    // keeps the size above zero for empty input, where calloc could answer null without having
    // failed.
    auto* out = static_cast<unsigned char*>(std::calloc(1, length + size_t(blockSize)));
    int updated = 0;
    int finished = 0;
    // Success does not prove the passphrase right: without padding nothing here notices a wrong
    // key, so the caller must check the plain text.
    const bool ok = out != nullptr && EVP_DecryptUpdate(ctx, out, &updated, data, int(length)) == 1 &&
                    EVP_DecryptFinal_ex(ctx, out + updated, &finished) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        if (out != nullptr) {
            // A failed final step can leave decrypted blocks in out, so the whole buffer is wiped
            // before it is freed.
            OPENSSL_cleanse(out, length + size_t(blockSize));
            std::free(out);
        }
        logDerivation("decrypt", out == nullptr ? "malloc_failed" : "final_failed");
        return nullptr;
    }
    if (plainLength != nullptr) *plainLength = size_t(updated) + size_t(finished);
    return out;
}

unsigned char* VeskPrivateKey::_decrypt(const unsigned char* data, size_t length, const char* passphrase, int cipher,
                                        int kdf, const unsigned char* salt, size_t saltLength, uint32_t rounds,
                                        int argon2Flavour, uint32_t memoryKiB, uint32_t parallelism,
                                        bool withoutPadding, size_t* plainLength) {
    VeskSecretBytes material;
    if (!_deriveMaterial(passphrase, kdf, salt, saltLength, rounds, argon2Flavour, memoryKiB, parallelism, material)) {
        logDerivation("decrypt", "key_creation_failed");
        return nullptr;
    }
    return _decryptWithMaterial(data, length, cipher, material, withoutPadding, plainLength);
}

bool VeskPrivateKey::_obtainPassphrase(const char* passphrase, PassphraseCallback callback, void* userData,
                                       VeskSecretBytes& out) {
    out.clear();
    // Any non-null argument counts as given, even an empty one, and then the callback is not
    // asked.
    if (passphrase != nullptr) {
        const size_t len = std::strlen(passphrase);
        // 255 bytes is the longest accepted, which leaves room for the NUL within MAX_PASSPHRASE.
        if (len >= size_t(MAX_PASSPHRASE)) {
            logDerivation("load", "too_long_password");
            return false;
        }
        out.resize(len + 1);
        std::memcpy(out.data(), passphrase, len);
        return true;
    }
    VeskSecretBytes buffer(MAX_PASSPHRASE);
    int given = 0;
    if (callback != nullptr) given = callback(reinterpret_cast<char*>(buffer.data()), MAX_PASSPHRASE, 0, userData);
    if (given >= MAX_PASSPHRASE) {
        logDerivation("load", "too_long_password");
        return false;
    }
    if (given < 0) given = 0;  // a cancelled prompt tries the empty passphrase
    // Sized by the answered length, not by a NUL in the buffer: an answer of 5 makes 6 bytes, 5
    // copied and one for the terminator. Negative answers must be gone by now, as the cast would
    // turn them into huge sizes.
    out.resize(size_t(given) + 1);
    std::memcpy(out.data(), buffer.data(), size_t(given));
    return true;
}
