/*
 * Checks the rsync-compatible backups on real directory trees, made by shell commands in temporary
 * directories. The first test runs the installed rsync on one tree and the manager on an equal
 * one, then compares sorted listings. The others cover refusals that must leave every file in
 * place, what a backup may replace, the suffix texts of each mode, and the time stamps. Settings
 * are assigned before a manager is set up, so a case with other settings makes a new manager.
 */
#include "engine/transfer/responder/writer/ZyrdtrBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/writer/ZyrdtrBackupStamp.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::responder::ZyrdtrBackupStamp;
using _zyr::driver::transfer::responder::ZyrdtrManager;

namespace zyrdtr_backup_test {

// The path must hold a "/": without one, substr would return the whole path and mkdir would make a
// directory where the file belongs. The mode is set by chmod after the write, so the umask has no
// say in it.
void put(const std::string& path, const std::string& content, mode_t mode = 0644) {
    zyrtest::runCommand({"mkdir", "-p", path.substr(0, path.rfind('/'))});
    // Content and path go in as arguments, not as shell text, so quotes or "$" in them stay as
    // they are; printf %s adds no newline, which keeps sizes exact.
    zyrtest::runCommand({"sh", "-c", "printf %s \"$1\" > \"$2\"", "-", content, path});
    ::chmod(path.c_str(), mode);
}

// The tree as type, mode, size, path below the top and link target, sorted.
std::string tree(const std::string& top) {
    // %P leaves out the top, so trees in two different temporary directories can give the same
    // text. Times are not listed, as they differ between the two runs.
    return zyrtest::runCommand({"sh", "-c", "find \"$1\" -mindepth 1 -printf '%y %m %s %P %l\\n' | sort", "-", top})
        .out;
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// rsync and the backups make their directories under the same umask, the
// process's.
class ResponderBackup : public transfertest::ResponderManagerRig {
protected:
    // An rsync-compatible manager with backups into dest.
    std::unique_ptr<ZyrdtrManager> backupManager(const std::string& dest, const std::string& directory,
                                                 const std::string& suffix, bool accepting = false) {
        v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExBackup = true;
        v.getSyncExBackupDirectory = directory;
        v.getSyncExBackupSuffix = suffix;
        v.getDestination = dest;
        auto fresh = std::make_unique<ZyrdtrManager>();
        setUp(*fresh, accepting);
        return fresh;
    }
    bool backUp(ZyrdtrManager& m, const std::string& path, bool toBeRemoved) {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
        // The name handed over is the last part of the path: "c" for dest/sub/c.
        return m.backupFileRsyncCompatible(*file, path.substr(path.rfind('/') + 1), toBeRemoved);
    }
};

// A destination with files the source changes (a, sub/c), files, a link
// and an empty directory the source lacks (b, sub/e, lnk, empty).
void fixture(const std::string& top) {
    // The new contents are 5 bytes and the old ones 2, so rsync sees a change by size even when
    // both files were written within the same second.
    put(top + "/src/a", "A-two");
    put(top + "/src/sub/c", "C-two");
    // The modes 0600 and 0640 differ from the source's 0644, so a listing shows whether a backup
    // kept the old file's mode.
    put(top + "/dest/a", "A1", 0600);
    put(top + "/dest/b", "B1");
    put(top + "/dest/sub/c", "C1", 0640);
    put(top + "/dest/sub/e", "E1");
    zyrtest::runCommand({"mkdir", "-p", top + "/dest/empty"});
    ::symlink("a", (top + "/dest/lnk").c_str());
}

TEST_F(ResponderBackup, BackupsLandWhereRsyncPutsThem) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "needs rsync";
    struct Row {
        const char* rsync;  // the rsync options beside -a --backup --delete
        std::string directory, suffix;
        bool absolute;
    };
    const Row rows[] = {
        {"--backup", "", "", false},
        {"--backup --suffix=.bak", "", ".bak", false},
        {"--backup --backup-dir=bk", "bk", "", false},
        {"--backup --backup-dir=bk/deeper --suffix=.old", "bk/deeper", ".old", false},
        {"--backup --backup-dir=ABSOLUTE", "", "", true},
        {"--backup --backup-dir=ABSOLUTE --suffix=~", "", "~", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rsync);
        zyrtest::TempDir theirs, ours;
        fixture(theirs.path());
        fixture(ours.path());
        std::string options = row.rsync;
        const std::string marker = "ABSOLUTE";
        // The placeholder becomes a path in rsync's own temporary directory, so the two runs never
        // share a backup directory.
        if (row.absolute) options.replace(options.find(marker), marker.size(), theirs.file("abs"));
        // The options are joined into the shell's text because it has to split them into words;
        // the tree's path goes in as $1.
        const zyrtest::CommandResult rsync = zyrtest::runCommand(
            {"sh", "-c", "rsync -a --delete " + options + " \"$1\"/src/ \"$1\"/dest/", "-", theirs.path()});
        ASSERT_EQ(rsync.status, 0) << rsync.err;

        const std::string dest = ours.file("dest");
        auto m = backupManager(dest, row.absolute ? ours.file("abs") : row.directory, row.suffix);
        // These are missing from the source, so rsync deletes them. No delete follows here: the
        // listings agree only if backUp itself has taken them out of dest.
        for (const char* gone : {"b", "sub/e", "lnk", "empty"}) {
            EXPECT_TRUE(backUp(*m, dest + "/" + gone, true)) << gone;
        }
        for (const char* changed : {"a", "sub/c"}) {
            EXPECT_TRUE(backUp(*m, dest + "/" + changed, false)) << changed;
            // The backup has moved the old file away, so the new version is put in its place; -p
            // keeps mode and times, as rsync -a does.
            zyrtest::runCommand({"cp", "-p", ours.file("src/") + changed, dest + "/" + changed});
        }
        // Without an absolute directory the backups lie inside dest, so this one comparison covers
        // them too.
        EXPECT_EQ(tree(dest), tree(theirs.file("dest")));
        if (row.absolute) {
            // Two empty listings would also be equal, so ours must hold something before the
            // comparison means anything.
            EXPECT_NE(tree(ours.file("abs")), "");
            EXPECT_EQ(tree(ours.file("abs")), tree(theirs.file("abs")));
        }
    }
}

TEST_F(ResponderBackup, ABackupNeverLeavesTheDestination) {
    zyrtest::TempDir top;
    const std::string dest = top.file("dest");
    put(top.file("outside/x"), "outside");
    put(dest + "/f", "mine");
    ::symlink(top.file("outside").c_str(), (dest + "/out").c_str());
    ::symlink(top.file("outside").c_str(), (dest + "/bklink").c_str());
    // Taken once before the rows: each row must leave this same listing, so a file added outside
    // by one fails there.
    const std::string outsideBefore = tree(top.file("outside"));
    struct Row {
        const char* name;
        std::string directory, suffix, entry;
        bool accepting;
    };
    // Read as text, dest/f with the suffix "/../../outside/y" leads to outside/y beside dest, and
    // "../outside" leads there as well. The last row differs from the absolute directories of the
    // rsync comparison, which are allowed, in that accepting is true.
    const Row rows[] = {
        {"an entry behind a link", "", "~", dest + "/out/x", false},
        {"an entry behind a link, into a directory", "bk", "", dest + "/out/x", false},
        {"a suffix that climbs", "", "/../../outside/y", dest + "/f", false},
        {"a backup directory that climbs", "../outside", "", dest + "/f", false},
        {"a backup directory that is a link", "bklink", "", dest + "/f", false},
        {"a backup directory below a link", "bklink/deeper", "", dest + "/f", false},
        {"an absolute backup directory from the peer", top.file("outside"), "", dest + "/f", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = backupManager(dest, row.directory, row.suffix, row.accepting);
        EXPECT_FALSE(backUp(*m, row.entry, false));
        EXPECT_EQ(tree(top.file("outside")), outsideBefore);
        EXPECT_EQ(zyrtest::readFile(dest + "/f"), "mine");
    }
}

TEST_F(ResponderBackup, RenamingReplacesAnOldBackupAndDeletesOnlyEmptyDirectories) {
    zyrtest::TempDir top;
    const std::string dest = top.file("dest");
    put(dest + "/f", "new");
    put(dest + "/f~", "old backup");
    put(dest + "/g", "g");
    put(dest + "/g~/inside", "a directory in the way");
    put(dest + "/full/x", "x");
    // An empty suffix with no directory falls back to "~"; the getter without default still
    // returns the empty text.
    auto m = backupManager(dest, "", "");
    EXPECT_EQ(m->getBackupSuffix(), "~");
    EXPECT_EQ(m->getBackupSuffixWithoutDefault(), "");

    EXPECT_TRUE(backUp(*m, dest + "/f", false));
    EXPECT_FALSE(exists(dest + "/f"));
    EXPECT_EQ(zyrtest::readFile(dest + "/f~"), "new");
    // g~ is a directory with a file in it, so g cannot take that name; the refusal must leave g
    // readable under its own name.
    EXPECT_FALSE(backUp(*m, dest + "/g", false)) << "a non-empty directory holds the backup name";
    EXPECT_EQ(zyrtest::readFile(dest + "/g"), "g");
    // Even with toBeRemoved set, a directory that holds something stays, and no full~ appears.
    EXPECT_FALSE(backUp(*m, dest + "/full", true)) << "a non-empty directory is neither renamed nor deleted";
    EXPECT_TRUE(exists(dest + "/full/x"));
    EXPECT_FALSE(exists(dest + "/full~"));
}

TEST_F(ResponderBackup, TheBackupTextsFollowTheMode) {
    struct Row {
        const char* name;
        bool syncEx, rsync, backup;
        _zyr::driver::transfer::ZyrdtOverwriteMode overwrite;
        std::string directory, suffix;
        bool stamped;
        std::string dirSuffix, backupSuffix, configured;
    };
    using Mode = _zyr::driver::transfer::ZyrdtOverwriteMode;
    // In the last row directory and suffix are set but backups are off, so all three texts must be
    // empty. In the third, the default "~" shows in the backup suffix only, not in the configured
    // one.
    const Row rows[] = {
        {"moving overwritten files aside is stamped", false, false, false, Mode::MOVE, "", "", true, "", "", ""},
        {"renaming is not", false, false, false, Mode::RENAME, "", "", false, "", "", ""},
        {"rsync-compatible default suffix", true, true, true, Mode::FORCE, "", "", false, "", "~", ""},
        {"rsync-compatible directory and suffix", true, true, true, Mode::FORCE, "bk", ".b", false, "bk", ".b", ".b"},
        {"rsync-compatible without backups", true, true, false, Mode::FORCE, "bk", ".b", false, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row assigns all six settings, since a value left from the row before would
        // otherwise still apply.
        v.isSyncEx = row.syncEx;
        v.isSyncExRsyncCompatible = row.rsync;
        v.isSyncExBackup = row.backup;
        v.getOverwriteModeEnum = row.overwrite;
        v.getSyncExBackupDirectory = row.directory;
        v.getSyncExBackupSuffix = row.suffix;
        ZyrdtrManager fresh;
        setUp(fresh);
        if (row.stamped) {
            // The stamp depends on the clock, so only its length is checked: 8 digits for the
            // date, "_" and 6 for the time make 15.
            EXPECT_EQ(fresh.getBackupDirSuffix().size(), 15u) << fresh.getBackupDirSuffix();
        } else {
            EXPECT_EQ(fresh.getBackupDirSuffix(), row.dirSuffix);
        }
        EXPECT_EQ(fresh.getBackupSuffix(), row.backupSuffix);
        EXPECT_EQ(fresh.getBackupSuffixWithoutDefault(), row.configured);
    }
    // Two transfers that move files aside within one second get their own.
    v.isSyncEx = v.isSyncExRsyncCompatible = false;
    v.getOverwriteModeEnum = Mode::MOVE;
    ZyrdtrManager first, second;
    setUp(first);
    setUp(second);
    // Stamps have a fixed width with the year first, so comparing them as text compares them in
    // time.
    EXPECT_LT(first.getBackupDirSuffix(), second.getBackupDirSuffix());

    ZyrdtrManager plain;
    setUp(plain);
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(tmp.file("x")));
    // Without rsync compatibility the call throws; false is kept for a backup that was tried and
    // refused.
    EXPECT_THROW(plain.backupFileRsyncCompatible(*file, "x", true), sefo::_rt::SefoUnsupportedOperationException);
}

TEST(ResponderBackupStamp, EveryStampIsItsOwnSecondWithoutWaiting) {
    struct tm local {};
    // struct tm counts years from 1900 and months from 0, so month 11 prints as 12; hour 1 is
    // padded to "01".
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 15;
    local.tm_hour = 1;
    local.tm_min = 30;
    local.tm_sec = 12;
    EXPECT_EQ(ZyrdtrBackupStamp::format(local), "20261215_013012");

    // Eight transfers at once: each gets the next second, the later ones
    // seconds the clock has not reached yet, where waiting for the clock
    // would give none past the time read after them.
    std::vector<std::string> stamps;
    // With the clock at second 100 and no stamp taken before, the eight would stand for seconds
    // 100 to 107, while the time read next is still about 100.
    for (int i = 0; i < 8; ++i) stamps.push_back(ZyrdtrBackupStamp::take());
    const time_t after = ::time(nullptr);
    struct tm now {};
    ASSERT_NE(::localtime_r(&after, &now), nullptr);
    for (size_t i = 1; i < stamps.size(); ++i) EXPECT_LT(stamps[i - 1], stamps[i]);
    EXPECT_GT(stamps.back(), ZyrdtrBackupStamp::format(now)) << "eight transfers do not wait for the clock";
}

}  // namespace zyrdtr_backup_test
