// rsync as the judge of the local copy: for each row, rsync with the options
// named and a local copy with the equivalent options run on identical source
// trees (and identical destinations, for the rows that need one), and end in
// the same destination tree: kinds, sizes, link targets and contents, and the
// modes, owners and times the row keeps. Where our copy deliberately does
// otherwise, the row says so and its adjustment turns rsync's tree into the
// one we document.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/tests/LocalCopyRig.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::driver::transfer::ZyrdtCopyMode;
using Properties = _zyr::node::ZyrnInitiatorTransferProperties;
using zyrnodetest::localCopy;
using zyrnodetest::runCopy;

void sh(const std::string& script, const std::string& root) {
    const auto result = zyrtest::runCommand({"sh", "-c", "set -e; cd \"$1\"; " + script, "sh", root});
    ASSERT_EQ(result.status, 0) << script << ": " << result.err;
}

// Every kind of entry a copy meets: files empty, odd, of a few blocks and
// sparse, a second hard link, modes 0755 and 0600, a file of another owner
// and group, directories nested and empty, links relative, absolute,
// dangling and leading out of the tree, and a FIFO. Every time is long past,
// one file's later than the rest.
void makeSource(const std::string& root) {
    ::mkdir(root.c_str(), 0755);
    sh("mkdir -p sub/deeper empty; chmod 0750 sub;"
       "head -c 1000 /dev/urandom > a.txt; : > empty.bin;"
       "head -c 300 /dev/urandom > run.sh; chmod 0755 run.sh;"
       "head -c 200 /dev/urandom > secret; chmod 0600 secret; chown 1234:5678 secret;"
       "head -c 3145745 /dev/urandom > sub/b.bin; head -c 65536 /dev/urandom > sub/deeper/c;"
       "head -c 50 /dev/urandom > sub/keep.log;"
       "truncate -s 4194304 sparse.bin; printf head | dd of=sparse.bin conv=notrunc 2>/dev/null;"
       "printf tail | dd of=sparse.bin bs=1 seek=2097152 conv=notrunc 2>/dev/null;"
       "ln a.txt hard; ln -s sub/b.bin link; ln -s \"$PWD/a.txt\" abs; ln -s no-such dangling;"
       "ln -s ../outside up; mkfifo fifo;"
       "find . -exec touch -h -d @1000000000 {} +; touch -d @1100000000 a.txt",
       root);
}

// A destination from an earlier run: one file the quick check passes over
// (same size and time, other bytes), one newer than the source's, one older
// and shorter, one two seconds newer, one of the same time and another size,
// and entries the source lacks, among them a "*.log" file.
void makeExisting(const std::string& root) {
    ::mkdir(root.c_str(), 0755);
    sh("mkdir -p sub/deeper old; printf stale > stale.txt; printf x > old/x; printf gone > sub/gone.log;"
       "find . -exec touch -d @1000000000 {} +;"
       "head -c 1000 /dev/zero > a.txt; touch -d @1100000000 a.txt;"
       "head -c 65536 /dev/zero > sub/deeper/c; touch -d @1200000000 sub/deeper/c;"
       "printf x > empty.bin; touch -d @900000000 empty.bin;"
       "head -c 300 /dev/zero > run.sh; touch -d @1000000002 run.sh;"
       "head -c 10 /dev/zero > sub/keep.log; touch -d @1000000000 sub/keep.log",
       root);
}

// What a row compares beyond kinds, sizes, paths, link targets and bytes.
enum Kept : unsigned { MODES = 1, OWNERS = 2, TIMES = 4, DIRECTORY_TIMES = 8 };

// One line per entry, in the order of the paths: path, kind, mode, owner,
// group, size, modification time and link target (find's "%p %y %m %U %G %s
// %T@ %l"); the columns a row does not keep are "-", and so are a
// directory's size and a link's mode.
std::string listing(const std::string& root, unsigned kept) {
    const auto found = zyrtest::runCommand(
        {"sh", "-c", "cd \"$1\" && find . -mindepth 1 -printf '%p %y %m %U %G %s %T@ %l\\n' | sort", "sh", root});
    std::istringstream in(found.out);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string path, kind, mode, owner, group, size, time, target;
        fields >> path >> kind >> mode >> owner >> group >> size >> time;
        std::getline(fields, target);
        const bool directory = kind == "d";
        const bool link = kind == "l";
        if ((kept & MODES) == 0 || link) mode = "-";
        if ((kept & OWNERS) == 0) owner = group = "-";
        if (directory) size = "-";
        if (directory ? (kept & DIRECTORY_TIMES) == 0 : (kept & TIMES) == 0 || link) time = "-";
        out += path + " " + kind + " " + mode + " " + owner + " " + group + " " + size + " " + time + target + "\n";
    }
    return out;
}

std::string contents(const std::string& root) {
    return zyrtest::runCommand(
               {"sh", "-c", "cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum", "sh", root})
        .out;
}

// The rsync-like family as rsync behaves: a file is taken when its time or
// its size differs.
void rsyncLike(Properties& p) {
    p.setCopyInRecursive(true);
    p.setSyncEx(true);
    p.setSyncExRsyncCompatible(true);
    p.setUseProperCopyAndSync(true);
    p.setSyncExIncludeModifiedNewer(true);
    p.setSyncExIncludeModifiedOlder(true);
    p.setSyncExIncludeSizeDifferent(true);
    p.setSyncExExcludeModifiedSizeIdent(true);
    p.setCopySymbolicLink(false);
    p.setSyncExMakeFilelinks(true);
    p.setSyncExMakeDirlinks(true);
}

// One attribute kept, the others not.
void keep(Properties& p, void (Properties::*attribute)(bool)) {
    p.setPreservePermission(true);
    (p.*attribute)(true);
}

void mirroring(Properties& p) {
    rsyncLike(p);
    p.setSyncExDeleteExtraneousFromDestination(true);
}

struct Row {
    const char* name;
    std::vector<std::string> rsync;  // the rsync options with the same meaning
    std::function<void(Properties&)> options;
    unsigned kept = 0;
    bool existing = false;  // both destinations start as makeExisting's
    uint16_t exitCode = 0;
    // Where our copy deliberately differs: what it does otherwise, and the
    // change that turns rsync's tree into ours.
    const char* difference = nullptr;
    std::function<void(const std::string& expected, const std::string& source)> asDocumented;
};

void runRow(const Row& row) {
    SCOPED_TRACE(std::string(row.name) + (row.difference ? std::string(" (differs: ") + row.difference + ")" : ""));
    zyrtest::TempDir dir;
    makeSource(dir.file("src"));
    if (row.existing) {
        makeExisting(dir.file("expected"));
        makeExisting(dir.file("dest"));
    }
    std::vector<std::string> command = {"rsync"};
    command.insert(command.end(), row.rsync.begin(), row.rsync.end());
    command.push_back(dir.file("src") + "/");
    command.push_back(dir.file("expected"));
    const auto rsync = zyrtest::runCommand(command);
    ASSERT_TRUE(rsync.status == 0 || rsync.status == 23 || rsync.status == 25) << rsync.err;
    if (row.asDocumented) row.asDocumented(dir.file("expected"), dir.file("src"));

    Properties properties = localCopy(dir.file("src") + "/", dir.file("dest"));
    row.options(properties);
    EXPECT_EQ(runCopy(properties), row.exitCode);
    EXPECT_EQ(listing(dir.file("dest"), row.kept), listing(dir.file("expected"), row.kept));
    EXPECT_EQ(contents(dir.file("dest")), contents(dir.file("expected")));
}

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
             p.setCopyMode(ZyrdtCopyMode::ALLCOPY);
         },
         0, true},
        {"files newer than the destination's",
         {"-rlt", "--update"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopyMode(ZyrdtCopyMode::UPDATE);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES, true, 0, "times alone decide: a destination file of the same time and another size stays",
         [](const std::string& expected, const std::string&) {
             sh("head -c 10 /dev/zero > sub/keep.log; touch -d @1000000000 sub/keep.log", expected);
         }},
        {"files older at the destination or of another size",
         {"-rlt", "--update"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopyMode(ZyrdtCopyMode::DIFF);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES, true},
        {"files of other bytes",
         {"-rlt", "--checksum"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopyMode(ZyrdtCopyMode::DIFF_STRICT);
             keep(p, &Properties::setPreserveModified);
         },
         TIMES, true},
        {"mirroring copy mode", {"-rl", "--delete", "--ignore-times"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopyMode(ZyrdtCopyMode::SYNC);
         },
         0, true},
        // Attributes.
        {"modes", {"-rlp"}, [](auto& p) { rsyncLike(p); keep(p, &Properties::setPreservePermissionMode); }, MODES},
        {"times", {"-rlt"}, [](auto& p) { rsyncLike(p); keep(p, &Properties::setPreserveModified); }, TIMES},
        {"owners", {"-rlo"}, [](auto& p) { rsyncLike(p); keep(p, &Properties::setPreserveOwner); }, OWNERS},
        {"groups", {"-rlg"}, [](auto& p) { rsyncLike(p); keep(p, &Properties::setPreserveGroup); }, OWNERS},
        {"archive",
         {"-a"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreservePermissionMode);
             p.setPreserveModified(true);
             p.setPreserveOwner(true);
             p.setPreserveGroup(true);
             p.setPreservePermissionTimestampsOnDirectoryExit(true);
             p.setSyncExDevices(true);
             p.setSyncExSpecials(true);
         },
         MODES | OWNERS | TIMES | DIRECTORY_TIMES},
        {"times within the modify window are the same",
         {"-rlt", "--modify-window=2"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveModified);
             p.setSyncExModifyWindow(2);
         },
         TIMES, true},
        // Which files.
        {"links leading out of the tree left out", {"-rl", "--safe-links"},
         [](auto& p) { rsyncLike(p); p.setSyncExSafeLinks(true); }},
        {"small files left out", {"-rl", "--min-size=1K"},
         [](auto& p) { rsyncLike(p); p.setSyncExMinimumFileSize(1024); }, 0, false, 0xAFFF,
         "a file left out by its size ends the copy with 0xAFFF"},
        {"large files left out", {"-rl", "--max-size=100K"},
         [](auto& p) { rsyncLike(p); p.setSyncExMaximumFileSize(102400); }, 0, false, 0xAFFF,
         "a file left out by its size ends the copy with 0xAFFF"},
        {"only files the destination has", {"-rl", "--existing"},
         [](auto& p) { rsyncLike(p); p.setSyncExIgnoreNew(true); }, 0, true},
        {"only files the destination lacks", {"-rl", "--ignore-existing"},
         [](auto& p) { rsyncLike(p); p.setSyncExIgnoreExisting(true); }, 0, true},
        {"excluded by a filter", {"-rl", "--exclude=*.log", "--exclude=deeper/"},
         [](auto& p) {
             rsyncLike(p);
             p.addSyncExFilter("- *.log");
             p.addSyncExFilter("- deeper/");
         }},
        {"included before excluded", {"-rl", "--include=sub/", "--include=*.bin", "--exclude=*"},
         [](auto& p) {
             rsyncLike(p);
             p.addSyncExFilter("+ sub/");
             p.addSyncExFilter("+ *.bin");
             p.addSyncExFilter("- *");
         }},
        // Writing.
        {"backups with a suffix", {"-rl", "--backup", "--suffix=.old"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExBackup(true);
             p.setSyncExBackupSuffix(".old");
         },
         0, true},
        {"backups in a directory", {"-rl", "--backup", "--backup-dir=bak"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExBackup(true);
             p.setSyncExBackupDirectory("bak");
         },
         0, true},
        {"in place", {"-rl", "--inplace"}, [](auto& p) { rsyncLike(p); p.setSyncExInplace(true); }, 0, true},
        {"whole files", {"-rl", "--whole-file"}, [](auto& p) { rsyncLike(p); p.setSyncExWholeFile(true); }, 0, true},
        {"partial files kept", {"-rl", "--partial"}, [](auto& p) { rsyncLike(p); p.setSyncExPartial(true); }, 0, true},
        {"sparse files", {"-rl", "--sparse"}, [](auto& p) { rsyncLike(p); p.setSyncExSparse(true); }},
        // Mirroring.
        {"deleting before", {"-rl", "--delete-before"},
         [](auto& p) { mirroring(p); p.setSyncExDeleteBefore(true); }, 0, true},
        {"deleting during", {"-rl", "--delete-during"},
         [](auto& p) { mirroring(p); p.setSyncExDeleteDuring(true); }, 0, true},
        {"deleting delayed", {"-rl", "--delete-delay"},
         [](auto& p) { mirroring(p); p.setSyncExDeleteDelay(true); }, 0, true},
        {"deleting after", {"-rl", "--delete-after"},
         [](auto& p) { mirroring(p); p.setSyncExDeleteAfter(true); }, 0, true},
        {"excluded entries kept from deletion", {"-rl", "--delete", "--exclude=*.log"},
         [](auto& p) { mirroring(p); p.addSyncExFilter("- *.log"); }, 0, true},
        {"excluded entries deleted too", {"-rl", "--delete", "--delete-excluded", "--exclude=*.log"},
         [](auto& p) {
             mirroring(p);
             p.addSyncExFilter("- *.log");
             p.setSyncExDeleteExcluded(true);
         },
         0, true},
        {"no deletion allowed", {"-rl", "--delete", "--max-delete=0"},
         [](auto& p) {
             mirroring(p);
             p.setSyncExNumberOfMaximumDeletion(0);
         },
         0, true},
    };
    for (const Row& row : rows) runRow(row);
}

}  // namespace
