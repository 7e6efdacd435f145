// Removes between the test client and the test server, each its own
// process: rows that GNU rm runs on a twin of the server's tree, in one
// terminal session over TCP and Kelv, and a remove in a session of its own
// that stays beneath the document root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/FileOpenHold.h"
#include "testsupport/FileTree.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndCoreutilsRows.h"

namespace {

using namespace zyrtest::e2e;

// A fixture tree: files, a write-protected one, a nested tree with a
// symbolic link out of it, an empty and a non-empty directory, a link to a
// directory, directories that a remove empties, and .log entries at several
// depths and one directory holding nothing else, and a tree whose
// directories end in files, in empty directories and in other trees.
const char* const MAKE_REMOVE_TREE =
    "mkdir -p d/sub/deeper e empty keep solo nest/inner && echo 1 > solo/one && echo i > nest/inner/i && echo a > "
    "a.txt && echo b > b.txt && echo c > c.txt && "
    "echo r > ro.txt && chmod 444 ro.txt && echo x > x1 && echo y > x2 && echo d > d/f && "
    "echo s > d/sub/g && echo t > d/sub/deeper/h && ln -s ../keep d/sub/out && echo e > e/f && "
    "echo k > keep/k && ln -s keep dirlink && mkdir -p logs/sub logs/only logs/dir.log flat && echo l > logs/x.log && "
    "echo l > logs/sub/y.log && echo l > logs/only/w.log && echo l > logs/dir.log/q && echo l > flat/x.log && "
    "echo l > flat/y.log && mkdir -p mix/a/b mix/e1 mix/e2 mix/z/y/x mix/z/w mix/only/empty && echo 1 > mix/f1 && "
    "echo 2 > mix/a/f2 && echo 3 > mix/z/f3 && echo 4 > mix/z/y/f4";

class EndToEndRemove : public EndToEndCoreutilsRows {};

class EndToEndRemoveTerminal : public EndToEndRemove, public ::testing::WithParamInterface<const char*> {};

// Rows one after another in one session: each leaves the server's tree as
// rm leaves the twin, and ends with the exit code rm's outcome stands for.
// Unlike rm, a missing path or a directory without -r ends the whole
// remove with its reason. A directory a remove empties stays, as rm leaves
// it.
TEST_P(EndToEndRemoveTerminal, RemovesAgreeWithCoreutils) {
    const CoreutilsRow rows[] = {
        {"rm ct/a.txt", "rm a.txt", "0x0000"},
        {"rm ct/x1 ct/x2", "rm x1 x2", "0x0000"},
        {"rm -r ct/d", "rm -r d", "0x0000"},
        {"rm -r ct/mix", "rm -r mix", "0x0000"},
        {"rm ct/e", "rm e; exit 0", "0xA009"},
        {"rm -d ct/empty", "rm -d empty", "0x0000"},
        {"rm ct/missing", "rm missing; exit 0", "0xA001"},
        // A pattern that is none (an unbalanced bracket) is that name's
        // error only.
        {"rm ct/[x", "rm '[x' 2>/dev/null; exit 0", "0xA001"},
        {"rm ct/dirlink", "rm dirlink", "0x0000"},
        {"rm -f ct/ro.txt", "rm -f ro.txt", "0x0000"},
        {"answer=no rm -i ct/b.txt", "echo n | rm -i b.txt", "0x2C03"},
        {"answer=yes rm -i ct/c.txt", "echo y | rm -i c.txt", "0x0000"},
        {"rm -rf ct/e", "rm -rf e", "0x0000"},
        {"rm ct/solo/one", "rm solo/one", "0x0000"},
        {"rm -r ct/nest/inner", "rm -r nest/inner", "0x0000"},
        {"rm ct/*.txt", "rm *.txt", "0x0000"},
        // A pattern takes the entries of its own directory only: nothing
        // deeper, no subdirectory it leaves empty, never the directory.
        {"rm -r ct/logs/*.log", "rm -r logs/*.log", "0x0000"},
        {"rm -r ct/flat/*.log", "rm -r flat/*.log", "0x0000"},
        {"answer=no rm -ri ct/keep", "echo n | rm -ri keep", "0x2C03"},
        {"answer=yes rm -ri ct/keep", "yes | rm -ri keep", "0x0000"},
    };
    runRows(GetParam(), MAKE_REMOVE_TREE, rows);
}

// A remove in a session of its own (the standalone endpoint) acts beneath
// the server's root and nowhere else: a path out of it is refused, and a
// symbolic link out of a removed tree goes without what it leads to.
TEST_F(EndToEndRemove, AStandaloneRemoveStaysBeneathTheRoot) {
    const std::string port = startServer({"root=" + root, "serve=remove"});
    ASSERT_FALSE(port.empty());
    const std::string outside = work.file("outside");
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "mkdir \"$2\" && echo o > \"$2/o.txt\" && mkdir -p \"$1/d/sub\" && "
                                   "echo f > \"$1/d/sub/f\" && ln -s \"$2\" \"$1/d/sub/out\"",
                                   "sh", root, outside})
                  .status,
              0);
    const std::string before = listing(outside);

    const Said refused =
        finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"rm", "../outside/o.txt"}));
    EXPECT_NE(refused.exitCode(), "0x0000") << refused.out << refused.err;
    const Said removed = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"rm", "-r", "d"}));
    EXPECT_EQ(removed.exitCode(), "0x0000") << removed.out << removed.err;

    struct stat st {};
    EXPECT_NE(::lstat((root + "/d").c_str(), &st), 0) << listing(root);
    EXPECT_EQ(listing(outside), before);
}

// The directory a remove walks swapped for a link to outside the root
// after the remove looked at it, while its parent is opened, and before it
// is listed: the remove fails as its finder's error, not as an internal
// one, and nothing outside goes.
TEST_F(EndToEndRemove, ADirectorySwappedForALinkBeforeItIsListedIsTheFindersError) {
    const std::string port = startServer({"root=" + root, "serve=remove"});
    ASSERT_FALSE(port.empty());
    const std::string outside = work.file("outside");
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "mkdir -p \"$2\" \"$1/t/sub\" && echo o > \"$2/o.txt\" && echo f > \"$1/t/sub/f\"",
                                   "sh", root, outside})
                  .status,
              0);
    const std::string before = listing(outside);
    const std::string t = root + "/t";
    zyrtest::FileOpenHold swap(t, [&](int) {
        EXPECT_EQ(::rename((t + "/sub").c_str(), (t + "/walked").c_str()), 0);
        EXPECT_EQ(::symlink(outside.c_str(), (t + "/sub").c_str()), 0);
    });
    if (!swap.holding()) GTEST_SKIP() << "no permission to hold opens (fanotify needs root)";

    const Said removed = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"rm", "-r", "t/sub"}));
    ASSERT_TRUE(swap.changed());
    EXPECT_EQ(removed.exitCode(), "0x9007") << removed.told();
    EXPECT_EQ(serverReason(), "0x9007");
    EXPECT_EQ(listing(outside), before);
    struct stat st {};
    EXPECT_EQ(::lstat((t + "/walked/f").c_str(), &st), 0);
}

// The tree a remove walks moved out of the root while the walk's open of a
// folder in it is held: the remove fails as its finder's error and nothing
// in the tree, now outside, goes.
TEST_F(EndToEndRemove, ATreeMovedOutOfTheRootWhileWalkedLosesNothingThere) {
    const std::string port = startServer({"root=" + root, "serve=remove"});
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "mkdir -p \"$1/t/big/sub\" && for i in $(seq 50); do echo f > \"$1/t/big/sub/f$i\"; "
                                   "done",
                                   "sh", root})
                  .status,
              0);
    const std::string before = zyrtest::runCommand({"sh", "-c", "cd \"$1\" && ls -R", "sh", root + "/t/big"}).out;
    const std::string moved = work.file("moved");
    zyrtest::FileOpenHold move(root + "/t/big/sub",
                               [&](int) { EXPECT_EQ(::rename((root + "/t/big").c_str(), moved.c_str()), 0); });
    if (!move.holding()) GTEST_SKIP() << "no permission to hold opens (fanotify needs root)";

    const Said removed = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"rm", "-r", "t/big"}));
    ASSERT_TRUE(move.changed());
    EXPECT_EQ(removed.exitCode(), "0x9007") << removed.told();
    EXPECT_EQ(zyrtest::runCommand({"sh", "-c", "cd \"$1\" && ls -R", "sh", moved}).out, before);
}

// More paths than the opening REQUEST holds: the rest follow in trailing
// REQUESTs, and every one goes.
TEST_F(EndToEndRemove, AStandaloneRemoveOfMorePathsThanOneRequestHolds) {
    const std::string port = startServer({"root=" + root, "serve=remove"});
    ASSERT_FALSE(port.empty());
    constexpr int COUNT = 600;
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && i=0; while [ $i -lt 600 ]; do "
                                   ": > \"$(printf 'n%.0s' $(seq 200))$i\"; i=$((i+1)); done; : > kept",
                                   "sh", root})
                  .status,
              0);
    std::vector<std::string> words = {"rm"};
    for (int i = 0; i < COUNT; ++i) words.push_back(std::string(200, 'n') + std::to_string(i));
    const Said removed = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    ASSERT_EQ(removed.printed.count("exit"), 1u) << removed.err;
    EXPECT_EQ(removed.exitCode(), "0x0000");
    EXPECT_EQ(listing(root), "d 755 0 0 . \nf 644 0 0 ./kept \n");
}

// An entry too deep to remove (its path beyond what Linux takes) fails the
// remove and is reported NG with its reason, never passed over while the
// run succeeds; what lies above it and beside it still goes.
TEST_F(EndToEndRemove, AnEntryTooDeepToRemoveIsReportedNg) {
    const std::string port = startServer({"root=" + root, "serve=remove"});
    ASSERT_FALSE(port.empty());
    // Made one level at a time from inside the last, as no path names it.
    ASSERT_EQ(zyrtest::runCommand({"python3", "-c",
                                   "import os, sys\n"
                                   "os.chdir(sys.argv[1]); os.mkdir('deep'); open('deep/beside', 'w').close()\n"
                                   "os.chdir('deep')\n"
                                   "for i in range(18): os.mkdir('n' * 250); os.chdir('n' * 250)\n"
                                   "open('last', 'w').close()\n",
                                   root})
                  .status,
              0);
    const Said removed = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"rm", "-r", "deep"}));
    ASSERT_EQ(removed.printed.count("exit"), 1u) << removed.err;
    EXPECT_NE(removed.exitCode(), "0x0000") << removed.out;
    EXPECT_NE(removed.out.find("NG "), std::string::npos) << removed.out;
    struct stat st {};
    EXPECT_NE(::lstat((root + "/deep/beside").c_str(), &st), 0);
    EXPECT_EQ(::lstat((root + "/deep").c_str(), &st), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndRemoveTerminal, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
