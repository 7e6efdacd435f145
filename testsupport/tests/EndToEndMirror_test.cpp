// Mirrors between the test client and the test server, judged by rsync run
// on the same trees with the same options: what a filter rule keeps from
// deletion, links a mirror made once and meets again, and the attributes
// of files a checksum finds already identical.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCredentials.h"
#include "testsupport/tests/EndToEndFixture.h"
#include "testsupport/tests/EndToEndTestUser.h"

namespace {

using namespace zyrtest::e2e;

class EndToEndMirror : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
        root = work.file("root");
        mine = work.file("mine");
        ::mkdir(root.c_str(), 0755);
        ::mkdir(mine.c_str(), 0755);
        port = startServer({"root=" + root, "sessions=64"});
        ASSERT_FALSE(port.empty());
    }

    // Runs script in a folder at, made afresh.
    static void make(const std::string& at, const std::string& script) {
        ASSERT_EQ(
            zyrtest::runCommand({"sh", "-c", "rm -rf \"$1\" && mkdir -p \"$1\" && cd \"$1\" && " + script, "sh", at})
                .status,
            0);
    }

    // A mirror of the folder top's contents, up (mine/top to the server's
    // name) or down (the server's top to mine/name), with the option words
    // given; the source and the destination as local paths, and what the
    // client said.
    struct Mirror {
        std::string source;
        std::string destination;
    };
    Mirror places(bool upload, const std::string& name) const {
        return upload ? Mirror{mine + "/top", root + "/" + name} : Mirror{root + "/top", mine + "/" + name};
    }
    Said mirror(bool upload, const std::string& name, std::vector<std::string> words,
                const std::string& verification = "") {
        words.insert(words.begin(), {"recursive", "sync"});
        if (upload) {
            words.insert(words.end(), {"upload", mine + "/top/", name});
        } else {
            words.insert(words.end(), {"download", "top/", mine + "/" + name});
        }
        return finishSaying(*startClient(port, "alice", PASSWORD, "31", verification, false, words));
    }

    zyrtest::TempDir work;
    std::string root;
    std::string mine;
    std::string port;
};

// A folder a rule excludes is not entered, so nothing beneath it on the
// destination is extraneous: a mirror with deletion keeps it whole, as
// rsync --delete keeps it, whichever form the rule takes; what the rule
// does not cover (a file the source no longer has, a folder of the same
// name that an anchored rule leaves out) goes.
TEST_F(EndToEndMirror, DeletionLeavesWhatAnExcludedFolderHolds) {
    const std::string source = "echo k > keep && mkdir -p build sub && echo n > build/new-out && echo s > sub/s";
    const std::string destination =
        "echo old > keep && echo g > gone && mkdir -p build/deep sub/build && echo o > build/old-out && "
        "echo x > build/deep/x && echo y > sub/build/y";
    const char* const rules[] = {"- build/", "- build", "- /build/", "exclude build/", "- build/**", "- /build/deep/"};
    int run = 0;
    for (const bool upload : {true, false}) {
        for (const char* rule : rules) {
            SCOPED_TRACE(std::string(upload ? "upload, " : "download, ") + rule);
            const std::string name = "m" + std::to_string(++run);
            const Mirror at = places(upload, name);
            make(at.source, source);
            make(at.destination, destination);
            const std::string judged = work.file("judged-" + name);
            make(judged, destination);
            const Said said = mirror(upload, name, {"delete", std::string("filter=") + rule});
            EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
            ASSERT_EQ(zyrtest::runCommand(
                          {"rsync", "-a", "--delete", std::string("--filter=") + rule, at.source + "/", judged + "/"})
                          .status,
                      0);
            EXPECT_EQ(zyrtest::treeListing(at.destination), zyrtest::treeListing(judged));
            EXPECT_EQ(zyrtest::treeContentsDigest(at.destination), zyrtest::treeContentsDigest(judged));
        }
    }
}

// The run's relative partial folder in a destination folder is neither
// deleted nor reported by the mirror, as rsync --delete --partial-dir
// keeps it, at the top and in a folder the source has alike; an extraneous
// folder goes whole, its partial folder with it, and so does an extraneous
// file. A partial folder of two levels keeps nothing here, as in rsync: its
// first level is extraneous wherever it lies (so long as no file is written
// meanwhile, whose partial file keeps the levels it is written in). The
// partial folder was offered as extraneous: its data was deleted, or, with
// a file in it still written, its removal failed as not empty.
TEST_F(EndToEndMirror, DeletionLeavesTheRelativePartialFolder) {
    const struct {
        const char* partial;
        const char* source;
    } cases[] = {{".partial", "echo a > a && mkdir sub && echo b > sub/b"}, {"p/q", "mkdir sub"}};
    int run = 0;
    for (const auto& c : cases) {
        const std::string partial = c.partial;
        std::string destination;
        for (const char letter : std::string("mkdir -p P sub/P gone/P p/other && echo old > P/old && "
                                             "echo o > sub/P/o && echo g > gone/P/g && echo x > extra && "
                                             "echo y > p/other/y"))
            destination += letter == 'P' ? partial : std::string(1, letter);
        for (const bool upload : {true, false}) {
            SCOPED_TRACE(std::string(upload ? "upload, " : "download, ") + partial);
            const std::string name = "p" + std::to_string(++run);
            const Mirror at = places(upload, name);
            make(at.source, c.source);
            make(at.destination, destination);
            const std::string judged = work.file("judged-" + name);
            make(judged, destination);
            const Said said = mirror(upload, name, {"delete", "keep-on-abort", "partial-dir=" + partial});
            EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
            ASSERT_EQ(zyrtest::runCommand(
                          {"rsync", "-a", "--delete", "--partial-dir=" + partial, at.source + "/", judged + "/"})
                          .status,
                      0);
            EXPECT_EQ(zyrtest::treeListing(at.destination), zyrtest::treeListing(judged));
            EXPECT_EQ(zyrtest::treeContentsDigest(at.destination), zyrtest::treeContentsDigest(judged));
        }
    }
}

// Links that lead out of the server's root (absolute, or up past it) are
// data: the mirror makes them, and made again it finds each standing with
// the text it asks for and keeps it, never looking through it, as rsync -a
// run twice does.
TEST_F(EndToEndMirror, AMirrorMadeAgainKeepsLinksThatLeadOutOfTheRoot) {
    const std::string source =
        "mkdir d && ln -s /etc/hostname d/abs && ln -s ../../../../x d/up && ln -s /nowhere/at/all d/dangling && "
        "echo f > d/f";
    int run = 0;
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string name = "l" + std::to_string(++run);
        const Mirror at = places(upload, name);
        make(at.source, source);
        const std::string judged = work.file("judged-" + name);
        ino_t made = 0;
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE("run " + std::to_string(time));
            const Said said = mirror(upload, name, {"delete", "links"});
            EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
            ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", at.source + "/", judged + "/"}).status, 0);
            EXPECT_EQ(zyrtest::treeListing(at.destination), zyrtest::treeListing(judged));
            struct stat st {};
            ASSERT_EQ(::lstat((at.destination + "/d/abs").c_str(), &st), 0);
            if (time == 2) {
                EXPECT_EQ(st.st_ino, made) << "the link standing was made anew";
            }
            made = st.st_ino;
        }
    }
}

// Links in the destination that lead out of the server's root (absolute,
// up past it, to nothing) and that the source no longer has are
// extraneous like any other entry: a mirror with deletion deletes the links
// themselves, as rsync -a --delete does, and what they lead to stays.
TEST_F(EndToEndMirror, ADeletionTakesLinksThatLeadOutOfTheRootAway) {
    const std::string outside = work.write("outside.txt", "outside\n");
    const std::string stale = "mkdir d && echo f > d/f && ln -s " + outside + " d/abs && ln -s " + work.path() +
                              " d/folder && ln -s ../../../../x d/up && ln -s /nowhere/at/all d/dangling && "
                              "ln -s f d/in";
    int run = 0;
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string name = "o" + std::to_string(++run);
        const Mirror at = places(upload, name);
        make(at.source, "mkdir d && echo f > d/f");
        make(at.destination, stale);
        const std::string judged = work.file("judged-" + name);
        make(judged, stale);
        const Said said = mirror(upload, name, {"delete"});
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", at.source + "/", judged + "/"}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(at.destination), zyrtest::treeListing(judged));
        EXPECT_EQ(zyrtest::readFile(outside), "outside\n");
    }
}

// A destination named by a link to a folder is that folder, as rsync takes
// it: the mirror goes into it and the link stays. A download into one was
// refused 0xA011 before anything was sent, where the upload went in.
TEST_F(EndToEndMirror, AMirrorIntoAFolderReachedByALinkGoesIntoIt) {
    int run = 0;
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string name = "k" + std::to_string(++run);
        const Mirror at = places(upload, name);
        make(at.source, "echo a > a && mkdir sub && echo b > sub/b");
        // The old a has the new one's size, so only its time tells them
        // apart: made in the same second as the source's, the quick check
        // (whole seconds, as rsync's) rightly keeps it, and a judged copy
        // made a second later would be replaced. A time long past on both
        // copies makes the judgement the same for the mirror and for rsync.
        const std::string stale = "echo old > old && echo x > a && touch -d @1600000000 a";
        make(at.destination + "-real", stale);
        ASSERT_EQ(::symlink((name + "-real").c_str(), at.destination.c_str()), 0);
        const std::string judged = work.file("judged-" + name);
        make(judged + "-real", stale);
        ASSERT_EQ(::symlink((judged + "-real").c_str(), judged.c_str()), 0);
        const Said said = mirror(upload, name, {"delete"});
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", at.source + "/", judged}).status, 0);
        struct stat st {};
        ASSERT_EQ(::lstat(at.destination.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(zyrtest::treeListing(at.destination + "-real"), zyrtest::treeListing(judged + "-real"));
        EXPECT_EQ(zyrtest::treeContentsDigest(at.destination + "-real"), zyrtest::treeContentsDigest(judged + "-real"));
    }
}

// A folder of the source that the sending user may not enter may hold
// anything: the mirror deletes nothing of the destination's copy of it, as
// rsync deletes nothing after such a failure, and says why (access
// denied). Asked about each entry of that copy, the sending side took the
// refused look for a missing file: an upload deleted them all, and a
// download from a server with document roots ended 0xFFFE "Internal error".
TEST_F(EndToEndMirror, NothingIsDeletedBeneathASourceFolderTheSenderCannotEnter) {
    if (!EndToEndTestUser::possible()) GTEST_SKIP() << "making a user needs root, useradd and setpriv";
    const EndToEndTestUser user("zyrmirr");
    ASSERT_TRUE(user.made());
    ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
    int run = 0;
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        std::string verification;
        const std::string name = "n" + std::to_string(++run);
        const Mirror at = places(upload, name);
        make(at.source, "mkdir locked && echo a > locked/a && echo k > k && chmod 700 locked");
        make(at.destination, "mkdir locked && echo a > locked/a && echo mine > locked/precious");
        // The sending side runs as the user, who owns all of the source but
        // the folder it may not enter.
        const std::string owner = std::to_string(user.uid) + ":" + std::to_string(user.gid);
        ASSERT_EQ(zyrtest::runCommand({"chown", owner, (upload ? mine : root), at.source, at.source + "/k"}).status, 0);
        if (upload) {
            // The client's own files go into a home of the user's.
            const std::string home = work.file("user-home");
            ::mkdir(home.c_str(), 0700);
            ASSERT_EQ(::chown(home.c_str(), user.uid, user.gid), 0);
            ASSERT_TRUE(zyrtest::copyTestCredentials(home));
            ASSERT_EQ(::chown((home + "/cert.pem").c_str(), user.uid, user.gid), 0);
            verification = "ca=" + home + "/cert.pem";
            clientEnvironment = {"HOME=" + home, "TMPDIR=" + home, "ZYR_USER_FOLDER=" + home + "/.zyr"};
            const std::vector<std::string> asUser = user.wrapper();
            clientEnvironment.insert(clientEnvironment.end(), asUser.begin(), asUser.end());
        } else {
            clientEnvironment.clear();
            server.reset();
            port = startServer({"root=" + root, "sessions=64", "unix-user=" + user.name});
            ASSERT_FALSE(port.empty());
        }
        const Said said = mirror(upload, name, {"delete"}, verification);
        EXPECT_EQ(said.exitCode(), "0xA003") << said.out << said.err;
        EXPECT_EQ(zyrtest::treeListing(at.destination),
                  "d - ./locked \nf 2 ./k \nf 2 ./locked/a \nf 5 ./locked/precious \n")
            << said.out << said.err;
    }
}

// A mirror by checksum sends no file whose content the destination holds
// already, yet gives it the attributes the mirror keeps (its time), as
// rsync -a -c does; a file that differs is sent. Run again, it changes
// nothing: a file with the source's attributes already is not touched
// (every file's status time changed, run after run).
TEST_F(EndToEndMirror, AChecksumMirrorGivesFilesAlreadyIdenticalTheSourcesAttributes) {
    const std::string source =
        "echo same > same && touch -d @1700000002 same && echo new > changed && touch -d @1700000002 changed";
    const std::string destination =
        "echo same > same && touch -d @1699996402 same && echo old > changed && touch -d @1699996402 changed";
    int run = 0;
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string name = "c" + std::to_string(++run);
        const Mirror at = places(upload, name);
        make(at.source, source);
        make(at.destination, destination);
        const std::string judged = work.file("judged-" + name);
        make(judged, destination);
        const Said said = mirror(upload, name, {"checksum"});
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "-c", at.source + "/", judged + "/"}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(at.destination, true), zyrtest::treeListing(judged, true));
        EXPECT_EQ(zyrtest::treeContentsDigest(at.destination), zyrtest::treeContentsDigest(judged));
        const auto changed = [&at] {
            std::vector<long long> times;
            for (const char* file : {"same", "changed"}) {
                struct stat st {};
                times.push_back(::stat((at.destination + "/" + file).c_str(), &st) == 0
                                    ? st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec
                                    : -1);
            }
            return times;
        };
        const std::vector<long long> before = changed();
        const Said again = mirror(upload, name, {"checksum"});
        EXPECT_EQ(again.exitCode(), "0x0000") << again.out << again.err;
        EXPECT_EQ(changed(), before) << "a file already up to date was changed";
    }
}

// A file the mirror passes over as already there (its size and time match,
// by checksum its content, or by size alone its size) still takes the
// source's mode and time, as rsync -a sets them: a file made private on the
// source stayed readable by everyone on the destination, run after run.
TEST_F(EndToEndMirror, AFilePassedOverAsAlreadyThereTakesTheSourcesMode) {
    const std::string source =
        "echo same > private && chmod 600 private && echo same > open && chmod 755 open && "
        "touch -d @1700000002 private open";
    const struct {
        const char* destinationTime;
        std::vector<std::string> words;
        std::vector<std::string> rsyncSwitches;
    } rows[] = {{"@1700000002", {}, {"-a"}},
                {"@1699996402", {"checksum"}, {"-ac"}},
                {"@1699996402", {"size-only"}, {"-a", "--size-only"}}};
    int run = 0;
    for (const auto& row : rows) {
        for (const bool upload : {true, false}) {
            SCOPED_TRACE(std::string(upload ? "upload, " : "download, ") + row.rsyncSwitches.back());
            const std::string name = "u" + std::to_string(++run);
            const Mirror at = places(upload, name);
            const std::string destination = std::string("echo same > private && echo same > open && chmod 644 ") +
                                            "private open && touch -d " + row.destinationTime + " private open";
            make(at.source, source);
            make(at.destination, destination);
            const std::string judged = work.file("judged-" + name);
            make(judged, destination);
            const Said said = mirror(upload, name, row.words);
            EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
            std::vector<std::string> rsync = {"rsync"};
            rsync.insert(rsync.end(), row.rsyncSwitches.begin(), row.rsyncSwitches.end());
            rsync.insert(rsync.end(), {at.source + "/", judged + "/"});
            ASSERT_EQ(zyrtest::runCommand(rsync).status, 0);
            EXPECT_EQ(zyrtest::treeListing(at.destination, true), zyrtest::treeListing(judged, true));
        }
    }
}

// Every folder of a mirror keeps the source's time, those it deleted from
// too, as rsync -a --delete gives them after its deletions: the deletions
// run beside the transfer, most after the folder's time was set (the
// destination's many names keep its walk behind), and each left the folder
// with the time of its deletion.
TEST_F(EndToEndMirror, FoldersAMirrorDeletedFromKeepTheSourcesTimes) {
    const std::string source =
        "mkdir -p x y/z e && echo k > x/keep && echo k > y/z/keep && touch -d @1700000001 x y/z y e .";
    const std::string destination =
        "mkdir -p x y/z e/old && touch x/old1 x/old2 y/z/gone y/gone gone && ln -s keep x/link && "
        "for i in $(seq 3000); do : > x/many$i; done";
    const auto folderTimes = [](const std::string& top) {
        return zyrtest::runCommand({"find", top, "-type", "d", "-printf", "%P %T@\n"}).out;
    };
    int run = 0;
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        const std::string name = "t" + std::to_string(++run);
        const Mirror at = places(upload, name);
        make(at.source, source);
        make(at.destination, destination);
        const std::string judged = work.file("judged-" + name);
        make(judged, destination);
        const Said said = mirror(upload, name, {"delete"});
        EXPECT_EQ(said.exitCode(), "0x0000") << said.out << said.err;
        ASSERT_EQ(zyrtest::runCommand({"rsync", "-a", "--delete", at.source + "/", judged + "/"}).status, 0);
        EXPECT_EQ(zyrtest::treeListing(at.destination), zyrtest::treeListing(judged));
        EXPECT_EQ(folderTimes(at.destination), folderTimes(judged));
    }
}

}  // namespace
