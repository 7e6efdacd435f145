#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace sefo::crypto {
class SefoCipher;
class SefoMac;
}  // namespace sefo::crypto
namespace sefo::crypto::key {
class SefoSecretKey;
}

namespace _zyr::proto {

// Makes and checks the proof with which a new connection claims to be a
// secondary channel of a session. The proof is HMAC-SHA256 over the channel
// index (two bytes, least significant first) followed by a block of random
// authentication data, keyed with the first 32 bytes of the session's
// shared key; the data travels beside it AES-CBC encrypted under the same
// key, behind a fresh IV. One handler serves every channel of a session and
// serialises its operations with its own lock.
class ZyrpSessionSecondaryChannelAuthenticationHandler : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr const char* CIPHER_TRANSFORM_ = "AES/CBC/PKCS5Padding";
    static constexpr const char* MAC_ALGORITHM_ = "HmacSHA256";
    static constexpr size_t KEY_LENGTH_ = 32;

    ZyrpSessionSecondaryChannelAuthenticationHandler();
    ZyrpSessionSecondaryChannelAuthenticationHandler(const ZyrpSessionSecondaryChannelAuthenticationHandler&) = delete;
    ZyrpSessionSecondaryChannelAuthenticationHandler& operator=(
        const ZyrpSessionSecondaryChannelAuthenticationHandler&) = delete;
    ~ZyrpSessionSecondaryChannelAuthenticationHandler() override;

    // A key shorter than 32 bytes is SefoIllegalArgumentException. Draws the
    // authentication data (that many random bytes) and becomes ready.
    void setup(const void* sharedKey, size_t sharedKeyLength, size_t authenticationDataLength);
    bool isReady();

    // The requesting side's proof for the channel: the encrypted data (IV
    // and ciphertext) and the MAC, with both capacities in and the lengths
    // written out. Null capacities are SefoIllegalArgumentException. Before
    // setup both lengths become 0 (no proof). A missing or small buffer sets
    // both lengths to what is needed and throws
    // SefoInsufficientBufferException carrying the encrypted size.
    void queryMessageAuthenticationCode(uint16_t channelIndex, void* encrypted, uint64_t* encryptedLength, void* mac,
                                        uint64_t* macLength);
    // The accepting side's check; returns when the proof holds. Before
    // setup SefoIllegalStateException; missing data, data shorter than one
    // block or a MAC of the wrong length SefoIllegalArgumentException; a
    // proof that does not hold (whether it fails in the padding or at the
    // MAC) ZyrpException "MAC is invalid.".
    void validateMessageAuthenticationCode(uint16_t channelIndex, const void* encrypted, uint64_t encryptedLength,
                                           const void* mac, uint64_t macLength);
    // Returns once no operation holds the handler.
    void teardown();

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    // HMAC over the index and data into _computedMac; answers its length.
    uint64_t _computeMac(uint16_t channelIndex, const uint8_t* data, size_t length);
    // Decrypts into _decrypted; false when the cipher refuses the data.
    bool _decrypt(const uint8_t* encrypted, size_t encryptedLength, size_t& decryptedLength);
    void _clear() noexcept;

    std::mutex _lock;
    std::vector<uint8_t> _authenticationData;
    std::unique_ptr<sefo::crypto::SefoCipher> _cipher;
    std::unique_ptr<sefo::crypto::key::SefoSecretKey> _key;
    std::unique_ptr<sefo::crypto::SefoMac> _mac;
    std::vector<uint8_t> _iv;
    bool _ready = false;
    std::vector<uint8_t> _decrypted;
    std::vector<uint8_t> _computedMac;
};

}  // namespace _zyr::proto
