// An upload of many files while another local user changes the server's
// tree under it: a folder above the destination swapped for a link to a
// copy of the tree outside the root and back, the destination and a link to
// outside the root trading places from the start of the upload (also while
// it mirrors, deleting what the source lacks), the folder the files go to
// (or the destination itself) moved out of the root and made again, or a
// folder of the destination swapped for a link to outside just as a
// mirroring upload lists it. Nothing is created outside the root, and each
// file either arrives inside it (where the attacker may then move it away
// with its folder) or is reported failed; nothing outside is listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/FileOpenHold.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace end_to_end_receiving_races {

using namespace zyrtest::e2e;
namespace fs = std::filesystem;

constexpr int FILES = 300;
// The attacker's rounds are bounded whatever the upload does.
constexpr int SWAPS = 20000;
// The trading of places goes on as long as an upload runs, up to this.
constexpr int EXCHANGES = 2000000;
// A folder is moved out each time this many files arrived in it.
constexpr size_t FILES_A_MOVE = 20;

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) names.insert(entry.path().filename().string());
    return names;
}

// The files the record names as failed, by name.
std::set<std::string> failedIn(const std::string& record) {
    std::set<std::string> failed;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string result, reason, kind, sequence, path;
        fields >> result >> reason >> kind >> sequence >> path;
        if (result == "NG" && !path.empty()) failed.insert(fs::path(path).filename().string());
    }
    return failed;
}

class ReceivingRaces : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        outside = work.file("outside");
        fs::create_directories(work.file("src/t/sub"));
        for (int i = 0; i < FILES; ++i) work.write("src/t/sub/f" + std::to_string(i), "file " + std::to_string(i));
        fs::create_directories(root + "/up/t/sub");
        fs::create_directories(outside + "/t/sub");
    }

    // Uploads the tree to up/t while attack runs on a thread of its own
    // until the client is done; what the client said.
    // words: what the client is told besides the upload.
    template <class Attack>
    Said uploadUnder(bool atomic, Attack attack, std::vector<std::string> words = {"recursive", "skip"}) {
        std::vector<std::string> options = {"root=" + root, "sessions=1"};
        if (atomic) options.emplace_back("atomic");
        const std::string port = startServer(options);
        EXPECT_FALSE(port.empty());
        std::atomic<bool> done{false};
        words.insert(words.end(), {"record=" + work.file("record"), "upload", work.file("src/t"), "up"});
        auto client = startClient(port, "alice", PASSWORD, "31", "", false, words);
        std::thread attacker([&] { attack(done); });
        // The server's log of every file that failed, read as it comes, so
        // that a full pipe does not stop the server.
        std::thread reader([this] {
            while (server->readLine(WAIT)) {}
        });
        Said said = finishSaying(*client);
        done = true;
        attacker.join();
        EXPECT_TRUE(server->wait(WAIT).has_value());
        reader.join();
        return said;
    }

    // Waits, while the client runs, until the folder holds files; false
    // when the client ended first.
    static bool filesArrived(const std::string& folder, size_t count, const std::atomic<bool>& done) {
        while (!done) {
            if (namesIn(folder).size() >= count) return true;
            std::this_thread::yield();
        }
        return false;
    }

    // Every file sent is in one of the folders or reported failed.
    void expectEveryFileArrivedOrFailed(const std::vector<std::string>& folders) const {
        std::set<std::string> accounted = failedIn(work.file("record"));
        for (const std::string& folder : folders) {
            for (const std::string& name : namesIn(folder)) accounted.insert(name);
        }
        for (int i = 0; i < FILES; ++i) EXPECT_EQ(accounted.count("f" + std::to_string(i)), 1u) << "f" << i;
    }

    zyrtest::TempDir work;
    std::string root;
    std::string outside;
};

// A folder moved away under a file being made ends that file as not found
// (0xA001), the cause the system call gave.
bool endedAsAFileResult(const std::string& exit) {
    return exit == "0x0000" || exit == "0xA001" || exit == "0xA003" || exit == "0xA005" || exit == "0xAFFE";
}

// The folder above the destination swapped for a link to a copy of the tree
// outside the root, and back, over and over once files arrive: temporary
// files, files and folder attributes are all made through the folders held
// open, so the copy outside is never touched.
TEST_F(ReceivingRaces, AFolderAboveTheDestinationSwappedForALinkLeadsNothingOut) {
    struct stat before {};
    ASSERT_EQ(::stat((outside + "/t/sub").c_str(), &before), 0);
    const std::string up = root + "/up", real = root + "/up.real";
    const Said said = uploadUnder(true, [&](const std::atomic<bool>& done) {
        if (!filesArrived(up + "/t/sub", 1, done)) return;
        for (int round = 0; round < SWAPS && !done; ++round) {
            if (::rename(up.c_str(), real.c_str()) != 0) break;
            const bool linked = ::symlink(outside.c_str(), up.c_str()) == 0;
            std::this_thread::yield();
            if (linked) ::unlink(up.c_str());
            if (::rename(real.c_str(), up.c_str()) != 0) break;
        }
    });
    EXPECT_TRUE(endedAsAFileResult(said.exitCode())) << said.exitCode() << said.out << said.err;
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(up)));
    EXPECT_EQ(namesIn(outside + "/t/sub"), std::set<std::string>());
    struct stat after {};
    ASSERT_EQ(::stat((outside + "/t/sub").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "nothing was made or removed outside";
    expectEveryFileArrivedOrFailed({up + "/t/sub"});
}

// The destination and a link to a folder outside the root trade places
// (renameat2 with RENAME_EXCHANGE) over and over from before the upload
// starts, so that some uploads find a folder when the destination is
// checked and a link when it is first opened; a mirroring upload also
// deletes what the source lacks. The folder outside, which holds files the
// source lacks, is never written or deleted in, in any round.
class DestinationExchangedForALink : public ReceivingRaces,
                                     public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DestinationExchangedForALink, FromTheStartLeadsNothingOut) {
    constexpr int ROUNDS = 6;
    const std::string up = root + "/up", link = root + "/lnk";
    for (int i = 0; i < 20; ++i) work.write("outside/t/sub/x" + std::to_string(i), "outside");
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
    const std::set<std::string> before = namesIn(outside + "/t/sub");
    for (int round = 0; round < ROUNDS; ++round) {
        uploadUnder(
            false,
            [&](const std::atomic<bool>& done) {
                for (int swaps = 0; swaps < EXCHANGES && !done; ++swaps)
                    ::renameat2(AT_FDCWD, up.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE);
            },
            GetParam());
        if (fs::is_symlink(up)) {
            ASSERT_EQ(::renameat2(AT_FDCWD, up.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
        }
        ASSERT_EQ(namesIn(outside + "/t/sub"), before) << "round " << round;
        ASSERT_EQ(namesIn(outside), (std::set<std::string>{"t"})) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Uploads, DestinationExchangedForALink,
                         ::testing::Values(std::vector<std::string>{"recursive", "skip"},
                                           std::vector<std::string>{"recursive", "mode=SYNC"}));

// A mirroring upload lists the destination to ask the client about what it
// holds: the folder sub trades places with a link to a folder outside the
// root while the server's open of sub to list it is held. The walk lists
// the folder it opened and the folders beneath it; no name from outside is
// listed or asked about, as the server's and the client's step-by-step
// logs, which name every path, show, and nothing outside is deleted.
TEST_F(ReceivingRaces, AFolderSwappedAsTheMirrorListsItIsNotListedOutside) {
    const std::string sub = root + "/up/t/sub";
    fs::create_directories(sub + "/deeper");
    work.write("root/up/t/sub/deeper/old-in", "only in the mirror");
    fs::create_directories(outside + "/deeper/out-folder");
    work.write("outside/deeper/out-file", "outside");
    ASSERT_EQ(::symlink(outside.c_str(), (root + "/lnk").c_str()), 0);
    zyrtest::FileOpenHold hold(sub, [&](int) {
        ASSERT_EQ(::renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, (root + "/lnk").c_str(), RENAME_EXCHANGE), 0);
    });
    if (!hold.holding()) GTEST_SKIP() << "holding an open needs fanotify's permission events (root)";
    serverWrapper = {"/usr/bin/env", "ZYR_TEST_LOG_LEVEL=2"};
    clientEnvironment = {"ZYR_TEST_LOG_LEVEL=2"};
    const Said said = uploadUnder(false, [](const std::atomic<bool>&) {}, {"recursive", "mode=SYNC"});
    EXPECT_TRUE(hold.changed());
    const std::string walked = server->errorOutput();
    EXPECT_EQ(walked.find("out-"), std::string::npos) << "the server listed a folder outside its root";
    EXPECT_EQ(said.err.find("out-"), std::string::npos) << "the client was asked about a name from outside the root";
    EXPECT_NE(walked.find("sub/deeper/old-in"), std::string::npos) << "the folder opened was not walked";
    EXPECT_EQ(namesIn(outside + "/deeper"), (std::set<std::string>{"out-file", "out-folder"}));
}

// The folder the files go to (up/t/sub), or the destination itself (up),
// moved out of the root each time some files arrived, and made again: the
// folder moved out is not written in again, not even by the file being made
// as it moves, which goes again or arrived before the move; the rest arrive
// in the folder made again or fail.
class FolderMovedOutOfTheRoot : public ReceivingRaces, public ::testing::WithParamInterface<std::string> {};

TEST_P(FolderMovedOutOfTheRoot, IsNotWrittenInAgain) {
    const std::string below = GetParam();  // the files' folder below the one moved
    const std::string sub = root + "/up/t/sub", folder = sub.substr(0, sub.size() - below.size());
    std::vector<std::string> moved;
    std::vector<std::set<std::string>> movedWith;
    const Said said = uploadUnder(false, [&](const std::atomic<bool>& done) {
        while (filesArrived(sub, FILES_A_MOVE, done)) {
            const std::string to = outside + "/moved" + std::to_string(moved.size());
            if (::rename(folder.c_str(), to.c_str()) != 0) break;
            moved.push_back(to + below);
            movedWith.push_back(namesIn(to + below));
            std::error_code made;
            if (!fs::create_directories(sub, made)) break;
        }
    });
    EXPECT_TRUE(endedAsAFileResult(said.exitCode())) << said.exitCode() << said.out << said.err;
    ASSERT_FALSE(moved.empty()) << "the attacker never moved a folder";
    size_t afterTheMove = 0;
    for (size_t i = 0; i < moved.size(); ++i) {
        for (const std::string& name : namesIn(moved[i])) afterTheMove += movedWith[i].count(name) == 0 ? 1 : 0;
    }
    EXPECT_EQ(afterTheMove, 0u) << "files made in folders already moved out of the root";
    std::vector<std::string> folders = moved;
    folders.push_back(sub);
    expectEveryFileArrivedOrFailed(folders);
}

INSTANTIATE_TEST_SUITE_P(ReceivingRaces, FolderMovedOutOfTheRoot, ::testing::Values("", "/t/sub"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("TheFilesFolder") : std::string("TheDestination");
                         });

}  // namespace end_to_end_receiving_races
