/*
 * Checks how a leading tilde expands: alone to the given home, with a user name to that account's
 * home, and otherwise not at all.
 */
#include "engine/session/properties/ZyrpTildeExpansion.h"

#include <gtest/gtest.h>

#include <pwd.h>

#include <string>

using _zyr::proto::ZyrpTildeExpansion;

namespace {

TEST(ZyrpTildeExpansion, NamedUserGetsThatUsersHome) {
    const struct passwd* root = ::getpwnam("root");
    ASSERT_NE(root, nullptr);
    // The string is copied at once because getpwnam may reuse its storage on a later lookup.
    const std::string rootHome = root->pw_dir;
    struct Case {
        const char* path;
        std::string expanded;
    };
    const Case cases[] = {
        {"~", "/home/u"},
        {"~/d/f", "/home/u/d/f"},
        {"~root", rootHome},
        {"~root/f", rootHome + "/f"},
        {"~no-such-user-zyr/f", "~no-such-user-zyr/f"},
        {"a/~", "a/~"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ZyrpTildeExpansion::expand(c.path, "/home/u"), c.expanded) << c.path;
}

}  // namespace
