/*
 * Checks that an umask holder starts empty, that file and directory extras can be set without a
 * base umask, and that loading a base value clears them.
 */
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"

#include <gtest/gtest.h>

#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::security::ZyrpPrivilegeSeparationUmask;

namespace {

TEST(ZyrpPrivilegeSeparationUmask, AbsentUntilLoadedAndLoadDropsExtras) {
    ZyrpPrivilegeSeparationUmask u;
    EXPECT_FALSE(u.isAvailable());
    EXPECT_TRUE(u.isStandard());
    EXPECT_THROW(u.getUmask(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(u.getFileUmask(), sefo::_rt::SefoIllegalStateException);
    u.setFileUmask(0133);
    u.setDirectoryUmask(0022);
    EXPECT_FALSE(u.isStandard());
    EXPECT_EQ(u.toString(), "ps_umask[0:0000, f=1:0133, d=1:0022]");
    // Values are octal, as the printed form shows: 077 appears as 1:0077, with both extras back to
    // f=0 and d=0.
    u.load(077);
    EXPECT_TRUE(u.hasUmask());
    EXPECT_EQ(u.getUmask(), 077);
    EXPECT_TRUE(u.isStandard());
    EXPECT_EQ(u.toString(), "ps_umask[1:0077, f=0:0000, d=0:0000]");
    ZyrpPrivilegeSeparationUmask copy;
    copy = u;
    EXPECT_EQ(copy.toString(), u.toString());
}

}  // namespace
