// The test client against the test server, each its own process, over
// loop-back TCP: the whole requesting and accepting stack with a server
// certificate, password authentication and the encrypted session.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace {

using namespace std::chrono_literals;
using zyrtest::SpawnedProgram;

constexpr auto WAIT = 60s;
const std::string PASSWORD = "open sesame";

// The server's key and certificate (a self-signed CA naming 127.0.0.1) and
// its user file, made once for the whole suite.
class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!zyrtest::haveProgram("openssl")) return;
        _dir = new zyrtest::TempDir();
        const auto made = zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                               _dir->file("key.pem"), "-out", _dir->file("cert.pem"), "-days", "2",
                                               "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (made.status != 0) {
            delete _dir;
            _dir = nullptr;
            return;
        }
        _dir->write("users", "alice:" + PASSWORD + "\nbob:other\n");
    }
    static void TearDownTestSuite() {
        delete _dir;
        _dir = nullptr;
    }

    void SetUp() override {
        if (_dir == nullptr) GTEST_SKIP() << "openssl could not make the server key";
    }

    // Starts a server and answers its port, or an empty string.
    std::string startServer(const std::vector<std::string>& options = {}) {
        std::vector<std::string> argv = {ZYR_TEST_SERVER,        "127.0.0.1",        "0", _dir->file("key.pem"),
                                         _dir->file("cert.pem"), _dir->file("users")};
        argv.insert(argv.end(), options.begin(), options.end());
        server = std::make_unique<SpawnedProgram>(argv);
        const auto line = server->waitForLine("listening ", WAIT);
        return line ? line->substr(10) : std::string();
    }

    // A client under way, its password given.
    std::unique_ptr<SpawnedProgram> startClient(const std::string& port, const std::string& user,
                                                const std::string& password, const std::string& cipher = "31",
                                                const std::string& verification = "", bool deflate = false,
                                                const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv{ZYR_TEST_CLIENT,
                                      "127.0.0.1",
                                      port,
                                      user,
                                      cipher,
                                      verification.empty() ? "ca=" + _dir->file("cert.pem") : verification};
        if (deflate) argv.emplace_back("deflate");
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto client = std::make_unique<SpawnedProgram>(argv);
        client->write(password + "\n");
        client->closeInput();
        return client;
    }

    // What the client printed as "key value" lines, after its exit.
    static std::map<std::string, std::string> finishClient(SpawnedProgram& client) {
        std::map<std::string, std::string> printed;
        while (auto line = client.readLine(WAIT)) {
            const size_t space = line->find(' ');
            if (space != std::string::npos) printed[line->substr(0, space)] = line->substr(space + 1);
        }
        EXPECT_TRUE(client.wait(WAIT).has_value()) << "the client did not end";
        return printed;
    }

    std::map<std::string, std::string> runClient(const std::string& port, const std::string& user,
                                                 const std::string& password, const std::string& cipher = "31",
                                                 const std::string& verification = "") {
        return finishClient(*startClient(port, user, password, cipher, verification));
    }

    // What the server printed for its next session (or for the one it
    // numbered so, when the prefix names it): "reason", "echoed", "corrupt"
    // and "channels".
    std::map<std::string, std::string> serverSession(const std::string& prefix = "session ") {
        std::map<std::string, std::string> printed;
        const auto line = server->waitForLine(prefix, WAIT);
        if (!line) return printed;
        for (const char* key : {"reason", "echoed", "corrupt", "channels"}) {
            const size_t at = line->find(std::string(" ") + key + " ");
            if (at == std::string::npos) continue;
            const size_t from = at + std::strlen(key) + 2;
            printed[key] = line->substr(from, line->find(' ', from) - from);
        }
        return printed;
    }
    std::string serverReason() {
        const auto printed = serverSession();
        const auto reason = printed.find("reason");
        return reason == printed.end() ? "none" : reason->second;
    }

    std::unique_ptr<SpawnedProgram> server;

private:
    static zyrtest::TempDir* _dir;
};

zyrtest::TempDir* EndToEnd::_dir = nullptr;

struct Offer {
    const char* cipher;
    bool deflate;
};

class EndToEndOffer : public EndToEnd, public ::testing::WithParamInterface<Offer> {};

// Every cipher family the client offers alone is the one both sides use,
// and an offer of deflate is taken. The echo operation then carries its
// chunks there and back intact (an odd size puts the data at offsets that
// no block or word boundary lines up with) and both sides end it with
// their FIN.
TEST_P(EndToEndOffer, TheRightPasswordEstablishesAnEncryptedSessionThatCarriesTheOperation) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    const Offer offer = GetParam();
    auto printed = finishClient(
        *startClient(port, "alice", PASSWORD, offer.cipher, "", offer.deflate, {"chunks=40", "size=20011"}));
    EXPECT_EQ(printed["reason"], "0x0000");
    EXPECT_EQ(printed["cipher"], std::string("0x") + offer.cipher);
    EXPECT_EQ(printed["digest"], "7");
    EXPECT_EQ(printed["compression"], offer.deflate ? "0x80" : "0x00");
    EXPECT_EQ(printed["protocol"], "0x19");
    EXPECT_EQ(printed["echoed"], "40");
    EXPECT_EQ(printed["corrupt"], "0");
    const auto served = serverSession();
    EXPECT_EQ(served.at("reason"), "0x0000");
    EXPECT_EQ(served.at("echoed"), "40");
    EXPECT_EQ(served.at("corrupt"), "0");
}

INSTANTIATE_TEST_SUITE_P(CipherFamilies, EndToEndOffer,
                         ::testing::Values(Offer{"31", false},  // AES-GCM
                                           Offer{"25", false},  // AES-CTR with HMAC
                                           Offer{"15", false},  // AES-CBC with HMAC
                                           Offer{"31", true}, Offer{"15", true}));

// A wrong password and an unknown user are both refused with 0x9008, and
// one server goes on serving after each.
TEST_F(EndToEnd, AWrongPasswordOrUserIsRefusedAndTheServerServesOn) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(runClient(port, "alice", "open sesamE")["reason"], "0x9008");
    EXPECT_EQ(serverReason(), "0x9008");
    EXPECT_EQ(runClient(port, "mallory", PASSWORD)["reason"], "0x9008");
    EXPECT_EQ(serverReason(), "0x9008");
    EXPECT_EQ(runClient(port, "bob", "other")["reason"], "0x0000");
    EXPECT_EQ(serverReason(), "0x0000");
}

TEST_F(EndToEnd, NoServerListeningGivesAConnectionFailure) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    server->kill(SIGKILL);
    ASSERT_TRUE(server->wait(WAIT).has_value());
    EXPECT_EQ(runClient(port, "alice", PASSWORD)["reason"], "0xB002");
}

// The server dies while the client waits for its WELCOME: the client ends
// at once with the reason of a server that turned the connection away.
TEST_F(EndToEnd, AServerKilledMidHandshakeEndsTheClientWithAReason) {
    const std::string port = startServer({"sessions=1", "stall"});
    ASSERT_FALSE(port.empty());
    auto client = startClient(port, "alice", PASSWORD);
    ASSERT_TRUE(server->waitForLine("accepted 1", WAIT).has_value());
    server->kill(SIGKILL);
    EXPECT_EQ(finishClient(*client)["reason"], "0xB001");
}

// An operation that runs far longer than the test: the session is killed
// while chunks are on their way.
const std::vector<std::string> ENDLESS = {"chunks=100000000", "size=4096"};

// The server dies in the middle of the operation: the client ends with the
// reason of a network that went away, and does not hang.
TEST_F(EndToEnd, AServerKilledMidSessionEndsTheClientWithAReason) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, ENDLESS);
    ASSERT_TRUE(client->waitForLine("protocol ", WAIT).has_value());
    server->kill(SIGKILL);
    auto printed = finishClient(*client);
    EXPECT_EQ(printed["reason"], "0xBFFC");
    EXPECT_EQ(printed["corrupt"], "0");
}

// The client dies in the middle of the operation: the server waits out the
// end of its stream for the transport time-out, or for a bounded while when
// there is none, then ends that session with the reason of a network that
// went away, frees it and serves the next client.
class EndToEndClientKilled : public EndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndToEndClientKilled, EndsItsSessionOnTheServer) {
    const std::string port = startServer({GetParam()});
    ASSERT_FALSE(port.empty());
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, ENDLESS);
    ASSERT_TRUE(client->waitForLine("protocol ", WAIT).has_value());
    client->kill(SIGKILL);
    ASSERT_TRUE(client->wait(WAIT).has_value());
    const auto served = serverSession();
    EXPECT_EQ(served.at("reason"), "0xBFFC");
    EXPECT_EQ(served.at("corrupt"), "0");
    EXPECT_EQ(runClient(port, "alice", PASSWORD)["reason"], "0x0000");
    EXPECT_EQ(serverReason(), "0x0000");
}

INSTANTIATE_TEST_SUITE_P(TransportTimeouts, EndToEndClientKilled, ::testing::Values("timeout=2", "timeout=0"));

// A client that accepts an unverified server offers no key exchange, which
// a server with a certificate refuses, and says why.
TEST_F(EndToEnd, AServerWithACertificateRefusesAClientThatSkipsTheKeyExchange) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(runClient(port, "alice", PASSWORD, "31", "accept-unverified")["reason"], "0x900A");
    EXPECT_EQ(serverReason(), "0x900A");
}

// ---- Secondary channels bonded with the primary one

// Waits for the server to bind the client's secondary channels.
void awaitBound(SpawnedProgram& server, int channels) {
    for (int i = 0; i < channels; ++i) {
        const auto line = server.waitForLine("secondary ", WAIT);
        ASSERT_TRUE(line.has_value());
        ASSERT_NE(line->find("reason 0x0000"), std::string::npos) << *line;
    }
}

struct BondedRun {
    const char* cipher;
    bool deflate;
    const char* chunks;
    const char* size;
};

class EndToEndBonded : public EndToEnd, public ::testing::WithParamInterface<BondedRun> {};

// A client that asks a server offering four connections for four gets all
// of them established: the server binds each secondary channel to the
// session its proof names. The echo operation's chunks, spread over every
// channel by the bonding filter and put back in order at the other end,
// come back intact, counted at both ends.
TEST_P(EndToEndBonded, FourChannelsCarryTheOperationIntact) {
    const std::string port = startServer({"channels=4"});
    ASSERT_FALSE(port.empty());
    const BondedRun run = GetParam();
    auto printed = finishClient(
        *startClient(port, "alice", PASSWORD, run.cipher, "", run.deflate,
                     {"channels=4", std::string("chunks=") + run.chunks, std::string("size=") + run.size}));
    EXPECT_EQ(printed["reason"], "0x0000");
    EXPECT_EQ(printed["channels"], "4");
    EXPECT_EQ(printed["echoed"], run.chunks);
    EXPECT_EQ(printed["corrupt"], "0");
    const auto served = serverSession();
    EXPECT_EQ(served.at("reason"), "0x0000");
    EXPECT_EQ(served.at("channels"), "4");
    EXPECT_EQ(served.at("echoed"), run.chunks);
    EXPECT_EQ(served.at("corrupt"), "0");
}

INSTANTIATE_TEST_SUITE_P(Runs, EndToEndBonded,
                         ::testing::Values(BondedRun{"31", false, "40", "20011"},  // AES-GCM
                                           BondedRun{"15", true, "40", "20011"},   // AES-CBC, deflate
                                           BondedRun{"31", false, "2000", "65536"}));

// A client that asks for one connection says so in its HELLO, and a server
// that offers four then offers it none.
TEST_F(EndToEnd, ASingleConnectionClientOfABondingServerRunsOnOneChannel) {
    const std::string port = startServer({"channels=4"});
    ASSERT_FALSE(port.empty());
    auto printed = runClient(port, "alice", PASSWORD);
    EXPECT_EQ(printed["reason"], "0x0000");
    EXPECT_EQ(printed["channels"], "1");
    EXPECT_EQ(serverSession().at("channels"), "1");
}

// Secondary channels whose proof was made with another key than the
// session's are refused and never counted: the client's session, which
// waits for all its channels, ends with the set-up failure, and so does the
// server's once the transport time-out has passed without them. The server
// then serves the next client with every channel.
TEST_F(EndToEnd, SecondaryChannelsWithAWrongProofAreRefusedAndNotCounted) {
    const std::string port = startServer({"channels=4", "timeout=2"});
    ASSERT_FALSE(port.empty());
    auto printed = finishClient(*startClient(port, "alice", PASSWORD, "31", "", false, {"channels=4", "spoil-proof"}));
    EXPECT_EQ(printed["reason"], "0xBFFB");
    EXPECT_EQ(printed["channels"], "1");
    const auto refused = server->waitForLine("secondary ", WAIT);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->find("reason 0x0000"), std::string::npos) << *refused;
    const auto served = serverSession("session 1 ");
    EXPECT_EQ(served.at("reason"), "0xBFFB");
    EXPECT_EQ(served.at("channels"), "1");

    printed = finishClient(*startClient(port, "alice", PASSWORD, "31", "", false, {"channels=4"}));
    EXPECT_EQ(printed["reason"], "0x0000");
    EXPECT_EQ(printed["channels"], "4");
}

// An endless operation over four channels, killed at one end once the
// server has bound all three secondary channels.
class EndToEndBondedKilled : public EndToEnd {
protected:
    std::unique_ptr<SpawnedProgram> startBondedClient(const std::string& port) {
        std::vector<std::string> options = ENDLESS;
        options.emplace_back("channels=4");
        auto client = startClient(port, "alice", PASSWORD, "31", "", false, options);
        awaitBound(*server, 3);
        return client;
    }
};

// The server dies while four channels carry the operation: the client
// ends with a reason and does not hang.
TEST_F(EndToEndBondedKilled, AServerKilledMidSessionEndsTheClientWithAReason) {
    const std::string port = startServer({"channels=4"});
    ASSERT_FALSE(port.empty());
    auto client = startBondedClient(port);
    server->kill(SIGKILL);
    auto printed = finishClient(*client);
    EXPECT_NE(printed["reason"], "0x0000");
    EXPECT_FALSE(printed["reason"].empty());
    EXPECT_EQ(printed["corrupt"], "0");
}

// The client dies while four channels carry the operation: the server ends
// that session with a reason, frees it with its channels and serves the
// next client with four channels again.
TEST_F(EndToEndBondedKilled, AClientKilledMidSessionEndsItsSessionOnTheServer) {
    const std::string port = startServer({"channels=4", "timeout=2"});
    ASSERT_FALSE(port.empty());
    auto client = startBondedClient(port);
    client->kill(SIGKILL);
    ASSERT_TRUE(client->wait(WAIT).has_value());
    const auto served = serverSession();
    EXPECT_NE(served.at("reason"), "0x0000");
    EXPECT_EQ(served.at("corrupt"), "0");
    auto printed = finishClient(*startClient(port, "alice", PASSWORD, "31", "", false, {"channels=4"}));
    EXPECT_EQ(printed["reason"], "0x0000");
    EXPECT_EQ(printed["channels"], "4");
    EXPECT_EQ(serverSession().at("reason"), "0x0000");
}

}  // namespace
