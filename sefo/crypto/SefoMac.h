#pragma once

#include <cstdint>
#include <string>

namespace CryptoPP {
class SimpleKeyingInterface;
}
namespace sefo::security {
class SefoMessageDigest;
}
namespace sefo::security::_hash {
class SefoAuthenticationMessageCode;
}
namespace sefo::security::key {
class SefoKey;
}

namespace sefo::crypto {

// A message authentication code chosen by name: HMAC over MD5, SHA-1 and
// SHA-2, computed here over two message digests, or VMAC over AES through
// the hash object's MAC engine.
//
// A VMAC that is initialised again with the key it already holds and a new
// nonce is resynchronised to the nonce instead of being keyed again: the
// code is the same, and the key tables are not rebuilt for every message.
class SefoMac {
public:
    static const std::string HmacMD5;
    static const std::string HmacSHA1;
    static const std::string HmacSHA224;
    static const std::string HmacSHA256;
    static const std::string HmacSHA384;
    static const std::string HmacSHA512;
    static const std::string VmacAES;
    static const std::string VmacAES64;

    static bool isSupported(const std::string& name);
    static bool isHmac(const std::string& name);
    static bool isVmac(const std::string& name);
    // Equal lengths and equal bytes, compared in constant time.
    static bool isEqual(const void* a, uint64_t aLength, const void* b, uint64_t bLength);
    // A new MAC owned by the caller; useHashMac asks for the hash object's
    // MAC engine also for HMAC names. An unsupported name throws
    // SefoIllegalArgumentException.
    static SefoMac* createInstance(const std::string& name, bool useHashMac);

    // Takes ownership of mac; with a null mac the two digests of an HMAC name are made.
    SefoMac(const std::string& name, sefo::security::_hash::SefoAuthenticationMessageCode* mac);
    virtual ~SefoMac();

    SefoMac(const SefoMac&) = delete;
    SefoMac& operator=(const SefoMac&) = delete;

    const std::string& getAlgorithm() const { return _algorithm; }
    uint32_t getMacLength();
    void init(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength);
    void update(const void* data, uint64_t length);
    // Writes the code (getMacLength bytes) and returns its length.
    uint64_t doFinal(const void* data, uint64_t length, void* out, uint64_t outLength);
    void reset();

private:
    static constexpr uint32_t kMaxBlock = 128;

    void _createDigests();
    void _initHmac(const sefo::security::key::SefoKey& key);
    void _initVmac(const sefo::security::key::SefoKey& key, const void* iv, uint64_t ivLength);
    void _checkDigests() const;
    void _forgetVmacKey() noexcept;

    std::string _algorithm;
    uint32_t _blockSize = 0;
    uint8_t _outerPad[kMaxBlock] = {};
    uint8_t _innerPad[kMaxBlock] = {};
    sefo::security::SefoMessageDigest* _outer = nullptr;
    sefo::security::SefoMessageDigest* _inner = nullptr;
    bool _initialized = false;
    sefo::security::_hash::SefoAuthenticationMessageCode* _mac = nullptr;
    // VMAC only: the library object (to resynchronise) and the key it holds.
    CryptoPP::SimpleKeyingInterface* _vmac = nullptr;
    uint8_t* _vmacKey = nullptr;
    uint64_t _vmacKeyLength = 0;
};

}  // namespace sefo::crypto
