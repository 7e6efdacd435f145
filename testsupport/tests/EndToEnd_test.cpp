// The test client against the test server, each its own process, over
// loop-back TCP: the whole requesting and accepting stack with a server
// certificate, password authentication and the encrypted session.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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
    std::string startServer(bool stall = false) {
        std::vector<std::string> argv = {ZYR_TEST_SERVER,        "127.0.0.1",        "0", _dir->file("key.pem"),
                                         _dir->file("cert.pem"), _dir->file("users")};
        if (stall) argv.insert(argv.end(), {"1", "stall"});
        server = std::make_unique<SpawnedProgram>(argv);
        const auto line = server->waitForLine("listening ", WAIT);
        return line ? line->substr(10) : std::string();
    }

    // A client under way, its password given.
    std::unique_ptr<SpawnedProgram> startClient(const std::string& port, const std::string& user,
                                                const std::string& password, const std::string& cipher = "31",
                                                const std::string& verification = "", bool deflate = false) {
        std::vector<std::string> argv{ZYR_TEST_CLIENT,
                                      "127.0.0.1",
                                      port,
                                      user,
                                      cipher,
                                      verification.empty() ? "ca=" + _dir->file("cert.pem") : verification};
        if (deflate) argv.emplace_back("deflate");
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

    // The reason the server printed for its next session.
    std::string serverReason() {
        const auto line = server->waitForLine("session ", WAIT);
        if (!line) return "none";
        return line->substr(line->rfind(' ') + 1);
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
// and an offer of deflate is taken.
TEST_P(EndToEndOffer, TheRightPasswordEstablishesAnEncryptedSession) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    const Offer offer = GetParam();
    auto printed = finishClient(*startClient(port, "alice", PASSWORD, offer.cipher, "", offer.deflate));
    EXPECT_EQ(printed["reason"], "0x0000");
    EXPECT_EQ(printed["cipher"], std::string("0x") + offer.cipher);
    EXPECT_EQ(printed["digest"], "7");
    EXPECT_EQ(printed["compression"], offer.deflate ? "0x80" : "0x00");
    EXPECT_EQ(printed["protocol"], "0x19");
    EXPECT_EQ(serverReason(), "0x0000");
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
    const std::string port = startServer(true);
    ASSERT_FALSE(port.empty());
    auto client = startClient(port, "alice", PASSWORD);
    ASSERT_TRUE(server->waitForLine("accepted 1", WAIT).has_value());
    server->kill(SIGKILL);
    EXPECT_EQ(finishClient(*client)["reason"], "0xB001");
}

// A client that accepts an unverified server offers no key exchange, which
// a server with a certificate refuses, and says why.
TEST_F(EndToEnd, AServerWithACertificateRefusesAClientThatSkipsTheKeyExchange) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(runClient(port, "alice", PASSWORD, "31", "accept-unverified")["reason"], "0x900A");
    EXPECT_EQ(serverReason(), "0x900A");
}

}  // namespace
