// rsync judges the walk where it follows rsync's conventions: over the same
// tree, the entries our rsync-compatible walk lists are the entries
// `rsync -rn --out-format=%n` names, for a trailing "/" on the source or
// none, the relative mode with and without its "/./" marker, and hide rules.
// The rows where this system deliberately lists something else say so and
// check our reading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/transfer/initiator/tests/FinderRig.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

using findertest::FinderRig;
using findertest::FinderRun;
using findertest::Record;
using findertest::walkWith;

namespace zyrdti_file_finder_rsync_test {

using Entries = std::set<std::string>;

void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << path;
}

// rsync names one entry a line, directories with a trailing "/" and the
// root of a contents transfer as "./"; what it passes over as a link it
// may not send is named on a line of its own.
Entries rsyncEntries(const std::vector<std::string>& argv) {
    const zyrtest::CommandResult result = zyrtest::runCommand(argv);
    Entries entries;
    size_t start = 0;
    while (start < result.out.size()) {
        size_t end = result.out.find('\n', start);
        if (end == std::string::npos) end = result.out.size();
        std::string line = result.out.substr(start, end - start);
        start = end + 1;
        if (line.rfind("skipping non-regular file", 0) == 0) continue;
        // An absolute source of the relative mode is named with its leading
        // "/", which the receiving side drops.
        if (line.size() > 1 && line[0] == '/') line = line.substr(1);
        if (line == "./") line = ".";
        if (line.size() > 1 && line.back() == '/') line.pop_back();
        entries.insert(line);
    }
    return entries;
}

// Our records by the same names: "./" taken off the front, failure and
// skip reports left out.
Entries ourEntries(const std::vector<Record>& records) {
    Entries entries;
    for (const Record& record : records) {
        if (record.abortReason != 0) continue;
        std::string name = record.specifier;
        if (name.rfind("./", 0) == 0) name = name.substr(2);
        entries.insert(name.empty() ? "." : name);
    }
    return entries;
}

std::string show(const Entries& entries) {
    std::string text;
    for (const std::string& entry : entries) text += entry + " ";
    return text;
}

struct Row {
    const char* rsync;  // the rsync options, for the trace
    std::vector<std::string> options;
    std::string source;  // below the fixture's folder
    std::function<void(FinderRig&)> set;
    // Empty: rsync lists the same. Otherwise why this system differs, and
    // what it lists that rsync does not, and the other way round.
    const char* difference = "";
    std::function<bool(const std::string&)> onlyRsync = nullptr;
    Entries onlyOurs = {};
};

class ZyrdtiFileFinderRsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is not installed";
        for (const char* file : {"src/a", "src/x.o", "src/sub/b", "src/sub/y.o", "src/sub/deep/c", "src/.zyr.out"}) {
            touch(_dir.file(file));
        }
        fs::create_directories(_dir.file("src/empty"));
        ASSERT_EQ(::symlink("..", _dir.file("src/sub/up").c_str()), 0);
    }

    zyrtest::TempDir _dir;
};

void rsyncCompatible(FinderRig& manager) {
    manager.v.isUseProperCopyAndSync = true;
    manager.v.isSyncEx = true;
    manager.v.isSyncExRsyncCompatible = true;
}

// rsync's -l: links are sent as links.
void links(FinderRig& manager) {
    manager.v.isSyncExMakeFilelinks = true;
    manager.v.isSyncExMakeDirlinks = true;
}

TEST_F(ZyrdtiFileFinderRsyncTest, WalkListsWhatRsyncLists) {
    const auto relative = [](FinderRig& m) { m.v.isSyncExRelative = true; };
    const auto hide = [](const char* rule) { return [rule](FinderRig& m) { m.v.getSyncExFileFilterList.add(rule); }; };
    const std::vector<Row> rows = {
        {"rsync -rn SRC/ DST", {}, "src/", nullptr},
        {"rsync -rn SRC DST", {}, "src", nullptr},
        {"rsync -rn SRC/sub/b DST", {}, "src/sub/b", nullptr},
        {"rsync -rln SRC/ DST", {"-l"}, "src/", links},
        {"rsync -rnR SRC/./sub DST", {"-R"}, "src/./sub", relative},
        {"rsync -rnR SRC/./sub/ DST", {"-R"}, "src/./sub/", relative},
        {"rsync -rnR SRC/./sub/b DST", {"-R"}, "src/./sub/b", relative},
        {"rsync -rnR SRC/sub DST", {"-R"}, "src/sub", relative},
        {"rsync -rnR --no-implied-dirs SRC/./sub/deep/c DST",
         {"-R", "--no-implied-dirs"},
         "src/./sub/deep/c",
         [](FinderRig& m) {
             m.v.isSyncExRelative = true;
             m.v.isSyncExNoImpliedDirs = true;
         }},
        {"rsync -rn --filter='H *.o' SRC/ DST", {"--filter=H *.o"}, "src/", hide("H *.o")},
        {"rsync -rn --filter='H deep/' SRC/ DST", {"--filter=H deep/"}, "src/", hide("H deep/")},
        {"rsync -rn --filter='H /sub/*' SRC/ DST", {"--filter=H /sub/*"}, "src/", hide("H /sub/*")},
        {"rsync -rn --filter='S *.o' --filter='H *' SRC/ DST",
         {"--filter=S *.o", "--filter=H *"},
         "src/",
         [](FinderRig& m) {
             m.v.getSyncExFileFilterList.add("S *.o");
             m.v.getSyncExFileFilterList.add("H *");
         }},
        {"rsync -rnL SRC/ DST",
         {"-L"},
         "src/",
         [](FinderRig& m) {
             m.v.isFollowSymbolicLink = true;
             m.v.isCopySymbolicLink = true;
         },
         "rsync follows sub/up back to the root until the path no longer resolves; the walk passes over a "
         "directory it is walking already",
         [](const std::string& entry) { return entry.rfind("sub/up", 0) == 0; }},
        {"rsync -rn SRC/ DST, work files skipped",
         {},
         "src/",
         [](FinderRig& m) { m.v.getSkipZyrFile = true; },
         "the engine's own work files are not sent unless named as a source",
         [](const std::string& entry) { return entry == ".zyr.out"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rsync);
        std::vector<std::string> argv = {"rsync", "-rn", "--out-format=%n"};
        argv.insert(argv.end(), row.options.begin(), row.options.end());
        argv.push_back(_dir.file(row.source));
        argv.push_back(_dir.file("dst"));
        Entries expected = rsyncEntries(argv);

        std::unique_ptr<FinderRig> rig;
        const Entries ours = ourEntries(walkWith(rig, {_dir.file(row.source)}, [&row](FinderRig& r) {
            rsyncCompatible(r);
            if (row.set) row.set(r);
        }));
        if (row.onlyRsync) {
            Entries dropped;
            for (const std::string& entry : expected) {
                if (row.onlyRsync(entry)) dropped.insert(entry);
            }
            EXPECT_FALSE(dropped.empty()) << row.difference;
            for (const std::string& entry : dropped) expected.erase(entry);
        }
        expected.insert(row.onlyOurs.begin(), row.onlyOurs.end());
        EXPECT_EQ(show(ours), show(expected)) << row.difference;
    }
}

// One file system: a followed link to another file system's directory is
// kept as a mount point without its contents at level 1 (rsync -x) and
// passed over at level 2 (rsync -xx).
TEST(ZyrdtiFileFinderRsync, OneFileSystemKeepsOrPassesOverTheMountPoint) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is not installed";
    zyrtest::TempDir dir;
    struct stat here {};
    struct stat there {};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev) {
        GTEST_SKIP() << "/dev/shm is not another file system here";
    }
    touch(dir.file("src/a"));
    fs::create_directories(dir.file("src/d"));
    ASSERT_EQ(::symlink("/dev/shm", dir.file("src/shm").c_str()), 0);
    for (const uint8_t level : {uint8_t{1}, uint8_t{2}}) {
        const std::string x = level == 1 ? "-x" : "-xx";
        SCOPED_TRACE("rsync -rnL " + x + " SRC/ DST");
        const Entries expected =
            rsyncEntries({"rsync", "-rnL", x, "--out-format=%n", dir.file("src") + "/", dir.file("dst")});
        std::unique_ptr<FinderRig> rig;
        const Entries ours = ourEntries(walkWith(rig, {dir.file("src") + "/"}, [level](FinderRig& r) {
            rsyncCompatible(r);
            r.v.isFollowSymbolicLink = true;
            r.v.isCopySymbolicLink = true;
            r.v.getSyncExOneFileSystem = level;
        }));
        EXPECT_EQ(show(ours), show(expected));
    }
}

}  // namespace zyrdti_file_finder_rsync_test
