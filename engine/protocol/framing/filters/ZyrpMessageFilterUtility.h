#pragma once

#include <cstdint>
#include <string>

namespace _zyr::proto::msg::filter {

// Turns the negotiated block cipher id, digest id and compressor level flag
// into what the foundation's cipher, MAC and zlib objects take. Every id or
// flag outside the tables is refused with SefoIllegalArgumentException.
//
// Cipher ids: CBC 02/04/08 and 15-17 (HMAC), 19-1B (VMAC), 1D-1F (VMAC64);
// CTR 25-27 (HMAC), 29-2B (VMAC), 2D-2F (VMAC64); GCM 31-33. Within each
// group the key grows from 128 to 192 to 256 bits.
class ZyrpMessageFilterUtility {
public:
    static inline const std::string TRANSFORMATION_AES_CBC_PKCS5_ = "AES/CBC/PKCS5Padding";
    static inline const std::string TRANSFORMATION_AES_CTR_NOPAD_ = "AES/CTR/NoPadding";
    static inline const std::string TRANSFORMATION_AES_GCM_NOPAD_ = "AES/GCM/NoPadding";
    static inline const std::string KEY_ALG_ = "AES";

    static constexpr uint16_t FLAG_LEVEL_DEF_ = 0x0001;
    static constexpr uint16_t FLAG_LEVEL_0_ = 0x0002;
    static constexpr uint16_t FLAG_LEVEL_9_ = 0x0400;

    virtual ~ZyrpMessageFilterUtility() = default;

    static std::string toSefoCipherTransformation(uint8_t cipherId);
    static std::string toSefoCipherKeyAlgorithm(uint8_t cipherId);
    static size_t toSefoCipherKeyLength(uint8_t cipherId);
    // The HMAC that digestId selects (HMAC-SHA-256 for an unknown one), or
    // the VMAC of a VMAC id; GCM ids are refused.
    static std::string toSefoMacAlgorithm(uint8_t cipherId, uint8_t digestId);
    // -1 (zlib's default) for FLAG_LEVEL_DEF_, else 0 to 9 for the flag
    // bits 0x0002 to 0x0400; exactly one bit must be set.
    static int toSefoDeflaterLevel(uint16_t levelFlag);
};

}  // namespace _zyr::proto::msg::filter
