// The engine client against the real engine program and the test server:
// started, connected over each transport with the questions answered,
// checked, closed or aborted; afterwards nothing of the session is left (no
// engine process, socket file, descriptor or thread).
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace {

using namespace std::chrono_literals;
using zyrtpc::ZyrConnectListener;
using zyrtpc::ZyrTerminalProxyClient;

const char kUser[] = "alice";
const char kPassword[] = "sentinel-pw-6f1c0d";

std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The answers of a user at the connect dialog, and what the client told it.
class RecordingListener : public ZyrConnectListener {
public:
    std::string username = kUser;
    bool cancelUsername = false;
    HostKeyDecision hostKey = HostKeyDecision::kTrustNewKey;
    std::vector<std::string> asked;
    std::string fingerprint, algorithm;
    bool changedKey = false;
    bool finished = false, connected = false;
    uint16_t reason = 0xFFFF;

    bool onUsernameRequested(const std::string&, std::string& answer) override {
        asked.push_back("user");
        answer = username;
        return !cancelUsername;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string&) override {
        asked.push_back("passphrase");
        return false;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string& a, const std::string& f,
                                         bool changed) override {
        asked.push_back("host");
        algorithm = a;
        fingerprint = f;
        changedKey = changed;
        return hostKey;
    }
    void onFinished(bool c, bool, bool, uint16_t r) override {
        finished = true;
        connected = c;
        reason = r;
    }
};

struct Transport {
    const char* name;
    std::vector<std::string> serverOptions;
    const char* listening;  // the server's line that names the port
    bool ws;
    bool kelv;
};

class EngineSession : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(engine))) << engine;
        const std::string key = dir.file("key.pem"), cert = dir.file("cert.pem");
        const auto made = zyrtest::runCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                               key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                               "subjectAltName=IP:127.0.0.1"});
        ASSERT_EQ(made.status, 0) << made.err;
        users = dir.write("users", std::string(kUser) + ":" + kPassword + "\n");
        QDir().mkpath(dir.file("root").c_str());
        fdsBefore = entries("/proc/self/fd");
        tasksBefore = entries("/proc/self/task").size();
    }

    // The server for the transport; the port the client connects to.
    uint16_t startServer(const Transport& t, int sessions = 1) {
        std::vector<std::string> argv = {ZYR_TEST_SERVER, "127.0.0.1", "0", dir.file("key.pem"), dir.file("cert.pem"),
                                         users, "root=" + dir.file("root"), "terminal",
                                         "sessions=" + std::to_string(sessions)};
        argv.insert(argv.end(), t.serverOptions.begin(), t.serverOptions.end());
        server = std::make_unique<zyrtest::SpawnedProgram>(argv, dir.file("server.err"));
        const auto line = server->waitForLine(t.listening, 30s);
        EXPECT_TRUE(line) << server->errorOutput();
        return line ? static_cast<uint16_t>(std::stoi(line->substr(line->find(' ') + 1))) : 0;
    }

    // A site of the transport with the password method, loaded with the
    // default preferences; the test server's certificate is its own.
    void configure(const Transport& t, uint16_t port, const QString& username = QString(),
                   const QString& password = kPassword) {
        site.setPortNumber(port);
        site.setProtocol(t.ws ? VeskEPServerConfiguration::PROTOCOL_WS_
                              : t.kelv ? VeskEPServerConfiguration::PROTOCOL_KELV_
                                       : VeskEPServerConfiguration::PROTOCOL_TCP_);
        if (site.authenticationMethod().isEmpty()) {
            site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PW_);
        }
        site.setEncryptionSpec(VeskEPServerConfiguration::ESPEC_ENCRYPTED_);
        config = std::make_unique<fs::KobZyrSessionConfiguration>();
        QString typed = password;
        QFile keyFile;
        ASSERT_TRUE(config->load(*preferences, site, QStringLiteral("127.0.0.1"), username, typed, keyFile));
        config->setIgnoreUnknownCa(true);
    }

    // Nothing of the session is left.
    void expectAllGone(pid_t pid, const std::string& socketPath) {
        EXPECT_EQ(::kill(pid, 0), -1) << "the engine was not reaped";
        struct stat st {};
        EXPECT_NE(::lstat(socketPath.c_str(), &st), 0) << socketPath;
        EXPECT_EQ(entries("/proc/self/fd"), fdsBefore);
        EXPECT_EQ(entries("/proc/self/task").size(), tasksBefore);
    }

    zyrtest::TempDir dir;
    std::string engine, users;
    std::set<std::string> fdsBefore;
    size_t tasksBefore = 0;
    std::unique_ptr<zyrtest::SpawnedProgram> server;
    std::unique_ptr<VeskPreferences> preferences{VeskPreferences::asEmpty(nullptr)};
    VeskEPServerConfiguration site;
    std::unique_ptr<fs::KobZyrSessionConfiguration> config;
    RecordingListener listener;
};

const Transport kTransports[] = {
    {"tcp", {}, "listening ", false, false},
    {"ws", {"ws=0"}, "listening-ws ", true, false},
    {"kelv", {"kelv=0"}, "listening-kelv ", false, true},
};

TEST_F(EngineSession, APasswordSessionOverEachTransportConnectsIsCheckedAndClosesLeavingNothing) {
    for (const Transport& t : kTransports) {
        SCOPED_TRACE(t.name);
        configure(t, startServer(t));
        listener = RecordingListener();
        pid_t pid = -1;
        std::string socketPath;
        {
            std::unique_ptr<ZyrTerminalProxyClient> client(ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
            pid = client->enginePid();
            socketPath = client->socketPath();
            EXPECT_EQ(client->getTerminalId(), 1);
            EXPECT_TRUE(client->_connect()) << std::hex << client->reason();
            EXPECT_TRUE(listener.finished && listener.connected);
            // No user name configured: the engine asks for it.
            EXPECT_EQ(listener.asked, (std::vector<std::string>{"user"}));
            EXPECT_TRUE(client->_touch());
            client->_close();
            EXPECT_FALSE(client->isConnected());
            EXPECT_FALSE(client->_touch());
        }
        server.reset();
        expectAllGone(pid, socketPath);
    }
}

TEST_F(EngineSession, AWrongPasswordOrACancelledUserNameEndsTheConnectAndTheEngine) {
    const Transport& tcp = kTransports[0];
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        listener = RecordingListener();
        configure(tcp, startServer(tcp), QString(), round == 0 ? QStringLiteral("sentinel-wrong-pw") : kPassword);
        if (round == 1) listener.cancelUsername = true;
        pid_t pid = -1;
        std::string socketPath;
        {
            std::unique_ptr<ZyrTerminalProxyClient> client(ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
            pid = client->enginePid();
            socketPath = client->socketPath();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(client->_connect());
            EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
            EXPECT_FALSE(listener.connected);
        }
        server.reset();
        expectAllGone(pid, socketPath);
    }
}

TEST_F(EngineSession, AConnectTheServerNeverAnswersIsAbortedAndTheEngineEnds) {
    // A listening socket that never speaks.
    const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    configure(kTransports[0], ntohs(address.sin_port));
    pid_t pid = -1;
    std::string socketPath;
    {
        std::unique_ptr<ZyrTerminalProxyClient> client(ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        pid = client->enginePid();
        socketPath = client->socketPath();
        std::thread user([&] {
            std::this_thread::sleep_for(300ms);
            client->abort();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client->_connect());
        user.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    }
    ::close(silent);
    expectAllGone(pid, socketPath);
}

TEST_F(EngineSession, TheBannerIsTheEnginesVersionAndItsRunIsReaped) {
    const std::string banner = ZyrTerminalProxyClient::getBanner(engine);
    EXPECT_FALSE(banner.empty());
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(entries("/proc/self/fd"), fdsBefore);
}

}  // namespace
