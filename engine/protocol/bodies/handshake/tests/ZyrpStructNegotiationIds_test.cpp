// What a cipher id and a digest id mean: every one of the 256 values of
// each against the table of the ids that are defined.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructBlockCipherExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructMessageDigestExtensionBody;

namespace {

enum class Mode { NONE, CBC, CTR, GCM };
enum class Mac { NONE, HMAC, VMAC, VMAC64 };

// Each AES row names its ids for 128, 192 and 256 key bits.
struct CipherRow {
    uint8_t ids[3];
    Mode mode;
    Mac mac;
};
constexpr CipherRow AES[] = {
    {{2, 4, 8}, Mode::CBC, Mac::HMAC},      {{21, 22, 23}, Mode::CBC, Mac::HMAC}, {{25, 26, 27}, Mode::CBC, Mac::VMAC},
    {{29, 30, 31}, Mode::CBC, Mac::VMAC64}, {{37, 38, 39}, Mode::CTR, Mac::HMAC}, {{41, 42, 43}, Mode::CTR, Mac::VMAC},
    {{45, 46, 47}, Mode::CTR, Mac::VMAC64}, {{49, 50, 51}, Mode::GCM, Mac::NONE},
};

struct Cipher {
    Mode mode = Mode::NONE;
    Mac mac = Mac::NONE;
    uint16_t bits = 0;
    bool supported = false;
};

// Id 1 is the supported choice that does not encrypt; other ids outside
// the AES rows mean nothing.
Cipher cipherOf(uint8_t id) {
    for (const CipherRow& row : AES) {
        for (int k = 0; k < 3; ++k) {
            if (row.ids[k] == id) return {row.mode, row.mac, static_cast<uint16_t>(128 + 64 * k), true};
        }
    }
    return {Mode::NONE, Mac::NONE, 0, id == 1};
}

struct DigestRow {
    uint16_t bits;
    bool safe;
};
// By id from 1 (none) to 21 (XXH32).
constexpr DigestRow DIGESTS[] = {
    {0, false},  {128, false}, {128, false}, {128, true}, {160, true},  {224, true}, {256, true},
    {384, true}, {512, true},  {192, true},  {512, true}, {128, false}, {160, true}, {256, true},
    {320, true}, {32, false},  {128, false}, {64, false}, {128, false}, {64, false}, {32, false},
};

}  // namespace

TEST(ZyrpStructBlockCipherExtensionBody, EveryIdMeansWhatItsRowSays) {
    using B = ZyrpStructBlockCipherExtensionBody;
    int supported = 0;
    for (int value = 0; value < 256; ++value) {
        const auto id = static_cast<uint8_t>(value);
        const Cipher c = cipherOf(id);
        SCOPED_TRACE(value);
        EXPECT_EQ(B::isUndefined(id), id == 0);
        EXPECT_EQ(B::isDefined(id), id != 0);
        EXPECT_EQ(B::isCryptographicTransformation(id), c.bits != 0);
        EXPECT_EQ(B::isCryptographicTransformationRequiringCryptographicDigest(id), c.mac == Mac::HMAC);
        EXPECT_EQ(B::isAES_CBC_PKCS5(id), c.mode == Mode::CBC);
        EXPECT_EQ(B::isAES_CTR_NOPAD(id), c.mode == Mode::CTR);
        EXPECT_EQ(B::isAES_GCM_NOPAD(id), c.mode == Mode::GCM);
        EXPECT_EQ(B::isGCM_AEAD(id), c.mode == Mode::GCM);
        EXPECT_EQ(B::isAES_VMAC(id), c.mac == Mac::VMAC);
        EXPECT_EQ(B::isAES_VMAC64(id), c.mac == Mac::VMAC64);
        EXPECT_EQ(B::getAES_KeyLength(id), c.bits);
        EXPECT_EQ(B::supportedTransformation(id), c.supported);
        supported += c.supported;
    }
    EXPECT_EQ(supported, 25);
}

TEST(ZyrpStructMessageDigestExtensionBody, EveryIdMeansWhatItsRowSays) {
    using B = ZyrpStructMessageDigestExtensionBody;
    constexpr int LAST = sizeof DIGESTS / sizeof DIGESTS[0];
    for (int value = 0; value < 256; ++value) {
        const auto id = static_cast<uint8_t>(value);
        const bool listed = value >= 1 && value <= LAST;
        SCOPED_TRACE(value);
        EXPECT_EQ(B::isUndefined(id), id == 0);
        EXPECT_EQ(B::isDefined(id), id != 0);
        EXPECT_EQ(B::isHashAlgorithm(id), id >= 2);
        EXPECT_EQ(B::supportedAlgorithm(id), listed && id != 1);
        EXPECT_EQ(B::isSafeCryptographic(id), listed && DIGESTS[value - 1].safe);
        if (listed) {
            EXPECT_EQ(B::lengthInBits(id), DIGESTS[value - 1].bits);
        } else {
            EXPECT_THROW(B::lengthInBits(id), ZyrpStructException);
        }
    }
}
