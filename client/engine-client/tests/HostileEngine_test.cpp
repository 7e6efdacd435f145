// A hostile or broken engine (fake_engine.py, on the test tree's own IPC
// codec) in place of the real one: each misbehaviour ends in the engine
// client's clear failure, never a crash, a hang or a leaked thread,
// descriptor or process; noise the client cannot place never ends a
// session.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientOperation.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientOperations.h"
#include "client/engine-client/tests/ProcessLeftovers.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "testsupport/ThreadFutexCalls.h"
#include "testsupport/qt/KobCapturedLog.h"
#include "zyrtpipc/commands.h"

namespace hostile_engine_test {

using zyrtpc::ZyrConnectListener;
using zyrtpc::ZyrTerminalProxyClient;

using kobtest::entries;

class Answering : public ZyrConnectListener {
public:
    bool onUsernameRequested(const std::string&, std::string& a) override {
        a = "u";
        return true;
    }
    bool onPassphraseRequested(const std::string&, const std::string&, const std::string&, std::string& a) override {
        a = "p";
        return true;
    }
    HostKeyDecision onKnownHostRequested(const std::string&, const std::string&, const std::string&, bool) override {
        return HostKeyDecision::kRefuse;
    }
};

class HostileEngine : public ::testing::Test {
protected:
    void SetUp() override {
        fds = entries("/proc/self/fd");
        tasks = entries("/proc/self/task").size();
    }
    void TearDown() override { ZyrTerminalProxyClient::responseTimeoutMs = 10000; }

    static std::string runtime() { return qgetenv("XDG_RUNTIME_DIR").toStdString(); }
    static void play(const std::string& mode) { std::ofstream(runtime() + "/fake-engine.mode") << mode; }

    // A client of the fake engine, its pid noted.
    std::unique_ptr<ZyrTerminalProxyClient> started(fs::KobZyrSessionConfiguration& configuration) {
        std::unique_ptr<ZyrTerminalProxyClient> client(
            ZyrTerminalProxyClient::createInstance(&configuration, &listener, FAKE_ENGINE));
        pid = client->enginePid();
        return client;
    }

    // The start and, when it succeeds, the connect and the end; the
    // failure's text and flag, or "" when all went through.
    std::string run(bool& disconnected) {
        std::string failure;
        try {
            const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
            if (!client->_connect()) failure = "not connected";
            client->_touch();
            client->_close();
        } catch (const fs::KobFileSystemException& e) {
            failure = e.what();
            disconnected = e.disconnected();
        }
        return failure;
    }

    void expectNothingLeft() {
        EXPECT_EQ(entries("/proc/self/fd"), fds);
        EXPECT_EQ(entries("/proc/self/task").size(), tasks);
        for (const std::string& name : entries(runtime())) EXPECT_EQ(name.rfind(".zyrtp.", 0), std::string::npos);
        if (pid > 0) {
            EXPECT_EQ(::kill(pid, 0), -1);
        }
    }

    fs::KobZyrSessionConfiguration config;
    Answering listener;
    std::set<std::string> fds;
    size_t tasks = 0;
    pid_t pid = -1;
};

TEST_F(HostileEngine, EachBrokenEngineEndsInTheClientsClearFailure) {
    // The engine that never answers is given up after a second here; the
    // others answer, on a loaded machine late, and are given a minute: a
    // case that came to its end by that wait would pass the half-minute
    // each is held to.
    struct Case {
        const char* mode;
        std::string failure;
        bool disconnected;
    };
    // An engine gone is said in the user's words before the technical text.
    const std::string stopped = "The transfer engine of this session stopped unexpectedly, so the session ended.\n\n";
    const Case cases[] = {
        {"no-socket",
         "Creating a terminal proxy for ZYR protocol was failed.\nConnecting to the child process where the external "
         "program will run was timed out.",
         false},
        {"other-process",
         "Creating a terminal proxy for ZYR protocol was failed.\nThe engine's socket " + runtime() +
             "/.zyrtp.PID"
             " is held by another user or process; it was not used.",
         false},
        {"trickles-begin",
         "Creating a terminal proxy for ZYR protocol was failed.\nStarting sequence with the ZYR terminal proxy was "
         "failed.",
         false},
        {"dies-in-terminal-create", stopped + "IPC receiver is finished unexpectedly.", true},
        {"never-answers",
         "The transfer engine of this session stopped answering, so the session ended.\n\n"
         "The ZYR terminal proxy does not answer.",
         true},
        {"wrong-sequence", "Fetching the next command response was failed.", true},
        {"unknown-command", stopped + "IPC receiver is finished unexpectedly.", true},
        {"length-past-the-end", stopped + "IPC receiver is finished unexpectedly.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZyrTerminalProxyClient::responseTimeoutMs = std::string(c.mode) == "never-answers" ? 1000 : 60000;
        play(c.mode);
        pid = -1;
        bool disconnected = false;
        std::string failure = run(disconnected);
        const auto pidAt = c.failure.find("PID");
        if (pidAt != std::string::npos && failure.size() > pidAt) {
            failure.replace(pidAt, failure.find(' ', pidAt) - pidAt, "PID");
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(disconnected, c.disconnected);
        expectNothingLeft();
    }
}

TEST_F(HostileEngine, AnEngineLostUnderAnIdleSessionIsToldByTheKeepAliveAndEndsWithTheSession) {
    // The engine misbehaves at the first keep-alive and lives on: a channel
    // it closed or broke is told at once, without a request; one that
    // hangs halfway through its answer is given up after the response
    // time. Each keep-alive then fails as disconnected, and the end of the
    // session ends the engine, which would otherwise outlive the client.
    struct Case {
        const char* mode;
        bool told;
        std::string failure;
    };
    const Case cases[] = {
        {"closes-when-idle", true,
         "The transfer engine of this session stopped unexpectedly, so the session ended.\n\n"
         "IPC receiver is finished unexpectedly."},
        {"bad-footer-when-idle", true,
         "The transfer engine of this session stopped unexpectedly, so the session ended.\n\n"
         "IPC receiver is finished unexpectedly."},
        {"half-element-when-idle", false,
         "The transfer engine of this session stopped answering, so the session ended.\n\n"
         "The ZYR terminal proxy does not answer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZyrTerminalProxyClient::responseTimeoutMs = 1000;
        play(c.mode);
        std::mutex lock;
        std::condition_variable toldChanged;
        std::string told;
        {
            fs::KobZyrFileSystem fsys(started(config).release());
            fsys.client()->setEngineLostHandler([&](const std::string& text) {
                std::lock_guard<std::mutex> l(lock);
                told = text;
                toldChanged.notify_all();
            });
            ASSERT_TRUE(fsys.client()->_connect());
            // The engine's pid is known once the engine has been started.
            pid = fsys.client()->enginePid();
            std::string failure;
            bool disconnected = false;
            // The first keep-alive meets the misbehaviour; at the latest
            // the second knows the engine is gone.
            for (int i = 0; i < 2 && failure.empty(); ++i) {
                try {
                    fsys.touch();
                } catch (const fs::KobFileSystemException& e) {
                    failure = e.what();
                    disconnected = e.disconnected();
                }
            }
            EXPECT_EQ(failure, c.failure);
            EXPECT_TRUE(disconnected);
            {
                std::unique_lock<std::mutex> l(lock);
                if (c.told) toldChanged.wait_for(l, std::chrono::seconds(30), [&] { return !told.empty(); });
                EXPECT_EQ(told, c.told ? c.failure : std::string());
            }
            EXPECT_EQ(::kill(pid, 0), 0) << "the engine lives on until the session ends";
            fsys.close();
        }
        expectNothingLeft();
    }
}

TEST_F(HostileEngine, NoiseTheClientCannotPlaceAndTwoQuestionsAtOnceNeverEndTheSession) {
    play("noisy");
    bool disconnected = false;
    EXPECT_EQ(run(disconnected), "");
    std::stringstream text;
    text << std::ifstream(runtime() + "/fake-engine.answers").rdbuf();
    EXPECT_EQ(text.str(), "term_confirm_user 901\nterm_confirm_passphrase 902\n");
    expectNothingLeft();
}

TEST_F(HostileEngine, TheSpeedLimitReachesTheEngineInBitsBothWaysAndItsRefusalIsTheClientsFailure) {
    play("speed-limit");
    {
        const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
        ASSERT_TRUE(client->_connect());
        client->notifySpeedLimit(125000, "125 kB/s");
        EXPECT_EQ(config.speedLimit(), 125000);
        EXPECT_EQ(client->getSpeedLimitAsFormatted(), "125 kB/s");
        // No limit, and a limit whose bits would not fit: the largest value.
        client->notifySpeedLimit(0, std::string());
        client->notifySpeedLimit(0x0FFFFFFFFFFFFFFFLL, "huge");
        try {
            client->notifySpeedLimit(1, "1 B/s");
            ADD_FAILURE() << "the engine's refusal was taken for success";
        } catch (const fs::KobFileSystemException& e) {
            EXPECT_STREQ(e.what(), "The result of a command sequence is not successfull.");
            EXPECT_FALSE(e.disconnected());
        }
        // The refusal ends nothing: the next request is answered.
        EXPECT_TRUE(client->_touch());
        client->_close();
    }
    std::stringstream limits;
    limits << std::ifstream(runtime() + "/fake-engine.limits").rdbuf();
    EXPECT_EQ(limits.str(),
              "1 0 1000000 0 1000000\n"
              "1 0 18446744073709551615 0 18446744073709551615\n"
              "1 0 18446744073709551615 0 18446744073709551615\n"
              "1 0 8 0 8\n");
    expectNothingLeft();
}

using kobtest::CapturedLog;

TEST_F(HostileEngine, AStartTheEngineRefusesNamesTheStepInTheLogAndFailsWithItsSentence) {
    const std::string created = "Creating a terminal proxy for ZYR protocol was failed.\n";
    const std::string begin = created + "Starting sequence with the ZYR terminal proxy was failed.";
    const struct {
        const char* mode;
        std::string failure;
        std::vector<std::string> lines;
    } cases[] = {
        {"begin-refused",
         begin,
         {"kob::zyrtpc::term::begin_term skipped [resp_code_not_zero].",
          "kob::zyrtpc::term::setup skipped [begin_termnal_failed].",
          "kob::zyrtpc::term::create skipped [exception]."}},
        {"begin-other-family", begin, {"kob::zyrtpc::term::begin_term skipped [ind_unknown]."}},
        {"begin-other-group", begin, {"kob::zyrtpc::term::begin_term skipped [begin_ind_unknown]."}},
        {"create-refused",
         created + "Creating sequence with the ZYR terminal proxy was failed.",
         {"kob::zyrtpc::term::begin_term done.", "kob::zyrtpc::term::create_term cmdreq pushed.",
          "kob::zyrtpc::term::create_term cmdresp received.",
          "kob::zyrtpc::term::create_term skipped [resp_code_not_zero].",
          "kob::zyrtpc::term::setup skipped [create_termnal_failed]."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        play(c.mode);
        pid = -1;
        const CapturedLog log;
        bool disconnected = true;
        EXPECT_EQ(run(disconnected), c.failure);
        EXPECT_FALSE(disconnected);
        for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_FALSE(log.contains("kob::zyrtpc::term::setup done."));
        expectNothingLeft();
    }
}

// The cipher the connection negotiated stays, also when the session's
// negotiation names another; the server key is kept.
TEST_F(HostileEngine, TheFirstNegotiatedCipherStaysAndTheServerKeyIsKept) {
    play("negotiated");
    {
        const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
        ASSERT_TRUE(client->_connect());
        EXPECT_EQ(client->getEncryptionCipher(), "TLS_FIRST");
        EXPECT_EQ(client->getServerKeyFingerPrint(), "SHA256:fp");
        EXPECT_EQ(client->getServerKeyAlgorithm(), "ssh-ed25519");
        client->_close();
    }
    expectNothingLeft();
}

// The client reaches its engine as soon as the engine listens: it waits for
// the socket to appear in the engine's folder (or the engine to end), where
// it looked again every 16 ms, and a whole session, start, connect and
// close, makes no sleep by the clock.
TEST_F(HostileEngine, TheEngineIsReachedWhenItListensWithoutLookingAgainInSteps) {
    play("negotiated");
    {
        zyrtest::SleepCalls sleeps;
        if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
        bool disconnected = false;
        EXPECT_EQ(run(disconnected), "");
        EXPECT_EQ(sleeps.calls(), 0);
    }
    expectNothingLeft();
}

// Shows the session's negotiation 100 ms after the engine told it, on a
// thread of its own, as a window whose event loop is busy would.
class SlowlyShowing : public Answering {
public:
    ~SlowlyShowing() override {
        if (_shower.joinable()) _shower.join();
    }
    void onSessionNegotiated(uint16_t, const std::string&, const std::string&, const std::string&) override {
        if (_shower.joinable()) return;
        _shower = std::thread([this] {
            std::unique_lock<std::mutex> held(_lock);
            _changed.wait_for(held, std::chrono::milliseconds(100));
            _shown = true;
            _changed.notify_all();
        });
    }
    bool sessionNegotiatedNotified() override {
        std::lock_guard<std::mutex> held(_lock);
        return _shown;
    }
    bool waitForSessionNegotiatedNotified(std::chrono::milliseconds bound) override {
        std::unique_lock<std::mutex> held(_lock);
        return _changed.wait_for(held, bound, [this] { return _shown; });
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    bool _shown = false;
    std::thread _shower;
};

// The connect gives the window up to 500 ms to show the session's
// negotiation before it tells the outcome, and tells it once the window
// has: it waits for the window to say so, where it looked again every
// millisecond (a hundred sleeps here).
TEST_F(HostileEngine, TheOutcomeWaitsForTheWindowToShowTheNegotiationWithoutSleepingInSteps) {
    play("negotiated");
    {
        SlowlyShowing showing;
        zyrtest::SleepCalls sleeps;
        if (!sleeps.available()) GTEST_SKIP() << sleeps.reason();
        {
            const std::unique_ptr<ZyrTerminalProxyClient> client(
                ZyrTerminalProxyClient::createInstance(&config, &showing, FAKE_ENGINE));
            pid = client->enginePid();
            ASSERT_TRUE(client->_connect());
            EXPECT_TRUE(showing.sessionNegotiatedNotified());
            client->_close();
        }
        EXPECT_EQ(sleeps.calls(), 0);
    }
    expectNothingLeft();
}

// A connect that fails closes its terminal without waiting long: a close the
// engine does not answer within a second is given up and the end goes on.
TEST_F(HostileEngine, AFailedConnectsCloseTheEngineNeverAnswersIsGivenUpAndTheEndGoesOn) {
    play("refuses-and-never-closes");
    const CapturedLog log;
    {
        const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
        EXPECT_FALSE(client->_connect());
        EXPECT_EQ(client->reason(), 0xB002);
        EXPECT_TRUE(log.contains("kob::zyrtpc::term::close_term term_id 1 no_proc_sdk_evt 1 ..."));
        EXPECT_TRUE(log.contains("kob::zyrtpc::term::close_term skipped [next_cmdreq_failed]."));
        EXPECT_TRUE(log.contains("kob::zyrtpc::term::shutdown_term skipped [not_normal_clsoe]."));
    }
    EXPECT_TRUE(log.contains("kob::zyrtpc::term::shutdown_term done."));
    EXPECT_TRUE(log.contains("kob::zyrtpc::term::teardown done."));
    expectNothingLeft();
}

// The end of a session, closed or aborted first: what reaches the engine
// and the log's account of each step; a second close and a touch after the
// end send nothing.
TEST_F(HostileEngine, ACloseOrAnAbortEndsTheTerminalOnceAndTheLogSaysSo) {
    const struct {
        bool abortFirst;
        std::string requests;
        std::vector<std::string> lines;
    } cases[] = {
        {false,
         "term_is_working\nterm_close\nproc_end\n",
         {"kob::zyrtpc::term::touch term_id 1 cmdreq pushed.", "kob::zyrtpc::term::touch_term done.",
          "kob::zyrtpc::term::shutdown_term normaly_close 1 break_down 0 ...",
          "kob::zyrtpc::term::close_term term_id 1 cmdresp received.", "kob::zyrtpc::term::close_term done.",
          "kob::zyrtpc::term::shutdown_handler done.", "kob::zyrtpc::term::join_handler done.",
          "kob::zyrtpc::term::end_term done.", "kob::zyrtpc::term::shutdown_term done.",
          "kob::zyrtpc::term::shutdown_term skipped [already_performed].",
          "kob::zyrtpc::term::touch_term skipped [ipc_close_already_performed].",
          "kob::zyrtpc::term::teardown filter released.", "kob::zyrtpc::term::teardown IPC lib clean-up.",
          "kob::zyrtpc::term::teardown done."}},
        // The engine ends a terminal only after a close, so the aborted
        // one is closed on the bare channel before process-end.
        {true,
         "term_is_working\nterm_abort 9FFD\nterm_close\nproc_end\n",
         {"kob::zyrtpc::term::abort_term term_id 1 reason 0000 ...", "kob::zyrtpc::term::abort_term done.",
          "kob::zyrtpc::term::abort_term skipped [ipc_close_performed].",
          "kob::zyrtpc::term::close_term skipped [ipc_close_already_performed].", "kob::zyrtpc::term::end_term done.",
          "kob::zyrtpc::term::shutdown_term skipped [already_performed].",
          "kob::zyrtpc::term::touch_term skipped [ipc_close_already_performed]."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abortFirst ? "aborted" : "closed");
        play("records");
        const CapturedLog log;
        {
            const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
            ASSERT_TRUE(client->_connect());
            EXPECT_TRUE(client->_touch());
            if (c.abortFirst) {
                client->abort(0);
                client->abort(0x1234);
            }
            client->_close();
            client->_close();
            EXPECT_FALSE(client->_touch());
        }
        std::stringstream requests;
        requests << std::ifstream(runtime() + "/fake-engine.requests").rdbuf();
        EXPECT_EQ(requests.str(), c.requests);
        for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        expectNothingLeft();
    }
}

// What the engine receives at the start and the connect, from the record as
// the preferences and the site filled it: each case names the arguments it
// is about, with their JSON form (null: unset).
TEST_F(HostileEngine, TheStartAndTheConnectCarryTheSessionConfigurationAsTheEngineReadsIt) {
    using Site = VeskEPServerConfiguration;
    const QJsonArray twelve{9, 10, 11, 12, 8, 7, 1, 2, 3, 4, 5, 6};
    const QJsonArray environment{"unset neg LANG",        "unset neg LANGUAGE",    "unset neg LC_CTYPE",
                                 "unset neg LC_COLLATE",  "unset neg LC_MONETARY", "unset neg LC_NUMERIC",
                                 "unset neg LC_TIME",     "unset neg LC_MESSAGES", "unset neg LC_ALL",
                                 "unset neg HUMAN_BLOCKS"};
    const QJsonValue unset = QJsonValue::Null;
    const double noLimit = 18446744073709551615.0;
    struct Case {
        const char* name;
        std::function<void(VeskPreferences&, Site&)> fill;
        int64_t speedLimit;
        QJsonObject begin, create, start;
    };
    const Case cases[] = {
        {"a TCP site with a password and the default preferences",
         [](VeskPreferences& p, Site& s) {
             p.setSessionLog(false);
             s.setPortNumber(2222);
             s.setMultiConnMcd(4);
         },
         0,
         {{"app_log_path", unset},
          {"app_log_level", 3},
          {"app_log_rolling_fsize", 0},
          {"app_log_rolling_backups", 0},
          {"host_char_encoding", unset},
          {"investigation", 0},
          {"term_proxy_log", 0},
          {"ipc_log", 0},
          {"term_proxy_log_keep_time", unset}},
         {{"application_name", "Selune_Dialog"},
          {"statistics_log_path", unset},
          {"statistics_log_application", 0},
          {"statistics_log_transport", 0}},
         {{"host", "host"},
          {"port", 2222},
          {"transport_char_encoding", QJsonArray{1}},
          {"digest_method", twelve},
          {"crypt_method", QJsonArray{19, 13, 1, 2}},
          {"transport_timeout", 180},
          {"require_server_cert_security", 1},
          {"reject_fallback_server_cert_security", 1},
          {"ocsp_revocation_enabled", unset},
          {"strict_host_key_checking", 2},
          {"local_password_authentication", unset},
          {"pam_authentication", 1},
          {"win_logon_user_authentication", 1},
          {"pub_key_authentication", 0},
          {"reserved_flag", unset},
          {"transport_protocol", 1},
          {"compress", unset},
          {"compress_level", unset},
          {"private_key_search_dir", unset},
          {"private_key_file", unset},
          {"username", "user"},
          {"passphrase", "typed"},
          {"ssh_key_agent", 0},
          {"private_key_file_bound_agent", 1},
          {"kelv_port", unset},
          {"kelv_cong_control", unset},
          {"kelv_mss", unset},
          {"ws_no_secure", unset},
          {"ws_proxy", unset},
          {"ignore_cert_cn_invalid", 0},
          {"ignore_cert_date_and_time_invalid", 0},
          {"ignore_unknown_ca", 0},
          {"ignore_revocation", unset},
          {"env_var_mods", environment},
          {"bandwidth_limitation_send", noLimit},
          {"bandwidth_limitation_recv", noLimit},
          {"mcd", 4}}},
        {"an old Kelv server, logging switched on",
         [](VeskPreferences& p, Site& s) {
             p.setLogLevel(QStringLiteral("debug"));
             p.setLogRolling(true);
             p.setLogRollingFileSize(4096);
             p.setLogRollingBackups(2);
             p.setExternalCooperationLog(true);
             p.setExternalCooperationLogKeepDays(2);
             p.setAdvancedRecordTransportStat(true);
             s.setPortNumber(3333);
             s.setProtocol(Site::PROTOCOL_KELV_);
             s.setKelvCongestionControlMode(Site::KELV_CC_MODEST_);
             s.setKelvMssAutoDetection(false);
             s.setKelvMssBytes(1200);
             s.setConnectToOldServer1_2(true);
             s.setMultiConnMcd(8);
         },
         1000000,
         {{"app_log_level", 2},
          {"app_log_rolling_fsize", 4096},
          {"app_log_rolling_backups", 2},
          {"term_proxy_log", 1},
          {"ipc_log", 1},
          {"term_proxy_log_keep_time", 172800}},
         {{"statistics_log_transport", 1}},
         {{"transport_protocol", 2},
          {"digest_method", QJsonArray{9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
          {"kelv_port", 3333},
          {"kelv_cong_control", "MODEST"},
          {"kelv_sending_buffer_size", 104857600},
          {"kelv_receiving_buffer_size", 104857600},
          // MSS configuration is off in the preferences: detected.
          {"kelv_mss", 4294967295.0},
          {"kelv_pace_control", unset},
          {"ws_no_secure", unset},
          {"bandwidth_limitation_send", 8000000},
          {"bandwidth_limitation_recv", 8000000},
          {"mcd", 1}}},
        {"a plain WebSocket site behind a proxy, an agent key, nothing typed",
         [](VeskPreferences&, Site& s) {
             s.setProtocol(Site::PROTOCOL_WS_);
             s.setWsProxyServerAddress(QStringLiteral("proxy.example"));
             s.setWsProxyServerPortNumber(8080);
             s.setWsProxyServerBypassList(QStringLiteral("*.local"));
             s.setEncryptionSpec(Site::ESPEC_PLAIN_);
             s.setAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
         },
         0x0FFFFFFFFFFFFFFFLL,
         {},
         {},
         {{"transport_protocol", 3},
          {"crypt_method", QJsonArray{0}},
          {"ws_no_secure", 1},
          {"wss_no_check_cert", 0},
          {"ws_proxy_direct", 1},
          {"ws_proxy", "proxy.example:8080"},
          {"ws_proxy_bypass_list", "*.local"},
          {"kelv_port", unset},
          {"pam_authentication", 0},
          {"pub_key_authentication", 1},
          {"private_key_search_dir", "NONE"},
          {"private_key_file", "NONE"},
          {"ssh_key_agent", 1},
          {"private_key_file_bound_agent", 0},
          {"username", ""},
          {"passphrase", ""},
          {"bandwidth_limitation_send", noLimit}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play("arguments");
        pid = -1;
        std::unique_ptr<VeskPreferences> preferences(VeskPreferences::asEmpty(nullptr));
        Site site;
        c.fill(*preferences, site);
        const bool typed = !site.matchesAuthenticationMethod(Site::AUTH_METHOD_PUBKEY_);
        QString password = typed ? QStringLiteral("typed") : QString();
        QFile keyFile;
        fs::KobZyrSessionConfiguration loaded;
        ASSERT_TRUE(loaded.load(*preferences, site, QStringLiteral("host"), typed ? QStringLiteral("user") : QString(),
                                password, keyFile));
        if (c.speedLimit != 0) loaded.updateSpeedLimit(c.speedLimit, "limit");
        {
            const std::unique_ptr<ZyrTerminalProxyClient> client = started(loaded);
            ASSERT_TRUE(client->_connect());
            client->_close();
        }
        QFile file(QString::fromStdString(runtime() + "/fake-engine.arguments"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject seen = QJsonDocument::fromJson(file.readAll()).object();
        file.remove();
        const std::pair<const char*, const QJsonObject*> parts[] = {
            {"proc_begin", &c.begin}, {"term_create", &c.create}, {"term_connect_start", &c.start}};
        for (const auto& [message, want] : parts) {
            const QJsonObject got = seen.value(QLatin1String(message)).toObject();
            for (auto it = want->begin(); it != want->end(); ++it) {
                EXPECT_EQ(got.value(it.key()), it.value())
                    << message << "." << it.key().toStdString() << " is "
                    << QJsonDocument(QJsonArray{got.value(it.key())}).toJson(QJsonDocument::Compact).toStdString();
            }
        }
        expectNothingLeft();
    }
}

// The operation-create requests of a change of mode bits and of the working
// directory: every value of the change is sent set, whatever it holds, and
// the engine's own defaults stay for the rest.
TEST_F(HostileEngine, AChangeOfModeBitsAndOfTheWorkingDirectorySendWhatTheEngineNeeds) {
    play("operation-arguments");
    {
        const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
        ASSERT_TRUE(client->_connect());
        client
            ->createChangeAttributeOperation("/r/f", nullptr, fs::KobZyrModificationOptions(true, false, 0, true, 0755))
            ->_release(false);
        client->createChangeWorkingDirectoryOperation("/r/d")->_release(false);
        client->_close();
    }
    QFile file(QString::fromStdString(runtime() + "/fake-engine.operations"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.remove();
    ASSERT_GE(lines.size(), 2);
    const QJsonObject chattr = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(chattr.value("cmd_id").toInteger(), ZYRTPIPC_CMD_ID_OPERATION_CREATE_CHATTR);
    const QJsonObject want{
        {"no_dereference", QJsonValue::Null},
        {"ignore_link", QJsonValue::Null},
        // A null entry: the path alone, whatever the options ask.
        {"recursive", 0},
        {"follow_cmd_link_dir", QJsonValue::Null},
        {"follow_all", QJsonValue::Null},
        {"no_follow", QJsonValue::Null},
        {"use_mode_subst", QJsonValue::Null},
        {"mode_subst", QJsonValue::Null},
        {"use_mode_plus", 0},
        {"mode_plus", 0},
        {"use_mode_minus", 1},
        {"mode_minus", 493},
        {"use_owner_uid_num", 0},
        {"uid_num", 0},
        {"use_owner_gid_num", 0},
        {"gid_num", 0},
        {"use_owner_uid_str", 0},
        {"uid_str", ""},
        {"use_owner_gid_str", 0},
        {"gid_str", ""},
    };
    const QJsonObject fields = chattr.value("fields").toObject();
    for (auto it = want.begin(); it != want.end(); ++it) {
        EXPECT_EQ(fields.value(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_EQ(fields.value("paths").toObject().value("items"), QJsonArray{"/r/f"});
    const QJsonObject cwd = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(cwd.value("cmd_id").toInteger(), ZYRTPIPC_CMD_ID_OPERATION_CREATE_CWD);
    EXPECT_EQ(cwd.value("fields").toObject().value("new_work_dir"), QJsonValue("/r/d"));
    expectNothingLeft();
}

// An engine that answers an operation's start only after 12 s, beyond the
// client's patience of 10 s, while it answers everything else at once (a
// second operation of a speed-limited session): the client keeps the
// session, and the keep-alive it sent meanwhile was answered.
// An engine that sends half of a listing's line and stops: the listing's
// question whether the operation still works goes unanswered, and so does
// the keep-alive after it; the listing ends as the engine being gone, in
// bounded time, and the session's end ends the engine.
TEST_F(HostileEngine, AListingTheEngineBreaksOffHalfwayEndsAsAnEngineThatDoesNotAnswer) {
    ZyrTerminalProxyClient::responseTimeoutMs = 1000;
    play("half-element-in-listing");
    {
        fs::KobZyrFileSystem fsys(started(config).release());
        std::string failure;
        bool disconnected = false;
        fsys.open();
        const auto start = std::chrono::steady_clock::now();
        try {
            std::vector<fs::KobZyrRemoteFile*> files;
            int64_t links = 0;
            fsys.listFiles("/r", files, links, false, false, false);
            for (fs::KobZyrRemoteFile* f : files) delete f;
        } catch (const fs::KobFileSystemException& e) {
            failure = e.what();
            disconnected = e.disconnected();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(failure,
                  "The transfer engine of this session stopped answering, so the session ended.\n\n"
                  "The ZYR terminal proxy does not answer.");
        EXPECT_TRUE(disconnected);
        // Two response times, with room for a loaded machine.
        EXPECT_LT(took, std::chrono::seconds(30));
        pid = fsys.client()->enginePid();
        fsys.close();
    }
    expectNothingLeft();
}

TEST_F(HostileEngine, ASlowStartOfAnEngineThatAnswersItsKeepAliveKeepsTheSession) {
    ASSERT_EQ(ZyrTerminalProxyClient::responseTimeoutMs, 10000);
    play("slow-start");
    {
        const std::unique_ptr<ZyrTerminalProxyClient> client = started(config);
        ASSERT_TRUE(client->_connect());
        auto* operation = client->createChangeWorkingDirectoryOperation("/r/d");
        try {
            EXPECT_TRUE(operation->start());
        } catch (const fs::KobFileSystemException& e) {
            ADD_FAILURE() << e.what();
        }
        operation->_release(false);
        client->_close();
    }
    std::vector<std::string> names;
    {
        std::ifstream requests(runtime() + "/fake-engine.requests");
        for (std::string line; std::getline(requests, line);) names.push_back(line);
    }
    std::remove((runtime() + "/fake-engine.requests").c_str());
    const auto start = std::find(names.begin(), names.end(), "operation_start");
    const auto answered = std::find(names.begin(), names.end(), "answered");
    ASSERT_NE(start, names.end());
    ASSERT_NE(answered, names.end());
    EXPECT_NE(std::find(start, answered, "term_is_working"), answered) << "no keep-alive while the start was due";
    expectNothingLeft();
}

}  // namespace hostile_engine_test
