// Names in the server's root that lead to files outside it, between the
// test client and the test server, each its own process: a hard link of an
// outside file planted in the root, a link swapped while a link of it is
// made, and link texts that lead outside once moved, linked or copied. The
// file outside stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/FileOpenHold.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

// Exits of a script run in one terminal session, in order.
std::vector<std::string> exitsOf(const std::string& out) {
    std::vector<std::string> exits;
    for (size_t at = out.find("exit 0x"); at != std::string::npos; at = out.find("exit 0x", at + 1))
        exits.push_back(out.substr(at + 5, 6));
    return exits;
}

class EndToEndOutsideNames : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
        outside = work.write("outside.txt", "outside\n");
    }

    // Runs the server beneath root with options; the port.
    std::string serve(std::vector<std::string> options) {
        options.push_back("root=" + root);
        return startServer(options);
    }
    Said run(const std::string& port, std::vector<std::string> words) {
        return finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    }
    static struct stat statOf(const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st;
    }

    zyrtest::TempDir work;
    std::string root;
    std::string outside;
};

// A logical link of a link in the root whose parent's open is held while
// the link is swapped for one to a file outside: the outside file gets no
// name in the root.
TEST_F(EndToEndOutsideNames, ALinkSwappedWhileALogicalLinkOfItIsMadeLinksNothingOutside) {
    ASSERT_EQ(
        zyrtest::runCommand({"sh", "-c", "cd \"$1\" && mkdir d && echo in > d/in.txt && ln -s in.txt d/sl", "sh", root})
            .status,
        0);
    const std::string port = serve({"serve=link"});
    ASSERT_FALSE(port.empty());
    const std::string link = root + "/d/sl";
    zyrtest::FileOpenHold swap(root + "/d", [&](int) {
        EXPECT_EQ(::unlink(link.c_str()), 0);
        EXPECT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    });
    if (!swap.holding()) GTEST_SKIP() << "no permission to hold opens (fanotify needs root)";
    const Said said = run(port, {"logical", "link", "d/sl", "hl"});
    ASSERT_TRUE(swap.changed());
    EXPECT_NE(said.exitCode(), "0x0000") << said.told();
    EXPECT_EQ(statOf(outside).st_nlink, 1u) << "an outside file was linked into the root";
    EXPECT_NE(statOf(root + "/hl").st_ino, statOf(outside).st_ino);
}

// A link text accepted where it leads inside (a/b/sl to ../../f.txt, the
// root's f.txt) leads above the root once linked, moved, or its folder
// moved, higher up: each is refused as the link operation refuses such a
// text, and the tree stays; moves that keep every link's reach inside go.
TEST_F(EndToEndOutsideNames, LinkTextsThatWouldLeadOutsideFromTheirNewPlaceAreNotMovedThere) {
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "cd \"$1\" && mkdir -p a/b c/d && echo f > f.txt", "sh", root}).status,
              0);
    const std::string port = serve({"terminal", "sessions=1"});
    ASSERT_FALSE(port.empty());
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"symbolic link ../../f.txt a/b/sl", "0x0000"},
        {"symbolic link ../../../f.txt a/b/up", "0xAFFE"},
        {"physical link a/b/sl sl2", "0xAFFE"},
        {"rename a/b/sl sl3", "0xAFFE"},
        {"rename a/b top", "0xAFFE"},
        {"rename a top", "0x0000"},
        {"rename top/b c/d/b", "0x0000"},
        {"rename c/d/b/sl c/d/b/sl4", "0x0000"},
    };
    std::string lines;
    for (const auto& [line, exit] : rows) lines += std::string(line) + "\n";
    const Said said = run(port, {"script", work.write("rows", lines)});
    const std::vector<std::string> exits = exitsOf(said.out);
    ASSERT_EQ(exits.size(), rows.size()) << said.told();
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(exits[i], rows[i].second) << rows[i].first << "\n" << said.out;
    const auto tree =
        zyrtest::runCommand({"sh", "-c", "cd \"$1\" && find . -type l -printf '%p %l\\n' | sort && ls", "sh", root});
    EXPECT_EQ(tree.out, "./c/d/b/sl4 ../../f.txt\nc\nf.txt\ntop\n");
}

// The folder a symbolic link is made in, moved, linked or copied into is moved
// up to the root after the link's text was checked where the folder's path
// led, while the making or the move waits (strace holds the call 4 s): the
// text, ../../f.txt, would lead above the root from there, so the link is
// not left there, where it was and the operation ended as if it had not
// been moved.
TEST_F(EndToEndOutsideNames, ALinkMadeOrMovedIntoAFolderMovedMeanwhileLeadsNowhereOutside) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    const struct {
        const char* calls;
        const char* line;
        const char* moved;
    } rows[] = {{"symlinkat", "symbolic link ../../f.txt d/e/sl", "/d/e"},
                {"renameat2", "rename a/b/sl d/e/sl", "/d/e"},
                {"linkat", "physical link a/b/sl d/e/sl", "/d/e"},
                {"symlink,symlinkat", "rcopy -r a d/e/y", "/d/e/y/b"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                       "cd \"$1\" && rm -rf ./* && mkdir -p a/b d/e && echo f > f.txt && "
                                       "ln -s ../../f.txt a/b/sl",
                                       "sh", root})
                      .status,
                  0);
        serverWrapper = {zyrtest::programPath("strace"),
                         "-f",
                         "-qq",
                         "-o",
                         "/dev/null",
                         "-e",
                         std::string("trace=") + row.calls,
                         "-e",
                         std::string("inject=") + row.calls + ":delay_enter=4000000"};
        const std::string port = serve({"terminal", "sessions=1"});
        ASSERT_FALSE(port.empty());
        auto client = startClient(port, "alice", PASSWORD, "31", "", false,
                                  {"script", work.write("rows", std::string(row.line) + "\n")});
        ASSERT_TRUE(server->waitForLine("accepted", WAIT).has_value());
        std::this_thread::sleep_for(2s);
        ASSERT_EQ(::rename((root + row.moved).c_str(), (root + "/c").c_str()), 0);
        const Said said = finishSaying(*client);
        // Wherever a link stands now, coreutils' realpath finds it leading
        // nowhere above the root.
        const std::string top = zyrtest::runCommand({"realpath", root}).out;
        const auto reached = zyrtest::runCommand({"find", root, "-type", "l", "-exec", "realpath", "-m", "{}", ";"});
        std::istringstream lines(reached.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.rfind(top.substr(0, top.size() - 1) + "/", 0), 0u) << line << "\n" << said.told();
        server->wait(WAIT);
    }
}

// hl in the root is a hard link of a file outside it: a change of its mode
// or owner, named or met in a walk, is refused as not permitted, and the
// file outside keeps them; the walk changes the rest, and a file with one
// name changes as ever.
TEST_F(EndToEndOutsideNames, APlantedHardLinkOfAnOutsideFileIsNotChangedThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
    ASSERT_EQ(::chmod(outside.c_str(), 0644), 0);
    ASSERT_EQ(::link(outside.c_str(), (root + "/hl").c_str()), 0);
    work.write("root/one.txt", "one\n");
    ASSERT_EQ(::chmod((root + "/one.txt").c_str(), 0644), 0);
    const std::string port = serve({"terminal", "sessions=1"});
    ASSERT_FALSE(port.empty());
    const Said said = run(port, {"script", work.write("rows",
                                                      "chmod 777 hl\nchown 4242:4242 hl\nchmod -R 700 .\n"
                                                      "chmod 640 one.txt\n")});
    EXPECT_EQ(exitsOf(said.out), (std::vector<std::string>{"0xB802", "0xB802", "0xB802", "0x0000"})) << said.told();
    const struct stat st = statOf(outside);
    EXPECT_EQ(st.st_mode & 07777, 0644u) << "the mode changed outside the root";
    EXPECT_EQ(st.st_uid, 0u) << "the owner changed outside the root";
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(statOf(root + "/one.txt").st_mode & 07777, 0640u);
    EXPECT_EQ(statOf(root).st_mode & 07777, 0700u);
}

// An in-place upload onto hl, a hard link of a file outside the root,
// writes a new file in its place: the file outside keeps its contents.
TEST_F(EndToEndOutsideNames, AnInPlaceUploadOntoAPlantedHardLinkReplacesIt) {
    ASSERT_EQ(::link(outside.c_str(), (root + "/hl").c_str()), 0);
    const std::string mine = work.file("mine");
    ::mkdir(mine.c_str(), 0755);
    work.write("mine/hl", "the new contents of hl\n");
    work.write("mine/plain.txt", "plain, the newer\n");
    const std::string plain = work.write("root/plain.txt", "plain, old\n");
    const ino_t plainInode = statOf(plain).st_ino;
    const std::string port = serve({"sessions=1"});
    ASSERT_FALSE(port.empty());
    const Said up = run(port, {"recursive", "sync", "inplace", "upload", mine + "/", "."});
    EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
    EXPECT_EQ(zyrtest::readFile(outside), "outside\n") << "written through to outside the root";
    EXPECT_EQ(zyrtest::readFile(root + "/hl"), "the new contents of hl\n");
    EXPECT_EQ(statOf(root + "/hl").st_nlink, 1u);
    // A file with one name is still written in place.
    EXPECT_EQ(zyrtest::readFile(plain), "plain, the newer\n");
    EXPECT_EQ(statOf(plain).st_ino, plainInode);
}

// A mirror that passes over hl, a hard link of a file outside the root
// holding what the source's hl holds (its size and time match, or by
// checksum its content), gives it none of the source's attributes: the file
// outside keeps its mode and time, where it took the source's.
TEST_F(EndToEndOutsideNames, AMirrorPassingOverAPlantedHardLinkLeavesTheFileOutsideAsItWas) {
    ASSERT_EQ(::chmod(outside.c_str(), 0644), 0);
    ASSERT_EQ(::link(outside.c_str(), (root + "/hl").c_str()), 0);
    const std::string mine = work.file("mine");
    ::mkdir(mine.c_str(), 0755);
    const std::string source = work.write("mine/hl", "outside\n");
    ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
    const std::string port = serve({"sessions=2"});
    ASSERT_FALSE(port.empty());
    const struct {
        const char* word;
        time_t sourceTime;
    } rows[] = {{"links", 1600000000}, {"checksum", 1600000009}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        const struct timespec outsideTimes[2] = {{1600000000, 0}, {1600000000, 0}};
        const struct timespec sourceTimes[2] = {{row.sourceTime, 0}, {row.sourceTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, outside.c_str(), outsideTimes, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), sourceTimes, 0), 0);
        const Said up = run(port, {"recursive", "sync", row.word, "upload", mine + "/", "."});
        EXPECT_EQ(up.exitCode(), "0x0000") << up.told();
        const struct stat st = statOf(outside);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << "the mode changed outside the root";
        EXPECT_EQ(st.st_mtime, 1600000000) << "the time changed outside the root";
        EXPECT_EQ(zyrtest::readFile(outside), "outside\n");
    }
}

// A server-side copy puts the link a/b/sl, whose text ../../f.txt leads to
// the root's f.txt from where it stands, where that text leads above the
// root (top/sl) or stays inside (c/d/b/sl): the first is not made, as out of
// the root, the second is.
TEST_F(EndToEndOutsideNames, AServerSideCopyMakesNoLinkLeadingOutsideFromItsNewPlace) {
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c",
                                   "cd \"$1\" && mkdir -p a/b c/d && echo f > f.txt && echo g > a/b/g.txt && "
                                   "ln -s ../../f.txt a/b/sl",
                                   "sh", root})
                  .status,
              0);
    const std::string port = serve({"serve=rop", "sessions=2"});
    ASSERT_FALSE(port.empty());
    const Said high = run(port, {"rcopy", "-r", "a/b", "top"});
    EXPECT_EQ(high.exitCode(), "0xAFFE") << high.told();
    EXPECT_EQ(zyrtest::readFile(root + "/top/g.txt"), "g\n");
    EXPECT_FALSE(S_ISLNK(statOf(root + "/top/sl").st_mode)) << "a link leading above the root was made";
    const Said low = run(port, {"rcopy", "-r", "a/b", "c/d/b"});
    EXPECT_EQ(low.exitCode(), "0x0000") << low.told();
    EXPECT_TRUE(S_ISLNK(statOf(root + "/c/d/b/sl").st_mode));
}

}  // namespace
