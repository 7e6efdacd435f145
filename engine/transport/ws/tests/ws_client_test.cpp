#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/ws/tests/WsEcho.h"
#include "engine/transport/ws/tests/WsLogCapture.h"
#include "engine/transport/ws/tests/WsTestPeer.h"
#include "engine/transport/ws/ws_api.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

const char* const kPython = "/usr/bin/python3";

bool haveWebsockets() {
    return zyrtest::haveProgram("python3") &&
           (zyrtest::runCommand({kPython, "-c", "import websockets"}).status == 0 ||
            (zyrtest::inCI() && (ADD_FAILURE() << "python3-websockets missing", false)));
}

// A self-signed certificate for the names in san, valid for days (negative:
// already expired), made by openssl.
void makeCertificate(const zyrtest::TempDir& dir, const std::string& name, const std::string& san, int days) {
    const std::string key = dir.file(name + ".key");
    const std::string cert = dir.file(name + ".pem");
    ASSERT_EQ(zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                                   cert, "-days", "1", "-subj", "/CN=zyr-test", "-addext", "subjectAltName=" + san})
                  .status,
              0);
    if (days < 0) {
        ASSERT_EQ(zyrtest::runCommand(
                      {"openssl", "x509", "-in", cert, "-signkey", key, "-days", std::to_string(days), "-out", cert})
                      .status,
                  0);
    }
}

struct TlsSettings {
    bool tls = false;
    std::string ca;
    int self_signed = 0;
    int insecure = 0;
    int skip_host = 0;
    int expired = 0;
};

// Directly, or through proxy ("HOST:PORT", asking no credentials).
int connectTo(const TlsSettings& t, const char* host, int port, ws_instance** made = nullptr,
              const char* proxy = nullptr) {
    ws_instance* instance =
        ws_client_instance_init(t.tls, 0, t.self_signed, t.insecure, t.skip_host, t.expired, nullptr, nullptr,
                                t.ca.empty() ? nullptr : t.ca.c_str(), proxy, nullptr, proxy == nullptr ? 1 : 0, 0);
    if (instance == nullptr) return -1;
    const int handle = ws_connect(instance, host, static_cast<uint16_t>(port), nullptr, nullptr);
    if (made != nullptr) {
        *made = instance;
    } else {
        ws_instance_release(instance);
    }
    return handle;
}

// How many entries a folder of /proc/self holds.
size_t procSelfEntries(const std::string& folder) {
    const std::filesystem::directory_iterator entries("/proc/self/" + folder);
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// The descriptors this process has open.
size_t openDescriptors() {
    return procSelfEntries("fd");
}

// The threads this process runs, without those on their way out: a thread
// that was waited for may still be listed while the system takes it down.
size_t liveThreads() {
    size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;  // gone meanwhile
        // The flags are the seventh field after the command's closing
        // parenthesis; PF_EXITING is 0x4.
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        unsigned long flags = 0;
        std::string skipped;
        for (int i = 0; i < 6; ++i) fields >> skipped;
        fields >> flags;
        count += (flags & 0x4) == 0;
    }
    return count;
}

// The TLS connections and certificates this process holds, counted as
// OpenSSL makes and frees them.
std::atomic<int> g_tlsObjects{0};
void tlsObjectMade(void*, void*, CRYPTO_EX_DATA*, int, long, void*) {
    ++g_tlsObjects;
}
void tlsObjectFreed(void*, void*, CRYPTO_EX_DATA*, int, long, void*) {
    --g_tlsObjects;
}
int liveTlsObjects() {
    static const bool counting = [] {
        for (const int kind : {CRYPTO_EX_INDEX_SSL, CRYPTO_EX_INDEX_X509}) {
            if (CRYPTO_get_ex_new_index(kind, 0, nullptr, tlsObjectMade, nullptr, tlsObjectFreed) < 0) return false;
        }
        return true;
    }();
    EXPECT_TRUE(counting);
    return g_tlsObjects;
}

// Reads until size bytes came or the session ended.
std::string readUpTo(int handle, size_t size) {
    std::string got(size, '\0');
    size_t done = 0;
    while (done < size) {
        const int n = ws_recv(handle, got.data() + done, static_cast<int>(size - done), 0);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    got.resize(done);
    return got;
}

// Waits (bounded) until file holds text.
bool waitForText(const std::string& file, const std::string& text) {
    for (int i = 0; i < 400; ++i) {
        std::ifstream in(file);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Waits (bounded) until file holds these lines and no other, in any order:
// the peer writes a connection's CLOSE when its handler ends, after the
// connection's socket has closed, which may come after the next
// connection's handshake.
bool waitForLines(const std::string& file, std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    for (int i = 0; i < 400; ++i) {
        std::ifstream in(file);
        std::vector<std::string> held;
        for (std::string line; std::getline(in, line);) held.push_back(line);
        std::sort(held.begin(), held.end());
        if (held == lines) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class WsClient : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveWebsockets() || !zyrtest::haveProgram("openssl")) GTEST_SKIP() << "python3-websockets or openssl";
    }
};

TEST_F(WsClient, PlainStreamsEchoBackUnchanged) {
    WsTestPeer server({kPython, wsPeersScript(), "echo"});
    ASSERT_GT(server.port(), 0);
    const int handle = connectTo(TlsSettings(), "127.0.0.1", server.port());
    ASSERT_GE(handle, 0);
    for (size_t size : {size_t(0), size_t(1), size_t(1000), size_t(131073), size_t(3) << 20}) {
        EXPECT_TRUE(echoes(handle, size)) << size;
    }
    EXPECT_EQ(ws_get_ssl_cipher_name(handle), nullptr);
    EXPECT_GE(ws_get_tcp_sock(handle), 0);
    EXPECT_EQ(ws_close(handle), 0);
}

TEST_F(WsClient, FragmentsPingsBetweenThemAndTheServersCloseOverPlainAndTls) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "good", "IP:127.0.0.1", 1);
    const size_t descriptors = openDescriptors();
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "tls" : "plain");
        const std::string log = dir.file(tls ? "tls.log" : "plain.log");
        std::vector<std::string> argv{kPython, wsPeersScript(), "echo", "--mode", "fragments", "--log", log};
        if (tls) argv.insert(argv.end(), {"--cert", dir.file("good.pem"), "--key", dir.file("good.key")});
        WsTestPeer server(argv);
        ASSERT_GT(server.port(), 0);
        TlsSettings settings;
        settings.tls = tls;
        if (tls) settings.ca = dir.file("good.pem");
        const int handle = connectTo(settings, "127.0.0.1", server.port());
        ASSERT_GE(handle, 0);
        // The greeting may arrive together with the handshake's answer.
        EXPECT_EQ(readUpTo(handle, 5), "hello");
        // Each message comes back in three fragments, the middle one empty,
        // with a ping before it that the server waits to see answered.
        for (size_t size : {size_t(1), size_t(2), size_t(100000), size_t(3) << 20}) {
            EXPECT_TRUE(echoes(handle, size)) << size;
        }
        // The server's close ends the stream and is answered with its code.
        ASSERT_EQ(ws_send(handle, "close", 5, 0), 5);
        EXPECT_EQ(readUpTo(handle, 1), "");
        ws_close(handle);
        EXPECT_TRUE(waitForText(log, "CLOSE 4001"));
    }
    // The connections' descriptors are all given back once their threads end.
    for (int i = 0; i < 400 && openDescriptors() > descriptors; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(openDescriptors(), descriptors);
}

// The greeting peer's command line with options, over TLS with dir's "good"
// certificate when tls.
std::vector<std::string> greetingPeer(const zyrtest::TempDir& dir, bool tls, const std::vector<std::string>& options) {
    std::vector<std::string> argv{kPython, wsPeersScript(), "greet"};
    argv.insert(argv.end(), options.begin(), options.end());
    if (tls) argv.insert(argv.end(), {"--cert", dir.file("good.pem"), "--key", dir.file("good.key")});
    return argv;
}

// Settings that connect over TLS, trusting dir's "good" certificate, when
// tls; plain ones otherwise.
TlsSettings trustingGood(const zyrtest::TempDir& dir, bool tls) {
    TlsSettings settings;
    settings.tls = tls;
    if (tls) settings.ca = dir.file("good.pem");
    return settings;
}

TEST_F(WsClient, FramesThatCameWithTheHandshakeAnswerAreReadFirst) {
    // The library parses what came with the answer; the frames after it are
    // read once it stands at the end of a message. A frame larger than what
    // the library reads with the answer is cut there; the second fragment of
    // "hello" comes 0.2 s after the first.
    zyrtest::TempDir dir;
    makeCertificate(dir, "good", "IP:127.0.0.1", 1);
    const struct {
        bool tls;
        size_t large;
        bool close;
    } cases[] = {{false, 0, false}, {false, 300000, false}, {false, 300000, true}, {true, 300000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tls ? "tls" : "plain") + " large " + std::to_string(c.large) +
                     (c.close ? " close" : ""));
        std::vector<std::string> options{"--size", std::to_string(c.large)};
        if (c.close) options.push_back("--close");
        WsTestPeer server(greetingPeer(dir, c.tls, options));
        ASSERT_GT(server.port(), 0);
        const int handle = connectTo(trustingGood(dir, c.tls), "127.0.0.1", server.port());
        ASSERT_GE(handle, 0);
        std::string greeting;
        for (size_t i = 0; i < c.large; ++i) greeting += static_cast<char>(i % 251);
        greeting += "hello";
        EXPECT_TRUE(readUpTo(handle, greeting.size()) == greeting);
        if (c.close) {
            // The peer's close ends the stream once everything before it is read.
            EXPECT_EQ(readUpTo(handle, 1), "");
        } else {
            for (size_t size : {size_t(1), size_t(200000), size_t(1) << 20}) EXPECT_TRUE(echoes(handle, size)) << size;
        }
        ws_close(handle);
    }
}

// A raw peer's close, read by our own reader (it comes after the greeting,
// once the client has taken over reading) or by the library (it comes with
// the greeting's end, or with the handshake's answer in one write): whatever
// its status, it ends the stream (the session closes and ws_recv gives 0)
// and is answered at once, 1000 where it has no status, with the status
// echoed where a close may carry it and 1002, the protocol error, for a
// status no peer may send (RFC 6455 7.4: below 1000, 1004 to 1006, 1015 to
// 2999, 5000 and up) or a body of one byte, and 1007 for a reason that is
// not UTF-8 (RFC 6455 8.1). The library turns 1012 to 1014 into 1002
// before we see a close it read: there they are answered 1002.
TEST_F(WsClient, APeersCloseEndsTheStreamAndIsAnsweredByTheRules) {
    zyrtest::TempDir dir;
    const struct {
        const char* body;
        const char* answer;
        const char* library_answer = nullptr;  // when the library read it, if not answer
    } cases[] = {{"", "03e8"},
                 {"0000", "03ea"},
                 {"03e8", "03e8"},
                 {"03e862796521", "03e862796521"},
                 {"03ed", "03ea"},
                 {"03ee", "03ea"},
                 {"03e7", "03ea"},
                 {"03", "03ea"},
                 {"03ec", "03ea"},
                 {"03f3", "03f3"},
                 {"07d0", "03ea"},
                 {"03f6", "03f6", "03ea"},
                 {"0bb8", "0bb8"},
                 {"0fa1", "0fa1"},
                 {"1388", "03ea"},
                 // A reason is UTF-8: one that is not (a stray byte, an
                 // overlong form, a surrogate, a cut sequence) is answered
                 // 1007 without a reason, and one that is, echoed.
                 {"03e8ff", "03ef"},
                 {"03e8c0af", "03ef"},
                 {"03e8eda080", "03ef"},
                 {"03e8e282", "03ef"},
                 {"03e8c3a9e282ac", "03e8c3a9e282ac"}};
    // Where the close comes: after the greeting, in the greeting's last
    // write, or in the write of the handshake's answer (no greeting then),
    // there for a few of the cases.
    const std::vector<std::string> atOnce = {"", "03e862796521", "03f6", "0000", "03e8ff"};
    const char* const arrivals[] = {"", "--close-early", "--close-at-once"};
    for (const std::string arrival : arrivals) {
        for (const auto& c : cases) {
            if (arrival == "--close-at-once" && std::find(atOnce.begin(), atOnce.end(), c.body) == atOnce.end())
                continue;
            const std::string answer = !arrival.empty() && c.library_answer != nullptr ? c.library_answer : c.answer;
            SCOPED_TRACE(std::string("close body ") + c.body + " " + arrival);
            const std::string log = dir.file("closes");
            std::ofstream(log, std::ios::trunc).flush();
            std::vector<std::string> options{"--close-body", c.body, "--log", log};
            if (!arrival.empty()) options.push_back(arrival);
            WsTestPeer server(greetingPeer(dir, false, options));
            ASSERT_GT(server.port(), 0);
            const int handle = connectTo(TlsSettings(), "127.0.0.1", server.port());
            ASSERT_GE(handle, 0) << ws_connect_failure();
            // A guard only: the peer keeps the connection until we end it.
            const timeval limit{20, 0};
            ASSERT_EQ(ws_setsockopt(handle, WS_SO_RCVTIMEO, &limit, sizeof(limit)), 0);
            if (arrival != "--close-at-once") {
                EXPECT_EQ(readUpTo(handle, 5), "hello");
            }
            // The peer closes on this (or has closed).
            if (arrival.empty()) {
                ASSERT_EQ(ws_send(handle, "x", 1, 0), 1);
            }
            char byte = 0;
            EXPECT_EQ(ws_recv(handle, &byte, 1, 0), 0);
            EXPECT_TRUE(waitForText(log, "ANSWER " + answer + "\n")) << zyrtest::readFile(log);
            ws_close(handle);
        }
    }
}

// A connection's statistics name it after its TCP descriptor as that is
// when they are asked: once the connection ended and the library closed the
// descriptor, the number, given to another socket, is not what they describe.
TEST_F(WsClient, TheStatisticsNameTheConnectionByItsLiveDescriptor) {
    zyrtest::TempDir dir;
    WsTestPeer server(greetingPeer(dir, false, {"--close-body", "03e8", "--log", dir.file("closes")}));
    ASSERT_GT(server.port(), 0);
    const int handle = connectTo(TlsSettings(), "127.0.0.1", server.port());
    ASSERT_GE(handle, 0);
    const int tcp = ws_get_tcp_sock(handle);
    ASSERT_GE(tcp, 0);
    _zyr::transport::ZyrtWebSocketUtilStatistics statistics;
    statistics.setWebSocket(handle);
    const std::string peer = "Foreign 127.0.0.1:" + std::to_string(server.port());
    EXPECT_NE(statistics.getIdentifier().find(peer), std::string::npos) << statistics.getIdentifier();

    EXPECT_EQ(readUpTo(handle, 5), "hello");
    ASSERT_EQ(ws_send(handle, "x", 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(ws_recv(handle, &byte, 1, 0), 0);
    ASSERT_LT(ws_get_tcp_sock(handle), 0) << "the library keeps the descriptor of an ended connection";
    // Another connection under the old number, to a listener of its own.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    ASSERT_GE(other, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::dup2(other, tcp), tcp);
    ::close(other);
    statistics._updateIdentifier();
    EXPECT_EQ(statistics.getIdentifier().find(":" + std::to_string(ntohs(address.sin_port))), std::string::npos)
        << statistics.getIdentifier();
    EXPECT_NE(statistics.getIdentifier().find("Local ?, Foreign ?"), std::string::npos) << statistics.getIdentifier();
    ::close(tcp);
    ::close(listener);
    ws_close(handle);
}

// A peer that drops the connection inside a frame, once we read the frames
// ourselves: what came of the frame is read, then the stream ends, and the
// connection's thread is gone. Over TLS the socket is read in large pieces
// that TLS takes its records from; a frame larger than one turn of reading
// ends a turn with bytes still held beneath TLS, which are read on without
// waiting for the socket.
TEST_F(WsClient, APeerThatDropsTheConnectionInsideAFrameEndsTheStreamAfterWhatCame) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "good", "IP:127.0.0.1", 1);
    const struct {
        bool tls;
        size_t cut;
    } cases[] = {{false, 100000}, {true, 100000}, {true, size_t(6) << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tls ? "tls" : "plain") + " cut after " + std::to_string(c.cut));
        WsTestPeer server(greetingPeer(dir, c.tls, {"--cut", std::to_string(c.cut)}));
        ASSERT_GT(server.port(), 0);
        const size_t threads = liveThreads();
        const int handle = connectTo(trustingGood(dir, c.tls), "127.0.0.1", server.port());
        ASSERT_GE(handle, 0);
        const timeval limit{20, 0};
        ASSERT_EQ(ws_setsockopt(handle, WS_SO_RCVTIMEO, &limit, sizeof(limit)), 0);
        std::string expected = "go";
        for (size_t i = 0; i < c.cut; ++i) expected += static_cast<char>(i % 251);
        EXPECT_TRUE(readUpTo(handle, expected.size() + 1) == expected);
        EXPECT_EQ(ws_recv(handle, expected.data(), 1, 0), 0);
        EXPECT_EQ(ws_send(handle, "x", 1, 0), -1);
        EXPECT_EQ(ws_close(handle), 0);
        EXPECT_EQ(liveThreads(), threads);
    }
}

TEST_F(WsClient, IPv6HostIsBracketedInHostAndOrigin) {
    WsTestPeer server({kPython, wsPeersScript(), "echo", "--host", "::1"});
    if (server.port() == 0) GTEST_SKIP() << "no IPv6 loopback";
    const int handle = connectTo(TlsSettings(), "::1", server.port());
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(echoes(handle, 65536));
    ws_close(handle);
}

TEST_F(WsClient, WrongHostHeaderIsRefusedByTheServer) {
    // The server expects "127.0.0.1:<port>"; "localhost:<port>" is refused.
    WsTestPeer server({kPython, wsPeersScript(), "echo"});
    EXPECT_EQ(connectTo(TlsSettings(), "localhost", server.port()), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(WsClient, TlsVerifiesByDefaultAndReportsTheCipher) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "good", "DNS:localhost,IP:127.0.0.1,DNS:127.0.0.1", 1);
    WsTestPeer server(
        {kPython, wsPeersScript(), "echo", "--cert", dir.file("good.pem"), "--key", dir.file("good.key")});
    ASSERT_GT(server.port(), 0);
    TlsSettings trusted;
    trusted.tls = true;
    trusted.ca = dir.file("good.pem");
    const int handle = connectTo(trusted, "127.0.0.1", server.port());
    ASSERT_GE(handle, 0);
    EXPECT_TRUE(echoes(handle, 1 << 20));
    ASSERT_NE(ws_get_ssl_cipher_name(handle), nullptr);
    EXPECT_NE(std::string(ws_get_ssl_cipher_name(handle)), "");
    ASSERT_NE(ws_get_ssl_cipher_description(handle), nullptr);
    const std::string description = ws_get_ssl_cipher_description(handle);
    EXPECT_NE(description.find(ws_get_ssl_cipher_name(handle)), std::string::npos);
    EXPECT_NE(description.back(), '\n');
    ws_close(handle);

    // Without the CA the certificate is unknown: refused unless allowed.
    TlsSettings unknown;
    unknown.tls = true;
    EXPECT_EQ(connectTo(unknown, "127.0.0.1", server.port()), -1);
    unknown.self_signed = 1;
    const int relaxed = connectTo(unknown, "127.0.0.1", server.port());
    EXPECT_GE(relaxed, 0);
    ws_close(relaxed);
}

TEST_F(WsClient, TlsNamesAHostNameToTheServerButNeverAnAddress) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "good", "DNS:localhost,IP:127.0.0.1,IP:::1", 1);
    TlsSettings trusted;
    trusted.tls = true;
    trusted.ca = dir.file("good.pem");
    for (const std::string host : {"127.0.0.1", "::1", "localhost"}) {
        SCOPED_TRACE(host);
        const std::string log = dir.file("sni-" + std::to_string(host.size()));
        WsTestPeer server({kPython, wsPeersScript(), "echo", "--host", host, "--cert", dir.file("good.pem"), "--key",
                           dir.file("good.key"), "--log", log});
        if (server.port() == 0 && host == "::1") continue;  // no IPv6 loopback
        ASSERT_GT(server.port(), 0);
        const int handle = connectTo(trusted, host.c_str(), server.port());
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(echoes(handle, 1000));
        ws_close(handle);
        EXPECT_TRUE(waitForText(log, host == "localhost" ? "SNI localhost\n" : "SNI None\n"));
    }
}

// Through a proxy the library reaches the tunnel's relay at once and starts
// the handshake on the connecting thread: it names no address to the server
// and checks the certificate against the host, as a direct connection does.
TEST_F(WsClient, TlsThroughAProxyNamesNoAddressAndChecksTheHost) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "good", "IP:127.0.0.1", 1);
    makeCertificate(dir, "other", "DNS:other.example", 1);
    TlsSettings trusted;
    trusted.tls = true;
    trusted.ca = dir.file("good.pem");
    WsTestPeer proxy({kPython, wsPeersScript(), "proxy", "--mode", "basic", "--user", "alice", "--password", "pw"});
    ASSERT_GT(proxy.port(), 0);
    const std::string via = "http://alice:pw@127.0.0.1:" + std::to_string(proxy.port());
    const std::string log = dir.file("sni");
    WsTestPeer server({kPython, wsPeersScript(), "echo", "--cert", dir.file("good.pem"), "--key", dir.file("good.key"),
                       "--log", log});
    ASSERT_GT(server.port(), 0);
    for (int round = 0; round < 5; ++round) {
        const int handle = connectTo(trusted, "127.0.0.1", server.port(), nullptr, via.c_str());
        ASSERT_GE(handle, 0) << ws_connect_failure();
        EXPECT_TRUE(echoes(handle, 1000));
        ws_close(handle);
    }
    EXPECT_TRUE(waitForText(log, "SNI None\n"));
    EXPECT_EQ(zyrtest::readFile(log).find("SNI 127"), std::string::npos) << zyrtest::readFile(log);
    // A host name is the server name, though the library connects to the
    // tunnel's relay, every time.
    makeCertificate(dir, "named", "DNS:localhost", 1);
    TlsSettings byName;
    byName.tls = true;
    byName.ca = dir.file("named.pem");
    const std::string named = dir.file("sni-named");
    WsTestPeer namedServer({kPython, wsPeersScript(), "echo", "--name", "localhost", "--cert", dir.file("named.pem"),
                            "--key", dir.file("named.key"), "--log", named});
    ASSERT_GT(namedServer.port(), 0);
    for (int round = 0; round < 5; ++round) {
        const int handle = connectTo(byName, "localhost", namedServer.port(), nullptr, via.c_str());
        ASSERT_GE(handle, 0) << ws_connect_failure();
        EXPECT_TRUE(echoes(handle, 1000));
        ws_close(handle);
    }
    std::vector<std::string> rounds(5, "SNI localhost");
    rounds.insert(rounds.end(), 5, "CLOSE 1000");
    EXPECT_TRUE(waitForLines(named, rounds)) << zyrtest::readFile(named);
    // The host written fully qualified ("localhost.") is named, and checked,
    // without its trailing dot.
    const std::string dotted = dir.file("sni-dotted");
    WsTestPeer dottedServer({kPython, wsPeersScript(), "echo", "--name", "localhost.", "--cert", dir.file("named.pem"),
                             "--key", dir.file("named.key"), "--log", dotted});
    ASSERT_GT(dottedServer.port(), 0);
    const int handle = connectTo(byName, "localhost.", dottedServer.port(), nullptr, via.c_str());
    ASSERT_GE(handle, 0) << ws_connect_failure();
    EXPECT_TRUE(echoes(handle, 1000));
    ws_close(handle);
    EXPECT_TRUE(waitForLines(dotted, {"SNI localhost", "CLOSE 1000"})) << zyrtest::readFile(dotted);
    WsTestPeer impostor(
        {kPython, wsPeersScript(), "echo", "--cert", dir.file("other.pem"), "--key", dir.file("other.key")});
    ASSERT_GT(impostor.port(), 0);
    EXPECT_EQ(connectTo(trusted, "127.0.0.1", impostor.port(), nullptr, via.c_str()), -1);
}

TEST_F(WsClient, TlsRefusesWrongHostAndExpiredCertificates) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "other", "DNS:other.example", 1);
    makeCertificate(dir, "old", "DNS:localhost,IP:127.0.0.1,DNS:127.0.0.1", -1);
    struct Case {
        const char* name;
        bool hostRelaxed;
    };
    for (const Case& c : {Case{"other", true}, Case{"old", false}}) {
        WsTestPeer server({kPython, wsPeersScript(), "echo", "--cert", dir.file(std::string(c.name) + ".pem"), "--key",
                           dir.file(std::string(c.name) + ".key")});
        ASSERT_GT(server.port(), 0);
        TlsSettings t;
        t.tls = true;
        t.ca = dir.file(std::string(c.name) + ".pem");
        EXPECT_EQ(connectTo(t, "127.0.0.1", server.port()), -1) << c.name;
        (c.hostRelaxed ? t.skip_host : t.expired) = 1;
        const int handle = connectTo(t, "127.0.0.1", server.port());
        EXPECT_GE(handle, 0) << c.name;
        if (handle >= 0) {
            EXPECT_TRUE(echoes(handle, 100));
        }
        ws_close(handle);
    }
}

TEST_F(WsClient, RefusedConnectionFailsWithEinval) {
    EXPECT_EQ(connectTo(TlsSettings(), "127.0.0.1", freePort()), -1);
    EXPECT_EQ(errno, EINVAL);
}

// A connect refused for the server's certificate has ended its thread and
// freed its TLS objects by the time it returns, however far its thread lags
// behind, so that nothing it made is left when the program ends right after.
TEST_F(WsClient, ARefusedTlsConnectLeavesNothingBehindWhenItReturns) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "server", "IP:127.0.0.1", 1);
    makeCertificate(dir, "other", "IP:127.0.0.1", 1);
    WsTestPeer server(
        {kPython, wsPeersScript(), "echo", "--cert", dir.file("server.pem"), "--key", dir.file("server.key")});
    ASSERT_GT(server.port(), 0);
    const std::string ca = dir.file("other.pem");
    ws_instance* instance =
        ws_client_instance_init(1, 0, 0, 0, 0, 0, nullptr, nullptr, ca.c_str(), nullptr, nullptr, 1, 0);
    ASSERT_NE(instance, nullptr);
    WsLogCapture log(std::chrono::milliseconds(10));
    const size_t threads = liveThreads();
    const int objects = liveTlsObjects();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(server.port()), nullptr, nullptr), -1);
        EXPECT_NE(std::string(ws_connect_failure()).find("self-signed certificate (depth 0)"), std::string::npos)
            << ws_connect_failure();
        EXPECT_EQ(liveThreads(), threads);
        EXPECT_EQ(liveTlsObjects(), objects);
    }
    ws_instance_release(instance);
}

// A session's last close has ended its connection's threads (the service
// thread, and the relay of a proxy tunnel) and freed its TLS objects by the
// time it returns, however far those threads lag behind, so that nothing is
// left when the program ends right after.
TEST_F(WsClient, AClosedConnectionLeavesNothingBehindWhenTheCloseReturns) {
    zyrtest::TempDir dir;
    makeCertificate(dir, "server", "IP:127.0.0.1", 1);
    const std::string ca = dir.file("server.pem");
    WsTestPeer proxy({kPython, wsPeersScript(), "proxy", "--mode", "basic", "--user", "alice", "--password", "pw"});
    ASSERT_GT(proxy.port(), 0);
    const std::string through = "http://alice:pw@127.0.0.1:" + std::to_string(proxy.port());
    for (const bool tls : {false, true}) {
        std::vector<std::string> argv{kPython, wsPeersScript(), "echo"};
        if (tls) argv.insert(argv.end(), {"--cert", ca, "--key", dir.file("server.key")});
        WsTestPeer server(argv);
        ASSERT_GT(server.port(), 0);
        for (const bool proxied : {false, true}) {
            SCOPED_TRACE(std::string(tls ? "tls" : "plain") + (proxied ? " through the proxy" : " direct"));
            ws_instance* instance =
                ws_client_instance_init(tls, 0, 0, 0, 0, 0, nullptr, nullptr, tls ? ca.c_str() : nullptr,
                                        proxied ? through.c_str() : nullptr, nullptr, proxied ? 0 : 1, 0);
            ASSERT_NE(instance, nullptr);
            WsLogCapture log(std::chrono::milliseconds(10));
            const size_t threads = liveThreads();
            const int objects = liveTlsObjects();
            const int handle =
                ws_connect(instance, "127.0.0.1", static_cast<uint16_t>(server.port()), nullptr, nullptr);
            ASSERT_GE(handle, 0) << ws_connect_failure();
            EXPECT_TRUE(echoes(handle, 100000));
            EXPECT_EQ(liveThreads(), threads + (proxied ? 2 : 1));
            EXPECT_EQ(ws_close(handle), 0);
            EXPECT_EQ(liveThreads(), threads);
            EXPECT_EQ(liveTlsObjects(), objects);
            ws_instance_release(instance);
        }
    }
}

}  // namespace
