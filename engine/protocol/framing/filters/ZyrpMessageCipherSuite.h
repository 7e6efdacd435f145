#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sefo::crypto {
class SefoCipher;
class SefoMac;
}  // namespace sefo::crypto
namespace sefo::crypto::key {
class SefoSecretKey;
}

namespace _zyr::proto::msg::filter {

// The cipher, key and integrity of one direction of a session, made from
// the negotiated ids, as the encryption and the decryption filter both hold
// them. Integrity is the GCM tag, or a separate HMAC or VMAC over the 4
// sequence bytes (little-endian), the carried type and the plaintext.
//
// Switching integrity off is logged as a warning; GCM keeps its tag either
// way.
class ZyrpMessageCipherSuite {
public:
    static constexpr size_t AAD_BYTES_ = 16;

    // direction ("encryption" or "decryption") completes the warning when
    // integrity is off; clazz names the owner in the exceptions.
    ZyrpMessageCipherSuite(uint8_t cipherId, const uint8_t* key, size_t keyLength, uint8_t digestId,
                           bool noDataIntegrity, const uint8_t* aaData, size_t aaDataLength, const char* clazz,
                           const char* direction);
    ~ZyrpMessageCipherSuite();
    ZyrpMessageCipherSuite(const ZyrpMessageCipherSuite&) = delete;
    ZyrpMessageCipherSuite& operator=(const ZyrpMessageCipherSuite&) = delete;

    const std::string& getCipherAlgorithm() const;
    bool authenticates() const { return _authenticates; }
    bool hasMac() const { return _mac != nullptr || _authenticates; }
    // "AEAD" for GCM; without any MAC SefoIllegalStateException.
    std::string getMacAlgorithm() const;
    uint32_t blockSize() const { return _blockSize; }
    uint16_t macLength() const { return _macLength; }

    // Starts one message: the GCM additional data takes IV bytes 0 and 1
    // and aadSequence, a VMAC is keyed with the IV, the MAC starts over the
    // sequence bytes of macSequence and the type, and the cipher is set up
    // for mode with iv (blockSize bytes).
    void begin(int mode, const uint8_t* iv, uint32_t aadSequence, uint32_t macSequence, uint8_t type);

    sefo::crypto::SefoCipher& cipher() const { return *_cipher; }
    // Null when messages carry no separate MAC.
    sefo::crypto::SefoMac* mac() const { return _mac.get(); }

private:
    const char* _clazz;
    std::unique_ptr<sefo::crypto::SefoCipher> _cipher;
    std::unique_ptr<sefo::crypto::key::SefoSecretKey> _key;
    std::unique_ptr<sefo::crypto::SefoMac> _mac;
    bool _macTakesIV = false;
    bool _authenticates = false;
    uint32_t _blockSize = 0;
    uint16_t _macLength = 0;
    uint8_t _aad[AAD_BYTES_] = {};
};

}  // namespace _zyr::proto::msg::filter
