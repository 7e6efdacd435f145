#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::proto::security {

// The data-encryption key of a secured session (256 random bytes) and its
// protected form: a random IV and the key encrypted with AES-256-CBC and
// PKCS#5 padding under the first 32 bytes of the master key (288 bytes).
class ZyrpProtectedDataEncryptionKeyManager : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static const std::string CIPHER_TRANSFORM_;
    static const std::string CIPHER_KEY_ALG_;
    static constexpr size_t KEY_LENGTH = 256;

    ZyrpProtectedDataEncryptionKeyManager() = default;
    ~ZyrpProtectedDataEncryptionKeyManager() override = default;
    ZyrpProtectedDataEncryptionKeyManager(const ZyrpProtectedDataEncryptionKeyManager&) = delete;
    ZyrpProtectedDataEncryptionKeyManager& operator=(const ZyrpProtectedDataEncryptionKeyManager&) = delete;

    // Replaces any present key by a new one wrapped under the master key.
    void generateProctectedKeyBytes(uint16_t slot, const uint8_t* masterKey, size_t masterKeyLength);
    // Replaces any present key by the one unwrapped from the protected bytes;
    // true when its digest matches. A malformed form or a wrong digest
    // throws ZyrpException and leaves no key.
    bool notifyProtectedKeyBytes(const void* bytes, size_t length, const std::string& digestAlgorithm,
                                 const void* digest, size_t digestLength, uint16_t slot, const uint8_t* masterKey,
                                 size_t masterKeyLength);
    bool isProtectedKeyLoaded() const { return !_key.empty() && !_protectedKey.empty(); }
    // Size-query rule; the slot is required (SefoNullPointerException).
    size_t getProtectedKeyBytes(void* buffer, size_t capacity, uint16_t* slot) const;
    size_t getDeprotectionDigest(const std::string& digestAlgorithm, void* buffer, size_t capacity) const;
    size_t getKeyBytes(void* buffer, size_t capacity) const;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    void _clear();

    _zyr::security::ZyrsSecretBytes _key;
    uint16_t _slot = 0;
    _zyr::security::ZyrsSecretBytes _protectedKey;
};

}  // namespace _zyr::proto::security
