// One test server under many sessions: clients killed in the middle of
// their uploads leave every other client's files as they were sent, and
// the threads of finished sessions are given back as the sessions end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace zyrtest::e2e;

class EndToEndManySessions : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
    }

    // The lines of /proc/PID/maps of the server: two of them (a stack and
    // its guard) stay behind for every session thread never joined.
    size_t serverMappings() const {
        std::ifstream maps("/proc/" + std::to_string(server->pid()) + "/maps");
        size_t lines = 0;
        for (std::string line; std::getline(maps, line);) ++lines;
        return lines;
    }

    zyrtest::TempDir work;
    std::string root;
};

class EndToEndManySessionsKilled : public EndToEndManySessions, public ::testing::WithParamInterface<int> {};

// A hundred clients upload at once, every fifth killed once its upload has
// begun to arrive. A killed session's end closes only what the session
// owns: the accepted connection stays the server's to close, so its number
// is never handed to another session's file while the server still holds
// it. Every client that was not killed ends with 0 and its files match what
// it sent byte for byte.
TEST_P(EndToEndManySessionsKilled, LeaveEveryOtherSessionsFilesIntact) {
    const int clients = GetParam();
    // Many small files each, so that the sessions open and close files all
    // the while the killed ones end; a killed client's are large enough to
    // be under way when it dies.
    constexpr int FILES = 200;
    const auto contentsOf = [](int n, int f) {
        const std::string unit = "client " + std::to_string(n) + " file " + std::to_string(f) + "\n";
        std::string text;
        while (text.size() < 1000 + static_cast<size_t>(f) * 17) text += unit;
        return text;
    };
    // A killed client's session waits out the end of its stream for the
    // transport time-out.
    const std::string port = startServer({"root=" + root, "timeout=2"});
    ASSERT_FALSE(port.empty());
    auto sourceOf = [this](int n) { return work.file("src/c" + std::to_string(n)); };
    for (int n = 0; n < clients; ++n) {
        const std::string source = sourceOf(n);
        std::filesystem::create_directories(source);
        if (n % 5 == 0) {
            for (int f = 0; f < 2; ++f)
                zyrtest::makePatternFile(source + "/f" + std::to_string(f), 8u << 20, static_cast<uint64_t>(n + f));
            continue;
        }
        for (int f = 0; f < FILES; ++f) {
            std::ofstream(source + "/f" + std::to_string(f), std::ios::binary) << contentsOf(n, f);
        }
    }
    std::vector<std::unique_ptr<zyrtest::SpawnedProgram>> running(clients);
    const auto start = [&](int n) {
        running[n] = startClient(port, "alice", PASSWORD, "31", "", false,
                                 {"recursive", "upload", sourceOf(n), "c" + std::to_string(n)});
    };
    // The clients to be killed start first, each dies once its first file
    // has begun to arrive (or when it has ended on its own first), and the
    // others start at once: their sessions run while the killed ones wait
    // out their ends on the server.
    for (int n = 0; n < clients; n += 5) start(n);
    const auto guard = std::chrono::steady_clock::now() + WAIT;
    for (int n = 0; n < clients; n += 5) {
        const std::string first = root + "/c" + std::to_string(n) + "/f0";
        const auto arrived = [&first] {
            std::error_code error;
            const auto size = std::filesystem::file_size(first, error);
            return !error && size > 0;
        };
        while (std::chrono::steady_clock::now() < guard && !running[n]->wait(std::chrono::milliseconds(0)) &&
               !arrived()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        running[n]->kill(SIGKILL);
    }
    for (int n = 0; n < clients; ++n) {
        if (n % 5 != 0) start(n);
    }
    int intact = 0;
    for (int n = 0; n < clients; ++n) {
        if (n % 5 == 0) {
            running[n]->wait(WAIT);
            continue;
        }
        SCOPED_TRACE("client " + std::to_string(n));
        const Said said = finishSaying(*running[n]);
        EXPECT_EQ(said.exitCode(), "0x0000") << said.told();
        const std::string copy = root + "/c" + std::to_string(n);
        std::error_code error;
        const auto entries =
            std::distance(std::filesystem::directory_iterator(copy, error), std::filesystem::directory_iterator());
        EXPECT_EQ(entries, FILES);
        int same = 0;
        for (int f = 0; f < FILES; ++f) {
            std::ifstream in(copy + "/f" + std::to_string(f), std::ios::binary);
            same += std::string(std::istreambuf_iterator<char>(in), {}) == contentsOf(n, f);
        }
        EXPECT_EQ(same, FILES);
        intact += same == FILES && said.exitCode() == "0x0000";
    }
    EXPECT_EQ(intact, clients - (clients + 4) / 5);
}

INSTANTIATE_TEST_SUITE_P(Slow, EndToEndManySessionsKilled, ::testing::Values(100));

// Finished sessions are joined as they end: after sixty sessions one after
// another the server holds no more mappings than after the first few, where
// each unjoined thread would have kept its stack and guard.
TEST_F(EndToEndManySessions, FinishedSessionsGiveTheirThreadsBack) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    auto runSessions = [&](int count) {
        for (int n = 0; n < count; ++n) {
            ASSERT_EQ(runClient(port, "alice", PASSWORD)["reason"], "0x0000");
            ASSERT_EQ(serverReason(), "0x0000");
        }
    };
    runSessions(4);
    // A session's line comes just before its thread ends: its mappings go
    // soon after.
    const auto settled = [&](size_t most) {
        const auto guard = std::chrono::steady_clock::now() + WAIT;
        size_t now = serverMappings();
        while (now > most && std::chrono::steady_clock::now() < guard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            now = serverMappings();
        }
        return now;
    };
    const size_t before = serverMappings();
    runSessions(60);
    // A few mappings may come and go with the allocator's arenas; sixty
    // threads kept would add a hundred and twenty.
    EXPECT_LE(settled(before + 8), before + 8);
}

}  // namespace
