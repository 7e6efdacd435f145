// rsync as the judge of the local copy: for each row, rsync with the options
// named and a local copy with the equivalent options run on identical source
// trees (and identical destinations, for the rows that need one), and end in
// the same destination tree: kinds, sizes, link targets and contents, and the
// modes, owners and times the row keeps. Where our copy deliberately does
// otherwise, the row says so and its adjustment turns rsync's tree into the
// one we document. The table runs with the slow tests: its many rows take
// about ten seconds, beyond a unit test's share; the digests' table beside it
// is ZyrnRsyncOracleDigests_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/tests/RsyncOracleRig.h"

namespace zyrn_rsync_oracle_rows_slow_test {

using _zyr::driver::transfer::ZyrdtCopyMode;
using namespace zyrnodetest;

// A row is filled by position: name, rsync's options, the function that sets ours, the attributes
// compared, whether an earlier run's destination is there, the status our copy ends with, the note
// on a difference, the adjustment of rsync's tree, the source, the preparation, and last the
// options and arguments that need the work directory. A row that needs a late field has to write
// out the ones before it, hence the runs of 0, false and nullptr.
TEST(ZyrnRsyncOracle, EveryRowEndsInTheTreeRsyncMakes) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    zyrsesstest::BothSidesSystemScope system;
    const std::vector<Row> rows = {
        {"recursive, links kept as links", {"-rl"}, [](auto& p) { p.setCopyInRecursive(true); }},
        {"modes and times kept",
         {"-rlpt"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setPreservePermission(true);
             // Writing entries into a directory changes its time, so the time has to be set once
             // the contents are done; this row compares directory times.
             p.setPreservePermissionTimestampsOnDirectoryExit(true);
         },
         MODES | TIMES | DIRECTORY_TIMES},
        {"rsync-like, quick check", {"-rl"}, rsyncLike, 0, true},
        {"rsync-like, mirroring", {"-rl", "--delete"}, mirroring, 0, true},
        // The copy modes, each over the earlier run's destination.
        {"every file copied again",
         {"-rl", "--ignore-times"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             // The destination already holds files that a quick check would pass over, which
             // --ignore-times and this mode both copy again.
             p.setCopyMode(ZyrdtCopyMode::ALLCOPY);
         },
         0,
         true},
        {"files newer than the destination's",
         {"-rlt", "--update"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopyMode(ZyrdtCopyMode::UPDATE);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES,
         true,
         0,
         "times alone decide: a destination file of the same time and another size stays",
         [](const std::string& expected, const std::string&) {
             // Here rsync replaces the file because the sizes differ, while ours keeps the old
             // one: ten zero bytes. The adjustment puts that file back into rsync's tree. The
             // touch comes after the write, which would otherwise leave the current time, and
             // times are compared.
             sh("head -c 10 /dev/zero > sub/keep.log; touch -d @1000000000 sub/keep.log", expected);
         }},
        {"files older at the destination or of another size",
         {"-rlt", "--update"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             // A different size is enough in this mode, so the file of equal time that UPDATE
             // keeps is replaced and rsync's tree needs no adjustment.
             p.setCopyMode(ZyrdtCopyMode::DIFF);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES,
         true},
        {"files of other bytes",
         {"-rlt", "--checksum"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             // Contents decide here, as with --checksum, so a file of the same size and time but
             // other bytes is still replaced.
             p.setCopyMode(ZyrdtCopyMode::DIFF_STRICT);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES,
         true},
        {"mirroring copy mode, every file copied",
         {"-rl", "--delete", "--ignore-times"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             // The mode alone stands for both --delete and --ignore-times; no separate deletion
             // option is set.
             p.setCopyMode(ZyrdtCopyMode::SYNC);
         },
         0,
         true},
        // Attributes.
        {"modes of new files not kept: the source's under the umask",
         {"-rl"},
         [](auto& p) { p.setCopyInRecursive(true); },
         MODES,
         false,
         0,
         "a new directory gets the mode of one made with 0777 under the umask",
         [](const std::string& expected, const std::string& ours) {
             // Gives rsync's directories the modes ours have, so for these three the row proves
             // nothing about modes; the files' modes are still compared. The quotes close before
             // /$d, so the shell expands it.
             sh("for d in sub sub/deeper empty; do chmod --reference='" + ours + "'/$d $d; done", expected);
         }},
        {"modes",
         {"-rlp"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreservePermissionMode);
         },
         MODES},
        {"times",
         {"-rlt"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES},
        {"owners",
         {"-rlo"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveOwner);
         },
         OWNERS},
        {"groups",
         {"-rlg"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveGroup);
         },
         OWNERS},
        {"archive",
         {"-a"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreservePermissionMode);
             p.setPreserveModified(true);
             p.setPreserveOwner(true);
             p.setPreserveGroup(true);
             // Needed because -a keeps directory times and this row compares them.
             p.setPreservePermissionTimestampsOnDirectoryExit(true);
             // Together with the next line this answers the -D in -a, which covers devices and
             // special files such as the FIFO.
             p.setSyncExDevices(true);
             p.setSyncExSpecials(true);
         },
         MODES | OWNERS | TIMES | DIRECTORY_TIMES,
         false,
         0,
         "a FIFO keeps the mode it is made with and gets neither the sender's time nor its owners",
         [](const std::string& expected, const std::string& ours) {
             // rsync gives the FIFO the source's time and ours does not, so rsync's FIFO takes the
             // time of ours before the times are compared.
             sh("touch -r '" + ours + "/fifo' fifo", expected);
         }},
        {"directory times without the on-exit option",
         {"-rlt"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES | DIRECTORY_TIMES,
         false,
         0,
         "a directory's time is kept only as the walk leaves it (the on-exit option)",
         [](const std::string& expected, const std::string& ours) {
             // The root directory is in the list too. Touching a subdirectory does not change its
             // parent's time, so the order of the loop does not matter.
             sh("for d in . sub sub/deeper empty; do touch -r '" + ours + "'/$d $d; done", expected);
         }},
        {"link targets' contents",
         {"-rL"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopySymbolicLink(true);
             // With SKIP the copy goes on past the dangling link, so the rest of the tree can
             // still be compared although the run ends with an error status.
             p.setFailActionMode(_zyr::driver::transfer::ZyrdtFailActionMode::SKIP);
         },
         0,
         false,
         0xA001,
         "a dangling link ends the copy with 0xA001 (not found)"},
        {"relative names below \"/./\"",
         {"-rlR"},
         [](auto& p) {
             rsyncLike(p);
             // What follows "/./" in the source is made again below the destination: src/./sub
             // arrives as sub, neither as src/sub nor as the bare contents of sub.
             p.setSyncExRelative(true);
         },
         0,
         false,
         0,
         nullptr,
         nullptr,
         "src/./sub"},
        // rsync's --files-from implies --relative; ours is an option of
        // its own.
        {"names from a list",
         {"-rl"},
         rsyncLike,
         0,
         false,
         0,
         nullptr,
         nullptr,
         "src/",
         [](const std::string& work) { sh("printf 'a.txt\\nsub/deeper/c\\nlink\\n' > list", work); },
         [](Properties& p, const std::string& work) {
             // Keeps the listed sub/deeper/c below sub/deeper at the destination instead of
             // directly in its root.
             p.setSyncExRelative(true);
             // The list lies in the row's work directory, whose path is known only once the row
             // runs, so it is set here and not in the first options function.
             p.setSyncExFilesFrom(work + "/list");
         },
         {"--files-from=@/list"}},
        {"temporary files in a directory",
         {"-rl", "--temp-dir=tmpd"},
         [](auto& p) {
             rsyncLike(p);
             // The relative name is taken below the destination. rsync does not create this
             // directory, so the preparation makes it in both trees, and it stays there as part of
             // both results.
             p.setSyncExTemporaryDirectory("tmpd");
         },
         0,
         true,
         0,
         nullptr,
         nullptr,
         "src/",
         [](const std::string& work) { sh("mkdir expected/tmpd dest/tmpd", work); }},
        {"partial files in a directory",
         {"-rl", "--partial-dir=.part"},
         [](auto& p) {
             rsyncLike(p);
             // In rsync --partial-dir implies --partial; here both options are set.
             p.setSyncExPartial(true);
             p.setSyncExPartialDirectory(".part");
         },
         0,
         true},
        {"times within the modify window are the same",
         {"-rlt", "--modify-window=2"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveModified);
             // The window is in seconds: times 2 apart count as equal, times 3 apart do not.
             p.setSyncExModifyWindow(2);
         },
         TIMES,
         true},
        // Which files.
        {"links leading out of the tree left out",
         {"-rl", "--safe-links"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExSafeLinks(true);
         }},
        {"small files left out",
         {"-rl", "--min-size=1K"},
         [](auto& p) {
             rsyncLike(p);
             // rsync's 1K is 1024 bytes, and the limit itself is still copied: 1024 bytes travel,
             // 1023 do not.
             p.setSyncExMinimumFileSize(1024);
         },
         0,
         false,
         0xAFFF,
         "a file left out by its size ends the copy with 0xAFFF"},
        {"large files left out",
         {"-rl", "--max-size=100K"},
         [](auto& p) {
             rsyncLike(p);
             // rsync's 100K is 100 * 1024 = 102400 bytes; a file of just that size still travels.
             p.setSyncExMaximumFileSize(102400);
         },
         0,
         false,
         0xAFFF,
         "a file left out by its size ends the copy with 0xAFFF"},
        {"only files the destination has",
         {"-rl", "--existing"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExIgnoreNew(true);
         },
         0,
         true},
        {"only files the destination lacks",
         {"-rl", "--ignore-existing"},
         [](auto& p) {
             rsyncLike(p);
             // A file already at the destination stays as it is even when its contents differ from
             // the source's.
             p.setSyncExIgnoreExisting(true);
         },
         0,
         true},
        {"excluded by a filter",
         {"-rl", "--exclude=*.log", "--exclude=deeper/"},
         [](auto& p) {
             rsyncLike(p);
             p.addSyncExFilter("- *.log");
             // The slash at the end limits the rule to directories; leaving out the directory
             // leaves out what lies below it as well.
             p.addSyncExFilter("- deeper/");
         }},
        {"included before excluded",
         {"-rl", "--include=sub/", "--include=*.bin", "--exclude=*"},
         [](auto& p) {
             rsyncLike(p);
             // The first rule that matches decides, so the order counts. Without this one "- *"
             // would shut out sub itself and no .bin file in it would be reached. sub/deeper
             // matches only the last rule and is left out.
             p.addSyncExFilter("+ sub/");
             p.addSyncExFilter("+ *.bin");
             p.addSyncExFilter("- *");
         }},
        // Writing.
        {"backups with a suffix",
         {"-rl", "--backup", "--suffix=.old"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExBackup(true);
             p.setSyncExBackupSuffix(".old");
         },
         0,
         true},
        {"backups in a directory",
         {"-rl", "--backup", "--backup-dir=bak"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExBackup(true);
             // A relative name is taken below the destination, so the backups are part of the
             // trees compared.
             p.setSyncExBackupDirectory("bak");
         },
         0,
         true},
        {"in place",
         {"-rl", "--inplace"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExInplace(true);
         },
         0,
         true},
        {"whole files",
         {"-rl", "--whole-file"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExWholeFile(true);
         },
         0,
         true},
        {"partial files kept",
         {"-rl", "--partial"},
         [](auto& p) {
             rsyncLike(p);
             // The option matters when a copy is cut short; this row shows that a finished one
             // leaves nothing extra behind.
             p.setSyncExPartial(true);
         },
         0,
         true},
        {"a source named without \"/\" mirrored into an existing destination",
         {"-rl", "--delete"},
         mirroring,
         0,
         false,
         0,
         nullptr,
         nullptr,
         "src",
         [](const std::string& work) {
             // Without the slash the directory itself is copied, so the files land in dest/src.
             // The stale file is put there, where mirroring has to find and delete it.
             sh("mkdir -p expected/src dest/src; printf stale > expected/src/stale.txt; printf stale > "
                "dest/src/stale.txt",
                work);
         }},
        {"no deletion allowed",
         {"-rl", "--delete", "--max-delete=0"},
         [](auto& p) {
             mirroring(p);
             // Here 0 is a real limit that allows no deletion, unlike the unset default of -1. It
             // follows mirroring, which turns deletion on.
             p.setSyncExNumberOfMaximumDeletion(0);
         },
         0,
         true,
         0,
         "an entry kept by the limit is no failure: the copy ends with 0 where rsync ends with 25"},
    };
    // A failing row does not stop the loop as long as its checks are not fatal, so one run can
    // show several differences.
    for (const Row& row : rows) runRow(row);
    for (const Row& row : deletionRows()) runRow(row);
}

// A disk that fills up while a newer file replaces an older one: rsync
// keeps the older file and leaves nothing beside it, and so does the copy
// (each destination a tmpfs of its own, too small for the new file).
TEST(ZyrnRsyncOracle, AFullDiskKeepsTheOlderFile) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    // Running as root may still not be enough, so a refused mount below skips the test too.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    // The new file has 3000000 bytes and each tmpfs holds 1 MiB, 1048576 bytes, so it would not
    // fit even without the older file.
    sh("mkdir src expected dest; head -c 3000000 /dev/urandom > src/big.bin", dir.path());
    for (const char* tree : {"expected", "dest"}) {
        const auto mounted = zyrtest::runCommand({"mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", dir.file(tree)});
        if (mounted.status != 0) GTEST_SKIP() << "no tmpfs: " << mounted.err;
        // Written after the mount, which hides whatever the directory held before. The old time
        // and the smaller size both mark the file as out of date.
        sh("head -c 100000 /dev/urandom > big.bin; touch -d @1000000000 big.bin", dir.file(tree));
    }
    // Each tree got random bytes of its own, so one file is copied over the other, time included,
    // to give both runs the same start.
    sh("cp -p expected/big.bin dest/big.bin", dir.path());
    const auto rsync = zyrtest::runCommand({"rsync", "-rl", dir.file("src/"), dir.file("expected")});
    // Shows that the disk really filled up; had rsync succeeded, the comparison below would say
    // nothing about a full disk.
    EXPECT_NE(rsync.status, 0);
    Properties properties = localCopy(dir.file("src/"), dir.file("dest"), "SHA256");
    properties.setCopyInRecursive(true);
    EXPECT_NE(runCopy(properties), 0);
    // A temporary file left behind would show up here as an extra name.
    EXPECT_EQ(listing(dir.file("dest"), 0), listing(dir.file("expected"), 0));
    EXPECT_EQ(contents(dir.file("dest")), contents(dir.file("expected")));
    EXPECT_EQ(zyrtest::runCommand({"cmp", dir.file("dest/big.bin"), dir.file("expected/big.bin")}).status, 0)
        << "the older file was lost";
    // A mounted directory cannot be removed, so both are unmounted before the TempDir goes. The
    // checks above are not fatal, so this is reached after a failed one too.
    for (const char* tree : {"expected", "dest"}) zyrtest::runCommand({"umount", dir.file(tree)});
}

}  // namespace zyrn_rsync_oracle_rows_slow_test
