#pragma once
// rsync as the judge of the local copy: the source and destination trees
// both copies start from, the listing their results are compared by, the
// option sets that make our copy behave as rsync's options ask, and one row
// of a table, run by rsync and by a local copy on identical trees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/transfer/node/tests/LocalCopyRig.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrnodetest {

using Properties = _zyr::node::ZyrnInitiatorTransferProperties;

inline void sh(const std::string& script, const std::string& root) {
    const auto result = zyrtest::runCommand({"sh", "-c", "set -e; cd \"$1\"; " + script, "sh", root});
    ASSERT_EQ(result.status, 0) << script << ": " << result.err;
}

// Every kind of entry a copy meets: files empty, odd, of a few blocks and
// sparse, a second hard link, modes 0755 and 0600, a file of another owner
// and group, directories nested and empty, links relative, absolute,
// dangling and leading out of the tree, and a FIFO. Every time is long past,
// one file's later than the rest.
inline void makeSource(const std::string& root) {
    ::mkdir(root.c_str(), 0755);
    sh("mkdir -p sub/deeper empty; chmod 0750 sub;"
       "head -c 1000 /dev/urandom > a.txt; : > empty.bin;"
       "head -c 300 /dev/urandom > run.sh; chmod 0755 run.sh;"
       "head -c 200 /dev/urandom > secret; chmod 0600 secret; chown 1234:5678 secret;"
       "head -c 1048593 /dev/urandom > sub/b.bin; head -c 65536 /dev/urandom > sub/deeper/c;"
       "head -c 50 /dev/urandom > sub/keep.log;"
       "truncate -s 1048576 sparse.bin; printf head | dd of=sparse.bin conv=notrunc 2>/dev/null;"
       "printf tail | dd of=sparse.bin bs=1 seek=524288 conv=notrunc 2>/dev/null;"
       "ln a.txt hard; ln -s sub/b.bin link; ln -s \"$PWD/a.txt\" abs; ln -s no-such dangling;"
       "ln -s ../outside up; mkfifo fifo;"
       "find . -exec touch -h -d @1000000000 {} +; touch -d @1100000000 a.txt",
       root);
}

// A destination from an earlier run: one file the quick check passes over
// (same size and time, other bytes), one newer than the source's, one older
// and shorter, one two seconds newer, one of the same time and another size,
// and entries the source lacks, among them a "*.log" file.
inline void makeExisting(const std::string& root) {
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

// What a row compares beyond kinds, sizes, paths, link targets and bytes;
// HOLES: whether a file takes less room on the disk than its size.
enum Kept : unsigned { MODES = 1, OWNERS = 2, TIMES = 4, DIRECTORY_TIMES = 8, HOLES = 16 };

// One line per entry, in the order of the paths: path, kind, mode, owner,
// group, size, modification time and link target (find's "%p %y %m %U %G %s
// %T@ %l"), with "holes" or "-" after the size when the row keeps HOLES; the
// columns a row does not keep are "-", and so are a directory's size and a
// link's mode.
inline std::string listing(const std::string& root, unsigned kept) {
    const auto found = zyrtest::runCommand(
        {"sh", "-c", "cd \"$1\" && find . -mindepth 1 -printf '%p %y %m %U %G %s %b %T@ %l\\n' | sort", "sh", root});
    std::istringstream in(found.out);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string path, kind, mode, owner, group, size, time, target;
        long long blocks = 0;
        fields >> path >> kind >> mode >> owner >> group >> size >> blocks >> time;
        std::getline(fields, target);
        const bool directory = kind == "d";
        const bool link = kind == "l";
        if ((kept & MODES) == 0 || link) mode = "-";
        if ((kept & OWNERS) == 0) owner = group = "-";
        if ((kept & HOLES) != 0 && kind == "f") size += blocks * 512 < std::stoll(size) ? " holes" : " -";
        if (directory) size = "-";
        if (directory ? (kept & DIRECTORY_TIMES) == 0 : (kept & TIMES) == 0 || link) time = "-";
        out += path + " " + kind + " " + mode + " " + owner + " " + group + " " + size + " " + time + target + "\n";
    }
    return out;
}

// The rsync-like family as rsync behaves: a file is taken when its time or
// its size differs.
inline void rsyncLike(Properties& p) {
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
inline void keep(Properties& p, void (Properties::*attribute)(bool)) {
    p.setPreservePermission(true);
    (p.*attribute)(true);
}

inline void mirroring(Properties& p) {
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
    // change that turns rsync's tree into ours, made once both have run.
    const char* difference = nullptr;
    std::function<void(const std::string& expected, const std::string& ours)> asDocumented{};
    // The source as both are given it, below the work directory.
    const char* source = "src/";
    // What the row needs beyond makeExisting: made in the work directory
    // before either copy runs; its options may name what it made there.
    std::function<void(const std::string& work)> prepare{};
    std::function<void(Properties&, const std::string& work)> optionsInWork{};
    std::vector<std::string> rsyncInWork{};  // options naming the work directory's entries, "@" for it
    const char* digest = "SHA256";           // the digest method negotiated
};

// The mirroring rows both rsync judges run, each over an earlier run's
// destination: when the entries go, and excluded entries kept or deleted.
inline std::vector<Row> deletionRows() {
    const auto deleting = [](void (Properties::*when)(bool)) {
        return [when](Properties& p) {
            mirroring(p);
            (p.*when)(true);
        };
    };
    return {
        {"deleting before", {"-rl", "--delete-before"}, deleting(&Properties::setSyncExDeleteBefore), 0, true},
        {"deleting during", {"-rl", "--delete-during"}, deleting(&Properties::setSyncExDeleteDuring), 0, true},
        {"deleting delayed", {"-rl", "--delete-delay"}, deleting(&Properties::setSyncExDeleteDelay), 0, true},
        {"deleting after", {"-rl", "--delete-after"}, deleting(&Properties::setSyncExDeleteAfter), 0, true},
        {"excluded entries kept from deletion",
         {"-rl", "--delete", "--exclude=*.log"},
         [](auto& p) {
             mirroring(p);
             p.addSyncExFilter("- *.log");
         },
         0,
         true},
        {"excluded entries deleted too",
         {"-rl", "--delete", "--delete-excluded", "--exclude=*.log"},
         [](auto& p) {
             mirroring(p);
             p.addSyncExFilter("- *.log");
             p.setSyncExDeleteExcluded(true);
         },
         0,
         true},
    };
}

// The trees both copies start from: the source, the destinations of an
// earlier run where the row asks for them, and what the row prepares.
inline void makeTrees(const zyrtest::TempDir& dir, const Row& row,
                      const std::function<void(const std::string&)>& makeTree) {
    makeTree(dir.file("src"));
    if (row.existing) {
        makeExisting(dir.file("expected"));
        makeExisting(dir.file("dest"));
    }
    if (row.prepare) row.prepare(dir.path());
}

// rsync and then the local copy; both trees must end alike.
inline void runRow(const Row& row, const std::function<void(const std::string&)>& makeTree = makeSource) {
    SCOPED_TRACE(std::string(row.name) + (row.difference ? std::string(" (differs: ") + row.difference + ")" : ""));
    zyrtest::TempDir dir;
    makeTrees(dir, row, makeTree);
    std::vector<std::string> command = {"rsync"};
    command.insert(command.end(), row.rsync.begin(), row.rsync.end());
    for (std::string option : row.rsyncInWork) {
        option.replace(option.find('@'), 1, dir.path());
        command.push_back(option);
    }
    command.push_back(dir.file(row.source));
    command.push_back(dir.file("expected"));
    const auto rsync = zyrtest::runCommand(command);
    ASSERT_TRUE(rsync.status == 0 || rsync.status == 23 || rsync.status == 25) << rsync.err;

    Properties properties = localCopy(dir.file(row.source), dir.file("dest"), row.digest);
    row.options(properties);
    if (row.optionsInWork) row.optionsInWork(properties, dir.path());
    EXPECT_EQ(runCopy(properties), row.exitCode);
    if (row.asDocumented) row.asDocumented(dir.file("expected"), dir.file("dest"));
    EXPECT_EQ(listing(dir.file("dest"), row.kept), listing(dir.file("expected"), row.kept));
    EXPECT_EQ(contents(dir.file("dest")), contents(dir.file("expected")));
}

}  // namespace zyrnodetest
