// The test client asks the test server to copy between two of its own
// paths (a remote-initiated transfer): the server runs the copy beneath its
// document root, in a session of its own or inside a terminal session, and
// the client learns how it ended, a failure by its own reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"
#include "testsupport/tests/EndToEndTestUser.h"

namespace {

using namespace zyrtest::e2e;

class EndToEndRemoteTransfer : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
        zyrtest::makeFileTree(root + "/tree");
        ::mkdir((root + "/copy").c_str(), 0755);
        ::mkdir(work.file("outside").c_str(), 0755);
        work.write("outside/secret.txt", "not for the client\n");
    }

    std::string startRootServer(std::vector<std::string> options) {
        options.push_back("root=" + root);
        return startServer(options);
    }
    Said copy(const std::string& port, std::vector<std::string> words) {
        words.insert(words.begin(), "rcopy");
        return finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    }
    void expectCopied(const std::string& copy) {
        EXPECT_EQ(zyrtest::treeListing(copy), zyrtest::treeListing(root + "/tree"));
        EXPECT_EQ(zyrtest::treeContentsDigest(copy), zyrtest::treeContentsDigest(root + "/tree"));
    }

    zyrtest::TempDir work;
    std::string root;
};

// The server copies a tree within its root; a copy that fails on the
// server reports the copy's own reason, not success.
TEST_F(EndToEndRemoteTransfer, TheServerCopiesWithinItsRootAndReportsAFailureByItsReason) {
    const std::string port = startRootServer({"serve=rop", "sessions=2"});
    ASSERT_FALSE(port.empty());
    const Said done = copy(port, {"-r", "tree", "copy"});
    EXPECT_EQ(done.exitCode(), "0x0000") << done.out << done.err << server->errorOutput();
    EXPECT_EQ(serverReason(), "0x0000");
    expectCopied(root + "/copy");
    expectQuiet(done.out + done.err);

    const Said failed = copy(port, {"missing.txt", "copy"});
    const std::string reason = failed.exitCode();
    EXPECT_NE(reason, "0x0000") << failed.out << failed.err << server->errorOutput();
    EXPECT_EQ(serverReason(), reason);
}

// A path out of the root, as a source or as the destination, is refused
// before anything runs: out of the document root (0xAFFE), nothing read or
// written out there.
TEST_F(EndToEndRemoteTransfer, APathOutOfTheRootIsRefused) {
    const std::string port = startRootServer({"serve=rop", "sessions=3"});
    ASSERT_FALSE(port.empty());
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"../outside/secret.txt", "copy"},
                                               {work.file("outside/secret.txt"), "copy"},
                                               {"-r", "tree", "../outside"}}) {
        const Said refused = copy(port, words);
        EXPECT_EQ(refused.exitCode(), "0xAFFE") << words[0] << "\n" << refused.out << refused.err;
        serverReason();
    }
    struct stat st {};
    EXPECT_NE(::lstat((root + "/copy/secret.txt").c_str(), &st), 0) << "read from outside the document root";
    EXPECT_NE(::lstat(work.file("outside/a.txt").c_str(), &st), 0) << "written outside the document root";
}

// The client only waits while the server copies: over a copy that takes
// the server a while, the client's CPU time hardly grows beyond that of a
// copy refused at once, where a waiting worker that spun would add the
// whole wait.
TEST_F(EndToEndRemoteTransfer, TheClientWaitsForTheServersCopyDoesNotSpin) {
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "head -c 500000000 /dev/zero > \"$1\"", "sh", root + "/big"}).status, 0);
    const std::string port = startRootServer({"serve=rop", "sessions=2"});
    ASSERT_FALSE(port.empty());
    const auto timed = [&](std::vector<std::string> words, const char* exit) {
        words.insert(words.begin(), "rcopy");
        const auto start = std::chrono::steady_clock::now();
        auto client = startClient(port, "alice", PASSWORD, "31", "", false, words);
        const Said said = finishSaying(*client);
        EXPECT_EQ(said.exitCode(), exit) << said.out << said.err;
        serverReason();
        return std::make_pair(client->cpuTime(), std::chrono::duration_cast<std::chrono::microseconds>(
                                                     std::chrono::steady_clock::now() - start));
    };
    const auto [refusedCpu, refusedWall] = timed({"../outside/secret.txt", "copy"}, "0xAFFE");
    const auto [cpu, wall] = timed({"big", "copy"}, "0x0000");
    // A quiet machine copies fast enough that the two runs' start-up jitter
    // hides the difference between them, so the copy's whole run is the
    // time a spinning client would burn.
    ASSERT_GT(wall, std::chrono::milliseconds(100)) << "the copy took no time to wait for";
    EXPECT_LT((cpu - refusedCpu).count(), wall.count() / 4)
        << "refused: " << refusedCpu.count() << " us of CPU in " << refusedWall.count()
        << " us; copied: " << cpu.count() << " us in " << wall.count() << " us";
}

// A server that gives what a session makes to nobody copies with nobody's
// rights, no more and no less: a copy nobody may make is made and is
// nobody's; one that reads a file of root's that nobody may not read, or
// writes into a folder of root's, is refused as access denied and writes
// nothing; so is a copy beneath a root that nobody cannot reach.
TEST_F(EndToEndRemoteTransfer, AMappedSessionCopiesWithItsUsersRights) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", nobody, nogroup) || nobody == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
    for (const char* mine : {"", "/copy"}) ASSERT_EQ(::chown((root + mine).c_str(), nobody, nogroup), 0);
    ::mkdir((root + "/locked").c_str(), 0755);
    const std::string secret = work.write("root/secret.txt", "root's only\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string port = startRootServer({"serve=rop", "sessions=4", "unix-user=nobody"});
    ASSERT_FALSE(port.empty());
    struct Case {
        std::vector<std::string> words;
        const char* exit;
    };
    for (const Case& c : {Case{{"-r", "tree", "copy"}, "0x0000"}, Case{{"secret.txt", "copy"}, "0xA003"},
                          Case{{"-r", "tree", "locked"}, "0xA003"}}) {
        const Said said = copy(port, c.words);
        EXPECT_EQ(said.exitCode(), c.exit) << c.words[c.words.size() - 2] << " " << c.words.back() << "\n"
                                           << said.out << said.err << server->errorOutput();
        EXPECT_EQ(serverReason(), c.exit);
    }
    expectCopied(root + "/copy");
    const auto foreign = zyrtest::runCommand({"find", root + "/copy", "!", "-user", "nobody"});
    EXPECT_EQ(foreign.out, "") << "made by the copy, not nobody's";
    struct stat st {};
    EXPECT_NE(::lstat((root + "/copy/secret.txt").c_str(), &st), 0) << "read what nobody may not read";
    EXPECT_EQ(zyrtest::runCommand({"find", root + "/locked", "-mindepth", "1"}).out, "") << "wrote into root's";

    ASSERT_EQ(::chmod(work.path().c_str(), 0700), 0);
    const Said unreachable = copy(port, {"-r", "tree/sub", "copy"});
    EXPECT_EQ(unreachable.exitCode(), "0xA003") << unreachable.out << unreachable.err << server->errorOutput();
    EXPECT_EQ(serverReason(), "0xA003");
}

// A server that runs as a user of its own cannot act as another: a copy
// for a session it gives to nobody is refused as access denied, and nothing
// is written.
TEST_F(EndToEndRemoteTransfer, AServerThatCannotActAsTheMappedUserRefusesTheCopy) {
    if (!EndToEndTestUser::possible()) GTEST_SKIP() << "making a user needs root, useradd and setpriv";
    const EndToEndTestUser user("zyrrcopy");
    ASSERT_TRUE(user.made());
    ASSERT_EQ(
        zyrtest::runCommand({"chown", "-R", std::to_string(user.uid) + ":" + std::to_string(user.gid), root}).status,
        0);
    serveAs(user, work, {});
    const std::string port = startRootServer({"serve=rop", "sessions=1", "unix-user=nobody"});
    ASSERT_FALSE(port.empty());
    const Said refused = copy(port, {"-r", "tree", "copy"});
    EXPECT_EQ(refused.exitCode(), "0xA003") << refused.out << refused.err << server->errorOutput();
    EXPECT_EQ(serverReason(), "0xA003");
    EXPECT_EQ(zyrtest::runCommand({"find", root + "/copy", "-mindepth", "1"}).out, "");
}

class EndToEndRemoteTransferTerminal : public EndToEndRemoteTransfer,
                                       public ::testing::WithParamInterface<const char*> {};

// Inside a terminal session the copy is one operation among others, and
// it copies as cp -r does: a source directory named without a trailing "/"
// is made inside the destination directory that exists.
TEST_P(EndToEndRemoteTransferTerminal, RunsInsideATerminalSession) {
    const std::string transport = GetParam();
    std::vector<std::string> options = {"terminal", "sessions=1"};
    if (transport != "tcp") options.push_back(transport + "=0");
    const std::string tcp = startRootServer(options);
    const std::string port = transport == "tcp" || tcp.empty() ? tcp : listening[transport];
    ASSERT_FALSE(port.empty());
    const std::string script = work.write("script", "rcopy -r tree copy\nrcopy ../outside/secret.txt copy\n");
    Said said = finishSaying(
        *startClient(port, "alice", PASSWORD, "31", "", false, {"transport=" + transport, "script", script}));
    EXPECT_NE(said.out.find("exit 0x0000"), std::string::npos) << said.out << said.err << server->errorOutput();
    // The refusal says its cause beside its code.
    EXPECT_NE(said.out.find("exit 0xAFFE The path is outside the document roots.\n"), std::string::npos)
        << said.out << said.err;
    EXPECT_TRUE(server->waitForLine("operation 1 seq 1 exit 0x0000", WAIT));
    expectCopied(root + "/copy/tree");
    struct stat st {};
    EXPECT_NE(::lstat((root + "/copy/secret.txt").c_str(), &st), 0) << "read from outside the document root";
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndRemoteTransferTerminal, ::testing::Values("tcp", "kelv"));

}  // namespace
