// rsync as the judge of what a local copy says: the changes it itemizes and
// the deletions it tells are those "rsync -i" tells for the same run, read
// in our documented text.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/node/tests/RsyncOracleRig.h"
#include "testsupport/ConsoleChild.h"

namespace zyrn_rsync_itemize_test {

using namespace zyrnodetest;

// What a side said: its change lines and the names it deleted, each sorted.
struct Said {
    std::vector<std::string> changes;
    std::vector<std::string> deletions;
    bool operator==(const Said& other) const { return changes == other.changes && deletions == other.deletions; }
    void sort() {
        std::sort(changes.begin(), changes.end());
        std::sort(deletions.begin(), deletions.end());
    }
};

std::ostream& operator<<(std::ostream& out, const Said& said) {
    for (const std::string& line : said.changes) out << line << "\n";
    for (const std::string& name : said.deletions) out << "deleting " << name << "\n";
    return out;
}

// rsync's "--out-format=%i %n%L" lines in our text: a file's first letter
// is "<" (our local copy's lines are the sending side's), "%L" is "-> "
// and the target, a directory's name has no "/" after it, and a directory
// the walk goes into has no line of its own (only an empty one travels as
// an entry). A deletion is "*deleting   name" there, "deleting name" here.
Said rsyncSaid(const std::string& text, const std::string& source) {
    Said said;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("*deleting   ", 0) == 0) {
            said.deletions.push_back(line.substr(12));
            continue;
        }
        if (line.size() < 13 || line[11] != ' ') continue;
        if (line[1] == 'd') {
            std::string name = line.substr(12);
            if (name.back() == '/') name.pop_back();
            const auto entries = zyrtest::runCommand({"find", source + "/" + name, "-mindepth", "1"});
            if (!entries.out.empty()) continue;
            line = line.substr(0, 12) + name;
        }
        if (line[0] == '>') line[0] = '<';
        if (const size_t arrow = line.find(" -> "); arrow != std::string::npos) line.erase(arrow, 1);
        said.changes.push_back(line);
    }
    said.sort();
    return said;
}

Said oursSaid(const std::string& text) {
    Said said;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("deleting ", 0) == 0) {
            said.deletions.push_back(line.substr(9));
        } else if (line.size() >= 13 && line[11] == ' ') {
            said.changes.push_back(line);
        }
    }
    said.sort();
    return said;
}

// The changes a local copy itemizes ("%i %n%L", names and deletions shown)
// and the deletions it tells are those "rsync -i" tells, in our text.
TEST(ZyrnRsyncOracle, ItemizedChangesAndDeletionsAreRsyncs) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    constexpr uint64_t NAMES_AND_DELETIONS = 0x104;
    std::vector<Row> rows = {
        {"a new tree, modes and times kept",
         {"-rlpt"},
         [](auto& p) {
             rsyncLike(p);
             p.setPreservePermission(true);
         }},
        {"the quick check", {"-rl"}, rsyncLike, 0, true},
        {"times kept over an earlier run",
         {"-rlt"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreserveModified);
         },
         0,
         true},
        {"modes kept over an earlier run",
         {"-rlp"},
         [](auto& p) {
             rsyncLike(p);
             keep(p, &Properties::setPreservePermissionMode);
         },
         0,
         true},
        {"mirroring", {"-rl", "--delete"}, mirroring, 0, true},
        {"only files the destination lacks",
         {"-rl", "--ignore-existing"},
         [](auto& p) {
             rsyncLike(p);
             p.setSyncExIgnoreExisting(true);
         },
         0,
         true},
    };
    const std::vector<Row> deletions = deletionRows();
    rows.insert(rows.end(), deletions.begin(), deletions.end());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zyrtest::TempDir dir;
        makeTrees(dir, row, makeSource);
        std::vector<std::string> command = {"rsync", "--out-format=%i %n%L"};
        command.insert(command.end(), row.rsync.begin(), row.rsync.end());
        command.push_back(dir.file("src/"));
        command.push_back(dir.file("expected"));
        const auto rsync = zyrtest::runCommand(command);
        // The rsync-compatible output is the process's: the copy runs in a
        // child of its own, whose standard output is what it said.
        const zyrtest::ConsoleOutput ours = zyrtest::inConsoleChild(false, [&] {
            zyrsesstest::BothSidesSystemScope system;
            ASSERT_TRUE(ZYRRsyncCompatLogHandlerSetup("", false, NAMES_AND_DELETIONS, 0, false));
            Properties properties = localCopy(dir.file("src/"), dir.file("dest"));
            row.options(properties);
            properties.setSyncExRsyncCompatibleLogOutFormat("%i %n%L");
            EXPECT_EQ(runCopy(properties), 0);
            ZYRRsyncCompatLogHandlerTeardown();
        });
        EXPECT_EQ(oursSaid(ours.out), rsyncSaid(rsync.out, dir.file("src"))) << ours.err;
    }
}

}  // namespace zyrn_rsync_itemize_test
