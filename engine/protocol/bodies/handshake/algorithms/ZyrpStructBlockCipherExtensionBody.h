#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/ZyrpStructIdList.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCipherFlags.h"

namespace _zyr::proto::msg::_struct::body {

// Code 10: the block ciphers a side offers, in order of preference, with
// two opaque flag bytes. The class-level tests read what a cipher id means:
// AES in CBC, CTR or GCM mode, its MAC and its key length.
class ZyrpStructBlockCipherExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructCipherFlags {
public:
    static constexpr uint8_t CODE_ = 10;
    static constexpr uint8_t SUPPORTED_[] = {1,  2,  4,  8,  21, 22, 23, 25, 26, 27, 29, 30, 31,
                                             37, 38, 39, 41, 42, 43, 45, 46, 47, 49, 50, 51};

    uint16_t addTransformation(uint8_t id) { return _ids.add(id); }
    bool hasTransformation(uint8_t id) const { return _ids.has(id); }
    uint16_t getNumberOfTransformations() const { return _ids.count(); }
    uint8_t getTransformation(uint16_t index) const;

    static bool isUndefined(uint8_t id) { return id == 0; }
    static bool isDefined(uint8_t id) { return id != 0; }
    static bool isCryptographicTransformation(uint8_t id) { return getAES_KeyLength(id) != 0; }
    static bool isCryptographicTransformationRequiringCryptographicDigest(uint8_t id);
    static bool isAES_CBC_PKCS5(uint8_t id);
    static bool isAES_CTR_NOPAD(uint8_t id) { return _inGroups(id, 37, 3); }
    static bool isAES_GCM_NOPAD(uint8_t id) { return _inGroups(id, 49, 1); }
    static bool isGCM_AEAD(uint8_t id) { return isAES_GCM_NOPAD(id); }
    static bool isAES_VMAC(uint8_t id) { return _inGroup(id, 25) || _inGroup(id, 41); }
    static bool isAES_VMAC64(uint8_t id) { return _inGroup(id, 29) || _inGroup(id, 45); }
    // 128, 192 or 256 bits, 0 for an id that is no AES cipher.
    static uint16_t getAES_KeyLength(uint8_t id);
    static bool supportedTransformation(uint8_t id);

    uint16_t _mean_length() const override { return static_cast<uint16_t>(8 + _ids.count()); }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    // A group of three ids for 128, 192 and 256 bits from first.
    static bool _inGroup(uint8_t id, uint8_t first) { return id >= first && id < first + 3; }
    // groups groups of three, each starting 4 after the one before.
    static bool _inGroups(uint8_t id, uint8_t first, int groups);

    ZyrpStructIdList _ids;
};

}  // namespace _zyr::proto::msg::_struct::body
