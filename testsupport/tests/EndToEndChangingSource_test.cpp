// A source file that grows or shrinks between its listing and its reading,
// up from the test client and down from the test server, and a folder of
// the server's sources swapped for a link to outside its root between the
// listing and the reading of its files, or between the look at it and its
// listing, in a download and in a copy the server makes, and a folder of
// sources removed between the reading of its files: the change is made
// while the sender's open of a file or of the folder is held
// (FileOpenHold).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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
    bool local = false;  // a local copy, both sides in the client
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

    std::vector<std::string> words = change.words;
    words.push_back("recursive");
    Said said;
    if (change.local) {
        // No server: the client loads no certificate, and copies into the
        // folder it makes.
        std::vector<std::string> argv = {ZYR_TEST_CLIENT, "", "0", "alice", "31", "ca=" + work.file("none")};
        argv.insert(argv.end(), words.begin(), words.end());
        argv.insert(argv.end(), {"upload", sending, receiving});
        SpawnedProgram client(argv, work.file("local.err"));
        client.write("\n");
        client.closeInput();
        said = finishSaying(client);
    } else {
        const std::string port = startServer({"sessions=1", "root=" + root});
        ASSERT_FALSE(port.empty());
        if (change.upload) {
            words.insert(words.end(), {"upload", sending, "tree"});
        } else {
            words.insert(words.end(), {"download", "tree", local});
        }
        said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    }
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

INSTANTIATE_TEST_SUITE_P(
    Changes, EndToEndChangingSource,
    ::testing::Values(Change{"grown_up", true, 64 * 1024, {}, "0x0000"},
                      Change{"grown_down", false, 64 * 1024, {}, "0x0000"},
                      Change{"shrunk_up", true, -200 * 1024, {"skip"}, "0xA008"},
                      Change{"shrunk_down", false, -200 * 1024, {"skip"}, "0xA008"},
                      Change{"grown_local", true, 64 * 1024, {}, "0x0000", true},
                      Change{"shrunk_local", true, -200 * 1024, {"skip"}, "0xA008", true},
                      // Copied by the kernel from file to file: the end found
                      // there was told as a failed write (0xA005).
                      Change{"shrunk_local_undigested", true, -200 * 1024, {"skip", "digest=NONE"}, "0xA008", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder of f1 and f2 trades places with a link to a folder outside
// the root, which holds an f2 of its own, while the server's first open of
// f1 is held: f2 is read beneath the root or not at all, never through the
// link, whether the client downloads the tree or has the server copy it
// into its root (rcopy).
class EndToEndSwappedSourceFolder : public EndToEnd, public ::testing::WithParamInterface<bool> {
protected:
    // Holds the first open of held and, while it is held, trades
    // root/tree/sub for the link root/lnk to the folder outside.
    zyrtest::FileOpenHold swapTheFolderAtTheOpenOf(const std::string& held) {
        EXPECT_EQ(::symlink(work.file("outside").c_str(), work.file("root/lnk").c_str()), 0);
        return zyrtest::FileOpenHold(work.file(held), [this](int) {
            ASSERT_EQ(::renameat2(AT_FDCWD, work.file("root/tree/sub").c_str(), AT_FDCWD, work.file("root/lnk").c_str(),
                                  RENAME_EXCHANGE),
                      0);
        });
    }

    // Serves the root and has the client download the tree, or the server
    // copy it into the root (rcopy).
    void takeTheTree(bool serverCopies, Said& said) {
        std::vector<std::string> options = {"sessions=1", "root=" + work.file("root")};
        if (serverCopies) options.emplace_back("serve=rop");
        const std::string port = startServer(options);
        ASSERT_FALSE(port.empty());
        const std::vector<std::string> words =
            serverCopies ? std::vector<std::string>{"rcopy", "-r", "tree", "copy"}
                         : std::vector<std::string>{"recursive", "skip", "download", "tree", work.file("local")};
        said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    }

    zyrtest::TempDir work;
};

TEST_P(EndToEndSwappedSourceFolder, IsNotReadOutsideTheRoot) {
    const bool serverCopies = GetParam();
    const std::string root = work.file("root");
    for (const char* folder : {"root", "root/tree", "root/tree/sub", "root/copy", "local", "outside"})
        ::mkdir(work.file(folder).c_str(), 0755);
    work.write("root/tree/sub/f1", "inside 1\n");
    work.write("root/tree/sub/f2", "inside 2\n");
    // As long as the f2 listed, so that what is read is sent whole.
    work.write("outside/f2", "OUTSIDE\n\n");
    zyrtest::FileOpenHold hold = swapTheFolderAtTheOpenOf("root/tree/sub/f1");
    if (!hold.holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";

    Said said;
    ASSERT_NO_FATAL_FAILURE(takeTheTree(serverCopies, said));
    EXPECT_TRUE(hold.changed());
    size_t received = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(serverCopies ? root + "/copy" : work.file("local"))) {
        if (!entry.is_regular_file()) continue;
        ++received;
        EXPECT_NE(zyrtest::readFile(entry.path().string()), "OUTSIDE\n\n")
            << entry.path() << " came from outside the root\n"
            << said.out << said.err;
    }
    // A download passes the refused f2 over; a server-side copy halts at
    // it, and may do so before f1 is written: then it ends with the refusal.
    if (serverCopies && received == 0) {
        EXPECT_EQ(said.exitCode().substr(0, 6), "0xA003") << said.out << said.err;
    } else {
        EXPECT_GE(received, 1u) << said.exitCode() << said.out << said.err;
    }
}

// The folder sub trades places with a link to a folder outside the root
// while the server's first open of sub, the one that lists it, is held:
// the walk lists the folder it opened and the folders beneath it, and no
// name from outside is listed or sent, whether the client downloads the
// tree or has the server copy it (rcopy). What the server walked and what
// the client was told are read from their step-by-step logs, which name
// every path.
TEST_P(EndToEndSwappedSourceFolder, IsNotListedOutsideTheRoot) {
    const bool serverCopies = GetParam();
    const std::string root = work.file("root");
    for (const char* folder : {"root", "root/tree", "root/tree/sub", "root/tree/sub/deeper", "root/copy", "local",
                               "outside", "outside/deeper", "outside/deeper/out-folder"})
        ::mkdir(work.file(folder).c_str(), 0755);
    work.write("root/tree/sub/deeper/in", "inside\n");
    work.write("outside/deeper/out-file", "OUTSIDE\n");
    zyrtest::FileOpenHold hold = swapTheFolderAtTheOpenOf("root/tree/sub");
    if (!hold.holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";

    serverWrapper = {"/usr/bin/env", "ZYR_TEST_LOG_LEVEL=2"};
    clientEnvironment = {"ZYR_TEST_LOG_LEVEL=2"};
    Said said;
    ASSERT_NO_FATAL_FAILURE(takeTheTree(serverCopies, said));
    EXPECT_TRUE(server->wait(WAIT).has_value());
    EXPECT_TRUE(hold.changed());
    const std::string walked = server->errorOutput();
    EXPECT_EQ(walked.find("out-"), std::string::npos) << "the server listed a folder outside its root";
    EXPECT_EQ(said.err.find("out-"), std::string::npos) << "the client was told a name from outside the root";
    EXPECT_NE(walked.find("sub/deeper/in"), std::string::npos) << "the folder opened was not walked";
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(serverCopies ? root + "/copy" : work.file("local"))) {
        EXPECT_NE(entry.path().filename().string().rfind("out-", 0), 0u) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, EndToEndSwappedSourceFolder, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "rcopy" : "download"); });

// The folder of files named for download trades places with a link to a
// folder outside the root, over and over while they are downloaded one by
// one: each is sent from beneath the root or refused, and no offer tells
// the client the size (or any detail) of the outside file of its name. The
// client's statistics add up the sizes offered to it.
class EndToEndSwappedNamedSource : public EndToEnd {
protected:
    zyrtest::TempDir work;
};

TEST_F(EndToEndSwappedNamedSource, NoOfferTellsOfTheFileOutside) {
    constexpr int DOWNLOADS = 30;
    const std::string outsideSize = std::to_string(4243);
    for (const char* folder : {"root", "root/d", "local", "outside"}) ::mkdir(work.file(folder).c_str(), 0755);
    std::string script;
    for (int i = 0; i < DOWNLOADS; ++i) {
        const std::string name = "k" + std::to_string(i);
        work.write("root/d/" + name, "inside\n");
        work.write("outside/" + name, std::string(4243, 'O'));
        script += "download d/" + name + " " + work.file("local/" + name) + "\n";
    }
    const std::string folder = work.file("root/d");
    const std::string link = work.file("root/dl");
    ASSERT_EQ(::symlink(work.file("outside").c_str(), link.c_str()), 0);
    const std::string port = startServer({"root=" + work.file("root"), "terminal", "sessions=1"});
    ASSERT_FALSE(port.empty());
    std::atomic<bool> done{false};
    std::thread racer([&] {
        for (bool swapped = false; !done || swapped; swapped = !swapped)
            ::renameat2(AT_FDCWD, folder.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
    });
    const Said said = finishSaying(
        *startClient(port, "alice", PASSWORD, "31", "", false, {"script", work.write("downloads", script)}));
    done = true;
    racer.join();
    EXPECT_EQ(countOf(said.out, "exit 0x"), size_t{DOWNLOADS}) << said.told();
    EXPECT_EQ(said.out.find("pre-conf " + outsideSize + " bytes"), std::string::npos)
        << "an offer told the size of the file outside the root\n"
        << said.out;
    for (int i = 0; i < DOWNLOADS; ++i) {
        const std::string got = work.file("local/k" + std::to_string(i));
        if (::access(got.c_str(), F_OK) == 0) {
            EXPECT_EQ(zyrtest::readFile(got), "inside\n") << got;
        }
    }
}

// The folder of the sources is removed while the sender's first open of
// one of its files is held: that file is sent, the next one is gone when it
// comes to be read, and the transfer halts with "File is not found."
// (0xA001), up or down. The client's output names the file that was gone,
// as the result record does, whichever side was reading it.
class EndToEndRemovedSourceFolder : public EndToEnd, public ::testing::WithParamInterface<bool> {
protected:
    zyrtest::TempDir work;
};

TEST_P(EndToEndRemovedSourceFolder, IsToldWithTheFileThatWasGone) {
    const bool upload = GetParam();
    for (const char* folder : {"root", "local", upload ? "local/tree" : "root/tree"})
        ::mkdir(work.file(folder).c_str(), 0755);
    const std::string tree = work.file(upload ? "local/tree" : "root/tree");
    const std::vector<std::string> names = {"f0", "f1", "f2"};
    for (const std::string& name : names) work.write((upload ? "local/tree/" : "root/tree/") + name, LISTED);
    // Whichever file is read first, its open holds while the folder goes.
    std::atomic<bool> removed{false};
    std::vector<std::unique_ptr<zyrtest::FileOpenHold>> holds;
    for (const std::string& name : names) {
        holds.push_back(std::make_unique<zyrtest::FileOpenHold>(tree + "/" + name, [&](int) {
            if (!removed.exchange(true)) std::filesystem::remove_all(tree);
        }));
        if (!holds.back()->holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";
    }

    const std::string port = startServer({"sessions=1", "root=" + work.file("root")});
    ASSERT_FALSE(port.empty());
    std::vector<std::string> words = {"recursive", "record=" + work.file("rec")};
    if (upload) {
        words.insert(words.end(), {"upload", tree, "tree"});
    } else {
        words.insert(words.end(), {"download", "tree", work.file("local")});
    }
    const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    EXPECT_TRUE(removed);
    EXPECT_EQ(said.exitCode(), "0xA001") << said.told();
    std::vector<std::string> failed;
    std::istringstream records(zyrtest::readFile(work.file("rec")));
    for (std::string line; std::getline(records, line);)
        if (line.rfind("NG A001 FT ", 0) == 0) failed.push_back(line.substr(line.rfind(' ') + 1));
    ASSERT_EQ(failed.size(), 1u) << zyrtest::readFile(work.file("rec"));
    EXPECT_NE(said.out.find(failed.front()), std::string::npos) << said.told();
}

INSTANTIATE_TEST_SUITE_P(Sides, EndToEndRemovedSourceFolder, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "upload" : "download"); });

}  // namespace
