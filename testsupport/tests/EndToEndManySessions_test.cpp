// One test server under many sessions: clients killed in the middle of
// their uploads leave every other client's files as they were sent, the
// threads of finished sessions are given back as the sessions end, and
// clients that hold their handshakes open neither hold the server's
// threads for good nor crowd out the connections that come after them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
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

// A connection to the server on loopback that sends nothing of its own,
// from 127.0.0.1 or another loopback address.
class SilentClient {
public:
    explicit SilentClient(const std::string& port, const char* from = "127.0.0.1")
        : _fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::bind(_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                     ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentClient() { ::close(_fd); }
    bool connected() const { return _connected; }
    // What the first read brings within the wait: the bytes read, 0 when the
    // server ended the connection, -1 when nothing came.
    ssize_t firstRead(std::chrono::milliseconds wait = WAIT) {
        pollfd readable{_fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(wait.count())) != 1) return -1;
        char buffer[512];
        return ::recv(_fd, buffer, sizeof buffer, 0);
    }

private:
    int _fd;
    bool _connected = false;
};

// A crowd of connections that send nothing: each one the server ends is
// opened again at once, for as long as the crowd lasts.
class IdleCrowd {
public:
    IdleCrowd(const std::string& port, size_t size) : _port(port) {
        for (size_t n = 0; n < size; ++n) _members.push_back(std::make_unique<SilentClient>(port));
        _holder = std::thread([this] { _hold(); });
    }
    ~IdleCrowd() {
        _stop = true;
        _holder.join();
    }
    bool connected() const {
        for (const auto& member : _members)
            if (!member->connected()) return false;
        return true;
    }
    size_t reopened() const { return _reopened; }

private:
    void _hold() {
        while (!_stop) {
            for (auto& member : _members) {
                // Takes the WELCOME; an end makes way for a new connection.
                if (member->firstRead(std::chrono::milliseconds(0)) == 0) {
                    member = std::make_unique<SilentClient>(_port);
                    ++_reopened;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    const std::string _port;
    std::vector<std::unique_ptr<SilentClient>> _members;
    std::atomic<bool> _stop{false};
    std::atomic<size_t> _reopened{0};
    std::thread _holder;
};

// Beyond the handshakes that run at once, a connection waits for its turn
// rather than being turned away: it has its WELCOME once one of them has
// ended, and a connection whose turn does not come within the queue wait
// is closed before any WELCOME.
TEST_F(EndToEndManySessions, ConnectionsBeyondTheHandshakesAtOnceWaitTheirTurn) {
    const std::string port = startServer({"handshakes=2", "queue-wait=5"});
    ASSERT_FALSE(port.empty());
    auto first = std::make_unique<SilentClient>(port);
    SilentClient second(port);
    ASSERT_TRUE(first->connected() && second.connected());
    EXPECT_GT(first->firstRead(), 0) << "no WELCOME";
    EXPECT_GT(second.firstRead(), 0) << "no WELCOME";
    SilentClient third(port);
    ASSERT_TRUE(third.connected());
    EXPECT_EQ(third.firstRead(std::chrono::milliseconds(300)), -1) << "a third handshake ran beside two";
    first.reset();
    EXPECT_GT(third.firstRead(), 0) << "no WELCOME once a handshake had ended";
    SilentClient fourth(port);
    ASSERT_TRUE(fourth.connected());
    EXPECT_TRUE(server->waitForLine("waited-out", WAIT).has_value());
    EXPECT_EQ(fourth.firstRead(), 0) << "the connection that waited out its turn was not closed";
}

// A connection is refused at once, before any WELCOME, when its address
// already holds as many connections in their handshake as one may, or past
// the start level with the chance the rate gives (certainty here); another
// address is still served where only the first address was capped.
TEST_F(EndToEndManySessions, ConnectionsPastTheStartLevelOrTheAddressCapAreRefusedAtOnce) {
    struct Case {
        const char* option;
        bool otherAddressServed;
    };
    for (const Case& c : {Case{"per-address=1", true}, Case{"startups=1:100:8", false}}) {
        SCOPED_TRACE(c.option);
        const std::string port = startServer({c.option});
        ASSERT_FALSE(port.empty());
        SilentClient first(port);
        ASSERT_TRUE(first.connected());
        EXPECT_GT(first.firstRead(), 0) << "no WELCOME";
        SilentClient second(port);
        ASSERT_TRUE(second.connected());
        EXPECT_TRUE(server->waitForLine("turned-away", WAIT).has_value());
        EXPECT_EQ(second.firstRead(), 0) << "the connection past the limit was served";
        SilentClient other(port, "127.0.0.2");
        ASSERT_TRUE(other.connected());
        if (c.otherAddressServed) {
            EXPECT_GT(other.firstRead(), 0) << "another address was refused";
        } else {
            EXPECT_EQ(other.firstRead(), 0) << "the connection past the start level was served";
        }
    }
}

// Two hundred connections that send nothing, each opened again as soon as
// the server ends it, hold neither the handshakes nor the turns: a
// connection without its whole HELLO after a few seconds is ended, and
// ordinary clients, waiting their turns among the idle ones, are served.
TEST_F(EndToEndManySessions, OrdinaryClientsAreServedWhileIdleConnectionsAreHeld) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    IdleCrowd idle(port, 200);
    ASSERT_TRUE(idle.connected());
    std::vector<std::unique_ptr<zyrtest::SpawnedProgram>> clients;
    for (int n = 0; n < 5; ++n) {
        clients.push_back(startClient(port, "alice", PASSWORD));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (auto& client : clients) {
        Said said = finishSaying(*client);
        EXPECT_EQ(said.printed["reason"], "0x0000") << said.told();
    }
    EXPECT_GT(idle.reopened(), 0u) << "no idle connection was ended";
    EXPECT_FALSE(server->waitForLine("turned-away", std::chrono::milliseconds(0)).has_value());
}

class EndToEndManySessionsTogether : public EndToEndManySessions, public ::testing::WithParamInterface<int> {};

// A thousand clients arriving together at a server on two cores wait for
// their turns: none is turned away on arrival, and every one is served but
// those whose turn did not come within the queue wait.
TEST_P(EndToEndManySessionsTogether, AreServedOrRefusedOnlyPastTheQueueWait) {
    const int clients = GetParam();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (!zyrtest::haveProgram("taskset") || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(0, &allowed) || !CPU_ISSET(1, &allowed)) {
        GTEST_SKIP() << "taskset or the first two processors are missing";
    }
    serverWrapper = {zyrtest::programPath("taskset"), "-c", "0,1"};
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    // The server's two lines a session would fill its output pipe and stop
    // it: they are read while the clients run.
    std::atomic<bool> clientsEnded{false};
    int turnedAway = 0;
    int waitedOut = 0;
    std::thread reader([&] {
        for (;;) {
            const auto line = server->readLine(std::chrono::milliseconds(200));
            if (!line && clientsEnded) return;
            if (!line) continue;
            turnedAway += *line == "turned-away";
            waitedOut += *line == "waited-out";
        }
    });
    std::vector<std::unique_ptr<zyrtest::SpawnedProgram>> running;
    for (int n = 0; n < clients; ++n)
        running.push_back(startClient(port, "alice", PASSWORD, "31", "", false, {"chunks=4"}));
    std::map<std::string, int> reasons;
    std::string odd;  // what the first client said that was neither served nor refused
    for (auto& client : running) {
        Said said = finishSaying(*client);
        const std::string reason = said.printed["reason"];
        ++reasons[reason];
        if (odd.empty() && reason != "0x0000" && reason != "0xB001") odd = said.told();
    }
    clientsEnded = true;
    reader.join();
    std::string seen;
    for (const auto& [reason, count] : reasons) seen += reason + " " + std::to_string(count) + "\n";
    std::cout << seen;
    EXPECT_EQ(turnedAway, 0);
    EXPECT_EQ(reasons["0x0000"] + reasons["0xB001"], clients) << seen << odd;
    EXPECT_EQ(reasons["0xB001"], waitedOut) << seen;
    EXPECT_GT(reasons["0x0000"], clients / 2) << seen;
}

INSTANTIATE_TEST_SUITE_P(Slow, EndToEndManySessionsTogether, ::testing::Values(1000));

// A client that sends its HELLO a byte at a time, each in time for the
// step's time-out, is ended by the handshake's own time-out, its HELLO
// unfinished, and its thread is free again.
TEST_F(EndToEndManySessions, ASlowDripHandshakeIsEndedByTheWholeHandshakesTimeOut) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    const std::string port = startServer({"handshake-timeout=2"});
    ASSERT_FALSE(port.empty());
    const zyrtest::CommandResult peer = zyrtest::runCommand(
        {"python3", std::string(ZYR_SOURCE_DIR) + "/testsupport/fakepeer/hostile_requesting_peer.py", port,
         "slow_hello"});
    EXPECT_EQ(serverReason(), "0x9009");
    EXPECT_NE(peer.out.find("\"closed\": true"), std::string::npos) << peer.out << peer.err;
    const size_t sent = peer.out.find("\"hello_sent\": ");
    const size_t size = peer.out.find("\"hello_size\": ");
    ASSERT_TRUE(sent != std::string::npos && size != std::string::npos) << peer.out << peer.err;
    EXPECT_LT(std::stol(peer.out.substr(sent + 14)), std::stol(peer.out.substr(size + 14))) << peer.out;
}

}  // namespace
