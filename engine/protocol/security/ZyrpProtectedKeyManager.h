#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/protocol/auth/ZyrsaTokenDecryptionKeyResolver.h"
#include "engine/protocol/security/ZyrpProtectedDataEncryptionKeyManager.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsSecretBytes.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace sefo::security::key {
class SefoPrivateKey;
class SefoPublicKey;
}  // namespace sefo::security::key

namespace _zyr::proto::security {

// The keys of one secured session: a random 64-byte master key, sent to the
// peer wrapped with its RSA public key (PKCS#1 v1.5), and the data-encryption
// key, sent wrapped with the master key. Each travels beside the digest of
// its plain bytes. The data-encryption key becomes the session's shared key;
// on the accepting side it also decrypts encrypted-password tokens.
class ZyrpProtectedKeyManager : public _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver,
                                public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static const std::string CIPHER_TRANSFORM_;
    static constexpr size_t MASTER_KEY_LENGTH = 64;

    // A new, empty manager owned by the caller.
    static ZyrpProtectedKeyManager* createInstance();

    ~ZyrpProtectedKeyManager() override = default;
    ZyrpProtectedKeyManager(const ZyrpProtectedKeyManager&) = delete;
    ZyrpProtectedKeyManager& operator=(const ZyrpProtectedKeyManager&) = delete;

    // Makes and wraps both keys for the peer's RSA key (any modulus size);
    // false, changing nothing, when a master key is present already.
    bool generateProctectedKeyBytes(const sefo::security::key::SefoPublicKey& peerKey);
    // Unwraps the master key with the own private key and checks its digest;
    // false, changing nothing, when a master key is present already. A
    // protected key that does not unwrap to 64 bytes with that digest throws
    // ZyrpException, the same for every cause, and leaves no master key.
    bool notifyProtectedKeyBytes(const void* bytes, size_t length, const std::string& digestAlgorithm,
                                 const void* digest, size_t digestLength,
                                 const sefo::security::key::SefoPrivateKey& privateKey);
    // Unwraps and checks the data key with the present master key (slot 0
    // only: others throw SefoStdException and change nothing).
    bool notifyProtectedDataEncryptionKeyBytes(const void* bytes, size_t length, const std::string& digestAlgorithm,
                                               const void* digest, size_t digestLength, uint16_t slot);
    bool isProtectedKeyLoaded() const;

    // Size-query rule for every copy out.
    size_t getProtectedKeyBytes(void* buffer, size_t capacity) const;
    size_t getDeprotectionKeyDigest(const std::string& digestAlgorithm, void* buffer, size_t capacity) const;
    size_t getProtectedDataEncryptionKeyBytes(void* buffer, size_t capacity, uint16_t* slot) const;
    size_t getDeprotectionDataEncryptionKeyDigest(const std::string& digestAlgorithm, void* buffer,
                                                  size_t capacity) const;
    size_t getDataEncryptionKeyBytes(void* buffer, size_t capacity) const;
    // A new data key, slot 0, under the present master key.
    void updateDataEncryptionKey();
    // The data-encryption key for an encrypted-password token.
    size_t queryTokenDecryptionKey(uint8_t* buffer, size_t capacity) override;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    ZyrpProtectedKeyManager() = default;

    _zyr::security::ZyrsSecretBytes _masterKey;
    _zyr::security::ZyrsSecretBytes _protectedMasterKey;
    ZyrpProtectedDataEncryptionKeyManager _dataEncryptionKeyManager;
};

}  // namespace _zyr::proto::security
