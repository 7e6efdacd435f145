/*
 * Checks how an access-rights token stores its groups, what a default token holds and how users
 * are looked up. The cases read the machine's user database and need the accounts root and nobody
 * to exist there.
 */
#include "engine/operations/document-roots/VuriAccessRightsToken.h"

#include <gtest/gtest.h>
#include <pwd.h>

#include <memory>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::VuriAccessRightsToken;

namespace vuri_access_rights_token_test {

TEST(VuriAccessRightsToken, KeepsOneToOneThousandGroups) {
    // One entry more than the limit, so that the count 1001 below is refused for its size while
    // the array really holds that many.
    std::vector<uint32_t> groups(1001, 7);
    groups[0] = 10;
    groups[1] = 11;
    groups[2] = 12;
    const std::unique_ptr<VuriAccessRightsToken> three(
        VuriAccessRightsToken::createInstance(1000, 100, 3, groups.data(), false, "u"));
    EXPECT_EQ(three->getNumberOfGroups(), 3);
    EXPECT_EQ(three->getGroup(2), 12u);
    // With three groups the valid indexes are 0 to 2, so 3 and -1 test both edges.
    EXPECT_THROW(three->getGroup(3), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(three->getGroup(-1), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(three->getUsername(), "u");
    EXPECT_NO_THROW(three->getUserSecurityContext());

    const std::unique_ptr<VuriAccessRightsToken> clone(three->createClone());
    EXPECT_EQ(clone->getUID(), 1000u);
    EXPECT_EQ(clone->getGroup(1), 11u);
    EXPECT_NO_THROW(clone->getUserSecurityContext());

    // A count outside 1 to 1000 does not throw; the token is created with no groups at all.
    for (int32_t n : {0, 1001, -1}) {
        const std::unique_ptr<VuriAccessRightsToken> none(
            VuriAccessRightsToken::createInstance(1, 2, n, groups.data(), true, "u"));
        EXPECT_EQ(none->getNumberOfGroups(), 0) << n;
    }
}

TEST(VuriAccessRightsToken, DefaultIsNobodyWithoutContext) {
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    VuriAccessRightsToken token;
    EXPECT_EQ(token.getUID(), nobody->pw_uid);
    EXPECT_EQ(token.getGID(), nobody->pw_gid);
    EXPECT_EQ(token.getNumberOfGroups(), 0);
    EXPECT_THROW(token.getUserSecurityContext(), sefo::_rt::SefoIllegalStateException);
    // Cloning a token without a security context must not give the copy one.
    const std::unique_ptr<VuriAccessRightsToken> clone(token.createClone());
    EXPECT_THROW(clone->getUserSecurityContext(), sefo::_rt::SefoIllegalStateException);
}

TEST(VuriAccessRightsToken, LooksUsersUp) {
    VuriAccessRightsToken::Passwd record;
    EXPECT_TRUE(VuriAccessRightsToken::lookupPasswd("root", &record));
    EXPECT_EQ(record.uid, 0u);
    // An unknown user is an ordinary false, whereas a null record throws even for a name that
    // exists.
    EXPECT_FALSE(VuriAccessRightsToken::lookupPasswd("zyrtest-no-such-user", &record));
    EXPECT_THROW(VuriAccessRightsToken::lookupPasswd("root", nullptr), sefo::_rt::SefoNullPointerException);
}

}  // namespace vuri_access_rights_token_test
