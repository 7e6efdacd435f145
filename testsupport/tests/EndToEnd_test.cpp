// The test client against the test server, each its own process, over
// loop-back TCP, WebSocket, WebSocket over TLS and Kelv, and through HTTP
// proxies: the whole requesting and accepting stack with a server
// certificate, password and public-key authentication and the encrypted
// session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/transport/ws/tests/WsTestPeer.h"
#include "testsupport/HttpProxy.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SilentTcpServer.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"

namespace {

using namespace std::chrono_literals;
using namespace zyrtest::e2e;
using zyrtest::SpawnedProgram;

struct Offer {
    const char* cipher;
    bool deflate;
    const char* transport = "tcp";
};

class EndToEndOffer : public EndToEnd, public ::testing::WithParamInterface<Offer> {};

// Every cipher family the client offers alone is the one both sides use,
// and an offer of deflate is taken, over each transport of a server that
// listens on all of them at once. The echo operation then carries its
// chunks there and back intact (an odd size puts the data at offsets that
// no block or word boundary lines up with) and both sides end it with
// their FIN.
TEST_P(EndToEndOffer, TheRightPasswordEstablishesAnEncryptedSessionThatCarriesTheOperation) {
    const std::string tcp = startServer({"ws=0", "wss=0", "kelv=0"});
    ASSERT_FALSE(tcp.empty());
    const Offer offer = GetParam();
    const std::string port = offer.transport == std::string("tcp") ? tcp : listening[offer.transport];
    ASSERT_FALSE(port.empty()) << "no " << offer.transport << " listener";
    auto said = finishSaying(*startClient(port, "alice", PASSWORD, offer.cipher, "", offer.deflate,
                                          {std::string("transport=") + offer.transport, "chunks=40", "size=20011"}));
    auto& printed = said.printed;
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
    // Neither side says more than the session's outcome.
    expectQuiet(said.out + said.err);
    expectQuiet(server->errorOutput());
}

INSTANTIATE_TEST_SUITE_P(CipherFamilies, EndToEndOffer,
                         ::testing::Values(Offer{"31", false},  // AES-GCM
                                           Offer{"25", false},  // AES-CTR with HMAC
                                           Offer{"15", false},  // AES-CBC with HMAC
                                           Offer{"31", true}, Offer{"15", true}));

// A wrong password and an unknown user are both refused with 0x9008, which
// the client says is a failed authentication, and one server goes on serving
// after each.
TEST_F(EndToEnd, AWrongPasswordOrUserIsRefusedAndTheServerServesOn) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    for (const char* user : {"alice", "mallory"}) {
        SCOPED_TRACE(user);
        const auto said =
            finishSaying(*startClient(port, user, user == std::string("alice") ? "open sesamE" : PASSWORD));
        EXPECT_EQ(said.printed.at("reason"), "0x9008");
        EXPECT_EQ(countOf(said.err, "Authentication failed"), 1U) << said.err;
        EXPECT_EQ(said.out.find("sesam"), std::string::npos);
        EXPECT_EQ(said.err.find("sesam"), std::string::npos);
        EXPECT_EQ(serverReason(), "0x9008");
    }
    EXPECT_EQ(runClient(port, "bob", "other")["reason"], "0x0000");
    EXPECT_EQ(serverReason(), "0x0000");
}

TEST_F(EndToEnd, NoServerListeningGivesAConnectionFailure) {
    const std::string port = startServer();
    ASSERT_FALSE(port.empty());
    server->kill(SIGKILL);
    ASSERT_TRUE(server->wait(WAIT).has_value());
    const auto said = finishSaying(*startClient(port, "alice", PASSWORD));
    EXPECT_EQ(said.printed.at("reason"), "0xB002");
    expectNoEmptyMessage(said.err);
}

// A server that takes the connection and never says a word: over TCP it
// never greets, over WebSocket it never answers the upgrade (or the TLS
// handshake), or the HTTP proxy before it never answers the CONNECT. The
// client's session runs the echo operation, or with a verb an operation of
// the tools API, whose connect waits on the socket a few seconds at a time.
struct Silence {
    const char* name;
    const char* transport;
    bool viaProxy;
    const char* reason;  // what the client ends with
    const char* verb = nullptr;
};

class EndToEndSilentServer : public EndToEnd, public ::testing::WithParamInterface<Silence> {};

// The silent server is given up after the transport time-out asked for, not
// after a multiple of it, the handshake's or the library's default, nor
// never: runs asking 2 s and 6 s, made at once, end in that order, each no
// sooner than it asked, and the longer one within a moment of its time
// (through the tools API too, where a socket's wait of 3 s in vain counted
// only from its end would make it 9 s). A
// client still connecting after 40 s is killed, so that a connect that
// never ends fails the test instead of holding it up.
TEST_P(EndToEndSilentServer, ASilentServerIsGivenUpAfterTheTransportTimeOutAskedFor) {
    const Silence silence = GetParam();
    const zyrtest::SilentTcpServer silent;
    ASSERT_NE(silent.port(), 0);
    const std::string port = std::to_string(silent.port());
    std::vector<std::string> words = {std::string("transport=") + silence.transport};
    if (silence.viaProxy) words.push_back("proxy=127.0.0.1:" + port);
    const auto asking = [&](const char* timeout) {
        std::vector<std::string> extra = words;
        extra.emplace_back(timeout);
        if (silence.verb != nullptr) extra.emplace_back(silence.verb);
        return extra;
    };
    const auto started = std::chrono::steady_clock::now();
    auto shorter = startClient(port, "alice", PASSWORD, "31", "", false, asking("timeout=2"));
    auto longer = startClient(port, "alice", PASSWORD, "31", "", false, asking("timeout=6"));
    const auto endOf = [&](SpawnedProgram& client) {
        const bool ended = client.wait(40s).has_value();
        const auto end = std::chrono::steady_clock::now() - started;
        if (!ended) client.kill(SIGKILL);
        const Said said = finishSaying(client);
        EXPECT_TRUE(ended) << "still connecting after 40 s\n" << said.told();
        EXPECT_EQ(said.printed.count("reason") == 1 ? said.printed.at("reason") : "none", silence.reason)
            << said.told();
        // A connect given up is told as a time-out.
        if (silence.transport != std::string("tcp")) {
            EXPECT_NE(said.told().find("timed out"), std::string::npos);
        }
        return end;
    };
    const auto shortEnd = endOf(*shorter);
    const auto longEnd = endOf(*longer);
    EXPECT_GE(shortEnd, 2s);
    EXPECT_GE(longEnd, 6s);
    EXPECT_LT(shortEnd + 2s, longEnd);
    EXPECT_LT(longEnd, 8500ms);
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndSilentServer,
                         ::testing::Values(Silence{"tcp", "tcp", false, "0x9009"}, Silence{"ws", "ws", false, "0xB002"},
                                           Silence{"wss", "wss", false, "0xB002"},
                                           Silence{"ws_through_a_proxy", "ws", true, "0xB002"},
                                           Silence{"tcp_tools_api", "tcp", false, "0x9009", "pwd"}),
                         [](const auto& info) { return std::string(info.param.name); });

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

// A WebSocket server that closes in the same write as its answer to the
// upgrade (with 1014, without a status, with 1000 and a reason): the client
// ends with the reason of a server that turned the connection away, as when
// a server closes before its WELCOME over TCP, not with an error of a
// descriptor that was gone by the time the session was set up.
TEST_F(EndToEnd, AWebSocketServerThatClosesWithItsUpgradeAnswerEndsTheClientWithAReason) {
    if (zyrtest::runCommand({"/usr/bin/python3", "-c", "import websockets"}).status != 0) {
        GTEST_SKIP() << "python3-websockets";
    }
    for (const char* body : {"03f6", "", "03e862796521"}) {
        SCOPED_TRACE(std::string("close body ") + body);
        WsTestPeer peer({"/usr/bin/python3", wsPeersScript(), "greet", "--close-body", body, "--close-at-once", "--log",
                         outputs.file("closes")});
        ASSERT_GT(peer.port(), 0);
        const auto said = finishSaying(
            *startClient(std::to_string(peer.port()), "alice", PASSWORD, "31", "", false, {"transport=ws"}));
        EXPECT_EQ(said.printed.count("reason") == 1 ? said.printed.at("reason") : "none", "0xB001") << said.told();
        EXPECT_EQ(said.told().find("Bad file descriptor"), std::string::npos) << said.told();
    }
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
// went away, frees it and serves the next client. The short time-out is
// that session's alone: the next client's session has the default one,
// which a live client on a loaded machine never comes near.
class EndToEndClientKilled : public EndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndToEndClientKilled, EndsItsSessionOnTheServer) {
    const std::string port = startServer({GetParam(), "timeout-first-only"});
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

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndOffer,
                         ::testing::Values(Offer{"31", true, "ws"}, Offer{"15", false, "ws"}, Offer{"31", true, "wss"},
                                           Offer{"25", false, "wss"}, Offer{"31", true, "kelv"},
                                           Offer{"15", false, "kelv"}),
                         [](const auto& info) {
                             return std::string(info.param.transport) + "_" + info.param.cipher +
                                    (info.param.deflate ? "_deflate" : "");
                         });

// A WebSocket over TLS verifies the server's certificate: one that the
// client's trusted certificates do not vouch for ends the connection before
// the session, with the reason of a connection that failed and the
// verification's own words for it.
TEST_F(EndToEnd, AWebSocketOverTlsRefusesAnUntrustedServer) {
    ASSERT_FALSE(startServer({"wss=0"}).empty());
    const auto said = finishSaying(
        *startClient(listening["wss"], "alice", PASSWORD, "31", "ca=" + file("other.pem"), false, {"transport=wss"}));
    EXPECT_EQ(said.printed.at("reason"), "0xB002");
    EXPECT_EQ(said.printed.count("cipher"), 0U);
    EXPECT_EQ(countOf(said.err, "The server's certificate was refused: self-signed certificate (depth 0)."), 1U)
        << said.err;
}

// A WebSocket (plain and over TLS) through an HTTP proxy that asks for a
// password: the right one carries the operation, a wrong one ends the
// client with the reason of a connection that failed and never reaches the
// server. The client then says that the proxy refused the credentials, with
// the proxy's status and realm, and neither password nor an errno that no
// system call gave.
struct ProxyCase {
    zyrtest::HttpProxy::Kind kind;
    const char* name;
    const char* refusal;  // the status of the proxy's answer to wrong credentials
};

void PrintTo(const ProxyCase& c, std::ostream* out) {
    *out << c.name;
}

class EndToEndProxy : public EndToEnd, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(EndToEndProxy, CarriesTheOperationForTheRightProxyPasswordOnly) {
    const ProxyCase& c = GetParam();
    if (!zyrtest::HttpProxy::available(c.kind)) GTEST_SKIP() << "the proxy is not installed";
    const std::string proxyPassword = "proxy-pw-7";
    zyrtest::HttpProxy proxy(c.kind, "carol", proxyPassword);
    const std::string tcp = startServer({"ws=0", "wss=0"});
    ASSERT_FALSE(tcp.empty());
    const std::string refused =
        std::string("The proxy refused the credentials (status ") + c.refusal + ", realm \"" + proxy.realm() + "\").";
    for (const char* transport : {"ws", "wss"}) {
        SCOPED_TRACE(transport);
        const std::vector<std::string> through = {std::string("transport=") + transport, "proxy=" + proxy.address(),
                                                  "proxy-user=carol"};
        auto passed =
            finishSaying(*startClient(listening[transport], "alice", PASSWORD, "31", "", true, through, proxyPassword));
        EXPECT_EQ(passed.printed["reason"], "0x0000");
        EXPECT_EQ(passed.printed["echoed"], "16");
        expectQuiet(passed.out + passed.err);
        EXPECT_EQ(serverReason(), "0x0000");
        const auto wrong =
            finishSaying(*startClient(listening[transport], "alice", PASSWORD, "31", "", true, through, "proxy-pw-8"));
        EXPECT_EQ(wrong.printed.at("reason"), "0xB002");
        EXPECT_EQ(countOf(wrong.err, refused), 1U) << wrong.err;
        expectNoEmptyMessage(wrong.err);
        for (const char* absent : {"errno=", "proxy-pw-"}) {
            EXPECT_EQ((wrong.out + wrong.err).find(absent), std::string::npos) << absent;
        }
    }
    // No refused client reached the server: after the two sessions through
    // the proxy, a direct one is its third.
    EXPECT_EQ(runClient(tcp, "alice", PASSWORD)["reason"], "0x0000");
    const auto third = server->waitForLine("session ", WAIT);
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->rfind("session 3 reason 0x0000", 0), 0U) << *third;
    expectQuiet(server->errorOutput());
}

// Secondary channels over WebSocket go through the same proxy as the
// primary one and answer its question for credentials as the primary
// connection does: the session has all its channels.
TEST_P(EndToEndProxy, SecondaryChannelsPassTheProxyWithTheSessionsCredentials) {
    const ProxyCase& c = GetParam();
    if (!zyrtest::HttpProxy::available(c.kind)) GTEST_SKIP() << "the proxy is not installed";
    zyrtest::HttpProxy proxy(c.kind, "carol", "proxy-pw-7");
    ASSERT_FALSE(startServer({"ws=0", "wss=0", "channels=3"}).empty());
    for (const char* transport : {"ws", "wss"}) {
        SCOPED_TRACE(transport);
        const std::vector<std::string> through = {std::string("transport=") + transport, "proxy=" + proxy.address(),
                                                  "proxy-user=carol", "channels=3"};
        auto said =
            finishSaying(*startClient(listening[transport], "alice", PASSWORD, "31", "", false, through, "proxy-pw-7"));
        EXPECT_EQ(said.printed["reason"], "0x0000") << said.told() << proxy.log();
        EXPECT_EQ(said.printed["channels"], "3");
        EXPECT_EQ(serverSession().at("channels"), "3");
    }
}

// Tinyproxy answers wrong credentials with 401, squid asks again with 407.
INSTANTIATE_TEST_SUITE_P(Proxies, EndToEndProxy,
                         ::testing::Values(ProxyCase{zyrtest::HttpProxy::Kind::TINYPROXY, "tinyproxy", "401"},
                                           ProxyCase{zyrtest::HttpProxy::Kind::SQUID_BASIC, "squid_basic", "407"},
                                           ProxyCase{zyrtest::HttpProxy::Kind::SQUID_DIGEST, "squid_digest", "407"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Public-key authentication: private keys from the outside generators and
// an ssh-agent, the server's authorized keys written as OpenSSH lines.
struct KeyCase {
    const char* name;
    std::vector<std::string> make;       // KEY is the key file, EMPTY an empty file
    std::vector<std::string> publicKey;  // prints the OpenSSH public key
    const char* passphrase;
    bool agent;  // the client reaches the key through an ssh-agent alone
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class EndToEndPublicKey : public EndToEnd {
protected:
    // The argument vector with the placeholders of this test's files.
    std::vector<std::string> filled(std::vector<std::string> argv) {
        for (std::string& a : argv) {
            if (a == "KEY") a = keys.file("id");
            if (a == "EMPTY") a = keys.write("empty", "");
        }
        return argv;
    }
    static bool haveTools(const KeyCase& c) {
        if (c.agent && !(zyrtest::haveProgram("ssh-agent") && zyrtest::haveProgram("ssh-add"))) return false;
        return zyrtest::haveProgram(c.make[0]) && zyrtest::haveProgram(c.publicKey[0]);
    }
    // Makes the key "id", readable by this user alone, and answers its
    // OpenSSH public key, or an empty string.
    std::string makeKey(const KeyCase& c) {
        if (zyrtest::runCommand(filled(c.make)).status != 0 ||
            zyrtest::runCommand({"chmod", "600", keys.file("id")}).status != 0) {
            return "";
        }
        const auto printed = zyrtest::runCommand(filled(c.publicKey));
        return printed.status == 0 ? printed.out : std::string();
    }
    // The user's authorized-keys file and the server option that names it.
    void authorize(const std::string& user, const std::string& lines) { keys.write(user + ".keys", lines); }
    std::string authorizedKeysOption() const { return "authorized-keys=" + keys.file("%u.keys"); }

    // An ssh-agent in the foreground holding the key "id", which the client
    // is pointed at; it ends with the test. It announces its socket once it
    // listens.
    bool startAgent() {
        const std::string sock = keys.file("agent.sock");
        agent = std::make_unique<SpawnedProgram>(
            std::vector<std::string>{"/usr/bin/env", "ssh-agent", "-D", "-s", "-a", sock});
        if (!agent->waitForLine("SSH_AUTH_SOCK=", WAIT)) return false;
        clientEnvironment = {"SSH_AUTH_SOCK=" + sock};
        return zyrtest::runCommand({"env", "SSH_AUTH_SOCK=" + sock, "ssh-add", "-q", keys.file("id")}).status == 0;
    }

    zyrtest::TempDir keys;
    std::unique_ptr<SpawnedProgram> agent;
};

class EndToEndKeyKind : public EndToEndPublicKey, public ::testing::WithParamInterface<KeyCase> {};

// Each kind of key, from a file (encrypted or not) or through the agent,
// lets the user in and carries the operation; the server offers passwords
// all the same.
TEST_P(EndToEndKeyKind, AnAuthorizedKeyEstablishesTheSession) {
    const KeyCase& c = GetParam();
    if (!haveTools(c)) GTEST_SKIP() << "a key tool is missing";
    const std::string publicKey = makeKey(c);
    ASSERT_FALSE(publicKey.empty()) << "the key could not be made";
    authorize("alice", publicKey);
    if (c.agent) {
        ASSERT_TRUE(startAgent()) << "the ssh-agent did not take the key";
    }
    const std::string port = startServer({authorizedKeysOption()});
    ASSERT_FALSE(port.empty());
    const std::string how = c.agent ? "agent" : "key=" + keys.file("id");
    Said said = finishSaying(*startClient(port, "alice", c.passphrase, "31", "", false, {how, "chunks=4"}));
    EXPECT_EQ(said.printed["reason"], "0x0000") << said.told();
    EXPECT_EQ(said.printed["echoed"], "4");
    EXPECT_EQ(serverReason(), "0x0000");
}

const std::vector<std::string> SSH_PUBLIC = {"ssh-keygen", "-y", "-f", "KEY"};
const std::vector<std::string> PUTTY_PUBLIC = {"puttygen", "KEY", "-O", "public-openssh"};

INSTANTIATE_TEST_SUITE_P(
    Keys, EndToEndKeyKind,
    ::testing::Values(
        KeyCase{
            "ssh_rsa", {"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", "", "-f", "KEY"}, SSH_PUBLIC, "", false},
        KeyCase{"ssh_p256_encrypted",
                {"ssh-keygen", "-q", "-t", "ecdsa", "-b", "256", "-N", "pass phrase", "-f", "KEY"},
                {"ssh-keygen", "-y", "-P", "pass phrase", "-f", "KEY"},
                "pass phrase",
                false},
        KeyCase{"ssh_ed25519", {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", "KEY"}, SSH_PUBLIC, "", false},
        KeyCase{"putty_rsa",
                {"puttygen", "-q", "-t", "rsa", "-b", "2048", "-o", "KEY", "--new-passphrase", "EMPTY"},
                PUTTY_PUBLIC,
                "",
                false},
        KeyCase{"putty_p256",
                {"puttygen", "-q", "-t", "ecdsa", "-b", "256", "-o", "KEY", "--new-passphrase", "EMPTY"},
                PUTTY_PUBLIC,
                "",
                false},
        KeyCase{"putty_ed25519",
                {"puttygen", "-q", "-t", "ed25519", "-o", "KEY", "--new-passphrase", "EMPTY"},
                PUTTY_PUBLIC,
                "",
                false},
        KeyCase{"openssl_rsa",
                {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "KEY"},
                SSH_PUBLIC,
                "",
                false},
        KeyCase{"openssl_p256",
                {"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", "KEY"},
                SSH_PUBLIC,
                "",
                false},
        KeyCase{
            "agent_rsa", {"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", "", "-f", "KEY"}, SSH_PUBLIC, "", true},
        KeyCase{"agent_p256",
                {"ssh-keygen", "-q", "-t", "ecdsa", "-b", "256", "-N", "", "-f", "KEY"},
                SSH_PUBLIC,
                "",
                true},
        KeyCase{"agent_ed25519", {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", "KEY"}, SSH_PUBLIC, "", true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// What keeps a key from letting its user in, each refused with 0x9008 by
// one server that goes on serving: a key the server does not list (whose
// passphrase, being the user's password, must not go out as one), a wrong
// passphrase, a private key that others may read, a user without an
// authorized-keys file, and authorized keys that others could have written
// or that are reached through a symlink.
TEST_F(EndToEndPublicKey, AKeyTheServerCannotTrustIsRefused) {
    if (!zyrtest::haveProgram("ssh-keygen")) GTEST_SKIP() << "ssh-keygen is missing";
    const std::string key = keys.file("id");
    ASSERT_EQ(zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", "pass phrase", "-f", key}).status, 0);
    const std::string stranger = keys.file("stranger");
    ASSERT_EQ(zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", PASSWORD, "-f", stranger}).status, 0);
    const std::string loose = keys.write("loose", zyrtest::readFile(key));
    ASSERT_EQ(::chmod(loose.c_str(), 0640), 0);
    authorize("alice", zyrtest::readFile(key + ".pub"));
    authorize("carol", zyrtest::readFile(key + ".pub"));
    ASSERT_EQ(::chmod(keys.file("carol.keys").c_str(), 0664), 0);
    ASSERT_EQ(::symlink(keys.file("alice.keys").c_str(), keys.file("dave.keys").c_str()), 0);
    const std::string port = startServer({authorizedKeysOption()});
    ASSERT_FALSE(port.empty());

    // Each refusal says that authentication failed, and what the client
    // itself found wrong, once, with no passphrase in it.
    struct Refusal {
        const char* what;
        const char* user;
        std::string key;
        const char* passphrase;
        const char* alsoSays;  // besides that authentication failed
    };
    for (const Refusal& r :
         {Refusal{"unlisted key", "alice", stranger, PASSWORD.c_str(), nullptr},
          Refusal{"wrong passphrase", "alice", key, "pass phrasE", "The passphrase of the private key is wrong"},
          Refusal{"private key others may read", "alice", loose, "pass phrase", nullptr},
          Refusal{"no authorized keys", "bob", key, "pass phrase", nullptr},
          Refusal{"group-writable authorized keys", "carol", key, "pass phrase", nullptr},
          Refusal{"symlinked authorized keys", "dave", key, "pass phrase", nullptr}}) {
        SCOPED_TRACE(r.what);
        const auto said = finishSaying(*startClient(port, r.user, r.passphrase, "31", "", false, {"key=" + r.key}));
        EXPECT_EQ(said.printed.at("reason"), "0x9008");
        const std::string all = said.out + said.err;
        EXPECT_EQ(countOf(said.err, "Authentication failed"), 1U) << all;
        if (r.alsoSays != nullptr) {
            EXPECT_EQ(countOf(all, r.alsoSays), 1U) << all;
        }
        EXPECT_EQ(all.find(r.passphrase), std::string::npos) << all;
        EXPECT_EQ(serverReason(), "0x9008");
    }
    EXPECT_EQ(finishClient(*startClient(port, "alice", "pass phrase", "31", "", false, {"key=" + key}))["reason"],
              "0x0000");
    EXPECT_EQ(serverReason(), "0x0000");
    EXPECT_EQ(runClient(port, "bob", "other")["reason"], "0x0000");
    EXPECT_EQ(serverReason(), "0x0000");
}

// Lines of an authorized-keys file that hold no readable key are passed
// over: the user's key after them still lets the user in.
TEST_F(EndToEndPublicKey, UnreadableLinesBeforeTheKeyArePassedOver) {
    if (!zyrtest::haveProgram("ssh-keygen")) GTEST_SKIP() << "ssh-keygen is missing";
    const std::string key = keys.file("id");
    ASSERT_EQ(zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", key}).status, 0);
    authorize("alice",
              "ssh-ed25519 AAAA!!!not-base64 broken\n-----BEGIN PUBLIC KEY-----\nzzzz\n-----END PUBLIC KEY-----\n"
              "not a key at all\n" +
                  zyrtest::readFile(key + ".pub"));
    const std::string port = startServer({authorizedKeysOption()});
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(finishClient(*startClient(port, "alice", "", "31", "", false, {"key=" + key}))["reason"], "0x0000");
    EXPECT_EQ(serverReason(), "0x0000");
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
    const std::string port = startServer({"channels=4", "timeout=2", "timeout-first-only"});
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

// The congestion-control algorithm a session names is the one of every TCP
// channel it opens, the primary one and the secondary ones, as ss shows
// them while the channels carry the operation.
TEST_F(EndToEnd, EveryTcpChannelRunsTheSessionsCongestionControl) {
    if (!zyrtest::haveProgram("ss")) GTEST_SKIP() << "ss is missing";
    const std::string available = zyrtest::readFile("/proc/sys/net/ipv4/tcp_available_congestion_control");
    const std::string system = zyrtest::readFile("/proc/sys/net/ipv4/tcp_congestion_control");
    std::string algorithm;
    for (const char* name : {"reno", "bbr", "cubic"}) {
        if (available.find(name) != std::string::npos && system.rfind(name, 0) != 0) {
            algorithm = name;
            break;
        }
    }
    if (algorithm.empty()) GTEST_SKIP() << "no congestion control besides the system's: " << available;
    const std::string port = startServer({"channels=4"});
    ASSERT_FALSE(port.empty());
    std::vector<std::string> options = ENDLESS;
    options.insert(options.end(), {"channels=4", "tcp-cc=" + algorithm});
    auto client = startClient(port, "alice", PASSWORD, "31", "", false, options);
    awaitBound(*server, 3);
    // Each socket's line, then its details, which name its algorithm.
    const zyrtest::CommandResult sockets =
        zyrtest::runCommand({"ss", "-H", "-t", "-i", "-n", "-p", "state", "established", "dst", "127.0.0.1:" + port});
    ASSERT_EQ(sockets.status, 0) << sockets.err;
    const std::string owner = "pid=" + std::to_string(client->pid()) + ",";
    int ours = 0;
    int asked = 0;
    std::istringstream lines(sockets.out);
    for (std::string line, details; std::getline(lines, line) && std::getline(lines, details);) {
        if (line.find(owner) == std::string::npos) continue;
        ++ours;
        asked += (" " + details + " ").find(" " + algorithm + " ") != std::string::npos;
    }
    EXPECT_EQ(ours, 4) << sockets.out;
    EXPECT_EQ(asked, 4) << sockets.out;
    client->kill(SIGKILL);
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
    const std::string port = startServer({"channels=4", "timeout=2", "timeout-first-only"});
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
