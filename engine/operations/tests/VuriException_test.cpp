#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::driver::VuriException;

TEST(VuriException, CarriesReasonAndFlagThroughCopiesAndClones) {
    VuriException byReason("X", 7, std::string("m"), uint16_t{0xA001});
    EXPECT_STREQ(byReason.what(), "_zyr::driver::VuriException @ X:L7 : m");
    EXPECT_EQ(byReason.getReason(), 0xA001);
    EXPECT_FALSE(byReason.isThrownByAnotherReason());

    VuriException byAnother("Y", 3, true);
    EXPECT_EQ(byAnother.getReason(), 0);
    EXPECT_TRUE(byAnother.isThrownByAnotherReason());

    std::unique_ptr<sefo::_rt::SefoException> clone;
    {
        sefo::_rt::SefoIllegalStateException cause("C", 2);
        VuriException withCause("Z", 9, std::string("msg"), &cause, uint16_t{0x9FFD});
        clone.reset(withCause.createClone());
        byAnother = withCause;
    }
    auto* copied = dynamic_cast<VuriException*>(clone.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getReason(), 0x9FFD);
    EXPECT_EQ(byAnother.getReason(), 0x9FFD);
    EXPECT_FALSE(byAnother.isThrownByAnotherReason());
    EXPECT_EQ(std::string(byAnother.what()), copied->what());
    EXPECT_NE(std::string(copied->what()).find(" > "), std::string::npos);  // the cause is kept

    VuriException copy(VuriException("W", 1, true));
    EXPECT_TRUE(copy.isThrownByAnotherReason());
}
