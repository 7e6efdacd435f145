#include "engine/session/properties/ZyrpSessionIdentifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"

using _zyr::proto::ZyrpSessionIdentifier;

namespace {
std::unique_ptr<ZyrpSessionIdentifier> id(std::vector<uint8_t> bytes) {
    return std::unique_ptr<ZyrpSessionIdentifier>(
        ZyrpSessionIdentifier::createInstance(static_cast<uint16_t>(bytes.size()), bytes.data()));
}
}  // namespace

TEST(ZyrpSessionIdentifier, GeneratedOnesAreRandomRegisteredAndCopiedOut) {
    ZyrpSessionIdentifier* a = ZyrpSessionIdentifier::generateUniqueIdentifier();
    ZyrpSessionIdentifier* b = ZyrpSessionIdentifier::generateUniqueIdentifier();
    EXPECT_EQ(a->getEncodedLength(), 128u);
    EXPECT_TRUE(ZyrpSessionIdentifier::isRegistered(a));
    EXPECT_TRUE(a->lessThan(b) || b->lessThan(a));

    std::vector<uint8_t> out(128);
    uint16_t capacity = 127;
    try {
        a->queryEncoded(out.data(), capacity);
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 128u);
    }
    capacity = 128;
    a->queryEncoded(out.data(), capacity);
    EXPECT_EQ(out, std::vector<uint8_t>(a->getEncodedPtr(), a->getEncodedPtr() + 128));

    ZyrpSessionIdentifier::unregisterUniqueIdentifier(a);
    EXPECT_FALSE(ZyrpSessionIdentifier::isRegistered(a));
    ZyrpSessionIdentifier::unregisterUniqueIdentifier(b);
    ZyrpSessionIdentifier::unregisterUniqueIdentifier(nullptr);
    // Never registered: still deleted (the leak checker would see it).
    ZyrpSessionIdentifier::unregisterUniqueIdentifier(ZyrpSessionIdentifier::createInstance(1, "x"));
}

TEST(ZyrpSessionIdentifier, ShorterOnesCompareAsIfZeroPaddedOnTheLeft) {
    struct Case {
        std::vector<uint8_t> a, b;
        bool less;
    };
    const Case cases[] = {
        {{0x01}, {0x00, 0x02}, true},
        {{0x00, 0x01}, {0x01}, false},
        {{0x01}, {0x00, 0x01}, false},
        {{0x02}, {0x00, 0x01}, false},
        {{}, {}, false},
        {{0x7f}, {0x80}, true},
        {{0x01, 0x00}, {0xff}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(*id(c.a) < *id(c.b), c.less) << c.a.size() << "/" << c.b.size();
    }
    EXPECT_FALSE(id({0x01})->lessThan(nullptr));
}
