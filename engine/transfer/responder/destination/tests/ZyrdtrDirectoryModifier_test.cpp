/*
 * Checks which mode and owner directories end up with when a transfer creates them. Offers go in
 * through the manager's putDirectory, and makeDirectories or onMkdirs then walks the levels of a
 * path and applies the matching entries. An entry that has been applied leaves the set, so size()
 * shows which offers were used and which are still waiting. Options are set in v before the
 * manager is set up, and results are read back from the disk with lstat.
 */
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectory.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::responder::ZyrdtrDirectory;
using _zyr::driver::transfer::responder::ZyrdtrDirectoryModifier;
using sefo::io::SefoFileAttributes;

namespace zyrdtr_directory_modifier_test {

unsigned modeOf(const std::string& path) {
    struct stat st {};
    // 0xFFFF has bits outside 07777, so it cannot be confused with a real mode. It also serves as
    // a check that a path does not exist.
    if (::lstat(path.c_str(), &st) != 0) return 0xFFFF;
    return st.st_mode & 07777;
}

// The mode a directory is made with under the process's umask, read
// without changing it.
unsigned madeMode() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal and follows the six characters of "Umask:"; stoul skips the blank
        // between them. A umask of 0022 gives 0777 & ~0022 = 0755.
        if (line.rfind("Umask:", 0) == 0) return 0777U & ~static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8));
    }
    // Used when the status file has no such line or cannot be read; it assumes a umask of 022.
    return 0755U;
}

uid_t ownerOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // st starts zeroed and the lstat result is ignored, so a missing path reads as owner 0, the
    // same as root.
    return st.st_uid;
}

// A directory offer of path as the sender announces it: with a mode and an
// owner, or with no attributes at all.
ZyrdtrDirectory* offer(const std::string& path, int mode = -1, uint32_t uid = 0) {
    // Returned as a bare pointer that the tests pass straight to putDirectory without deleting it.
    ZyrdtrDirectory* entry = new ZyrdtrDirectory(path, std::string());
    if (mode < 0) return entry;
    // A uid of 0 means that no owner is announced, so an offer naming root as owner cannot be
    // expressed here.
    const uint32_t flags = SefoFileAttributes::ATTR_MODE | (uid != 0 ? SefoFileAttributes::ATTR_UID : 0);
    std::unique_ptr<SefoFileAttributes> a(
        SefoFileAttributes::createByLoadAttributes(flags, static_cast<uint16_t>(S_IFDIR | mode), uid, 0, nullptr,
                                                   nullptr, nullptr, 0, 0, false, nullptr, 0, nullptr, 0));
    // a is destroyed on return, so the entry must not go on using its buffer.
    entry->setFileAttributesToWrite(a->getType(), a->getBufferPtr(), a->getLength());
    return entry;
}

// Fixture that points the manager at a destination under the temporary directory. Each test fills
// in v first and then calls setUpDestination, which ends by setting up the manager; offers and
// walks come after that.
class DirectoryModifier : public transfertest::ResponderManagerRig {
protected:
    // The destination "dest" under the temporary directory, made first when
    // asked.
    void setUpDestination(bool existing) {
        dest = tmp.file("dest");
        if (existing) ::mkdir(dest.c_str(), 0755);
        v.getDestination = dest;
        setUpManager();
    }
    ZyrdtrDirectoryModifier& modifier() { return manager.getDirectoryModifier(); }

    std::string dest;
};

TEST_F(DirectoryModifier, MadeDirectoriesTakeTheirOfferAndANewDestinationTheConfiguredMode) {
    v.isUsingModeDirectoryMinus = true;
    // The configured value is a mask of bits to take away: 0777 without 0077 leaves the 0700
    // expected below.
    v.getModeDirectoryMinus = 0077;
    setUpDestination(false);
    manager.putDirectory(offer(dest + "/a", 0750));
    manager.putDirectory(offer(dest + "/a/b/", 0711));  // a trailing separator names the same entry
    // a, a/b and the destination, which is counted because it did not exist at setup. With an
    // existing destination no such entry is added, as the next test's size of 1 shows.
    EXPECT_EQ(modifier().size(), 3U);                   // the destination's own entry among them

    modifier().makeDirectories(dest + "/a/b/c");

    // Without preserving, every offered level gets the configured mode; the
    // level nobody offered keeps the one it was made with.
    EXPECT_EQ(modeOf(dest), 0700U);
    EXPECT_EQ(modeOf(dest + "/a"), 0700U);
    EXPECT_EQ(modeOf(dest + "/a/b"), 0700U);
    EXPECT_EQ(modeOf(dest + "/a/b/c"), madeMode()) << "c was not offered";
    // The four levels made include all three entries, and each was removed once applied.
    EXPECT_EQ(modifier().size(), 0U);
}

TEST_F(DirectoryModifier, PreservingWritesTheAnnouncedModeAndTheFirstOfferWins) {
    v.isPreservePermission = true;
    v.isPreservePermissionMode = true;
    setUpDestination(true);
    manager.putDirectory(offer(dest + "/a", 0750));
    // The second offer for the same path is dropped: the size stays 1 and the result is 0750, not
    // 0701.
    manager.putDirectory(offer(dest + "/a", 0701));
    EXPECT_EQ(modifier().size(), 1U);
    modifier().makeDirectories(dest + "/a");
    EXPECT_EQ(modeOf(dest + "/a"), 0750U);
}

TEST_F(DirectoryModifier, AnEntryWithoutAttributesGetsTheConfiguredModeOnlyWhenTheModeIsNotPreserved) {
    struct Row {
        bool preserve, mode, owner;
        unsigned expected;
        const char* what;
    };
    const unsigned made = madeMode();
    for (const Row row : {Row{false, false, false, 0700, "no preserving"},
                          Row{true, false, false, made, "all attributes: nothing to write"},
                          Row{true, true, false, made, "the mode preserved: nothing to write"},
                          Row{true, false, true, 0700, "only the owner preserved: the configured mode"}}) {
        SCOPED_TRACE(row.what);
        // A new manager for each row, so that no entry or option carries over from the row before.
        transfertest::ResponderManagerRig::ZyrdtrManager fresh;
        // isPreservePermission alone stands for all attributes; setting the mode or owner option
        // with it narrows what is preserved. The configured mode fills in only where the mode is
        // not among the preserved attributes.
        v.isPreservePermission = row.preserve;
        v.isPreservePermissionMode = row.mode;
        v.isPreserveOwner = row.owner;
        v.isUsingModeDirectoryMinus = true;
        v.getModeDirectoryMinus = 0077;
        v.getDestination = tmp.path();
        setUp(fresh);
        // The flags go into the name (row, rowp, rowpm, rowpo), so every row makes its own
        // directory and none finds one that already has a mode.
        const std::string level =
            tmp.file(std::string("row") + (row.preserve ? "p" : "") + (row.mode ? "m" : "") + (row.owner ? "o" : ""));
        fresh.putDirectory(offer(level));
        fresh.getDirectoryModifier().makeDirectories(level);
        EXPECT_EQ(modeOf(level), row.expected);
    }
}

TEST_F(DirectoryModifier, AnExistingDestinationIsNeverChanged) {
    v.isPreservePermission = true;
    // mkdir's mode is cut by the umask, so the chmod that follows sets exactly 0755 for the
    // comparison at the end.
    setUpDestination(true);
    ::chmod(dest.c_str(), 0755);
    manager.putDirectory(offer(dest, 0700));
    manager.putDirectory(offer(dest + "/x", 0700));
    modifier().makeDirectories(dest + "/x");
    EXPECT_EQ(modeOf(dest), 0755U);
    EXPECT_EQ(modeOf(dest + "/x"), 0700U);
    // Only the entry for x is used up; the one offered for the destination itself stays in the
    // set.
    EXPECT_EQ(modifier().size(), 1U) << "the destination's entry is never reached";
}

TEST_F(DirectoryModifier, RsyncCompatibleModeChangesNothing) {
    v.isSyncEx = true;
    v.isSyncExRsyncCompatible = true;
    v.isPreservePermission = true;
    setUpDestination(true);
    ::mkdir((dest + "/x").c_str(), 0755);
    ::chmod((dest + "/x").c_str(), 0755);
    manager.putDirectory(offer(dest + "/x", 0700));
    const _zyr::_rt::ZyrFile level(dest + "/x");
    // Called directly with a level that already exists, so any change of mode could only come from
    // the modifier.
    modifier().onMkdirs(&level, 1);
    EXPECT_EQ(modeOf(dest + "/x"), 0755U);
    // The entry is not consumed either, unlike in the modes where attributes are applied.
    EXPECT_EQ(modifier().size(), 1U);
}

TEST_F(DirectoryModifier, ALinkInsideTheDestinationIsNotFollowedOutOfIt) {
    v.isPreservePermission = true;
    setUpDestination(true);
    const std::string outside = tmp.file("outside");
    ::mkdir(outside.c_str(), 0755);
    ::chmod(outside.c_str(), 0755);
    ASSERT_EQ(::symlink(outside.c_str(), (dest + "/link").c_str()), 0);
    manager.putDirectory(offer(dest + "/link", 0700));
    const _zyr::_rt::ZyrFile level(dest + "/link");
    modifier().onMkdirs(&level, 1);  // logged and passed over
    EXPECT_EQ(modeOf(outside), 0755U);
    // Here the link is a parent on the way to a new directory, and the failure is thrown to the
    // caller, whereas the walk above goes on past it.
    EXPECT_THROW(modifier().makeDirectories(dest + "/link/deeper"), sefo::io::SefoIOException);
    EXPECT_EQ(modeOf(outside + "/deeper"), 0xFFFFU) << "nothing is made through the link";
}

TEST_F(DirectoryModifier, OwnersChangeOnlyOnDirectoriesThatWereMade) {
    // Only root may give a directory to another user, so the test is skipped otherwise. It also
    // means that "old", made by this process, starts with owner 0.
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    v.isPreservePermission = true;
    setUpDestination(true);
    ::mkdir((dest + "/old").c_str(), 0755);
    manager.putDirectory(offer(dest + "/old", 0700, 4321));
    manager.putDirectory(offer(dest + "/old/new", 0700, 4321));
    // "old" exists and "new" does not, so one call covers both cases with the same announced uid
    // and mode.
    modifier().makeDirectories(dest + "/old/new");
    EXPECT_EQ(ownerOf(dest + "/old/new"), 4321U);
    EXPECT_EQ(ownerOf(dest + "/old"), 0U) << "a directory that existed keeps its owner";
    EXPECT_EQ(modeOf(dest + "/old"), 0700U) << "but takes the mode";
}

TEST(DirectoryModifierInert, BeforeEnableEntriesAreDroppedAndWalksDoNothing) {
    ZyrdtrDirectoryModifier modifier;
    // The modifier takes over the entry even when it does not keep it, so the caller must not
    // delete it.
    modifier.put(new ZyrdtrDirectory("/nowhere", ""));
    EXPECT_EQ(modifier.size(), 0U);
    const _zyr::_rt::ZyrFile level("/nowhere");
    modifier.onMkdirs(&level, 1);
    // The failed enable leaves the modifier not enabled, which is why makeDirectories still throws
    // afterwards. onMkdirs in the same state returns quietly.
    EXPECT_THROW(modifier.enable(nullptr, nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(modifier.makeDirectories("/nowhere"), sefo::_rt::SefoIllegalStateException);
}

TEST(ZyrdtrDirectoryEntry, JoinsItsPathAndCopiesItsAttributes) {
    std::unique_ptr<ZyrdtrDirectory> entry(ZyrdtrDirectory::createInstance("/d", "a/b/"));
    // Joining drops the trailing separator from the full path, while the relative name is kept
    // just as given.
    EXPECT_EQ(entry->getPath(), "/d/a/b");
    EXPECT_EQ(entry->getRelative(), "a/b/");
    EXPECT_FALSE(entry->hasFileAttributesToWrite());
    const uint8_t bytes[] = {1, 2, 3};
    entry->setFileAttributesToWrite(1, bytes, sizeof bytes);
    std::unique_ptr<ZyrdtrDirectory> clone(entry->createClone());
    EXPECT_EQ(clone->getPath(), "/d/a/b");
    ASSERT_EQ(clone->getFileAttributesLength(), 3U);
    // The clone has a buffer of its own, so either object can be destroyed or changed without
    // touching the other's bytes.
    EXPECT_NE(clone->getFileAttributesPtr(), entry->getFileAttributesPtr());
    EXPECT_EQ(clone->getFileAttributesPtr()[2], 3);
    // A null pointer with a length above zero is refused instead of being read.
    EXPECT_THROW(entry->setFileAttributesToWrite(1, nullptr, 3), sefo::_rt::SefoNullPointerException);
}

}  // namespace zyrdtr_directory_modifier_test
