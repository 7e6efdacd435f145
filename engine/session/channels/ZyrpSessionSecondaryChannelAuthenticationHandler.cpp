/*
 * Prepares one key, one cipher and one MAC object for a session and reuses them for each proof
 * made or checked. setup has to succeed first, as it sizes the buffers that the later length
 * checks measure against. The query draws a new IV, computes the MAC and encrypts the data; the
 * validation decrypts the peer's data and computes the MAC anew over it. Only the shared key must
 * be equal on both sides, since the authentication data travels with the proof. Cipher, MAC object
 * and buffers carry state within an operation, so query and validation hold the lock throughout.
 */
#include "engine/session/channels/ZyrpSessionSecondaryChannelAuthenticationHandler.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>
#include <new>

#include "engine/runtime/ZyrpException.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/crypto/SefoCipher.h"
#include "sefo/crypto/SefoMac.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoSecretKey.h"

namespace _zyr::proto {

namespace {

const char* const CLAZZ = "_zyr::proto::ZyrpSessionSecondaryChannelAuthenticationHandler";
constexpr size_t BLOCK_LENGTH = 16;

// An empty vector is left alone, which lets setup accept authentication data of length 0. The line
// is the caller's, for the exception.
void randomBytes(std::vector<uint8_t>& out, int32_t line) {
    if (out.empty()) return;
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) throw sefo::_rt::SefoStdException(CLAZZ, line);
}

// OPENSSL_cleanse is used because the compiler may drop a plain memset on memory that is not read
// again. The vector keeps its size.
void wipe(std::vector<uint8_t>& bytes) noexcept {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

}  // namespace

ZyrpSessionSecondaryChannelAuthenticationHandler::ZyrpSessionSecondaryChannelAuthenticationHandler() = default;

ZyrpSessionSecondaryChannelAuthenticationHandler::~ZyrpSessionSecondaryChannelAuthenticationHandler() {
    _clear();
}

// Wipes before clearing, since clear() sets the size to 0 and wipe would then find nothing to
// overwrite. The caller holds the lock or, as in the destructor, is the last user.
void ZyrpSessionSecondaryChannelAuthenticationHandler::_clear() noexcept {
    wipe(_authenticationData);
    wipe(_decrypted);
    wipe(_computedMac);
    _authenticationData.clear();
    _decrypted.clear();
    _computedMac.clear();
    _cipher.reset();
    _mac.reset();
    _key.reset();
    _ready = false;
}

void ZyrpSessionSecondaryChannelAuthenticationHandler::setup(const void* sharedKey, size_t sharedKeyLength,
                                                             size_t authenticationDataLength) {
    if (sharedKey == nullptr || sharedKeyLength < KEY_LENGTH_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::lock_guard<std::mutex> guard(_lock);
    // Drops the former key and data first, so a repeated setup that fails leaves the handler not
    // ready instead of working on with the old key.
    _clear();
    // A set-up that fails half way keeps none of its parts.
    sefo::_rt::SefoScopeGuard undo([this] { _clear(); });
    try {
        _authenticationData.resize(authenticationDataLength);
        randomBytes(_authenticationData, __LINE__);
        _cipher.reset(sefo::crypto::SefoCipher::createInstance(CIPHER_TRANSFORM_));
        _key = std::make_unique<sefo::crypto::key::SefoSecretKey>(sharedKey, KEY_LENGTH_, "AES");
        _mac.reset(sefo::crypto::SefoMac::createInstance(MAC_ALGORITHM_, false));
        _mac->init(*_key, nullptr, 0);
        // Both sizes serve as limits later: 16 bytes for an AES block, 32 for an HMAC-SHA256
        // result.
        _iv.assign(_cipher->getBlockSize(), 0);
        _computedMac.assign(_mac->getMacLength(), 0);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    undo.dismiss();
    _ready = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup done.");
}

bool ZyrpSessionSecondaryChannelAuthenticationHandler::isReady() {
    std::lock_guard<std::mutex> guard(_lock);
    return _ready;
}

uint64_t ZyrpSessionSecondaryChannelAuthenticationHandler::_computeMac(uint16_t channelIndex, const uint8_t* data,
                                                                       size_t length) {
    // Split by hand so that the byte order does not depend on the processor: index 0x0102 is fed
    // as 02 01.
    const uint8_t index[2] = {static_cast<uint8_t>(channelIndex & 0xFF), static_cast<uint8_t>(channelIndex >> 8)};
    _mac->reset();
    _mac->update(index, sizeof(index));
    return _mac->doFinal(data, length, _computedMac.data(), _computedMac.size());
}

void ZyrpSessionSecondaryChannelAuthenticationHandler::queryMessageAuthenticationCode(uint16_t channelIndex,
                                                                                      void* encrypted,
                                                                                      uint64_t* encryptedLength,
                                                                                      void* mac, uint64_t* macLength) {
    if (encryptedLength == nullptr || macLength == nullptr) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::lock_guard<std::mutex> guard(_lock);
    if (!_ready) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Skipping querying MAC for connecting secondary channels.");
        *encryptedLength = 0;
        *macLength = 0;
        return;
    }
    // Room for the IV and for the longest padding. 20 bytes of data ask for 52 and fill 48 (16 +
    // 32); 16 bytes ask for 48 and fill them all, because padding adds a whole block to data that
    // ends on a block boundary.
    const uint64_t requiredEncrypted = _authenticationData.size() + 2 * _iv.size();
    const uint64_t requiredMac = _computedMac.size();
    if (encrypted == nullptr || mac == nullptr || *encryptedLength < requiredEncrypted || *macLength < requiredMac) {
        *encryptedLength = requiredEncrypted;
        *macLength = requiredMac;
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, requiredEncrypted);
    }
    // The authentication data stays the same from setup on, so the new IV is what makes each
    // ciphertext differ.
    randomBytes(_iv, __LINE__);
    const uint64_t generated = _computeMac(channelIndex, _authenticationData.data(), _authenticationData.size());
    std::memcpy(mac, _computedMac.data(), generated);
    *macLength = generated;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "query_mac gen_len=%llu", static_cast<unsigned long long>(generated));

    auto* out = static_cast<uint8_t*>(encrypted);
    // Clears the whole capacity, so the bytes behind the proof are zero. The length passed in must
    // therefore be the true size of the buffer.
    std::memset(out, 0, *encryptedLength);
    std::memcpy(out, _iv.data(), _iv.size());
    uint8_t* body = out + _iv.size();
    const uint64_t room = *encryptedLength - _iv.size();
    _cipher->init(sefo::crypto::SefoCipher::ENCRYPT_MODE, *_key, _iv.data(), _iv.size());
    // Without data only doFinal runs, and it still writes one full block of padding.
    const uint64_t n = _authenticationData.empty()
                           ? 0
                           : _cipher->update(_authenticationData.data(), _authenticationData.size(), body, room);
    const uint64_t last = _cipher->doFinal(nullptr, 0, body + n, room - n);
    *encryptedLength = _iv.size() + n + last;
}

bool ZyrpSessionSecondaryChannelAuthenticationHandler::_decrypt(const uint8_t* encrypted, size_t encryptedLength,
                                                                size_t& decryptedLength) {
    // Cannot wrap below zero, because the caller has already refused anything shorter than an IV.
    const size_t bodyLength = encryptedLength - _iv.size();
    // The buffer grows but does not shrink between calls, so only decryptedLength tells how much
    // of it belongs to this message.
    if (_decrypted.size() < bodyLength) _decrypted.resize(bodyLength);
    try {
        // The IV is the first block of the peer's message; _iv lends only its length here.
        _cipher->init(sefo::crypto::SefoCipher::DECRYPT_MODE, *_key, encrypted, _iv.size());
        const uint64_t n =
            bodyLength == 0 ? 0
                            : _cipher->update(encrypted + _iv.size(), bodyLength, _decrypted.data(), _decrypted.size());
        decryptedLength = n + _cipher->doFinal(nullptr, 0, _decrypted.data() + n, _decrypted.size() - n);
        return true;
    } catch (const sefo::_rt::SefoException&) {
        // A refused padding or length is answered like a wrong MAC, so the
        // peer cannot tell the two apart.
        return false;
    }
}

void ZyrpSessionSecondaryChannelAuthenticationHandler::validateMessageAuthenticationCode(
    uint16_t channelIndex, const void* encrypted, uint64_t encryptedLength, const void* mac, uint64_t macLength) {
    std::lock_guard<std::mutex> guard(_lock);
    if (!_ready) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (encrypted == nullptr || mac == nullptr || encryptedLength < _iv.size() || macLength != _computedMac.size()) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    size_t decryptedLength = 0;
    bool valid = _decrypt(static_cast<const uint8_t*>(encrypted), encryptedLength, decryptedLength);
    if (valid) {
        // The index comes from the caller and not from the message, so a proof made for channel 1
        // fails when it is checked for channel 2.
        const uint64_t computed = _computeMac(channelIndex, _decrypted.data(), decryptedLength);
        valid = sefo::crypto::SefoMac::isEqual(_computedMac.data(), computed, mac, macLength);
    }
    // Done before the throw, so the decrypted data is wiped whether the proof holds or not.
    wipe(_decrypted);
    if (!valid) throw ZyrpException(CLAZZ, __LINE__, "MAC is invalid.", 0);
}

void ZyrpSessionSecondaryChannelAuthenticationHandler::teardown() {
    // Only waits for the lock. The key and the data stay until the destructor or the next setup
    // clears them.
    std::lock_guard<std::mutex> guard(_lock);
}

void ZyrpSessionSecondaryChannelAuthenticationHandler::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

void ZyrpSessionSecondaryChannelAuthenticationHandler::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _zyr::transport::refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto
