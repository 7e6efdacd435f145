#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeResponseExtensionBody.h"

namespace _zyr::proto::msg {

// The two key exchange responses (code 17) of HELLO and RESPONSE: the
// protected key and the protected data-encryption key. A receiver fills the
// first, then the second, and refuses a third.
class ZyrpKeyExchangeResponseMembers {
public:
    using KeyExchangeResponse = _struct::body::ZyrpStructKeyExchangeResponseExtensionBody;
    static constexpr const char* THIRD_TEXT_ = "Unexpected key exchange response.";

    // The first (protected key) and second (protected data-encryption key)
    // key-exchange responses; the setters reuse a held body.
    bool hasKeyExchangeResponse() const { return _keyExchange1 != nullptr; }
    void setKeyExchangeResponse(uint8_t format, uint16_t slot, uint16_t keyLength, const void* key,
                                uint8_t hashAlgorithm, uint16_t hashLength, const void* hash) {
        _setKeyExchange(_keyExchange1, format, slot, keyLength, key, hashAlgorithm, hashLength, hash);
    }
    void clearKeyExchangeResponse() { _keyExchange1.reset(); }
    bool has2ndKeyExchangeResponse() const { return _keyExchange2 != nullptr; }
    void set2ndKeyExchangeResponse(uint8_t format, uint16_t slot, uint16_t keyLength, const void* key,
                                   uint8_t hashAlgorithm, uint16_t hashLength, const void* hash) {
        _setKeyExchange(_keyExchange2, format, slot, keyLength, key, hashAlgorithm, hashLength, hash);
    }
    void clear2ndKeyExchangeResponse() { _keyExchange2.reset(); }

    uint8_t getKeyExchangeResponseKeyFormat() const { return _keyExchange1 ? _keyExchange1->getKeyFormat() : 0; }
    uint16_t getKeyExchangeResponseKeySlot() const { return _keyExchange1 ? _keyExchange1->getKeySlot() : 0; }
    uint16_t getKeyExchangeResponseKeyLength() const { return _keyExchange1 ? _keyExchange1->getKeyLength() : 0; }
    const uint8_t* getKeyExchangeResponseKeyPtr() const {
        return _keyExchange1 ? _keyExchange1->getKeyBytesPtr() : nullptr;
    }
    uint8_t getKeyExchangeResponseKeyHashAlgorithm() const {
        return _keyExchange1 ? _keyExchange1->getKeyHashAlgorithm() : 0;
    }
    uint16_t getKeyExchangeResponseKeyHashLength() const {
        return _keyExchange1 ? _keyExchange1->getKeyHashLength() : 0;
    }
    const uint8_t* getKeyExchangeResponseKeyHashPtr() const {
        return _keyExchange1 ? _keyExchange1->getKeyHashPtr() : nullptr;
    }
    uint8_t get2ndKeyExchangeResponseKeyFormat() const { return _keyExchange2 ? _keyExchange2->getKeyFormat() : 0; }
    uint16_t get2ndKeyExchangeResponseKeySlot() const { return _keyExchange2 ? _keyExchange2->getKeySlot() : 0; }
    uint16_t get2ndKeyExchangeResponseKeyLength() const { return _keyExchange2 ? _keyExchange2->getKeyLength() : 0; }
    const uint8_t* get2ndKeyExchangeResponseKeyPtr() const {
        return _keyExchange2 ? _keyExchange2->getKeyBytesPtr() : nullptr;
    }
    uint8_t get2ndKeyExchangeResponseKeyHashAlgorithm() const {
        return _keyExchange2 ? _keyExchange2->getKeyHashAlgorithm() : 0;
    }
    uint16_t get2ndKeyExchangeResponseKeyHashLength() const {
        return _keyExchange2 ? _keyExchange2->getKeyHashLength() : 0;
    }
    const uint8_t* get2ndKeyExchangeResponseKeyHashPtr() const {
        return _keyExchange2 ? _keyExchange2->getKeyHashPtr() : nullptr;
    }

protected:
    explicit ZyrpKeyExchangeResponseMembers(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<KeyExchangeResponse> _keyExchange1;
    std::unique_ptr<KeyExchangeResponse> _keyExchange2;

private:
    // Sets key and key hash, making the body on first use.
    void _setKeyExchange(std::unique_ptr<KeyExchangeResponse>& slot, uint8_t format, uint16_t slotNumber,
                         uint16_t keyLength, const void* key, uint8_t hashAlgorithm, uint16_t hashLength,
                         const void* hash);

    const char* _clazz;
};

}  // namespace _zyr::proto::msg
