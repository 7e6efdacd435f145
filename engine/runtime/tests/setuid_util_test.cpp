/*
 * Checks the functions that give up root for good, by running them in child processes and reading
 * the kernel's view of the identity afterwards. A switch cannot be undone, so the test process
 * itself must never make one. Each child body returns 0 for success or a small number that names
 * the failed step. Tests that need real switches are skipped unless run as root with a user
 * nobody.
 */
#include "engine/runtime/process/setuid_util.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace {

// The saved IDs matter as much as the other two: a process that keeps root as its saved uid can
// take root back with seteuid.
bool onlyIdentity(uid_t uid, gid_t gid) {
    uid_t r, e, s;
    gid_t rg, eg, sg;
    ::getresuid(&r, &e, &s);
    ::getresgid(&rg, &eg, &sg);
    return r == uid && e == uid && s == uid && rg == gid && eg == gid && sg == gid;
}

// Searches the supplementary groups, which onlyIdentity does not look at.
bool hasGroup(gid_t group) {
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] == group) return true;
    }
    return false;
}

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper it
// would leave the helper and the test would run on. It also fills uid and gid.
#define REQUIRE_ROOT_AND_NOBODY(uid, gid)               \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root"; \
    if (!zyrtest::lookUpUser("nobody", uid, gid) || uid == 0) GTEST_SKIP() << "no user nobody"

TEST(SetuidUtilTest, RemovingThePrimaryGroupKeepsOrder) {
    gid_t groups[] = {5, 7, 5, 9, 5};
    // The array is compacted in place and the new length returned: the three 5s go, and 7 and 9
    // move to the front.
    const int n = _zyr_std_remove_primary_group(5, groups, 5);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(groups[0], 7u);
    EXPECT_EQ(groups[1], 9u);
}

TEST(SetuidUtilTest, NothingToDoLeavesTheIdentityAlone) {
    uid_t uid;
    gid_t gid;
    REQUIRE_ROOT_AND_NOBODY(uid, gid);
    // Real and effective root: nothing changes.
    EXPECT_EQ(zyrtest::inChild([] { return _zyr_std_seteuid_to_process() == 0 && onlyIdentity(0, 0) ? 0 : 1; }), 0);
    // The user root: no switch.
    EXPECT_EQ(zyrtest::inChild(
                  [] { return _zyr_std_setuid_to_process_from_username("root") == 0 && onlyIdentity(0, 0) ? 0 : 1; }),
              0);
    // A process that is not root changes nothing, whatever it asks.
    EXPECT_EQ(
        zyrtest::inChild([&] {
            // The uid goes last, since setting groups and gid needs the root rights that this call
            // gives up.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
                return 2;
            // Having nothing to do counts as success, so both calls return 0 and the identity
            // stays that of nobody.
            const bool ok = _zyr_std_seteuid_to_process() == 0 &&
                            _zyr_std_setuid_to_process_from_username("root") == 0 && onlyIdentity(uid, gid);
            return ok ? 0 : 1;
        }),
        0);
    EXPECT_EQ(
        zyrtest::inChild([] { return _zyr_std_setuid_to_process_from_username("no-such-user-h18") == -1 ? 0 : 1; }), 0);
}

TEST(SetuidUtilTest, EffectiveIdentityBecomesPermanentWithoutRootGroups) {
    uid_t uid;
    gid_t gid;
    REQUIRE_ROOT_AND_NOBODY(uid, gid);
    EXPECT_EQ(zyrtest::inChild([&] {
                  const gid_t rootGroups[] = {0, 4};
                  // Sets the effective IDs alone; the real and saved IDs stay root, and root's
                  // groups 0 and 4 are planted so that their removal can be seen.
                  if (::setgroups(2, rootGroups) != 0 || ::setegid(gid) != 0 || ::seteuid(uid) != 0) return 2;
                  if (_zyr_std_seteuid_to_process() != 0) return 3;
                  if (!onlyIdentity(uid, gid)) return 4;
                  if (hasGroup(0) || hasGroup(4)) return 5;
                  // Root cannot be taken back.
                  if (::setuid(0) == 0 || ::seteuid(0) == 0 || ::setgid(0) == 0) return 6;
                  return 0;
              }),
              0);
}

TEST(SetuidUtilTest, SwitchToNamedUserDropsRootsSupplementaryGroups) {
    uid_t uid;
    gid_t gid;
    REQUIRE_ROOT_AND_NOBODY(uid, gid);
    EXPECT_EQ(zyrtest::inChild([&] {
                  const gid_t rootGroups[] = {0, 4};
                  if (::setgroups(2, rootGroups) != 0) return 2;
                  // Here the child starts as full root, so the function has to change gid, groups
                  // and uid by itself.
                  if (_zyr_std_setuid_to_process_from_username("nobody") != 0) return 3;
                  if (!onlyIdentity(uid, gid)) return 4;
                  if (hasGroup(0) || hasGroup(4)) return 5;
                  // Both calls must fail, which proves that no root ID was left to return to.
                  if (::setuid(0) == 0 || ::seteuid(0) == 0) return 6;
                  return 0;
              }),
              0);
}

}  // namespace
