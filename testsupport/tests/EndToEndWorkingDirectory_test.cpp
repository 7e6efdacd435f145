// The working directory of a terminal session between the test client and
// the test server, each its own process, over TCP and Kelv: changes through
// linked directories agree with the shell's cd, and the printings with
// pwd -L, pwd -P and realpath run in the same tree; refused changes (a
// missing directory, a file, a path out of the document root) leave the
// directory as it was and the session going; later operations take their
// relative paths from the new directory. A printing in a session of its
// own prints the root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

// The tree beneath the root: directories, a file, links within the root
// (one to a link, one back up) and one out of it.
const char* const MAKE_WORKING_DIRECTORY_TREE =
    "mkdir -p a/b real/inner && echo f > a/f && ln -s real link && ln -s ../real a/up && ln -s link/inner deep && "
    "ln -s \"$2\" out";

class EndToEndWorkingDirectory : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        outside = work.file("outside");
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
        ASSERT_EQ(zyrtest::runCommand(
                      {"sh", "-c", "cd \"$1\" && " + std::string(MAKE_WORKING_DIRECTORY_TREE), "sh", root, outside})
                      .status,
                  0);
    }

    // What the client printed for each script line: its lines without the
    // "line N" header, by N; the lines the engine logs in between (the
    // session's figures, the reason a refused operation ended with) are not
    // the client's.
    static std::map<int, std::vector<std::string>> byLine(const std::string& out) {
        std::map<int, std::vector<std::string>> lines;
        std::istringstream in(out);
        int current = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("line ", 0) == 0) {
                current = std::stoi(line.substr(5));
                continue;
            }
            // What the client prints once the session has ended.
            if (line.rfind("reason ", 0) == 0) current = 0;
            const bool ours = line.rfind("pwd ", 0) == 0 || line.rfind("exit ", 0) == 0;
            if (current != 0 && ours) lines[current].push_back(line);
        }
        return lines;
    }

    zyrtest::TempDir work;
    std::string root;
    std::string outside;
};

class EndToEndWorkingDirectoryTerminal : public EndToEndWorkingDirectory,
                                         public ::testing::WithParamInterface<const char*> {};

struct Row {
    const char* ours;   // a script line
    const char* shell;  // what the shell runs for it (a printing's line is compared)
    const char* exit;   // the operation's exit code
};

TEST_P(EndToEndWorkingDirectoryTerminal, ChangesAndPrintingsAgreeWithTheShellAndRealpath) {
    if (!zyrtest::haveProgram("bash") || !zyrtest::haveProgram("realpath")) GTEST_SKIP() << "bash or realpath missing";
    const std::string transport = GetParam();
    std::vector<std::string> options = {"root=" + root, "terminal", "sessions=1"};
    if (transport != "tcp") options.push_back(transport + "=0");
    const std::string tcp = startServer(options);
    ASSERT_FALSE(tcp.empty());
    const std::string port = transport == "tcp" ? tcp : listening[transport];
    const Row rows[] = {
        {"pwd -L", "pwd -L", "0x0000"},
        {"pwd -P", "pwd -P", "0x0000"},
        {"cd link", "cd link", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"pwd -P", "pwd -P", "0x0000"},
        {"pwd -P", "realpath .", "0x0000"},
        {"cd inner", "cd inner", "0x0000"},
        {"pwd", "pwd", "0x0000"},
        {"pwd -P", "pwd -P", "0x0000"},
        {"cd ..", "cd ..", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"cd ../a/up", "cd ../a/up", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"pwd -P", "realpath .", "0x0000"},
        {"cd -P ..", "cd -P ..", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"cd -P deep", "cd -P deep", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"cd -L ../../deep/..", "cd -L ../../deep/..", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"pwd -P", "realpath .", "0x0000"},
        {"cd ~/a/b", "cd ~/a/b", "0x0000"},
        {"pwd", "pwd", "0x0000"},
        {"cd ../up/../b/.", "cd ../up/../b/.", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"cd", "cd", "0x0000"},
        {"pwd -L", "pwd -L", "0x0000"},
        // Refused: the directory stays; the shell refuses the first two as
        // well, while the rest lie out of the server's document root.
        {"cd missing", "! cd missing 2>/dev/null", "0xA001"},
        {"cd a/f", "! cd a/f 2>/dev/null", "0xA00A"},
        {"cd ..", ":", "0xAFFE"},
        {"cd out", ":", "0xAFFE"},
        {"cd -P out", ":", "0xAFFE"},
        {"cd /", ":", "0xAFFE"},
        {"cd link/../..", ":", "0xAFFE"},
        {"pwd -L", "pwd -L", "0x0000"},
        {"pwd -P", "pwd -P", "0x0000"},
    };
    std::string lines;
    std::string shell = "set -e; cd \"$1\"; export HOME=\"$1\"\n";
    std::vector<int> printings;
    for (size_t i = 0; i < std::size(rows); ++i) {
        lines += std::string(rows[i].ours) + "\n";
        const std::string command = rows[i].shell;
        if (std::string(rows[i].ours).rfind("pwd", 0) == 0) {
            shell += command + "\n";
            printings.push_back(static_cast<int>(i) + 1);
        } else {
            shell += command + " || { echo \"row " + std::to_string(i + 1) + " failed\"; exit 9; }\n";
        }
    }
    const auto expected = zyrtest::runCommand({"bash", "-c", shell, "bash", root});
    ASSERT_EQ(expected.status, 0) << expected.out << expected.err;
    std::vector<std::string> theirs;
    std::istringstream in(expected.out);
    for (std::string line; std::getline(in, line);) theirs.push_back(line);
    ASSERT_EQ(theirs.size(), printings.size()) << expected.out;

    Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                          {"transport=" + transport, "script", work.write("rows", lines)}));
    const auto printed = byLine(said.out);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto found = printed.find(static_cast<int>(i) + 1);
        ASSERT_NE(found, printed.end()) << rows[i].ours << "\n" << said.out << said.err;
        ASSERT_FALSE(found->second.empty()) << rows[i].ours;
        // The code, without the text of its cause after it.
        EXPECT_EQ(found->second.back().substr(0, 11), std::string("exit ") + rows[i].exit) << rows[i].ours << "\n"
                                                                                           << said.out;
    }
    for (size_t n = 0; n < printings.size(); ++n) {
        const auto& ours = printed.at(printings[n]);
        ASSERT_EQ(ours.size(), 2u) << rows[printings[n] - 1].ours;
        EXPECT_EQ(ours.front(), "pwd " + theirs[n]) << "row " << printings[n] << ": " << rows[printings[n] - 1].ours;
    }
    // Every refusal left the session going: the server hosted every line.
    EXPECT_EQ(said.printed.at("reason"), "0xA001") << said.out;
}

// A later operation takes its relative paths from the changed directory:
// a make-directory after a cd through a link makes the directory beneath
// the link's target, and the next cd finds it there.
TEST_P(EndToEndWorkingDirectoryTerminal, LaterOperationsResolveRelativePathsAgainstTheNewDirectory) {
    const std::string transport = GetParam();
    std::vector<std::string> options = {"root=" + root, "terminal", "sessions=1"};
    if (transport != "tcp") options.push_back(transport + "=0");
    const std::string tcp = startServer(options);
    ASSERT_FALSE(tcp.empty());
    const std::string port = transport == "tcp" ? tcp : listening[transport];
    const std::string lines = "cd deep\nmkdir made\ncd made\npwd -P\nmkdir -p x/y\ncd ~/a\nmkdir ../a/z\n";
    Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                          {"transport=" + transport, "script", work.write("rows", lines)}));
    EXPECT_EQ(said.printed.at("reason"), "0x0000") << said.out << said.err;
    struct stat st {};
    EXPECT_EQ(::stat((root + "/real/inner/made/x/y").c_str(), &st), 0) << said.out;
    EXPECT_EQ(::stat((root + "/a/z").c_str(), &st), 0) << said.out;
    const auto printed = byLine(said.out);
    ASSERT_EQ(printed.count(4), 1u) << said.out;
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath((root + "/real/inner/made").c_str(), resolved), nullptr);
    EXPECT_EQ(printed.at(4).front(), std::string("pwd ") + resolved);
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndWorkingDirectoryTerminal, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });

// A printing in a session of its own prints the session's working
// directory, the root; "cd" is refused outside a terminal session.
TEST_F(EndToEndWorkingDirectory, AStandalonePrintingPrintsTheRoot) {
    const std::string port = startServer({"root=" + root, "serve=pwd"});
    ASSERT_FALSE(port.empty());
    for (const char* flag : {"-L", "-P"}) {
        const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"pwd", flag}));
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        char resolved[PATH_MAX];
        ASSERT_NE(::realpath(root.c_str(), resolved), nullptr);
        EXPECT_EQ(said.printed.at("pwd"), std::string(flag) == "-P" ? std::string(resolved) : root) << said.out;
        EXPECT_EQ(serverReason(), "0x0000");
    }
    const Said refused = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"cd", "a"}));
    EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
}

}  // namespace
