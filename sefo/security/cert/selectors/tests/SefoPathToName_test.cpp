// The typed name holders of the selectors: string and byte forms, the
// size-probe read, refusals of null and empty bytes, and deep clones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/security/cert/selectors/SefoIssuerName.h"
#include "sefo/security/cert/selectors/SefoPathToName.h"
#include "sefo/security/cert/selectors/SefoSubjectAlternativeName.h"

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoInsufficientBufferException;
using sefo::_rt::SefoNullPointerException;
using namespace sefo::security::cert::_mod;

template <typename T>
class TypedNameHolderTest : public ::testing::Test {};
using HolderTypes = ::testing::Types<SefoPathToName, SefoSubjectAlternativeName>;
TYPED_TEST_SUITE(TypedNameHolderTest, HolderTypes);

TYPED_TEST(TypedNameHolderTest, StringFormKeepsTypeAndTextAndHasNoBytes) {
    std::unique_ptr<TypeParam> h(TypeParam::createInstance(7, std::string("dns:example.org")));
    EXPECT_EQ(7, h->getType());
    EXPECT_EQ("dns:example.org", h->getNameAsString());
    try {
        h->getNameAsBytes(nullptr, 0);
        FAIL();
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(0u, e.getRequired());
    }
    uint8_t b[1];
    EXPECT_EQ(0u, h->getNameAsBytes(b, sizeof b));
    std::unique_ptr<TypeParam> empty(TypeParam::createInstance(-3, std::string()));
    EXPECT_EQ(-3, empty->getType());
    EXPECT_TRUE(empty->getNameAsString().empty());
}

TYPED_TEST(TypedNameHolderTest, ByteFormReadsBackWholeAndProbesItsLength) {
    const uint8_t der[] = {0x30, 0x03, 0x02, 0x01, 0x00};
    std::unique_ptr<TypeParam> h(TypeParam::createInstance(4, der, sizeof der));
    EXPECT_TRUE(h->getNameAsString().empty());
    try {
        h->getNameAsBytes(nullptr, 0);
        FAIL();
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(sizeof der, e.getRequired());
    }
    uint8_t shortBuf[4];
    EXPECT_THROW(h->getNameAsBytes(shortBuf, sizeof shortBuf), SefoInsufficientBufferException);
    std::vector<uint8_t> out(sizeof der + 3, 0xEE);
    ASSERT_EQ(sizeof der, h->getNameAsBytes(out.data(), out.size()));
    EXPECT_EQ(std::vector<uint8_t>(der, der + sizeof der), std::vector<uint8_t>(out.begin(), out.begin() + 5));
    EXPECT_EQ(0xEE, out[5]);
}

TYPED_TEST(TypedNameHolderTest, ByteFactoryRefusesNullAndEmpty) {
    const uint8_t b = 1;
    EXPECT_THROW(TypeParam::createInstance(1, nullptr, 3), SefoNullPointerException);
    EXPECT_THROW(TypeParam::createInstance(1, &b, 0), SefoIllegalArgumentException);
}

TYPED_TEST(TypedNameHolderTest, CloneIsIndependentDeepCopy) {
    std::vector<uint8_t> src = {9, 8, 7};
    std::unique_ptr<TypeParam> h(TypeParam::createInstance(2, src.data(), src.size()));
    src.assign(3, 0);  // the holder keeps its own copy
    std::unique_ptr<TypeParam> c(h->createClone());
    h.reset();
    uint8_t out[3];
    ASSERT_EQ(3u, c->getNameAsBytes(out, 3));
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(7, out[2]);
    EXPECT_EQ(2, c->getType());
    std::unique_ptr<TypeParam> s(TypeParam::createInstance(5, std::string("x")));
    std::unique_ptr<TypeParam> sc(s->createClone());
    EXPECT_EQ("x", sc->getNameAsString());
    EXPECT_EQ(5, sc->getType());
}

TEST(SefoIssuerNameTest, KeepsExactBytesRefusesBadInputAndClones) {
    const uint8_t der[] = {0x30, 0x00};
    EXPECT_THROW(SefoIssuerName::createInstance(nullptr, 2), SefoNullPointerException);
    EXPECT_THROW(SefoIssuerName::createInstance(der, 0), SefoIllegalArgumentException);
    std::unique_ptr<SefoIssuerName> n(SefoIssuerName::createInstance(der, sizeof der));
    try {
        n->getName(nullptr, 0);
        FAIL();
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(2u, e.getRequired());
    }
    std::unique_ptr<SefoIssuerName> c(n->createClone());
    n.reset();
    uint8_t out[2] = {1, 1};
    ASSERT_EQ(2u, c->getName(out, 2));
    EXPECT_EQ(0x30, out[0]);
    EXPECT_EQ(0x00, out[1]);
}
