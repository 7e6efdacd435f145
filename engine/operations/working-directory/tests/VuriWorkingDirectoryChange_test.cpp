// Where a change of the working directory leads and what it refuses, on a
// tree with links: the "./", "../" and "~" rules, relative and absolute
// paths, logical and physical resolution, and the refusals of a missing
// directory, a file, a directory that may not be entered and one outside
// the document roots.
#include <gtest/gtest.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/operations/working-directory/VuriWorkingDirectoryChange.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace vuri_working_directory_change_test {

using _zyr::driver::cwd::VuriWorkingDirectoryChange;
using R = _zyr::proto::msg::ZyrpReasonCodes;

std::string real(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// A tree: home/a/b, home/real/inner, home/link -> real, home/a/up ->
// ../real, home/f a file, home/"sp ace".
class WorkingDirectoryChange : public ::testing::Test {
protected:
    void SetUp() override {
        home = real(dir.path());
        for (const char* d : {"a", "a/b", "real", "real/inner", "sp ace"})
            ASSERT_EQ(::mkdir((home + "/" + d).c_str(), 0755), 0) << d;
        ASSERT_EQ(::symlink("real", (home + "/link").c_str()), 0);
        ASSERT_EQ(::symlink("../real", (home + "/a/up").c_str()), 0);
        dir.write("f", "f\n");
    }

    VuriWorkingDirectoryChange::Outcome change(const std::string& requested, const std::string& work,
                                               bool physical = false) const {
        return VuriWorkingDirectoryChange::resolve(requested, work, home, physical, grantAll);
    }

    static bool grantAll(const std::string&, uint32_t&) { return true; }

    zyrtest::TempDir dir;
    std::string home;
};

TEST_F(WorkingDirectoryChange, DotSlashChangesNothing) {
    const auto outcome = change("./", home + "/a");
    EXPECT_FALSE(outcome.changed);
    EXPECT_EQ(outcome.reason, 0);
}

TEST_F(WorkingDirectoryChange, DotDotSlashTakesTheParentAndTheRootStaysTheRoot) {
    EXPECT_EQ(change("../", home + "/a/b").directory, home + "/a");
    EXPECT_EQ(change("../", "/").directory, "/");
    // A logical parent: the link's directory, not the target's.
    EXPECT_EQ(change("../", home + "/link/inner").directory, home + "/link");
}

TEST_F(WorkingDirectoryChange, EmptyTildeAndTildeSlashLeadHome) {
    for (const char* requested : {"", "~", "~/"}) {
        const auto outcome = change(requested, home + "/a");
        EXPECT_TRUE(outcome.changed) << requested;
        EXPECT_EQ(outcome.directory, home) << requested;
    }
}

TEST_F(WorkingDirectoryChange, TildeSlashNameIsTheHomesNameNotTheWorkingDirectorys) {
    EXPECT_EQ(change("~/a/b", home + "/real").directory, home + "/a/b");
    // A directory named "~" below the working directory is not taken.
    ASSERT_EQ(::mkdir((home + "/real/~").c_str(), 0755), 0);
    EXPECT_EQ(change("~/a", home + "/real").directory, home + "/a");
}

TEST_F(WorkingDirectoryChange, TildeUserIsThatUsersHome) {
    const struct passwd* root = ::getpwnam("root");
    if (root == nullptr || root->pw_dir == nullptr) GTEST_SKIP() << "no root user";
    const auto outcome = change("~root", home);
    if (outcome.reason == R::REASON_FILE_ACCESS_DENIED) GTEST_SKIP() << "root's home may not be entered";
    EXPECT_EQ(outcome.directory, VuriWorkingDirectoryChange::normalized(root->pw_dir));
    EXPECT_EQ(change("~no-such-user-here/x", home).reason, R::REASON_FILE_NOT_FOUND);
}

TEST_F(WorkingDirectoryChange, WithoutAHomeTheHomeRulesAreRefused) {
    for (const char* requested : {"", "~", "~/a"}) {
        EXPECT_EQ(VuriWorkingDirectoryChange::resolve(requested, home, "", false, grantAll).reason,
                  R::REASON_FILE_NOT_FOUND)
            << requested;
        EXPECT_EQ(VuriWorkingDirectoryChange::resolve(requested, home, "rel", false, grantAll).reason,
                  R::REASON_FILE_NOT_FOUND)
            << requested;
    }
}

TEST_F(WorkingDirectoryChange, RelativePathsStartFromTheWorkingDirectoryAndAbsoluteOnesFromTheRoot) {
    EXPECT_EQ(change("b", home + "/a").directory, home + "/a/b");
    EXPECT_EQ(change("b/", home + "/a").directory, home + "/a/b");
    EXPECT_EQ(change("b/.", home + "/a").directory, home + "/a/b");
    EXPECT_EQ(change(".", home + "/a").directory, home + "/a");
    EXPECT_EQ(change("..", home + "/a/b").directory, home + "/a");
    EXPECT_EQ(change("sp ace", home).directory, home + "/sp ace");
    EXPECT_EQ(change(home + "/a//b/", "/").directory, home + "/a/b");
    // Without a working directory a relative path leads nowhere.
    EXPECT_EQ(change("a", "").reason, R::REASON_FILE_NOT_FOUND);
}

TEST_F(WorkingDirectoryChange, LogicalKeepsTheLinksPhysicalResolvesThem) {
    EXPECT_EQ(change("link", home).directory, home + "/link");
    EXPECT_EQ(change("link", home, true).directory, home + "/real");
    // ".." after a link: lexically the link's directory, physically the
    // target's parent, as the shell's cd -L and cd -P take it.
    EXPECT_EQ(change("a/up/..", home).directory, home + "/a");
    EXPECT_EQ(change("a/up/..", home, true).directory, home);
    EXPECT_EQ(change("../", home + "/a/up", true).directory, home + "/a");
    EXPECT_EQ(change("up/inner", home + "/a", true).directory, home + "/real/inner");
}

TEST_F(WorkingDirectoryChange, AMissingDirectoryOrAFileIsRefusedAndNothingStored) {
    EXPECT_EQ(change("missing", home).reason, R::REASON_FILE_NOT_FOUND);
    EXPECT_EQ(change("missing", home, true).reason, R::REASON_FILE_NOT_FOUND);
    EXPECT_EQ(change("a/missing/..", home, true).reason, R::REASON_FILE_NOT_FOUND);
    EXPECT_EQ(change("f", home).reason, R::REASON_NOT_DIR);
    EXPECT_EQ(change("f/x", home).reason, R::REASON_FILE_NOT_FOUND);
    EXPECT_FALSE(change("missing", home).changed);
    // A NUL would end the path the system sees early.
    EXPECT_EQ(change(std::string("a\0b", 3), home).reason, R::REASON_FILE_NOT_FOUND);
}

// As the identity the process acts with: a directory it may not search,
// and one behind such a directory, cannot be entered. Root enters every
// directory, so as root the check runs as nobody.
TEST_F(WorkingDirectoryChange, ADirectoryThatMayNotBeEnteredIsRefused) {
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((home + "/a").c_str(), 0711), 0);
    ASSERT_EQ(::chmod((home + "/a/b").c_str(), 0600), 0);
    ASSERT_EQ(::chmod((home + "/real").c_str(), 0700), 0);
    const auto check = [this] {
        return change("b", home + "/a").reason == R::REASON_FILE_ACCESS_DENIED &&
               change("b", home + "/a", true).reason == R::REASON_FILE_ACCESS_DENIED &&
               change("real/inner", home).reason == R::REASON_FILE_ACCESS_DENIED && change("a", home).reason == 0;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
    } else {
        uid_t uid = 0;
        gid_t gid = 0;
        if (!zyrtest::lookUpUser("nobody", uid, gid) || uid == 0) GTEST_SKIP() << "no user nobody";
        EXPECT_EQ(zyrtest::inChild([&] { return zyrtest::becomeUser(uid, gid) && check() ? 0 : 1; }), 0);
    }
    ::chmod((home + "/a/b").c_str(), 0755);
    ::chmod((home + "/real").c_str(), 0755);
}

TEST_F(WorkingDirectoryChange, TheDocumentRootsAreAskedFirst) {
    std::string asked;
    const auto outside = [&](const std::string& directory, uint32_t& reason) {
        asked = directory;
        reason = 1;
        return false;
    };
    // Outside the roots: refused whether it exists or not, nothing told.
    EXPECT_EQ(VuriWorkingDirectoryChange::resolve("missing", home, home, false, outside).reason,
              R::REASON_FILE_OUT_OF_DOC_ROOT);
    EXPECT_EQ(asked, home + "/missing");
    EXPECT_EQ(VuriWorkingDirectoryChange::resolve("a", home, home, false, outside).reason,
              R::REASON_FILE_OUT_OF_DOC_ROOT);
    const auto denied = [](const std::string&, uint32_t& reason) {
        reason = 2;
        return false;
    };
    EXPECT_EQ(VuriWorkingDirectoryChange::resolve("a", home, home, false, denied).reason, R::REASON_FILE_ACCESS_DENIED);
    // The roots see the resolved form.
    VuriWorkingDirectoryChange::resolve("link", home, home, true, outside);
    EXPECT_EQ(asked, home + "/real");
}

TEST(VuriWorkingDirectoryChangeNormalized, DropsDotsAndTrailingSeparatorsButKeepsTheRoot) {
    EXPECT_EQ(VuriWorkingDirectoryChange::normalized("/"), "/");
    EXPECT_EQ(VuriWorkingDirectoryChange::normalized("/."), "/");
    EXPECT_EQ(VuriWorkingDirectoryChange::normalized("/a/b/"), "/a/b");
    EXPECT_EQ(VuriWorkingDirectoryChange::normalized("/a/b/."), "/a/b");
    EXPECT_EQ(VuriWorkingDirectoryChange::normalized("/a/./b/../c"), "/a/c");
    EXPECT_EQ(VuriWorkingDirectoryChange::normalized("/.."), "/");
}

}  // namespace vuri_working_directory_change_test
