#include "engine/protocol/framing/filters/ZyrpMessageFilterUtility.h"

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "sefo/crypto/SefoMac.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::proto::msg::filter {

using sefo::crypto::SefoMac;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageFilterUtility";

enum class Mode { NONE, CBC, CTR, GCM };
enum class Integrity { HMAC, VMAC, VMAC64, TAG };

struct CipherId {
    Mode mode = Mode::NONE;
    Integrity integrity = Integrity::HMAC;
    size_t keyBits = 0;
};

// The cipher ids are classified once, by the block cipher offer's tests.
CipherId lookUp(uint8_t id) {
    using Ids = _zyr::proto::msg::_struct::body::ZyrpStructBlockCipherExtensionBody;
    CipherId c;
    if (Ids::isAES_GCM_NOPAD(id)) {
        c.mode = Mode::GCM;
        c.integrity = Integrity::TAG;
    } else if (Ids::isAES_CTR_NOPAD(id)) {
        c.mode = Mode::CTR;
    } else if (Ids::isAES_CBC_PKCS5(id)) {
        c.mode = Mode::CBC;
    } else {
        return {};
    }
    if (Ids::isAES_VMAC(id)) c.integrity = Integrity::VMAC;
    if (Ids::isAES_VMAC64(id)) c.integrity = Integrity::VMAC64;
    c.keyBits = Ids::getAES_KeyLength(id);
    return c;
}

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
        default:
            return TRANSFORMATION_AES_GCM_NOPAD_;
    }
}

std::string ZyrpMessageFilterUtility::toSefoCipherKeyAlgorithm(uint8_t cipherId) {
    known(cipherId, __LINE__);
    return KEY_ALG_;
}

size_t ZyrpMessageFilterUtility::toSefoCipherKeyLength(uint8_t cipherId) {
    return known(cipherId, __LINE__).keyBits / 8;
}

std::string ZyrpMessageFilterUtility::toSefoMacAlgorithm(uint8_t cipherId, uint8_t digestId) {
    const CipherId c = known(cipherId, __LINE__);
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
        default:
            return SefoMac::HmacSHA256;
    }
}

int ZyrpMessageFilterUtility::toSefoDeflaterLevel(uint16_t levelFlag) {
    if (levelFlag == FLAG_LEVEL_DEF_) return -1;
    int level = 0;
    for (uint32_t flag = FLAG_LEVEL_0_; flag <= FLAG_LEVEL_9_; flag <<= 1, ++level) {
        if (levelFlag == flag) return level;
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::filter
