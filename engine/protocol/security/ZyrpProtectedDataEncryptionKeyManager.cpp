/*
 * Creates or unwraps a session's data key and keeps the plain and wrapped forms side by side. The
 * sending side calls generateProctectedKeyBytes and hands out the wrapped bytes, the slot and the
 * digest of the plain key; the receiving side passes these to notifyProtectedKeyBytes, which
 * decrypts and compares the digest. Both work on local buffers and move them into the members as
 * their last step. Since both also clear the old key first, a failed call leaves the object
 * without a key.
 */
#include "engine/protocol/security/ZyrpProtectedDataEncryptionKeyManager.h"

#include <cstring>
#include <memory>

#include "engine/protocol/security/ZyrpProtectedKeyManagerUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpProtectedDataEncryptionKeyManager";
const char* const CHECK_FAILED = "Validation of protected key bytes for data encryption was failed.";

// AES-256 takes the first 32 bytes of the master key.
constexpr size_t AES_KEY_LENGTH = 32;

// Shared by wrapping and unwrapping, so that transformation, key length and key algorithm cannot
// drift apart between the two directions. The unique_ptr releases the cipher if init throws.
std::unique_ptr<sefo::crypto::SefoCipher> aesCipher(int mode, const uint8_t* masterKey, const void* iv,
                                                    size_t ivLength) {
    std::unique_ptr<sefo::crypto::SefoCipher> cipher(
        sefo::crypto::SefoCipher::createInstance(ZyrpProtectedDataEncryptionKeyManager::CIPHER_TRANSFORM_));
    const sefo::crypto::key::SefoSecretKey key(masterKey, AES_KEY_LENGTH,
                                               ZyrpProtectedDataEncryptionKeyManager::CIPHER_KEY_ALG_);
    cipher->init(mode, key, iv, ivLength);
    return cipher;
}

// A longer master key is accepted and its tail ignored: of 64 bytes, the first 32 are used. The
// caller passes its own line, so log entry and exception name the place of the call.
void checkMasterKey(const uint8_t* masterKey, size_t masterKeyLength, int line) {
    if (masterKey == nullptr || masterKeyLength < AES_KEY_LENGTH) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, line);
    }
}

}  // namespace

const std::string ZyrpProtectedDataEncryptionKeyManager::CIPHER_TRANSFORM_ = "AES/CBC/PKCS5Padding";
const std::string ZyrpProtectedDataEncryptionKeyManager::CIPHER_KEY_ALG_ = "AES";

void ZyrpProtectedDataEncryptionKeyManager::_clear() {
    _key.clear();
    _protectedKey.clear();
}

void ZyrpProtectedDataEncryptionKeyManager::generateProctectedKeyBytes(uint16_t slot, const uint8_t* masterKey,
                                                                       size_t masterKeyLength) {
    _clear();
    _slot = slot;
    _zyr::security::ZyrsSecretBytes key;
    ZyrpProtectedKeyManagerUtility::generateKeyBytes(KEY_LENGTH, key);
    checkMasterKey(masterKey, masterKeyLength, __LINE__);
    // This instance is asked for the block size and nothing else. The size is needed before the
    // working cipher exists, because the IV has to be generated before init.
    std::unique_ptr<sefo::crypto::SefoCipher> probe(sefo::crypto::SefoCipher::createInstance(CIPHER_TRANSFORM_));
    const size_t block = probe->getBlockSize();
    // Room for the IV, the key and one block of padding. With AES's 16-byte block that is 16 + 256
    // + 16 = 288 bytes; PKCS#5 adds a full block here because 256 is already a multiple of 16.
    _zyr::security::ZyrsSecretBytes wrapped(2 * block + KEY_LENGTH);
    ZyrpProtectedKeyManagerUtility::generateRandomBytes(wrapped.data(), block);
    auto cipher = aesCipher(sefo::crypto::SefoCipher::ENCRYPT_MODE, masterKey, wrapped.data(), block);
    // The ciphertext goes behind the IV, which stays in clear at the front because the receiver
    // needs it to start decrypting. That leaves 272 of the 288 bytes as room.
    uint8_t* out = wrapped.data() + block;
    const size_t room = wrapped.size() - block;
    size_t produced = cipher->update(key.data(), key.size(), out, room);
    // The final call writes what update held back plus the padding, so it must continue right
    // after the bytes already produced.
    produced += cipher->doFinal(nullptr, 0, out + produced, room - produced);
    wrapped.truncate(block + produced);
    _key = std::move(key);
    _protectedKey = std::move(wrapped);
}

bool ZyrpProtectedDataEncryptionKeyManager::notifyProtectedKeyBytes(const void* bytes, size_t length,
                                                                    const std::string& digestAlgorithm,
                                                                    const void* digest, size_t digestLength,
                                                                    uint16_t slot, const uint8_t* masterKey,
                                                                    size_t masterKeyLength) {
    // The present key is gone from here on, whatever the outcome. A caller cannot fall back on it
    // after an exception.
    _clear();
    _slot = slot;
    if (bytes == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _zyr::security::ZyrsSecretBytes wrapped(bytes, length);
    checkMasterKey(masterKey, masterKeyLength, __LINE__);
    std::unique_ptr<sefo::crypto::SefoCipher> probe(sefo::crypto::SefoCipher::createInstance(CIPHER_TRANSFORM_));
    const size_t block = probe->getBlockSize();
    // The IV and at least one block of ciphertext, in whole blocks; anything
    // else is malformed and is not read.
    if (length < 2 * block || length % block != 0) throw ZyrpException(CLAZZ, __LINE__, CHECK_FAILED, 0);
    // The plain key is never longer than the ciphertext, so this is enough room: 272 bytes for a
    // 288-byte form, cut to 256 once the padding is removed.
    _zyr::security::ZyrsSecretBytes key(length - block);
    try {
        auto cipher = aesCipher(sefo::crypto::SefoCipher::DECRYPT_MODE, masterKey, wrapped.data(), block);
        size_t produced = cipher->update(wrapped.data() + block, length - block, key.data(), key.size());
        produced += cipher->doFinal(nullptr, 0, key.data() + produced, key.size() - produced);
        key.truncate(produced);
    } catch (const sefo::_rt::SefoException&) {
        // A bad padding fails as a wrong digest does.
        throw ZyrpException(CLAZZ, __LINE__, CHECK_FAILED, 0);
    }
    // A form of 32 bytes can hold an IV and a block of pure padding, which unwraps to zero bytes.
    // The digest check then gets a valid pointer with length 0.
    static const uint8_t NOTHING = 0;
    if (!ZyrpProtectedKeyManagerUtility::verifyDigest(digestAlgorithm, key.empty() ? &NOTHING : key.data(), key.size(),
                                                      digest, digestLength)) {
        throw ZyrpException(CLAZZ, __LINE__, CHECK_FAILED, 0);
    }
    _key = std::move(key);
    _protectedKey = std::move(wrapped);
    return true;
}

size_t ZyrpProtectedDataEncryptionKeyManager::getProtectedKeyBytes(void* buffer, size_t capacity,
                                                                   uint16_t* slot) const {
    if (slot == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Copied before the slot is written, so the caller's slot variable stays untouched if the copy
    // throws.
    const size_t length = _protectedKey.copyTo(buffer, capacity, CLAZZ, __LINE__);
    *slot = _slot;
    return length;
}

size_t ZyrpProtectedDataEncryptionKeyManager::getDeprotectionDigest(const std::string& digestAlgorithm, void* buffer,
                                                                    size_t capacity) const {
    // Taken over the plain key, not the wrapped bytes; it is the value that the other side's
    // notifyProtectedKeyBytes compares after decrypting.
    return ZyrpProtectedKeyManagerUtility::calculateDigest(digestAlgorithm, _key.data(), _key.size(), buffer, capacity);
}

size_t ZyrpProtectedDataEncryptionKeyManager::getKeyBytes(void* buffer, size_t capacity) const {
    return _key.copyTo(buffer, capacity, CLAZZ, __LINE__);
}

void ZyrpProtectedDataEncryptionKeyManager::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpProtectedDataEncryptionKeyManager::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::security
