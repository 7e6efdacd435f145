/*
 * Translates the protocol's cipher ids, digest ids and compression level flags into the algorithm
 * names, key lengths and levels that the Sefo library takes. Each cipher question goes through
 * known, which searches GROUPS and refuses an id that is not listed. The functions keep no state.
 */
#include "engine/protocol/framing/ZyrpMessageFilterUtility.h"

#include "sefo/crypto/SefoMac.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::proto::msg::filter {

using sefo::crypto::SefoMac;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageFilterUtility";

enum class Mode { NONE, CBC, CTR, GCM };
enum class Integrity { HMAC, VMAC, VMAC64, TAG };

// The default mode NONE is how lookUp reports an id that it did not find.
struct CipherId {
    Mode mode = Mode::NONE;
    Integrity integrity = Integrity::HMAC;
    size_t keyBits = 0;
};

// The groups of ids, each of three in the order 128, 192, 256 bits.
struct Group {
    uint8_t ids[3];
    Mode mode;
    Integrity integrity;
};
constexpr Group GROUPS[] = {
    {{0x02, 0x04, 0x08}, Mode::CBC, Integrity::HMAC},   {{0x15, 0x16, 0x17}, Mode::CBC, Integrity::HMAC},
    {{0x19, 0x1A, 0x1B}, Mode::CBC, Integrity::VMAC},   {{0x1D, 0x1E, 0x1F}, Mode::CBC, Integrity::VMAC64},
    {{0x25, 0x26, 0x27}, Mode::CTR, Integrity::HMAC},   {{0x29, 0x2A, 0x2B}, Mode::CTR, Integrity::VMAC},
    {{0x2D, 0x2E, 0x2F}, Mode::CTR, Integrity::VMAC64}, {{0x31, 0x32, 0x33}, Mode::GCM, Integrity::TAG},
};

// The position within a group gives the key length: 0x1A stands at index 1 of its group, so it
// yields CBC, VMAC and 128 + 64 * 1 = 192 bits.
CipherId lookUp(uint8_t id) {
    for (const Group& g : GROUPS) {
        for (size_t i = 0; i < 3; ++i) {
            if (g.ids[i] == id) return {g.mode, g.integrity, 128 + 64 * i};
        }
    }
    return {};
}

// Takes the caller's line so that the exception points at the public method that was asked, not at
// this helper.
CipherId known(uint8_t id, int line) {
    const CipherId c = lookUp(id);
    if (c.mode == Mode::NONE) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, line);
    return c;
}
}  // namespace

std::string ZyrpMessageFilterUtility::toSefoCipherTransformation(uint8_t cipherId) {
    switch (known(cipherId, __LINE__).mode) {
        case Mode::CBC:
            return TRANSFORMATION_AES_CBC_PKCS5_;
        case Mode::CTR:
            return TRANSFORMATION_AES_CTR_NOPAD_;
        // Only GCM can arrive here, since known has already refused NONE.
        default:
            return TRANSFORMATION_AES_GCM_NOPAD_;
    }
}

std::string ZyrpMessageFilterUtility::toSefoCipherKeyAlgorithm(uint8_t cipherId) {
    // Called only for its refusal of unknown ids; the key algorithm is the same for every listed
    // cipher.
    known(cipherId, __LINE__);
    return KEY_ALG_;
}

size_t ZyrpMessageFilterUtility::toSefoCipherKeyLength(uint8_t cipherId) {
    // Bytes, not bits: a 192-bit cipher gives 24.
    return known(cipherId, __LINE__).keyBits / 8;
}

std::string ZyrpMessageFilterUtility::toSefoMacAlgorithm(uint8_t cipherId, uint8_t digestId) {
    const CipherId c = known(cipherId, __LINE__);
    // A GCM cipher authenticates with its own tag, so there is no separate MAC to name. For the
    // VMAC ciphers the digest id is ignored.
    if (c.integrity == Integrity::TAG) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (c.integrity == Integrity::VMAC) return SefoMac::VmacAES;
    if (c.integrity == Integrity::VMAC64) return SefoMac::VmacAES64;
    switch (digestId) {
        case 4:
            return SefoMac::HmacMD5;
        case 5:
            return SefoMac::HmacSHA1;
        case 6:
            return SefoMac::HmacSHA224;
        case 8:
            return SefoMac::HmacSHA384;
        case 9:
            return SefoMac::HmacSHA512;
        // A digest id without a case of its own is not refused but gets HMAC with SHA-256.
        default:
            return SefoMac::HmacSHA256;
    }
}

int ZyrpMessageFilterUtility::toSefoDeflaterLevel(uint16_t levelFlag) {
    if (levelFlag == FLAG_LEVEL_DEF_) return -1;
    int level = 0;
    // The level is the number of doublings from FLAG_LEVEL_0_, so four times that flag is level 2.
    // The flag is held in 32 bits so that shifting past a high 16-bit value cannot wrap to 0 and
    // keep the loop running. Combined flags match no step and are refused.
    for (uint32_t flag = FLAG_LEVEL_0_; flag <= FLAG_LEVEL_9_; flag <<= 1, ++level) {
        if (levelFlag == flag) return level;
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::filter
