// Raw listings between the test client and the test server, each its own
// process, judged by GNU ls: what reaches the client is, byte for byte, what
// ls prints locally for the same tree (names with blanks, a newline and bytes
// that are no UTF-8, links), in one terminal session over TCP and Kelv and in
// sessions of their own; what leaves the document root, an option that is no
// display option and a path that looks like one are refused or kept a path,
// and a link that a racer swaps in after the check shows nothing outside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

const std::string LONG = "-al --full-time --group-directories-first";

// A tree beneath ct: plain files, a name with blanks, one with a newline,
// one with a byte that is no UTF-8, one that begins with "-", a directory,
// a link to it, a dangling link, a link to itself and a link out of the
// root.
const char* const MAKE_LISTING_TREE =
    "mkdir -p ct/sub ct/empty && echo a > ct/a && echo 'b b' > 'ct/a b  c' && printf 'n' > \"ct/$(printf "
    "'new\\nline')\" && printf 'x' > \"ct/$(printf 'bad\\377name')\" && echo d > ct/-rf && echo s > ct/sub/s && "
    "ln -s sub ct/link && ln -s nowhere ct/dangling && ln -s loop ct/loop && ln -s \"$2\" ct/out";

class EndToEndListing : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        if (!zyrtest::haveProgram("ls")) GTEST_SKIP() << "no ls";
        root = work.file("root");
        outside = work.file("outside");
        ASSERT_EQ(
            zyrtest::runCommand({"sh", "-c", "mkdir \"$1\" \"$2\" && cd \"$1\" && " + std::string(MAKE_LISTING_TREE),
                                 "sh", root, outside})
                .status,
            0);
    }

    // What ls prints in the root for the words, its error lines where it
    // writes them, with the environment the server gives it, and, where
    // the server's ls sees nothing outside the roots, with the folder
    // outside moved away meanwhile: a link to it leads nowhere then.
    std::string local(const std::string& words) const {
        const bool hide = seesOnlyTheRoots();
        if (hide) {
            EXPECT_EQ(::rename(outside.c_str(), (outside + ".away").c_str()), 0);
        }
        const auto run = zyrtest::runCommand(
            {"sh", "-c", "cd \"$1\" && exec env -i LC_ALL=C.UTF-8 ls " + words + " 2>&1", "sh", root});
        if (hide) {
            EXPECT_EQ(::rename((outside + ".away").c_str(), outside.c_str()), 0);
        }
        return run.out;
    }
    // Whether the server can give its ls a view of the roots alone: as
    // root, where mount namespaces can be made.
    static bool seesOnlyTheRoots() {
        static const bool sees = ::geteuid() == 0 && zyrtest::runCommand({"unshare", "-m", "true"}).status == 0;
        return sees;
    }

    zyrtest::TempDir work;
    std::string root;
    std::string outside;
};

// The client's text of one operation: what came before its exit line.
struct Listed {
    std::string text;
    std::string exit;
};

// Splits a script run's output at its "line N" markers.
std::vector<Listed> byLine(const std::string& out, size_t lines) {
    std::vector<Listed> listed;
    for (size_t i = 1; i <= lines; ++i) {
        const std::string marker = "line " + std::to_string(i) + "\n";
        const size_t from = out.find(marker);
        if (from == std::string::npos) break;
        const size_t next = i < lines ? out.find("line " + std::to_string(i + 1) + "\n", from) : out.size();
        const size_t exit = out.rfind("exit 0x", next);
        if (exit == std::string::npos || exit < from) break;
        listed.push_back({out.substr(from + marker.size(), exit - from - marker.size()), out.substr(exit + 5, 6)});
    }
    return listed;
}

class EndToEndListingTerminal : public EndToEndListing, public ::testing::WithParamInterface<const char*> {};

// Listings one after another in one session, each the same as ls prints:
// the long listing the desktop client reads, a path that is not there
// (exit code 2, ls's error line where ls wrote it), paths that lead nowhere
// (through a file, through a loop, ".." after a missing directory), each
// failing alone beside one that is listed, a recursive listing, the working
// directory, and the query, which names ls.
TEST_P(EndToEndListingTerminal, ListingsAgreeWithLs) {
    const std::string transport = GetParam();
    std::vector<std::string> options = {"root=" + root, "terminal", "sessions=1"};
    if (transport != "tcp") options.push_back(transport + "=0");
    const std::string tcp = startServer(options);
    ASSERT_FALSE(tcp.empty());
    const std::string port = transport == "tcp" ? tcp : listening[transport];
    struct Row {
        std::string words;
        std::string exit;
    };
    const std::vector<Row> rows = {
        {LONG + " ct", "0x0000"},
        {"-l ct/missing ct/a", "0x0002"},
        {"-l ct/a/x ct/sub", "0x0002"},
        {"-l ct/loop/x ct/loop", "0x0002"},
        {"-l ct/missing/.. ct/a", "0x0002"},
        {"-R ct", "0x0000"},
        {"", "0x0000"},
        {LONG + " ct/sub ct/link/", "0x0000"},
    };
    std::string script;
    for (const Row& row : rows) script += "ls " + row.words + "\n";
    script += "query-type ls\n";

    const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false,
                                                {"transport=" + transport, "script", work.write("rows", script)}));
    const std::vector<Listed> listed = byLine(said.out, rows.size() + 1);
    ASSERT_EQ(listed.size(), rows.size() + 1) << said.out << said.err;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].words);
        EXPECT_EQ(listed[i].text, local(rows[i].words));
        // The client's whole output names the cause of an unexpected exit
        // code, which the code alone does not.
        EXPECT_EQ(listed[i].exit, rows[i].exit) << said.told();
    }
    EXPECT_EQ(listed.back().text, "ls");
    EXPECT_EQ(listed.back().exit, "0x0000");
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndListingTerminal, ::testing::Values("tcp", "kelv"),
                         [](const auto& info) { return std::string(info.param); });

// Names the shell could not hand over as words: blanks, a newline, a byte
// that is no UTF-8, and one beginning with "-", which after "--" stays a
// path for ls.
TEST_F(EndToEndListing, NamesOfEveryKindArriveAsLsPrintsThem) {
    const std::string port = startServer({"root=" + root, "serve=ls"});
    ASSERT_FALSE(port.empty());
    const Said said = finishSaying(*startClient(
        port, "alice", PASSWORD, "31", "", false,
        {"ls", "-l", "--full-time", "--", "ct/a b  c", "ct/new\nline", "ct/bad\377name", "ct/-rf", "ct/dangling"}));
    EXPECT_EQ(said.out, local("-l --full-time -- 'ct/a b  c' \"ct/$(printf 'new\\nline')\" \"ct/$(printf "
                              "'bad\\377name')\" ct/-rf ct/dangling") +
                            "exit 0x0000\nreason 0x0000\n")
        << said.err;
}

// The query of a listing in a session of its own names ls, the command
// whose long listings the client reads, and lists nothing.
TEST_F(EndToEndListing, AStandaloneQueryNamesLs) {
    const std::string port = startServer({"root=" + root, "serve=ls"});
    ASSERT_FALSE(port.empty());
    const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"query-type", "ls"}));
    EXPECT_EQ(said.out, "lsexit 0x0000\nreason 0x0000\n") << said.err;
}

// The accepting side lists nothing outside its root, not even through a
// link, takes no option that is not a display option, and still lists what
// it may beside a refused path.
TEST_F(EndToEndListing, WhatLeavesTheRootAndOptionsBeyondDisplayAreRefused) {
    const std::string port = startServer({"root=" + root, "serve=ls"});
    ASSERT_FALSE(port.empty());
    struct Row {
        std::vector<std::string> words;
        std::string out;
    };
    const std::string refusal = ": cannot access '" + root +
                                "/ct/out/' : Rejected by access control on document "
                                "root configuration.\n";
    const std::vector<Row> rows = {
        {{"ls", "-l", "ct/out/"}, refusal + "exit 0x0002\n"},
        {{"ls", "-l", "ct/out/", "ct/sub"}, refusal + local("-l ct/sub") + "exit 0x0000\n"},
        {{"ls", "-l", "../"},
         ": cannot access '" + root + "/../' : Rejected by access control on document root configuration.\n" +
             "exit 0x0002\n"},
        {{"ls", "-L", "ct"}, "ls: option '-L' is not permitted\nexit 0x0002\n"},
        {{"ls", "--hide=x", "ct"}, "ls: option '--hide=x' is not permitted\nexit 0x0002\n"},
        {{"ls", "--time-style=+%s", "ct"}, "ls: option '--time-style=+%s' is not permitted\nexit 0x0002\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words[1] + " " + row.words[2]);
        const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, row.words));
        const size_t reason = said.out.rfind("reason 0x");
        ASSERT_NE(reason, std::string::npos) << said.err;
        EXPECT_EQ(said.out.substr(0, reason), row.out);
    }
}

// A folder listed by name trades places with a link to a folder outside
// the root (renameat2 with RENAME_EXCHANGE) over and over while listings
// of it run one after another in one session, so that some find the folder
// when the path is checked and the link when ls looks it up again: no name
// from outside is ever listed, and a listing that meets the link fails
// with ls' own line.
TEST_F(EndToEndListing, AFolderSwappedForALinkAfterItsCheckListsNothingOutside) {
    constexpr int LISTINGS = 100;
    constexpr int EXCHANGES = 2000000;
    for (int i = 0; i < 20; ++i) work.write("outside/secret" + std::to_string(i), "outside");
    const std::string sub = root + "/ct/sub", link = root + "/ct/away";
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    const std::string port = startServer({"root=" + root, "terminal", "sessions=1"});
    ASSERT_FALSE(port.empty());
    std::string script;
    for (int i = 0; i < LISTINGS; ++i) script += "ls ct/sub\nls -R ct/sub\n";
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, {"script", work.write("listings", script)});
    std::atomic<bool> done{false};
    std::thread attacker([&] {
        for (int swaps = 0; swaps < EXCHANGES && !done; ++swaps)
            ::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    });
    const Said said = finishSaying(*client);
    done = true;
    attacker.join();
    struct stat st {};
    if (::lstat(sub.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    }
    EXPECT_EQ(countOf(said.out, "exit 0x"), 2u * LISTINGS) << said.told();
    EXPECT_EQ(said.out.find("secret"), std::string::npos) << said.out;
}

// A folder's entry x is made and removed, over and over, as a link to a
// folder in the folder outside the root while listings of a name through it
// (ls -ld ct/sub/x/../name) run one after another in one session, so that
// some find no x when the path is checked and the link when ls looks it
// up again: no listing shows the details of the file of that name outside
// (its size is 4242), in any of the runs.
TEST_F(EndToEndListing, DetailsLookedUpThroughALinkMadeAfterTheCheckShowNothingOutside) {
    if (!seesOnlyTheRoots()) GTEST_SKIP() << "a view of the roots alone needs root and mount namespaces";
    constexpr int RUNS = 30;
    constexpr int LISTINGS = 20;
    work.write("outside/name", std::string(4242, 'o'));
    const std::string deeper = outside + "/deeper";
    ASSERT_EQ(::mkdir(deeper.c_str(), 0755), 0);
    const std::string x = root + "/ct/sub/x";
    const std::string port = startServer({"root=" + root, "terminal", "sessions=" + std::to_string(RUNS)});
    ASSERT_FALSE(port.empty());
    std::string script;
    for (int i = 0; i < LISTINGS; ++i) script += "ls -ld ct/sub/x/../name\n";
    const std::string listings = work.write("listings", script);
    std::atomic<bool> done{false};
    std::thread racer([&] {
        while (!done) {
            ::symlink(deeper.c_str(), x.c_str());
            ::unlink(x.c_str());
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int runs = 0;
    int leaked = 0;
    std::string shown;
    for (; runs < RUNS && std::chrono::steady_clock::now() < end; ++runs) {
        const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"script", listings}));
        EXPECT_EQ(countOf(said.out, "exit 0x"), size_t{LISTINGS}) << said.told();
        if (said.out.find(" 4242 ") == std::string::npos) continue;
        ++leaked;
        shown = said.out;
    }
    done = true;
    racer.join();
    std::cout << leaked << " of " << runs << " runs showed the outside file's details\n";
    EXPECT_EQ(leaked, 0) << shown;
}

// A listing of many long names: the paths that do not fit into the opening
// REQUEST follow in trailing ones, and every line of a large output arrives,
// the last bundle before the exit code.
TEST_F(EndToEndListing, ManyPathsAndManyLinesArriveWhole) {
    const std::string port = startServer({"root=" + root, "serve=ls"});
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(
        zyrtest::runCommand({"python3", "-c",
                             "import os, sys\n"
                             "os.makedirs(sys.argv[1] + '/many')\n"
                             "for i in range(600): open(sys.argv[1] + '/many/' + 'n' * 200 + str(i), 'w').close()\n"
                             "os.makedirs(sys.argv[1] + '/big')\n"
                             "for i in range(20000): open(sys.argv[1] + '/big/entry-%06d' % i, 'w').close()\n",
                             root})
            .status,
        0);
    std::vector<std::string> words = {"ls", "-1"};
    std::string names;
    for (int i = 0; i < 600; ++i) {
        words.push_back("many/" + std::string(200, 'n') + std::to_string(i));
        names += " many/" + std::string(200, 'n') + std::to_string(i);
    }
    const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    // The engine's own notice of the trailing REQUESTs comes first.
    const size_t listed = said.out.find("many/");
    ASSERT_NE(listed, std::string::npos) << said.err;
    EXPECT_TRUE(said.out.substr(listed) == local("-1" + names) + "exit 0x0000\nreason 0x0000\n") << said.err;
    const Said big =
        finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"ls", "-al", "--full-time", "big"}));
    EXPECT_TRUE(big.out == local("-al --full-time big") + "exit 0x0000\nreason 0x0000\n")
        << big.out.size() << " bytes\n"
        << big.err;
}

// The commands of the processes a process has started and not yet reaped.
std::string childrenOf(pid_t pid) {
    return zyrtest::runCommand({"sh", "-c", "for c in $(cat /proc/$1/task/*/children); do cat /proc/$c/comm; done",
                                "sh", std::to_string(pid)})
        .out;
}

// A client that goes in the middle of a long listing ends the server's
// session, and the server's ls, still writing or done, is reaped.
TEST_F(EndToEndListing, AClientThatGoesMidListingLeavesNoLsBehind) {
    // The server serves on, so that nothing of its own end is among its
    // children.
    const std::string port = startServer({"root=" + root, "serve=ls"});
    ASSERT_FALSE(port.empty());
    ASSERT_EQ(zyrtest::runCommand({"python3", "-c",
                                   "import os, sys\n"
                                   "os.makedirs(sys.argv[1] + '/big')\n"
                                   "for i in range(60000): open(sys.argv[1] + '/big/entry-%06d' % i, 'w').close()\n",
                                   root})
                  .status,
              0);
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, {"ls", "-al", "--full-time", "big"});
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(client->readLine(WAIT).has_value()) << client->errorOutput();
    client->kill(SIGKILL);
    client->wait(WAIT);
    ASSERT_TRUE(server->waitForLine("session 1 ", WAIT).has_value());
    EXPECT_EQ(childrenOf(server->pid()), "");
}

}  // namespace
