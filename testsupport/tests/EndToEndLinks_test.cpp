// Symbolic links between the test client and the test server, judged by
// rsync: each row's tree holds plain files beside one kind of link (an
// absolute one leading out of the server's root, a dangling one, a loop and
// one through a missing directory), is uploaded or downloaded with links
// kept as links or followed, and must arrive as rsync copies the same tree
// locally with the options of the same meaning. Every entry that is skipped
// is in the exit code and, unless it lies outside the server's root, in the
// result record; the rest of its directory arrives all the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

// Files around each row's link: one beside it, one in a directory beside
// the directory that holds it, and one in the link's own directory.
const std::string PLAIN = "mkdir -p d e && echo top > top.txt && echo x > d/x.txt && echo y > e/y.txt && ";

struct LinkRow {
    const char* name;
    bool upload;
    bool follow;  // copy-links, rsync -L; otherwise links stay links (-l)
    bool skip;    // the fail action skips a failed file and goes on
    // Makes the link in the row's tree ($1 is a folder outside the
    // server's root, holding a file "o.txt").
    const char* link;
    const char* exit;     // the exit code the client prints
    const char* skipped;  // the entry skipped, or ""
    const char* reason;   // its reason in the record, or "" when it has no record
    const char* differs;  // why the received tree leaves out the skipped entry
};

void PrintTo(const LinkRow& row, std::ostream* out) {
    *out << row.name;
}

class EndToEndLinks : public EndToEnd, public ::testing::WithParamInterface<LinkRow> {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
        for (const char* name : {"root", "mine", "back", "judge", "outside"}) ::mkdir(work.file(name).c_str(), 0755);
        std::ofstream(work.file("outside/o.txt")) << "outside\n";
    }

    // The record's "NG" lines: reason and path.
    static std::vector<std::pair<std::string, std::string>> failedIn(const std::string& record) {
        std::vector<std::pair<std::string, std::string>> failed;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string result, reason, kind, sequence, path;
            fields >> result >> reason >> kind >> sequence;
            std::getline(fields, path);
            if (result == "NG" && !path.empty()) failed.emplace_back(reason, path.substr(1));
        }
        return failed;
    }

    zyrtest::TempDir work;
};

TEST_P(EndToEndLinks, TreesArriveAsRsyncCopiesThem) {
    const LinkRow& row = GetParam();
    const std::string from = work.file(row.upload ? "mine" : "root") + "/t";
    const std::string to = work.file(row.upload ? "root" : "back") + "/t";
    ::mkdir(from.c_str(), 0755);
    ASSERT_EQ(
        zyrtest::runCommand({"sh", "-c", "cd \"$2\" && " + PLAIN + row.link, "sh", work.file("outside"), from}).status,
        0);
    const auto rsync = zyrtest::runCommand({"rsync", row.follow ? "-rL" : "-rl", from, work.file("judge")});
    ASSERT_TRUE(rsync.status == 0 || rsync.status == 23) << rsync.err;
    const std::string judged = work.file("judge/t");
    if (*row.differs != '\0') {
        SCOPED_TRACE(row.differs);
        ASSERT_EQ(zyrtest::runCommand({"rm", "-rf", judged + "/" + row.skipped}).status, 0);
    }

    const std::string port = startServer({"root=" + work.file("root")});
    ASSERT_FALSE(port.empty());
    std::vector<std::string> words = {"recursive", "record=" + work.file("record")};
    if (row.follow) words.emplace_back("copy-links");
    if (row.skip) words.emplace_back("skip");
    if (row.upload) {
        words.insert(words.end(), {"upload", from, "."});
    } else {
        words.insert(words.end(), {"download", "t", work.file("back")});
    }
    Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    EXPECT_EQ(said.printed["exit"], row.exit) << said.out << said.err;
    EXPECT_EQ(zyrtest::treeListing(to), zyrtest::treeListing(judged));
    EXPECT_EQ(zyrtest::treeContentsDigest(to), zyrtest::treeContentsDigest(judged));

    const auto failed = failedIn(work.file("record"));
    if (*row.reason == '\0') {
        EXPECT_TRUE(failed.empty()) << failed.front().second;
    } else {
        ASSERT_EQ(failed.size(), 1u) << said.out;
        EXPECT_EQ(failed.front().first, row.reason);
        const std::string path = failed.front().second;
        EXPECT_EQ(path.substr(path.size() - std::string(row.skipped).size()), row.skipped) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EndToEndLinks,
    ::testing::Values(
        // Kept as links, every kind arrives as the link it is.
        LinkRow{"absolute_down", false, false, false, "ln -s \"$1/o.txt\" d/abs", "0x0000", "", "", ""},
        LinkRow{"absolute_up", true, false, false, "ln -s \"$1/o.txt\" d/abs", "0x0000", "", "", ""},
        LinkRow{"dangling_down", false, false, false, "ln -s nowhere d/dead", "0x0000", "", "", ""},
        LinkRow{"dangling_up", true, false, false, "ln -s nowhere d/dead", "0x0000", "", "", ""},
        LinkRow{"looping_down", false, false, false, "ln -s loop d/loop", "0x0000", "", "", ""},
        LinkRow{"looping_up", true, false, false, "ln -s loop d/loop", "0x0000", "", "", ""},
        LinkRow{"missing_parent_down", false, false, false, "ln -s gone/../x.txt d/c", "0x0000", "", "", ""},
        LinkRow{"missing_parent_up", true, false, false, "ln -s gone/../x.txt d/c", "0x0000", "", "", ""},
        // Followed, a link that leads nowhere is skipped with its record,
        // whatever the fail action, and the rest arrives.
        LinkRow{"dangling_followed_up", true, true, false, "ln -s nowhere d/dead", "0xA001", "d/dead", "A001", ""},
        LinkRow{"dangling_followed_down", false, true, false, "ln -s nowhere d/dead", "0xA001", "d/dead", "A001", ""},
        LinkRow{"looping_followed_up", true, true, true, "ln -s loop d/loop", "0xA001", "d/loop", "A001", ""},
        LinkRow{"looping_followed_down", false, true, true, "ln -s loop d/loop", "0xA001", "d/loop", "A001", ""},
        LinkRow{"looping_followed_halting_up", true, true, false, "ln -s loop d/loop", "0xA001", "d/loop", "A001", ""},
        LinkRow{"missing_parent_followed_down", false, true, false, "ln -s gone/../x.txt d/c", "0xA001", "d/c", "A001",
                ""},
        // Followed, a link out of the server's root is not read there: it
        // is refused, as a file outside the roots leaves no record, and the
        // rest arrives.
        LinkRow{"absolute_followed_down", false, true, true, "ln -s \"$1/o.txt\" d/abs", "0xAFFE", "d/abs", "",
                "the server reads nothing outside its root, where rsync copies the file the link leads to"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
