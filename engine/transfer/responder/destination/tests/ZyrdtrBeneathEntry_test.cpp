/*
 * Opens entries of a temporary destination and checks that neither an open nor a later change of
 * mode or owner gets outside it. The fixture builds a fresh tree for each test, with one link to a
 * file outside and one to a folder outside. Refusals are compared by errno, and modes and owners
 * are read back from the entry inside and the file outside alike, so a change that went astray
 * shows.
 */
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectoryCache;
using _zyr::driver::transfer::responder::ZyrdtrBeneathEntry;

namespace zyrdtr_beneath_entry_test {

// Reads the entry itself, not a link's target; a path that is not there gives the zeroed struct.
struct stat lstatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Gives 0 when the step throws nothing, so a refusal that fails to come never matches an expected
// errno; exceptions of other types pass through.
int errorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno();
    }
    return 0;
}

class BeneathEntry : public ::testing::Test {
protected:
    BeneathEntry() {
        dest = top.file("dest");
        ::mkdir(dest.c_str(), 0755);
        ::mkdir(top.file("outside").c_str(), 0755);
        top.write("outside/x", "x");
        top.write("dest/f", "f");
        ::symlink(top.file("outside/x").c_str(), (dest + "/link").c_str());
        ::symlink(top.file("outside").c_str(), (dest + "/out").c_str());
    }
    zyrtest::TempDir top;
    std::string dest;
};

// An entry opened beneath the root's path, and one opened through the
// directories a destination holds beneath it, reach the same entries alike.
TEST_F(BeneathEntry, OnlyEntriesBeneathTheRootAreReached) {
    // Built before dest/sub is made, so the second opener has to find that directory during the
    // checks.
    ZyrdtrBeneathDirectoryCache held(ZyrdtrBeneathDirectory::open(dest, dest));
    const std::pair<const char*, std::function<ZyrdtrBeneathEntry(const std::string&)>> openers[] = {
        {"beneath the root's path", [&](const std::string& path) { return ZyrdtrBeneathEntry::open(dest, path); }},
        {"through the held directories", [&](const std::string& path) { return ZyrdtrBeneathEntry::open(held, path); }},
    };
    ::mkdir((dest + "/sub").c_str(), 0755);
    top.write("dest/sub/x", "x");
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.first);
        const auto& open = opener.second;
        EXPECT_EQ(open(dest + "/f").getRelative(), "f");
        EXPECT_EQ(open(dest + "/sub/x").getRelative(), "sub/x");
        EXPECT_FALSE(open(dest + "/sub/x").isDirectory());
        EXPECT_FALSE(open(dest + "/link").isDirectory());
        EXPECT_TRUE(open(dest + "/").isDirectory()) << "the root is its own entry";
        // The second path begins with dest and climbs out by "..", so comparing prefixes alone
        // would let it pass.
        for (const std::string& path : {top.file("outside/x"), dest + "/../outside/x"}) {
            SCOPED_TRACE(path);
            EXPECT_EQ(errorOf([&] { open(path); }), EXDEV);
        }
        // The folder behind out does hold an x, so the error comes from the link and not from a
        // missing file.
        EXPECT_EQ(errorOf([&] { open(dest + "/out/x"); }), ELOOP) << "a link on the way is never followed";
        EXPECT_EQ(errorOf([&] { open(dest + "/gone/x"); }), ENOENT);
    }
}

TEST_F(BeneathEntry, ChangesThroughTheDescriptorStayInTheDirectoryThatWasChecked) {
    // chmod follows links, so a path given out here would lead to outside/x; the empty string
    // stands for no path.
    EXPECT_EQ(ZyrdtrBeneathEntry::open(dest, dest + "/link").throughDescriptor(), "")
        << "a link is never changed through a path";
    ::mkdir((dest + "/sub").c_str(), 0755);
    top.write("dest/sub/x", "mine");
    ::chmod(top.file("outside/x").c_str(), 0644);

    ZyrdtrBeneathEntry entry = ZyrdtrBeneathEntry::open(dest, dest + "/sub/x");
    // Taken before the swap: it must go on leading to the directory opened here, whatever bears
    // the name sub later.
    const std::string through = entry.throughDescriptor();
    ASSERT_FALSE(through.empty());
    // The directory is taken over by a link to one outside holding the same
    // name; the change still reaches the entry in the directory checked.
    ASSERT_EQ(::rename((dest + "/sub").c_str(), (dest + "/sub.moved").c_str()), 0);
    ASSERT_EQ(::symlink(top.file("outside").c_str(), (dest + "/sub").c_str()), 0);
    ASSERT_EQ(::chmod(through.c_str(), 0600), 0);
    EXPECT_EQ(lstatOf(dest + "/sub.moved/x").st_mode & 07777, 0600u);
    EXPECT_EQ(lstatOf(top.file("outside/x")).st_mode & 07777, 0644u);
}

TEST_F(BeneathEntry, TheOwnerGoesToTheEntryNeverToALinksTarget) {
    uid_t uid = 0;
    gid_t gid = 0;
    // A uid of 0 is ruled out because the files already belong to root, and a change of owner
    // would not show.
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid) || uid == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    ZyrdtrBeneathEntry::open(dest, dest + "/f").giveOwner(uid, gid);
    EXPECT_EQ(lstatOf(dest + "/f").st_uid, uid);
    ZyrdtrBeneathEntry::open(dest, dest + "/link").giveOwner(uid, gid);
    EXPECT_EQ(lstatOf(dest + "/link").st_uid, uid);
    EXPECT_EQ(lstatOf(top.file("outside/x")).st_uid, 0u) << "the link's target keeps its owner";
    EXPECT_EQ(errorOf([&] { ZyrdtrBeneathEntry::open(dest, dest + "/gone").giveOwner(uid, gid); }), ENOENT);

    // Unprivileged, the change is refused with the system's reason.
    ::chmod(top.path().c_str(), 0755);
    ::chown(dest.c_str(), uid, gid);
    ::chown((dest + "/f").c_str(), uid, gid);
    // Runs in a child because setting the real, effective and saved ids gives root up for good.
    // The group goes first, as it could not be changed once the uid is dropped. Status 2 means the
    // ids were not dropped, 1 that the result was not EPERM.
    const int status = zyrtest::inChild([&] {
        if (::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) return 2;
        return errorOf([&] { ZyrdtrBeneathEntry::open(dest, dest + "/f").giveOwner(0, 0); }) == EPERM ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lstatOf(dest + "/f").st_uid, uid);
}

}  // namespace zyrdtr_beneath_entry_test
