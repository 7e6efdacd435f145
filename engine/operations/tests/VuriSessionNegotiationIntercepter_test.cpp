/*
 * Pins the translation between configuration names and the numbers sent on the wire, in both
 * directions. Each group checks known pairs first and then inputs next to them that have to be
 * refused with SefoIllegalArgumentException. Digest ids and deflate levels are also sent through
 * both directions in a loop, so that the two tables cannot drift apart.
 */
#include "engine/operations/VuriSessionNegotiationIntercepter.h"

#include <gtest/gtest.h>

#include <set>

#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using Intercepter = VuriSessionNegotiationIntercepter;

namespace {

// In decimal the code pages are 65001, 1200 and 12000. Names match by exact case, so "utf8" is
// refused although "UTF8" is known, and 0x04B1 is refused although it is just one above UTF16.
TEST(VuriSessionNegotiationIntercepterVocabulary, NamesMapToWireCodesExactly) {
    EXPECT_EQ(Intercepter::toCodePageOnTransport("UTF8"), 0xFDE9);
    EXPECT_EQ(Intercepter::toCodePageOnTransport("UTF16"), 0x04B0);
    EXPECT_EQ(Intercepter::toCodePageOnTransport("UTF32"), 0x2EE0);
    EXPECT_EQ(Intercepter::toCodePageOnTransport("US-ASCII"), 0x0001);
    EXPECT_EQ(Intercepter::toCodePageOnPresentation(0x2EE0), "UTF32");
    EXPECT_THROW(Intercepter::toCodePageOnTransport("utf8"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toCodePageOnPresentation(0x04B1), sefo::_rt::SefoIllegalArgumentException);

    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES128/CBC"), 2);
    // The short name and the one with "/HMAC" share code 2, so both spellings must stay accepted.
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES128/CBC/HMAC"), 2);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES256/CTR/VMAC64"), 47);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("AES192/GCM"), 50);
    EXPECT_EQ(Intercepter::toCipherTransformationOnTransport("PLAIN"), 1);
    // A try block instead of EXPECT_THROW, because the message text is checked as well.
    try {
        Intercepter::toCipherTransformationOnTransport("aes128/cbc");
        FAIL() << "lower case accepted";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("The given crypt method is not supported."), std::string::npos);
    }

    EXPECT_EQ(Intercepter::toMessageDigestAlgorithmOnTransport("XXH128"), 19);
    EXPECT_EQ(Intercepter::toMessageDigestAlgorithmOnTransport("SHA160"), 5);
    EXPECT_THROW(Intercepter::toMessageDigestAlgorithmOnTransport("SHA1"), sefo::_rt::SefoIllegalArgumentException);
}

TEST(VuriSessionNegotiationIntercepterVocabulary, DigestIdsAreReadBackOnlyWhereDefined) {
    // The ids have gaps, for example 10 to 15. The loop below covers the whole range of a byte, so
    // an id added to the tables must be added here too.
    const std::set<int> defined = {1, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21};
    for (int id = 0; id < 256; ++id) {
        if (defined.count(id) != 0) {
            const std::string& name = Intercepter::toMessageDigestAlgorithmOnPresentation(static_cast<uint8_t>(id));
            EXPECT_EQ(Intercepter::toMessageDigestAlgorithmOnTransport(name), id);
        } else {
            EXPECT_THROW(Intercepter::toMessageDigestAlgorithmOnPresentation(static_cast<uint8_t>(id)),
                         sefo::_rt::SefoIllegalArgumentException)
                << id;
        }
    }
}

TEST(VuriSessionNegotiationIntercepterVocabulary, DeflateLevelsAndTheAlgorithm) {
    EXPECT_EQ(Intercepter::toDeflateAlgorithmOnTransport(), 0x80);
    EXPECT_TRUE(Intercepter::isDeflateAlgorithmOnPresentation(0x80));
    EXPECT_FALSE(Intercepter::isDeflateAlgorithmOnPresentation(0x40));
    // Level n is sent as the single bit n + 1: -1 gives 1 << 0, 0 gives 1 << 1 and 9 gives 1 <<
    // 10, which is 0x0400.
    EXPECT_EQ(Intercepter::toDeflateLevelOnTransport(-1), 0x0001);
    EXPECT_EQ(Intercepter::toDeflateLevelOnTransport(0), 0x0002);
    EXPECT_EQ(Intercepter::toDeflateLevelOnTransport(9), 0x0400);
    for (int16_t level = -1; level <= 9; ++level) {
        EXPECT_EQ(Intercepter::toDeflateLevelOnPresentation(Intercepter::toDeflateLevelOnTransport(level)), level);
    }
    EXPECT_THROW(Intercepter::toDeflateLevelOnTransport(10), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toDeflateLevelOnTransport(-2), sefo::_rt::SefoIllegalArgumentException);
    // 0x0800 would be level 10, one past the end, and 0x0003 has two bits set and so names no
    // single level.
    EXPECT_THROW(Intercepter::toDeflateLevelOnPresentation(0x0800), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(Intercepter::toDeflateLevelOnPresentation(0x0003), sefo::_rt::SefoIllegalArgumentException);
}

}  // namespace
