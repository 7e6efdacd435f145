// The engine client against the real engine program and the test server:
// started, connected over each transport with the questions answered,
// checked, closed or aborted; afterwards nothing of the session is left (no
// engine process, socket file, descriptor or thread).
#include <dirent.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientOperations.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"
#include "client/engine-client/tests/ProcessLeftovers.h"
#include "client/shell/VeskClientLog.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/FreePort.h"
#include "testsupport/HttpProxy.h"
#include "testsupport/RunCommand.h"
#include "testsupport/qt/KobCapturedLog.h"
#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"
#include "testsupport/TestCredentials.h"

namespace engine_session_test {

using namespace std::chrono_literals;
using zyrtpc::ZyrConnectListener;
using zyrtpc::ZyrTerminalProxyClient;

const char kUser[] = "sentinel-user-a1";
const char kPassword[] = "sentinel-pw-6f1c0d";
const char kKeyPassphrase[] = "sentinel-pp-93be27";

using kobtest::entries;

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

    // The user walks away from the question until the client gives up on
    // it, or abandons it.
    bool walkAway = false;
    std::mutex lock;
    std::condition_variable timedOut;
    bool gaveUp = false, abandoned = false, asking = false;
    void onQuestionTimedOut() override {
        std::lock_guard<std::mutex> l(lock);
        gaveUp = true;
        timedOut.notify_all();
    }
    void onQuestionAbandoned() override {
        std::lock_guard<std::mutex> l(lock);
        abandoned = true;
        timedOut.notify_all();
    }
    bool onUsernameRequested(const std::string&, std::string& answer) override {
        asked.push_back("user");
        if (walkAway) {
            std::unique_lock<std::mutex> l(lock);
            asking = true;
            timedOut.notify_all();
            timedOut.wait_for(l, 30s, [&] { return gaveUp || abandoned; });
            return false;
        }
        // The user takes a while to type the name.
        std::this_thread::sleep_for(userThinks);
        answer = username;
        return !cancelUsername;
    }
    std::chrono::milliseconds userThinks{0};
    std::string passphrase;
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&,
                               std::string& answer) override {
        asked.push_back("passphrase");
        answer = passphrase;
        return !passphrase.empty();
    }
    // The proxy's credentials the user gives, the proxy and question it
    // was asked with, and the transport's words for a failed connection.
    std::string proxyUser, proxyPassword, proxyAsked, proxyQuestion, connectFailure;
    bool onProxyCredentialsRequested(const std::string& proxy, const std::string& question, std::string& user,
                                     std::string& password) override {
        asked.push_back("proxy");
        proxyAsked = proxy;
        proxyQuestion = question;
        user = proxyUser;
        password = proxyPassword;
        return !proxyUser.empty();
    }
    void onConnectionNegotiated(const std::string&, int error, const std::string&,
                                const std::string& description) override {
        if (error != 0) connectFailure = description;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string& a, const std::string& f,
                                         bool changed) override {
        asked.push_back("host");
        algorithm = a;
        fingerprint = f;
        changedKey = changed;
        return hostKey;
    }
    RecordingListener() = default;
    RecordingListener& operator=(const RecordingListener& other) {
        username = other.username;
        cancelUsername = other.cancelUsername;
        hostKey = other.hostKey;
        asked = other.asked;
        passphrase = other.passphrase;
        proxyUser = other.proxyUser;
        proxyPassword = other.proxyPassword;
        walkAway = other.walkAway;
        gaveUp = other.gaveUp;
        abandoned = other.abandoned;
        asking = other.asking;
        finished = other.finished;
        connected = other.connected;
        reason = other.reason;
        return *this;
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
    bool secure = false;  // WebSocket over TLS
};

class EngineSession : public ::testing::Test {
protected:
    // A new OpenSSH key pair at path, its public half authorized for the
    // user; the private key's text.
    std::string makeUserKey(const std::string& path, const std::string& passphrase) {
        const auto made = zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-f", path});
        EXPECT_EQ(made.status, 0) << made.err;
        std::ifstream pub(path + ".pub"), key(path);
        std::stringstream p, k;
        p << pub.rdbuf();
        k << key.rdbuf();
        std::ofstream(dir.file(std::string(kUser) + ".keys"), std::ios::app) << p.str();
        ::chmod(dir.file(std::string(kUser) + ".keys").c_str(), 0600);
        return k.str();
    }

    std::set<std::string> keyFilesLeft() {
        std::set<std::string> left;
        for (const std::string& name : entries(VeskPersistentUtility::appLocalDataLocation().toStdString())) {
            if (name.size() > 9 && name.compare(name.size() - 9, 9, ".conn.key") == 0) left.insert(name);
        }
        return left;
    }

    void SetUp() override {
        engine =
            std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(engine))) << engine;
        ASSERT_TRUE(zyrtest::copyTestCredentials(dir.path())) << "the build made no server key";
        users = dir.write("users", std::string(kUser) + ":" + kPassword + "\n");
        QDir().mkpath(dir.file("root").c_str());
        fdsBefore = entries("/proc/self/fd");
        tasksBefore = entries("/proc/self/task").size();
    }

    // The server for the transport; the port the client connects to.
    // port 0 lets the kernel choose.
    uint16_t startServer(const Transport& t, int sessions = 1, const std::string& key = std::string(),
                         const std::string& cert = std::string(), const std::vector<std::string>& more = {},
                         uint16_t port = 0) {
        std::vector<std::string> argv = {ZYR_TEST_SERVER,
                                         "127.0.0.1",
                                         std::to_string(port),
                                         key.empty() ? dir.file("key.pem") : key,
                                         key.empty() ? dir.file("cert.pem") : cert,
                                         users,
                                         "root=" + dir.file("root"),
                                         "terminal",
                                         "sessions=" + std::to_string(sessions),
                                         "authorized-keys=" + dir.file("%u.keys")};
        argv.insert(argv.end(), more.begin(), more.end());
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
        site.setProtocol(t.ws && t.secure ? VeskEPServerConfiguration::PROTOCOL_WSS_
                         : t.ws           ? VeskEPServerConfiguration::PROTOCOL_WS_
                         : t.kelv         ? VeskEPServerConfiguration::PROTOCOL_KELV_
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

    // The engine client over the configuration and the listener, its
    // engine's pid and socket noted for expectAllGone.
    std::unique_ptr<ZyrTerminalProxyClient> startClient(pid_t& pid, std::string& socketPath) {
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        pid = client->enginePid();
        socketPath = client->socketPath();
        return client;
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
            std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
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
    // The engine's base folder, where its log goes, is the client's local
    // data folder.
    EXPECT_TRUE(
        QFileInfo(VeskPersistentUtility::appLocalDataLocation() + QStringLiteral("/zyr_terminal_proxy.log")).isFile());
}

// While the engine connects, and while a question waits for the user, the
// client asks the engine how far it is at a moderate pace, and the log
// says so once per answer, not once per look.
TEST_F(EngineSession, AConnectWaitingForTheUserLogsItsPollOncePerState) {
    const Transport& tcp = kTransports[0];
    configure(tcp, startServer(tcp));
    listener = RecordingListener();
    listener.userThinks = 1500ms;
    kobtest::CapturedLog log;
    {
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        ASSERT_TRUE(client->_connect()) << std::hex << client->reason();
        client->_close();
    }
    // The first look (its four lines) and the answer that ended it.
    EXPECT_LE(log.count("kob::zyrtpc::term::connect_is_working"), 6u)
        << log.startingWith("kob::zyrtpc::term::connect_is_working");
    EXPECT_TRUE(log.hasInOrder({"kob::zyrtpc::term::connect_is_working term_id 1 ...",
                                "kob::zyrtpc::term::connect_is_working term_id 1 cmdreq pushed.",
                                "kob::zyrtpc::term::connect_is_working term_id 1 cmdresp received.",
                                "kob::zyrtpc::term::connect_is_working done (0, 1).",
                                "kob::zyrtpc::term::connect_is_working done (0, 0).",
                                "kob::zyrtpc::term::connect_check_result done (0, 0000)."}));
    server.reset();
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
            std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
            pid = client->enginePid();
            socketPath = client->socketPath();
            EXPECT_FALSE(client->_connect());
            EXPECT_FALSE(listener.connected);
        }
        server.reset();
        expectAllGone(pid, socketPath);
    }
}

// Each factory of the engine client, called with harmless values.
std::vector<std::pair<const char*, std::function<zyrtpc::ZyrTerminalProxyClientOperation*(ZyrTerminalProxyClient&)>>>
everyFactory() {
    static fs::KobZyrTransferProgress progress;
    static const std::list<std::string> paths = {"/a", "/b"};
    using C = ZyrTerminalProxyClient;
    return {
        {"cp2remote", [](C& c) { return c.createTransferOperationToRemote(paths, "/r", nullptr, &progress, false); }},
        {"cp2local", [](C& c) { return c.createTransferOperationToLocal(paths, "/l", nullptr, &progress, false); }},
        {"sync2remote",
         [](C& c) { return c.createSynchronizeOperationToRemote("/l", "/r", nullptr, &progress, false); }},
        {"sync2local", [](C& c) { return c.createSynchronizeOperationToLocal("/l", "/r", nullptr, &progress, false); }},
        {"dup", [](C& c) { return c.createTransferOperationAtRemote("/a", "/b"); }},
        {"rename", [](C& c) { return c.createRenameOperation("/a", "/b"); }},
        {"move", [](C& c) { return c.createMoveOperation(paths, "/d"); }},
        {"remove", [](C& c) { return c.createRemoveOperation(paths); }},
        {"mkdir", [](C& c) { return c.createMakeDirectoryOperation("/d"); }},
        {"link", [](C& c) { return c.createLinkOperation("/l", "t", true); }},
        {"listraw", [](C& c) { return c.createListRawOperation("/", "-al", false); }},
        {"chattr",
         [](C& c) {
             return c.createChangeAttributeOperation("/a", nullptr, {true, true, 0755, false, 0});
         }},
        {"chdir", [](C& c) { return c.createChangeWorkingDirectoryOperation("/"); }},
        {"pwd", [](C& c) { return c.createPrintWorkingDirectoryOperation(); }},
    };
}

// Every factory refuses a client that is not connected with the same
// failure, and asks the engine nothing.
void expectEveryFactoryRefused(ZyrTerminalProxyClient& client) {
    for (const auto& [name, create] : everyFactory()) {
        SCOPED_TRACE(name);
        try {
            zyrtpc::ZyrTerminalProxyClientOperation* made = create(client);
            ADD_FAILURE() << "an operation was made";
            made->_release(true);
        } catch (const fs::KobFileSystemException& e) {
            EXPECT_STREQ(e.what(), "Not connected.");
            EXPECT_FALSE(e.disconnected());
        }
        if (client.handler() != nullptr) {
            EXPECT_EQ(client.handler()->operationCount(), 0u);
        }
    }
}

TEST_F(EngineSession, EveryOperationFactoryRefusesAClientThatIsNotConnectedAndServesOneThatIs) {
    configure(kTransports[0], startServer(kTransports[0], 2));
    {
        // Started but not connected yet; then connected; then closed.
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        expectEveryFactoryRefused(*client);
        EXPECT_EQ(client->getUsername(), "");
        ASSERT_TRUE(client->_connect()) << std::hex << client->reason();
        // The user the server authenticated, the one given at its question.
        EXPECT_EQ(client->getUsername(), kUser);
        for (const char* kind : {"mkdir", "pwd", "chdir"}) {
            SCOPED_TRACE(kind);
            for (const auto& [name, create] : everyFactory()) {
                if (std::string(name) != kind) continue;
                zyrtpc::ZyrTerminalProxyClientOperation* made = create(*client);
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(client->handler()->operationCount(), 1u);
                made->_release(false);
                EXPECT_EQ(client->handler()->operationCount(), 0u);
            }
        }
        client->setCurrentDirectory("/kept");
        EXPECT_EQ(client->getCurrentDirectory(), "/kept");
        client->_close();
        expectEveryFactoryRefused(*client);
        try {
            client->setCurrentDirectory("/x");
            if (client->handler() == nullptr) ADD_FAILURE() << "a directory was kept without a handler";
        } catch (const fs::KobFileSystemException& e) {
            EXPECT_STREQ(e.what(), "Illegal state");
        }
    }
    {
        // A connect that failed.
        configure(kTransports[0], site.portNumber(), QString(), QStringLiteral("sentinel-wrong-pw"));
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        ASSERT_FALSE(client->_connect());
        expectEveryFactoryRefused(*client);
    }
}

// A question the user walks away from ends without the user: nobody
// answering ends the connect with the idle reason; an engine that ends while
// it is open ends it at once (the question is abandoned, its time-out never
// comes).
TEST_F(EngineSession, AQuestionNobodyAnswersEndsWithTheConnect) {
    for (const bool engineEnds : {false, true}) {
        SCOPED_TRACE(engineEnds ? "the engine ends" : "nobody answers");
        ZyrTerminalProxyClient::questionTimeoutMs = engineEnds ? -1 : 300;
        configure(kTransports[0], startServer(kTransports[0]));
        listener = RecordingListener();
        listener.walkAway = true;
        pid_t pid = -1;
        std::string socketPath;
        {
            const std::unique_ptr<ZyrTerminalProxyClient> client = startClient(pid, socketPath);
            std::thread ending([&] {
                std::unique_lock<std::mutex> l(listener.lock);
                if (listener.timedOut.wait_for(l, 30s, [&] { return listener.asking; }) && engineEnds) {
                    ::kill(pid, SIGKILL);
                }
            });
            try {
                EXPECT_FALSE(client->_connect());
            } catch (const fs::KobFileSystemException& e) {
                EXPECT_TRUE(engineEnds) << e.what();
                EXPECT_TRUE(e.disconnected()) << e.what();
            }
            ending.join();
        }
        ZyrTerminalProxyClient::questionTimeoutMs = -1;
        std::lock_guard<std::mutex> l(listener.lock);
        EXPECT_TRUE(listener.asking);
        EXPECT_EQ(listener.gaveUp, !engineEnds);
        if (engineEnds) {
            EXPECT_TRUE(listener.abandoned);
        } else {
            // (A question given up on may still be abandoned before it
            // has returned.)
            EXPECT_TRUE(listener.finished);
            EXPECT_FALSE(listener.connected);
            EXPECT_EQ(listener.reason, 0x9FFB);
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
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        pid = client->enginePid();
        socketPath = client->socketPath();
        std::thread user([&] {
            std::this_thread::sleep_for(300ms);
            client->abort();
        });
        EXPECT_FALSE(client->_connect());
        user.join();
        // The abort ended it: no result was asked of the engine.
        EXPECT_EQ(client->reason(), 0);
    }
    ::close(silent);
    expectAllGone(pid, socketPath);
}

TEST_F(EngineSession, AStoredKeyGoesThroughAnOwnerOnlyFileThatIsGoneAfterTheConnectAndItsPassphraseIsAsked) {
    const std::string keyText = makeUserKey(dir.file("id"), kKeyPassphrase);
    std::vector<VeskEPKey*> keys = {
        new VeskEPKey(QStringLiteral("{key-1}"), QStringLiteral("k"), QStringLiteral("ED25519"), QString(), QString(),
                      QString::fromStdString(keyText), QString(), QString(), true, nullptr)};
    ASSERT_TRUE(VeskPersistentUtility::saveKeys(keys));
    delete keys[0];
    site.setAuthenticationMethod(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_);
    site.setKeyId(QStringLiteral("{key-1}"));
    configure(kTransports[0], startServer(kTransports[0]), QString::fromLatin1(kUser));
    // The engine reads the key from the file: owner-only, in the owner-only
    // local data folder.
    const QString keyFile = config->privateKeyFileTemporary();
    ASSERT_FALSE(keyFile.isEmpty());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(keyFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(VeskPersistentUtility::appLocalDataLocation()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_TRUE(config->password().empty());
    listener.passphrase = kKeyPassphrase;
    pid_t pid = -1;
    std::string socketPath;
    {
        const std::unique_ptr<ZyrTerminalProxyClient> client = startClient(pid, socketPath);
        EXPECT_TRUE(client->_connect()) << std::hex << client->reason();
        EXPECT_EQ(listener.asked, (std::vector<std::string>{"passphrase"}));
        EXPECT_TRUE(keyFilesLeft().empty());
        client->_close();
    }
    server.reset();
    expectAllGone(pid, socketPath);
}

TEST_F(EngineSession, AKeyFileIsRefusedWithoutALocalDataFolderAndNeverLandsInTheCurrentOne) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // A data home that cannot be made: the local data location is unknown.
    const std::string blocked = dir.write("blocked", "a file, not a folder");
    ASSERT_TRUE(qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocked + "/data")));
    const QString written = fs::KobZyrSessionConfiguration::writePrivateKeyFile("secret key text");
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_TRUE(written.isEmpty()) << written.toStdString();
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("*.conn.key")}, QDir::Files | QDir::Hidden).isEmpty());
}

// The server offers a bare key, so the host key is checked against the
// user's known hosts: an unknown key is trusted with the user's yes; a
// changed one only when the user chooses to replace the known entry.
TEST_F(EngineSession, AChangedHostKeyNeedsTheUsersExplicitReplacementNotTheTrustOfAnUnknownOne) {
    // The engine keeps known hosts in the account's home directory, not
    // $HOME: the test runs in a child of its own mount namespace, with a
    // private folder mounted over that home.
    if (qEnvironmentVariableIsEmpty("KOB_HOSTKEY_CHILD")) {
        if (::geteuid() != 0 || !zyrtest::haveProgram("unshare")) GTEST_SKIP() << "needs root and unshare";
        const passwd* account = ::getpwuid(::geteuid());
        ASSERT_NE(account, nullptr);
        QDir().mkpath(dir.file("account-home").c_str());
        const auto child = zyrtest::runCommand(
            {"unshare", "-m", "--propagation", "private", "--", "sh", "-c",
             "mount --bind \"$1\" \"$2\" && exec env KOB_HOSTKEY_CHILD=1 \"$3\" --gtest_filter=\"$4\"", "sh",
             dir.file("account-home"), account->pw_dir, "/proc/" + std::to_string(::getpid()) + "/exe",
             "EngineSession.AChangedHostKeyNeedsTheUsersExplicitReplacementNotTheTrustOfAnUnknownOne"});
        EXPECT_EQ(child.status, 0) << child.out.substr(child.out.size() > 6000 ? child.out.size() - 6000 : 0)
                                   << child.err;
        EXPECT_NE(child.out.find("[       OK ] EngineSession.AChanged"), std::string::npos);
        return;
    }
    const std::string key1 = dir.file("host1.pem"), key2 = dir.file("host2.pem");
    for (const std::string& key : {key1, key2}) {
        ASSERT_EQ(zyrtest::runCommand(
                      {"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key})
                      .status,
                  0);
        ASSERT_EQ(zyrtest::runCommand({"openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pub"}).status, 0);
    }
    struct Round {
        const std::string& key;
        ZyrConnectListener::HostKeyDecision decision;
        bool connects;
        bool changed;
    };
    const Round rounds[] = {
        {key1, ZyrConnectListener::HostKeyDecision::kRefuse, false, false},
        {key1, ZyrConnectListener::HostKeyDecision::kTrustNewKey, true, false},
        {key1, ZyrConnectListener::HostKeyDecision::kTrustNewKey, true, false},
        {key2, ZyrConnectListener::HostKeyDecision::kTrustNewKey, false, true},
        {key2, ZyrConnectListener::HostKeyDecision::kReplaceKnownKey, true, true},
    };
    // Every round's server listens on the same port: trust is kept by host
    // and port.
    const uint16_t port = zyrtest::portBelowEphemeralRange();
    ASSERT_NE(port, 0);
    int index = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(index++);
        listener = RecordingListener();
        listener.hostKey = round.decision;
        configure(kTransports[0], startServer(kTransports[0], 1, round.key, "", {}, port), QString::fromLatin1(kUser));
        {
            std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
            EXPECT_EQ(client->_connect(), round.connects) << std::hex << client->reason();
            if (index == 3) {
                // The key was recorded: it is not asked about again.
                EXPECT_TRUE(listener.asked.empty());
            } else {
                ASSERT_EQ(listener.asked, (std::vector<std::string>{"host"}));
                EXPECT_EQ(listener.changedKey, round.changed);
                EXPECT_EQ(listener.algorithm, "SHA256");
                EXPECT_EQ(listener.fingerprint.size(), 44u) << listener.fingerprint;
            }
            if (round.connects) client->_close();
        }
        server.reset();
    }
}

// Every file under the folder (recursively) with its content.
void readTree(const std::string& folder, std::vector<std::pair<std::string, std::string>>& files) {
    for (const std::string& name : entries(folder)) {
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            readTree(path, files);
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            files.emplace_back(path, content.str());
        }
    }
}

// With every log switch on, a password session, a stored key with its
// passphrase and an ssh-agent session leave no password, passphrase, key
// text or user name in any file the client or the engine wrote. It runs in
// a child process of its own, which gets the agent's socket and sets up the
// client log as the program does.
TEST_F(EngineSession, NoSecretReachesAnyLogOfTheClientOrTheEngine) {
    if (!zyrtest::haveProgram("ssh-agent") || !zyrtest::haveProgram("ssh-add")) GTEST_SKIP() << "no ssh-agent";
    if (qEnvironmentVariableIsEmpty("KOB_SECRETS_CHILD")) {
        const std::string sock = dir.file("agent.sock");
        zyrtest::SpawnedProgram agent({"/usr/bin/env", "ssh-agent", "-D", "-s", "-a", sock});
        ASSERT_TRUE(agent.waitForLine("SSH_AUTH_SOCK=", 30s));
        const std::string agentKey = dir.file("agent-id");
        ASSERT_EQ(zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", agentKey}).status, 0);
        ASSERT_EQ(zyrtest::runCommand({"env", "SSH_AUTH_SOCK=" + sock, "ssh-add", "-q", agentKey}).status, 0);
        const auto child =
            zyrtest::runCommand({"env", "SSH_AUTH_SOCK=" + sock, "KOB_SECRETS_CHILD=" + agentKey,
                                 "/proc/" + std::to_string(::getpid()) + "/exe",
                                 "--gtest_filter=EngineSession.NoSecretReachesAnyLogOfTheClientOrTheEngine"});
        EXPECT_EQ(child.status, 0) << child.out.substr(child.out.size() > 6000 ? child.out.size() - 6000 : 0);
        EXPECT_NE(child.out.find("[       OK ] EngineSession.NoSecret"), std::string::npos);
        return;
    }
    // In the child: the client log as the program sets it up, every switch on.
    setupClientLog(VeskClientLogSettings());
    preferences->setLogLevel(QStringLiteral("debug"));
    preferences->setExternalCooperationLog(true);
    preferences->setSessionLog(true);
    const std::string agentKey = qgetenv("KOB_SECRETS_CHILD").toStdString();
    {
        std::ifstream pub(agentKey + ".pub");
        std::stringstream p;
        p << pub.rdbuf();
        std::ofstream(dir.file(std::string(kUser) + ".keys")) << p.str();
    }
    const std::string keyText = makeUserKey(dir.file("id"), kKeyPassphrase);
    std::vector<VeskEPKey*> keys = {
        new VeskEPKey(QStringLiteral("{key-1}"), QStringLiteral("k"), QStringLiteral("ED25519"), QString(), QString(),
                      QString::fromStdString(keyText), QString(), QString(), true, nullptr)};
    ASSERT_TRUE(VeskPersistentUtility::saveKeys(keys));
    delete keys[0];
    const uint16_t port = startServer(kTransports[0], 3);
    struct Round {
        const char* name;
        QString method, keyId;
    };
    const Round rounds[] = {{"password", VeskEPServerConfiguration::AUTH_METHOD_PW_, QString()},
                            {"stored key", VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_, QStringLiteral("{key-1}")},
                            {"agent", VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_, QString()}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        site.setAuthenticationMethod(round.method);
        site.setKeyId(round.keyId);
        listener = RecordingListener();
        listener.passphrase = kKeyPassphrase;
        configure(kTransports[0], port);
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        EXPECT_TRUE(client->_connect()) << std::hex << client->reason();
        EXPECT_EQ(listener.asked.front(), "user");
        client->_close();
    }
    const std::string keyLine = keyText.substr(keyText.find('\n') + 1, 40);
    std::vector<std::pair<std::string, std::string>> files;
    readTree(qgetenv("XDG_DATA_HOME").toStdString(), files);
    readTree(qgetenv("XDG_RUNTIME_DIR").toStdString(), files);
    readTree(qgetenv("HOME").toStdString(), files);
    bool sawEngineLog = false, sawClientLog = false;
    for (const auto& [path, content] : files) {
        sawEngineLog = sawEngineLog || path.find("zyr_terminal_proxy.") != std::string::npos;
        sawClientLog = sawClientLog || path.find("Morvex Selune dialog.log") != std::string::npos;
        for (const std::string& secret :
             {std::string(kPassword), std::string(kKeyPassphrase), std::string(kUser), keyLine}) {
            EXPECT_EQ(content.find(secret), std::string::npos) << secret << " in " << path;
        }
    }
    EXPECT_TRUE(sawEngineLog && sawClientLog);
}

// Through an HTTP proxy that asks for a password (Basic and Digest), the
// engine asks the client for the proxy's credentials once, naming the proxy
// and its realm: the right ones carry the session, wrong ones end the
// connect with the transport's words that the proxy refused them. The
// proxy's password reaches no log.
TEST_F(EngineSession, AProxysCredentialsAreAskedOfTheClientAndItsRefusalIsNamed) {
    using Kind = zyrtest::HttpProxy::Kind;
    const Transport& ws = kTransports[1];
    const uint16_t port = startServer(ws, 6);
    const char kProxyPassword[] = "sentinel-proxy-pw-4d2a";
    int tried = 0;
    for (const Kind kind : {Kind::TINYPROXY, Kind::SQUID_BASIC, Kind::SQUID_DIGEST}) {
        if (!zyrtest::HttpProxy::available(kind)) continue;
        ++tried;
        zyrtest::HttpProxy proxy(kind, "carol", kProxyPassword);
        site.setWsEnableProxy(true);
        site.setWsUseProxyServer(true);
        site.setWsProxyServerAddress(QStringLiteral("127.0.0.1"));
        site.setWsProxyServerPortNumber(static_cast<quint16>(proxy.port()));
        for (const std::string password : {std::string(kProxyPassword), std::string("sentinel-proxy-pw-wrong")}) {
            const bool right = password == kProxyPassword;
            SCOPED_TRACE(proxy.address() + (right ? " right" : " wrong"));
            configure(ws, port, QString::fromLatin1(kUser));
            listener = RecordingListener();
            listener.proxyUser = "carol";
            listener.proxyPassword = password;
            std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
            EXPECT_EQ(client->_connect(), right) << std::hex << client->reason();
            EXPECT_EQ(std::count(listener.asked.begin(), listener.asked.end(), "proxy"), 1);
            EXPECT_EQ(listener.proxyAsked, proxy.address());
            EXPECT_NE(listener.proxyQuestion.find("(" + proxy.address() + ") of " + proxy.realm()), std::string::npos)
                << listener.proxyQuestion;
            if (right) {
                EXPECT_TRUE(client->_touch());
                client->_close();
            } else {
                EXPECT_EQ(listener.reason, 0xB002);
                EXPECT_EQ(listener.connectFailure.rfind("The proxy refused the credentials (status ", 0), 0U)
                    << listener.connectFailure << "\n"
                    << proxy.log();
            }
        }
    }
    if (tried == 0) GTEST_SKIP() << "neither tinyproxy nor squid is installed";
    std::vector<std::pair<std::string, std::string>> files;
    readTree(qgetenv("XDG_DATA_HOME").toStdString(), files);
    for (const auto& [path, content] : files) {
        EXPECT_EQ(content.find(kProxyPassword), std::string::npos) << path;
    }
}

// A WebSocket over TLS to a server whose certificate the system does not
// trust: unticked, the connect fails with the verification's own words for
// the certificate; with "Ignore validation of server certificates" ticked
// the session is made, and the engine warns of each check it relaxed.
TEST_F(EngineSession, AnUntrustedServerCertificateIsNamedOrAcceptedWhenTheUserSaysSo) {
    const Transport wss{"wss", {"wss=0"}, "listening-wss ", true, false, true};
    const uint16_t port = startServer(wss, 2);
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "ticked" : "unticked");
        site.setWssIgnoreServerCertificate(tick);
        configure(wss, port, QString::fromLatin1(kUser));
        config->setIgnoreUnknownCa(false);
        listener = RecordingListener();
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
        EXPECT_EQ(client->_connect(), tick) << std::hex << client->reason();
        if (tick) {
            client->_close();
        } else {
            EXPECT_EQ(listener.reason, 0xB002);
            EXPECT_NE(listener.connectFailure.find(
                          "The server's certificate was refused: self-signed certificate (depth 0)."),
                      std::string::npos)
                << listener.connectFailure;
        }
    }
    std::ifstream log((VeskPersistentUtility::appLocalDataLocation() + QStringLiteral("/zyr.log")).toStdString());
    std::stringstream text;
    text << log.rdbuf();
    for (const char* warning : {"a server certificate of an unknown authority is accepted",
                                "a TLS certificate of an unknown authority is accepted"}) {
        EXPECT_NE(text.str().find(warning), std::string::npos) << warning << "\n" << text.str();
    }
}

// The threads wait in timed waits of 1 ms (sender) and 16 ms (dispatcher)
// and the receiver blocks in its read: an idle session is nearly free.
TEST_F(EngineSession, AnIdleConnectedSessionCostsUnderOnePercentOfACore) {
    configure(kTransports[0], startServer(kTransports[0]), QString::fromLatin1(kUser));
    std::unique_ptr<ZyrTerminalProxyClient> client(
        ZyrTerminalProxyClient::createInstance(config.get(), &listener, engine));
    ASSERT_TRUE(client->_connect());
    std::this_thread::sleep_for(200ms);
    auto cpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    };
    const auto cpuBefore = cpu();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const double share = std::chrono::duration<double>(cpu() - cpuBefore).count() /
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    std::printf("idle session: %.3f %% of a core\n", share * 100);
    EXPECT_LT(share, 0.01);
    EXPECT_TRUE(client->_touch());
    client->_close();
}

TEST_F(EngineSession, TheBannerIsTheEnginesVersionAndItsRunIsReaped) {
    const std::string banner = ZyrTerminalProxyClient::getBanner(engine);
    EXPECT_FALSE(banner.empty());
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(entries("/proc/self/fd"), fdsBefore);
}

// The engine makes its local socket without reading the system's CA
// bundle first, which costs it most of a quarter of a second: the bundle is
// read when a certificate is checked. Judged by strace, the order of the
// engine's bind and its open of the bundle.
TEST(EngineStart, TheLocalSocketIsMadeBeforeTheCaBundleIsRead) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
    zyrtest::TempDir dir;
    const std::string engine =
        std::string(ZYR_BUILD_DIR) + "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
    const std::string trace = dir.file("trace");
    const auto run = zyrtest::runCommand(
        {"timeout", "60", "sh", "-c",
         "XDG_DATA_HOME=\"$3\" strace -f -qq -o \"$2\" -e trace=openat,bind \"$1\" --app-name=engine-start-test & "
         "until grep -q 'bind(' \"$2\" 2>/dev/null; do sleep 0.01; done; "
         "kill $(sed -n '/bind(/{s/ .*//p;q}' \"$2\"); wait",
         "sh", engine, trace, dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream lines(trace);
    std::string line;
    bool bound = false, readBefore = false;
    while (std::getline(lines, line)) {
        const size_t at = line.find("sun_path=\"");
        if (line.find("bind(") != std::string::npos && at != std::string::npos && !bound) {
            bound = true;
            // The killed engine leaves its socket file.
            const size_t from = at + 10;
            ::unlink(line.substr(from, line.find('"', from) - from).c_str());
        }
        if (!bound && line.find("ca-certificates.crt") != std::string::npos) readBefore = true;
    }
    EXPECT_TRUE(bound);
    EXPECT_FALSE(readBefore);
}

}  // namespace engine_session_test
