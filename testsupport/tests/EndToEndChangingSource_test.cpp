// A source file that grows or shrinks between its listing and its reading,
// up from the test client and down from the test server: the change is
// made while the sender's open of the file is held (FileOpenHold).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/FileOpenHold.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

const std::string LISTED(300 * 1024, 'l');
const std::string AFTER = "sent after the changing file\n";

struct Change {
    const char* name;
    bool upload;
    off_t by;                        // bytes added (or, below 0, taken away)
    std::vector<std::string> words;  // before the verb
    const char* exit;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class EndToEndChangingSource : public EndToEnd, public ::testing::WithParamInterface<Change> {
protected:
    zyrtest::TempDir work;
};

// A file that grew is sent as it was listed, and the transfer goes on with
// the next file; one that shrank fails (read error) and the exit code says
// so, while the next file still arrives.
TEST_P(EndToEndChangingSource, TheListedSizeIsSentOrTheFileFails) {
    const Change& change = GetParam();
    const std::string root = work.file("root");
    const std::string local = work.file("local");
    ::mkdir(root.c_str(), 0755);
    ::mkdir(local.c_str(), 0755);
    const std::string sending = (change.upload ? local : root) + "/tree";
    const std::string receiving = (change.upload ? root : local) + "/tree";
    ::mkdir(sending.c_str(), 0755);
    work.write((change.upload ? "local" : "root") + std::string("/tree/1-changing"), LISTED);
    work.write((change.upload ? "local" : "root") + std::string("/tree/2-after"), AFTER);

    zyrtest::FileOpenHold hold(sending + "/1-changing", [&](int fd) {
        if (change.by > 0) {
            ASSERT_EQ(::write(fd, std::string(change.by, 'g').data(), change.by), change.by);
        } else {
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(LISTED.size()) + change.by), 0);
        }
    });
    if (!hold.holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";

    const std::string port = startServer({"sessions=1", "root=" + root});
    ASSERT_FALSE(port.empty());
    std::vector<std::string> words = change.words;
    words.push_back("recursive");
    if (change.upload) {
        words.insert(words.end(), {"upload", sending, "tree"});
    } else {
        words.insert(words.end(), {"download", "tree", local});
    }
    const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    EXPECT_TRUE(hold.changed());
    EXPECT_EQ(said.exitCode(), change.exit) << said.out << said.err;
    EXPECT_EQ(zyrtest::readFile(receiving + "/2-after"), AFTER);
    if (change.by > 0) {
        EXPECT_EQ(zyrtest::readFile(receiving + "/1-changing"), LISTED);
    }
    // The sending side says which file grew; in an upload that is the
    // client's own output.
    if (change.by > 0 && change.upload) {
        EXPECT_NE(said.out.find("The file ./tree/1-changing changed while it was sent: it grew"), std::string::npos)
            << said.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, EndToEndChangingSource,
                         ::testing::Values(Change{"grown_up", true, 64 * 1024, {}, "0x0000"},
                                           Change{"grown_down", false, 64 * 1024, {}, "0x0000"},
                                           Change{"shrunk_up", true, -200 * 1024, {"skip"}, "0xA008"},
                                           Change{"shrunk_down", false, -200 * 1024, {"skip"}, "0xA008"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
