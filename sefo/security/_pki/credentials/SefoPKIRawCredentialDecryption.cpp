// Key-file decryption of SefoPKIRawCredential: key and IV derivation for
// traditional PEM, OpenSSH (bcrypt-pbkdf) and PuTTY (versions 2 and 3) files,
// then decryption through SefoCipher.
#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/_ssh/argon2.h"
#include "sefo/_ssh/bcrypt.h"
#include "sefo/_ssh/strbuf.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoMessageDigest.h"
#include "sefo/security/_pki/credentials/SefoPKIRawCredential.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace sefo::security::_pki {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoRuntimeException;
using sefo::_rt::SefoStdException;
using sefo::crypto::SefoCipher;
using sefo::crypto::key::SefoSecretKey;
using sefo::security::SefoMessageDigest;

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::SefoPKIRawCredential";
constexpr uint64_t IV_BUFFER = 32;
constexpr uint64_t AES_IV = 16;
constexpr size_t ARGON2_OUTPUT = 80;
constexpr size_t BCRYPT_OUTPUT = 48;
constexpr size_t KEY_BYTES = 32;

// A byte copy of secret text that is wiped when it goes out of scope.
class SecretBytes {
public:
    SecretBytes(const void* data, size_t length) : _length(length) {
        _bytes = static_cast<unsigned char*>(std::malloc(length == 0 ? 1 : length));
        if (_bytes == nullptr) {
            throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        }
        if (length != 0) {
            std::memcpy(_bytes, data, length);
        }
    }
    // A zero-filled buffer of length bytes.
    explicit SecretBytes(size_t length) : _length(length) {
        _bytes = static_cast<unsigned char*>(std::calloc(length == 0 ? 1 : length, 1));
        if (_bytes == nullptr) {
            throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        }
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() {
        OPENSSL_cleanse(_bytes, _length);
        std::free(_bytes);
    }
    unsigned char* data() noexcept { return _bytes; }
    size_t size() const noexcept { return _length; }

private:
    unsigned char* _bytes = nullptr;
    size_t _length = 0;
};

struct StrbufFree {
    void operator()(ptty_strbuf* buf) const noexcept { strbuf_free(buf); }
};
using StrbufPtr = std::unique_ptr<ptty_strbuf, StrbufFree>;

bool isArgon2Flavour(int32_t flavour) noexcept {
    return flavour >= 0 && flavour <= 2;
}

int32_t pemKeyLength(int32_t cipherKind) noexcept {
    switch (cipherKind) {
        case 1:
            return 24;
        case 2:
            return 32;
        case 4:
            return 16;
        case 5:
            return 24;
        default:
            return -1;
    }
}

SefoSecretKey* newKey(const unsigned char* bytes, size_t length, const char* algorithm) {
    try {
        return new SefoSecretKey(bytes, length, algorithm);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoMessageDigest* newDigest(const char* name) {
    try {
        return SefoMessageDigest::createInstance(name);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace

unsigned char* SefoPKIRawCredential::_decrypt(const unsigned char* in, uint64_t length, int32_t cipherKind,
                                              int32_t kdfKind, const unsigned char* salt, uint64_t saltLength,
                                              uint32_t rounds, const unsigned char* iv, uint64_t ivLength,
                                              int32_t argon2Flavour, int32_t argon2Memory, int32_t argon2Parallelism,
                                              bool noPadding, uint64_t& outLength) {
    if (_isNoDecryption()) {
        throw SefoIllegalStateException(CLAZZ, __LINE__);
    }
    unsigned char ivBuffer[IV_BUFFER] = {};
    uint64_t ivBufferLength = IV_BUFFER;
    if (!_queryIV(kdfKind, iv, ivLength, salt, saltLength, rounds, argon2Flavour, argon2Memory, argon2Parallelism,
                  ivBuffer, ivBufferLength)) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "decrypt iv_len=%u", static_cast<uint32_t>(ivBufferLength));

    unsigned char* out = nullptr;
    uint64_t outSize = 0;
    // A failure leaves neither the IV nor a part of the plain text behind.
    sefo::_rt::SefoScopeGuard wipe([&] {
        OPENSSL_cleanse(ivBuffer, sizeof ivBuffer);
        if (out != nullptr) {
            OPENSSL_cleanse(out, outSize);
            std::free(out);
        }
    });
    std::unique_ptr<SefoSecretKey> key(_createKey(cipherKind, kdfKind, salt, saltLength, rounds, iv, ivLength,
                                                  argon2Flavour, argon2Memory, argon2Parallelism));
    std::unique_ptr<SefoCipher> cipher(_createCipher(cipherKind, noPadding));
    cipher->init(SefoCipher::DECRYPT_MODE, *key, ivBuffer, ivBufferLength);
    OPENSSL_cleanse(ivBuffer, sizeof ivBuffer);

    const uint64_t blockSize = cipher->getBlockSize();
    if (length > UINT64_MAX - blockSize - 1) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    outSize = length + blockSize;
    out = static_cast<unsigned char*>(std::calloc(outSize == 0 ? 1 : outSize, 1));
    if (out == nullptr) {
        throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "decrypt in/out=%u/%u", static_cast<uint32_t>(length),
                  static_cast<uint32_t>(outSize));
    const uint64_t updated = cipher->update(in, length, out, outSize);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "decrypt update %u, %u", static_cast<uint32_t>(updated),
                  static_cast<uint32_t>(outSize - updated));
    // No further input; a valid pointer with length 0 keeps the filter's
    // copy of held-back bytes well defined.
    const unsigned char none = 0;
    const uint64_t finished = cipher->doFinal(&none, 0, out + updated, outSize - updated);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "decrypt doFinal %u, %u", static_cast<uint32_t>(finished),
                  static_cast<uint32_t>(outSize - updated - finished));
    outLength = updated + finished;
    wipe.dismiss();
    return out;
}

bool SefoPKIRawCredential::_queryIV(int32_t kdfKind, const unsigned char* ivSource, uint64_t ivSourceLength,
                                    const unsigned char* salt, uint64_t saltLength, uint32_t rounds,
                                    int32_t argon2Flavour, int32_t argon2Memory, int32_t argon2Parallelism,
                                    unsigned char* dest, uint64_t& destLength) const {
    const bool shortDest = dest == nullptr || destLength < AES_IV;
    if (kdfKind == 3 || (kdfKind == 4 && argon2Flavour == -1)) {
        if (shortDest) {
            destLength = AES_IV;
            return false;
        }
        std::memset(dest, 0, AES_IV);
        destLength = AES_IV;
        return true;
    }
    if (kdfKind == 1) {
        if (ivSource == nullptr || ivSourceLength == 0) {
            throw SefoIllegalArgumentException(CLAZZ, __LINE__);
        }
        if (dest == nullptr || destLength < ivSourceLength) {
            destLength = ivSourceLength;
            return false;
        }
        std::memcpy(dest, ivSource, ivSourceLength);
        destLength = ivSourceLength;
        return true;
    }
    if (kdfKind == 4) {
        if (!isArgon2Flavour(argon2Flavour)) {
            throw SefoIllegalArgumentException(CLAZZ, __LINE__);
        }
        if (shortDest) {
            destLength = AES_IV;
            return false;
        }
        StrbufPtr buf(strbuf_new_nm());
        _queryArgon2(salt, saltLength, rounds, argon2Flavour, argon2Memory, argon2Parallelism, buf.get());
        std::memcpy(dest, buf->u + 32, AES_IV);
        destLength = AES_IV;
        return true;
    }
    if (kdfKind == 2) {
        if (shortDest) {
            destLength = AES_IV;
            return false;
        }
        SecretBytes derived(BCRYPT_OUTPUT);
        _queryBCryptKey(salt, saltLength, rounds, derived.data(), derived.size());
        std::memcpy(dest, derived.data() + 32, AES_IV);
        destLength = AES_IV;
        return true;
    }
    return false;
}

SefoSecretKey* SefoPKIRawCredential::_createKey(int32_t cipherKind, int32_t kdfKind, const unsigned char* salt,
                                                uint64_t saltLength, uint32_t rounds, const unsigned char* iv,
                                                uint64_t ivLength, int32_t argon2Flavour, int32_t argon2Memory,
                                                int32_t argon2Parallelism) const {
    switch (kdfKind) {
        case 1:
            return _createPEMDEKInfoKey(cipherKind, iv, ivLength);
        case 2:
            return _createBCryptKey(salt, saltLength, rounds);
        case 3:
            return _createPuTTYKey();
        case 4:
            if (argon2Flavour == -1) {
                return _createPuTTYKey();
            }
            if (isArgon2Flavour(argon2Flavour)) {
                return _createPuTTYArgon2Key(salt, saltLength, rounds, argon2Flavour, argon2Memory, argon2Parallelism);
            }
            throw SefoIllegalArgumentException(CLAZZ, __LINE__);
        default:
            throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
}

SefoCipher* SefoPKIRawCredential::_createCipher(int32_t cipherKind, bool noPadding) {
    const char* transformation = nullptr;
    switch (cipherKind) {
        case 1:
            transformation = noPadding ? "DESede/CBC/NoPadding" : "DESede/CBC/PKCS5Padding";
            break;
        case 2:
        case 4:
        case 5:
            transformation = noPadding ? "AES/CBC/NoPadding" : "AES/CBC/PKCS5Padding";
            break;
        case 3:
            transformation = "AES/CTR/NoPadding";
            break;
        default:
            throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    return SefoCipher::createInstance(transformation);
}

SefoSecretKey* SefoPKIRawCredential::_createPEMDEKInfoKey(int32_t cipherKind, const unsigned char* iv,
                                                          uint64_t ivLength) const {
    std::unique_ptr<SefoMessageDigest> digest(newDigest("MD5"));
    SecretBytes passphrase(_passphrase.data(), _passphrase.size());
    const char* algorithm = nullptr;
    switch (cipherKind) {
        case 1:
            algorithm = "DESede";
            break;
        case 2:
        case 4:
        case 5:
            algorithm = "AES";
            break;
        default:
            throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    unsigned char derived[KEY_BYTES];
    uint64_t derivedLength = sizeof derived;
    sefo::_rt::SefoScopeGuard wipe([&] { OPENSSL_cleanse(derived, sizeof derived); });
    if (!_queryPEMDEKInfoKey(cipherKind, *digest, iv, ivLength, passphrase.data(), passphrase.size(), 1, derived,
                             derivedLength)) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    return newKey(derived, derivedLength, algorithm);
}

bool SefoPKIRawCredential::_queryPEMDEKInfoKey(int32_t cipherKind, SefoMessageDigest& digest,
                                               const unsigned char* saltSource, uint64_t saltSourceLength,
                                               const unsigned char* passphrase, uint64_t passphraseLength, int count,
                                               unsigned char* dest, uint64_t& destLength) const {
    const int32_t keyLength = pemKeyLength(cipherKind);
    if (keyLength < 0) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (dest == nullptr || destLength < static_cast<uint64_t>(keyLength)) {
        destLength = static_cast<uint64_t>(keyLength);
        return false;
    }
    if (saltSource != nullptr && saltSourceLength < 8) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    const uint32_t blockLength = digest.getDigestLength();
    if (blockLength == 0 || blockLength > 64) {
        throw SefoRuntimeException(CLAZZ, __LINE__);
    }
    unsigned char block[64];
    uint64_t filled = 0;
    bool first = true;
    sefo::_rt::SefoScopeGuard wipe([&] { OPENSSL_cleanse(block, sizeof block); });
    while (filled < static_cast<uint64_t>(keyLength)) {
        digest.reset();
        if (!first) {
            digest.update(block, blockLength);
        }
        digest.update(passphrase, passphraseLength);
        if (saltSource != nullptr) {
            digest.update(saltSource, 8);
        }
        digest.digest(block, sizeof block);
        for (int i = 1; i < count; ++i) {
            digest.update(block, blockLength);
            digest.digest(block, sizeof block);
        }
        const uint64_t take = std::min<uint64_t>(blockLength, static_cast<uint64_t>(keyLength) - filled);
        std::memcpy(dest + filled, block, take);
        filled += take;
        first = false;
    }
    destLength = static_cast<uint64_t>(keyLength);
    return true;
}

SefoSecretKey* SefoPKIRawCredential::_createBCryptKey(const unsigned char* salt, uint64_t saltLength,
                                                      uint32_t rounds) const {
    SecretBytes derived(BCRYPT_OUTPUT);
    _queryBCryptKey(salt, saltLength, rounds, derived.data(), derived.size());
    return newKey(derived.data(), KEY_BYTES, "AES");
}

bool SefoPKIRawCredential::_queryBCryptKey(const unsigned char* salt, uint64_t saltLength, uint32_t rounds,
                                           unsigned char* dest, uint64_t destLength) const {
    // The file's rounds and salt length are checked by openssh_bcrypt
    // against its bounds before any work is done.
    if (salt == nullptr || rounds > static_cast<uint32_t>(OPENSSH_BCRYPT_MAX_ROUNDS) ||
        destLength > static_cast<uint64_t>(OPENSSH_BCRYPT_MAX_OUTPUT)) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    SecretBytes passphrase(_passphrase.data(), _passphrase.size());
    if (openssh_bcrypt(reinterpret_cast<const char*>(passphrase.data()), passphrase.size(), salt,
                       static_cast<size_t>(saltLength), static_cast<int>(rounds), dest,
                       static_cast<int>(destLength)) != 0) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    return true;
}

SefoSecretKey* SefoPKIRawCredential::_createPuTTYKey() const {
    std::unique_ptr<SefoMessageDigest> digest(newDigest("SHA-1"));
    SecretBytes passphrase(_passphrase.data(), _passphrase.size());
    unsigned char blocks[40];
    sefo::_rt::SefoScopeGuard wipe([&] { OPENSSL_cleanse(blocks, sizeof blocks); });
    for (unsigned char sequence = 0; sequence < 2; ++sequence) {
        const unsigned char counter[4] = {0, 0, 0, sequence};
        digest->reset();
        digest->update(counter, sizeof counter);
        digest->update(passphrase.data(), passphrase.size());
        if (digest->digest(blocks + 20 * sequence, 20) != 20) {
            throw SefoRuntimeException(CLAZZ, __LINE__);
        }
    }
    return newKey(blocks, KEY_BYTES, "AES");
}

SefoSecretKey* SefoPKIRawCredential::_createPuTTYArgon2Key(const unsigned char* salt, uint64_t saltLength,
                                                           uint32_t passes, int32_t flavour, int32_t memory,
                                                           int32_t parallelism) const {
    StrbufPtr buf(strbuf_new_nm());
    _queryArgon2(salt, saltLength, passes, flavour, memory, parallelism, buf.get());
    return newKey(buf->u, KEY_BYTES, "AES");
}

void SefoPKIRawCredential::_queryArgon2(const unsigned char* salt, uint64_t saltLength, uint32_t passes,
                                        int32_t flavour, int32_t memory, int32_t parallelism, ptty_strbuf* out) const {
    if (!isArgon2Flavour(flavour) || out == nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // The numbers come from the key file: negative values and everything
    // argon2_check_params refuses (memory, passes, work, lanes) are refused
    // before anything is allocated.
    if (memory < 0 || parallelism < 0 || (salt == nullptr && saltLength != 0)) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    SecretBytes passphrase(_passphrase.data(), _passphrase.size());
    const ptrlen password{passphrase.data(), passphrase.size()};
    const ptrlen saltPl{salt, static_cast<size_t>(saltLength)};
    const ptrlen empty{"", 0};
    if (argon2_check_params(flavour, static_cast<uint32_t>(memory), passes, static_cast<uint32_t>(parallelism),
                            ARGON2_OUTPUT, password, saltPl, empty, empty) != nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (argon2(flavour, static_cast<uint32_t>(memory), passes, static_cast<uint32_t>(parallelism), ARGON2_OUTPUT,
               password, saltPl, empty, empty, out) != 0) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
}

}  // namespace sefo::security::_pki
