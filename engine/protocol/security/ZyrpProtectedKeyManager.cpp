/*
 * Runs the two-level key exchange of a session: RSA protects a random master key, and the master
 * key protects the data key held by the nested manager. One side generates both and hands out each
 * wrapped form with its digest. The other must load the master key first through
 * notifyProtectedKeyBytes and then the data key, whose unwrapping depends on it. Once set, the
 * master key is never replaced in the same object, while the data key can be renewed under it.
 */
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"

#include <memory>
#include <new>

#include "engine/protocol/security/ZyrpProtectedKeyManagerUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace _zyr::proto::security {

namespace {

const char* const CLAZZ = "_zyr::proto::security::ZyrpProtectedKeyManager";
const char* const MASTER_CHECK_FAILED = "Validation of protected key bytes for master encryption was failed.";

// The wrapped form is as long as the modulus: 256 bytes for 2048 bits.
constexpr size_t MINIMUM_RSA_BLOCK = 256;

}  // namespace

const std::string ZyrpProtectedKeyManager::CIPHER_TRANSFORM_ = "RSA/ECB/PKCS1Padding";

// The constructor is private, so instances come from here. Exhausted memory is reported as
// SefoStdException, in line with the other errors of this class, rather than as std::bad_alloc.
ZyrpProtectedKeyManager* ZyrpProtectedKeyManager::createInstance() {
    try {
        return new ZyrpProtectedKeyManager();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

bool ZyrpProtectedKeyManager::generateProctectedKeyBytes(const sefo::security::key::SefoPublicKey& peerKey) {
    if (!_masterKey.empty()) return false;
    _zyr::security::ZyrsSecretBytes master;
    ZyrpProtectedKeyManagerUtility::generateKeyBytes(MASTER_KEY_LENGTH, master);
    // Room for the modulus of whatever size the peer's key has.
    const size_t modulus = (sefo::security::_pki::SefoPKIUtility::getRSASigSize(peerKey) + 7) / 8;
    // The size is rounded up from bits to bytes: 3072 bits give 384, and 2049 would give 257.
    // Smaller keys still get 256 bytes, and the truncate below cuts the buffer to what the cipher
    // wrote.
    _zyr::security::ZyrsSecretBytes wrapped(modulus > MINIMUM_RSA_BLOCK ? modulus : MINIMUM_RSA_BLOCK);
    std::unique_ptr<sefo::crypto::SefoCipher> cipher(sefo::crypto::SefoCipher::createInstance(CIPHER_TRANSFORM_));
    cipher->init(sefo::crypto::SefoCipher::ENCRYPT_MODE, peerKey, nullptr, 0);
    size_t produced = cipher->update(master.data(), master.size(), wrapped.data(), wrapped.size());
    produced += cipher->doFinal(nullptr, 0, wrapped.data() + produced, wrapped.size() - produced);
    wrapped.truncate(produced);
    // Done with the local master key before any member is assigned. If this throws, _masterKey is
    // still empty, so a later call is not turned away with false.
    _dataEncryptionKeyManager.generateProctectedKeyBytes(0, master.data(), master.size());
    _masterKey = std::move(master);
    _protectedMasterKey = std::move(wrapped);
    return true;
}

bool ZyrpProtectedKeyManager::notifyProtectedKeyBytes(const void* bytes, size_t length,
                                                      const std::string& digestAlgorithm, const void* digest,
                                                      size_t digestLength,
                                                      const sefo::security::key::SefoPrivateKey& privateKey) {
    if (!_masterKey.empty()) return false;
    // A null pointer is treated as an empty form, which cannot yield a 64-byte key and so ends in
    // the ZyrpException below.
    _zyr::security::ZyrsSecretBytes wrapped(bytes, bytes != nullptr ? length : 0);
    // A wrong key, a bad padding, a wrong length and a wrong digest all fail
    // alike, so that the failure tells nothing about the plain bytes.
    _zyr::security::ZyrsSecretBytes master(wrapped.size() > MINIMUM_RSA_BLOCK ? wrapped.size() : MINIMUM_RSA_BLOCK);
    try {
        std::unique_ptr<sefo::crypto::SefoCipher> cipher(sefo::crypto::SefoCipher::createInstance(CIPHER_TRANSFORM_));
        cipher->init(sefo::crypto::SefoCipher::DECRYPT_MODE, privateKey, nullptr, 0);
        size_t produced = cipher->update(wrapped.data(), wrapped.size(), master.data(), master.size());
        produced += cipher->doFinal(nullptr, 0, master.data() + produced, master.size() - produced);
        master.truncate(produced);
    } catch (const sefo::_rt::SefoException&) {
        // Emptying the buffer sends a failed decryption into the length check below, where 0 is
        // not 64, so it reaches the same throw as a wrong digest. It also drops anything the
        // cipher had already written.
        master.clear();
    }
    // The length is tested first, so the digest is calculated for a 64-byte result and skipped for
    // others.
    if (master.size() != MASTER_KEY_LENGTH ||
        !ZyrpProtectedKeyManagerUtility::verifyDigest(digestAlgorithm, master.data(), master.size(), digest,
                                                      digestLength)) {
        throw ZyrpException(CLAZZ, __LINE__, MASTER_CHECK_FAILED, 0);
    }
    _masterKey = std::move(master);
    _protectedMasterKey = std::move(wrapped);
    return true;
}

bool ZyrpProtectedKeyManager::notifyProtectedDataEncryptionKeyBytes(const void* bytes, size_t length,
                                                                    const std::string& digestAlgorithm,
                                                                    const void* digest, size_t digestLength,
                                                                    uint16_t slot) {
    // Refused before the nested manager is called, because that call begins by clearing the
    // present data key. A bad slot therefore costs nothing, whereas a bad form or digest in slot 0
    // does lose the old key.
    if (slot != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    // Without a master key the length passed is 0, and the nested manager's check for at least 32
    // bytes refuses it with SefoIllegalArgumentException.
    return _dataEncryptionKeyManager.notifyProtectedKeyBytes(bytes, length, digestAlgorithm, digest, digestLength, 0,
                                                             _masterKey.data(), _masterKey.size());
}

// On the receiving side this stays false after the master key alone has been accepted; it turns
// true when the data key has been unwrapped as well.
bool ZyrpProtectedKeyManager::isProtectedKeyLoaded() const {
    return !_masterKey.empty() && !_protectedMasterKey.empty() && _dataEncryptionKeyManager.isProtectedKeyLoaded();
}

size_t ZyrpProtectedKeyManager::getProtectedKeyBytes(void* buffer, size_t capacity) const {
    return _protectedMasterKey.copyTo(buffer, capacity, CLAZZ, __LINE__);
}

// The digest covers the plain master key. It accompanies the bytes from getProtectedKeyBytes, and
// the peer checks it in notifyProtectedKeyBytes.
size_t ZyrpProtectedKeyManager::getDeprotectionKeyDigest(const std::string& digestAlgorithm, void* buffer,
                                                         size_t capacity) const {
    return ZyrpProtectedKeyManagerUtility::calculateDigest(digestAlgorithm, _masterKey.data(), _masterKey.size(),
                                                           buffer, capacity);
}

size_t ZyrpProtectedKeyManager::getProtectedDataEncryptionKeyBytes(void* buffer, size_t capacity,
                                                                   uint16_t* slot) const {
    return _dataEncryptionKeyManager.getProtectedKeyBytes(buffer, capacity, slot);
}

size_t ZyrpProtectedKeyManager::getDeprotectionDataEncryptionKeyDigest(const std::string& digestAlgorithm, void* buffer,
                                                                       size_t capacity) const {
    return _dataEncryptionKeyManager.getDeprotectionDigest(digestAlgorithm, buffer, capacity);
}

size_t ZyrpProtectedKeyManager::getDataEncryptionKeyBytes(void* buffer, size_t capacity) const {
    return _dataEncryptionKeyManager.getKeyBytes(buffer, capacity);
}

// Both the plain key and its wrapped form change, so the peer holds a different key until it is
// given the new wrapped bytes and digest through notifyProtectedDataEncryptionKeyBytes. The master
// key must be present, or the nested manager throws.
void ZyrpProtectedKeyManager::updateDataEncryptionKey() {
    _dataEncryptionKeyManager.generateProctectedKeyBytes(0, _masterKey.data(), _masterKey.size());
}

// Hands out the session's current data key, so after updateDataEncryptionKey a token has to be
// encrypted under the new key to be readable.
size_t ZyrpProtectedKeyManager::queryTokenDecryptionKey(uint8_t* buffer, size_t capacity) {
    return getDataEncryptionKeyBytes(buffer, capacity);
}

// Neither direction touches the filter or the keys: the call is logged and ends in an exception,
// so no key passes through this interface.
void ZyrpProtectedKeyManager::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpProtectedKeyManager::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::security
