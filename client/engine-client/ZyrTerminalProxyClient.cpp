#include "client/engine-client/ZyrTerminalProxyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <QtGlobal>
#include <cerrno>
#include <climits>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <QScopeGuard>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "zyrtpipc/cmd/term/confirm.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/element.h"
#include "zyrtpipc/local_socket.h"
#include "zyrtpipc/log.h"

extern char** environ;

namespace zyrtpc {

using Clock = std::chrono::steady_clock;

int ZyrTerminalProxyClient::responseTimeoutMs = 10000;
int ZyrTerminalProxyClient::questionTimeoutMs = -1;

ZyrConnectListener::~ZyrConnectListener() = default;
void ZyrConnectListener::onHostnameResolving(const std::string&) {}
void ZyrConnectListener::onConnecting(const std::string&) {}
void ZyrConnectListener::onConnectionNegotiated(const std::string&, int, const std::string&, const std::string&) {}
void ZyrConnectListener::onSessionNegotiated(uint16_t, const std::string&, const std::string&, const std::string&) {}
void ZyrConnectListener::onAuthenticating() {}
void ZyrConnectListener::onAuthenticationNegotiated(bool, const std::string&, uint16_t) {}
void ZyrConnectListener::onStatNotified(const std::string&, const std::string&, uint64_t, uint64_t) {}
void ZyrConnectListener::onStatRecordingPathNotified(const std::string&) {}
bool ZyrConnectListener::sessionNegotiatedNotified() {
    return true;
}
bool ZyrConnectListener::onProxyCredentialsRequested(const std::string&, const std::string&, std::string&,
                                                     std::string&) {
    return false;
}
void ZyrConnectListener::onQuestionTimedOut() {}
void ZyrConnectListener::onQuestionAbandoned() {}
void ZyrConnectListener::onFinished(bool, bool, bool, uint16_t) {}

namespace {

const char kAppNameArgument[] = "--app-name=Morvex Selune dialog";
const char kEngineInBundle[] = "/Applications/Morvex Selune dialog.app/Contents/MacOS/zyr-terminal-proxy";
const char kCreateFailed[] = "Creating a terminal proxy for ZYR protocol was failed.\n";
const char kSocketFailed[] =
    "Creating a socket connecting to the child process where the external program will run was failed.";
// The longest process id Linux hands out: the engine's socket path fits
// when this one's does.
constexpr pid_t kLongestPid = 4194304;
constexpr int kConnectRetryMs = 16;
// The connect's look at the engine between two of its notices.
constexpr std::chrono::milliseconds kConnectPollMs{50};
constexpr int kConnectGiveUpMs = 3000;
constexpr int kBareExchangeMs = 2000;
// How long an engine may take to end: after it answered process-end, and
// after its channel was shut without that answer.
constexpr int kEngineExitMs = 5000;
constexpr int kBrokenEngineExitMs = 2000;

[[noreturn]] void failStart(const std::string& second) {
    ZyrTerminalProxyClient::throwFatal(kCreateFailed + second, false);
}

// The socket's folder refused: the failure names the path, whose it is and
// what to do.
[[noreturn]] void failSocketFolder(const char* folder, int error) {
    char reason[1024];
    ZYRTPIPC_DescribeLocalSocketRefusal(folder, error, reason, sizeof reason);
    failStart(std::string(kSocketFailed) + " " + reason);
}

// The client's environment with the socket's folder handed to the engine in
// place of any the client was given.
std::vector<std::string> engineEnvironment(const std::string& folder) {
    const std::string prefix = ZYRTPIPC_SOCKET_FOLDER_VARIABLE "=";
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) entries.emplace_back(*entry);
    }
    entries.push_back(prefix + folder);
    return entries;
}

void ipcLogLine(const char* tag, int line, const char* text) {
    qDebug("%s:L%d:%s", tag, line, text);
}
void ipcLogNothing(const char*, int, const char*) {}
const ZYRTPIPC_LOGGING kIpcLogging = {ipcLogLine, ipcLogNothing, ipcLogLine, ipcLogLine,
                                      ipcLogLine, ipcLogLine,    ipcLogLine, ipcLogLine};

// Waits at most waitMs for the child to end and reaps it: the pid's
// descriptor tells its end at once; where the kernel gives none, it is
// asked every 2 ms. The pid when it was reaped, else 0.
pid_t waitForExit(pid_t pid, int waitMs, int& status) {
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done != 0 || waitMs <= 0) return done;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (pidFd >= 0) {
            pollfd exited{pidFd, POLLIN, 0};
            ::poll(&exited, 1, static_cast<int>(left));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (pidFd >= 0) ::close(pidFd);
    return done;
}

template <class T>
T* created(T* (*create)()) {
    T* message = create();
    if (message == nullptr) qInfo("kob::zyrtpc::term skipped [create_failed].");
    return message;
}

void setText(ZYRTPIPC_DataArgNTS& arg, const std::string& text, const std::string& failure) {
    if (ZYRTPIPC_DataArgNTSSetValue(&arg, text.c_str()) != 0) ZyrTerminalProxyClient::throwFatal(failure, false);
    arg.unset = 0;
}

template <class A, class V>
void setValue(A& arg, V value) {
    arg.value = value;
    arg.unset = 0;
}

}  // namespace

std::string ZyrTerminalProxyClient::defaultEnginePath() {
    return VeskPersistentUtility::appLocationPrefixedPathAsTstring(kEngineInBundle);
}

void ZyrTerminalProxyClient::removeLeftSocketFolders() {
    const int removed = ZYRTPIPC_RemoveLeftLocalSocketFolders();
    qDebug("kob::zyrtpc::term::remove_left_socket_folders done (%d).", removed);
}

ZyrTerminalProxyClient::ZyrTerminalProxyClient(fs::KobZyrSessionConfiguration* configuration,
                                               ZyrConnectListener* listener)
    : _configuration(configuration), _listener(listener), _ownerThread(std::this_thread::get_id()) {}

ZyrTerminalProxyClient::~ZyrTerminalProxyClient() {
    _teardown(true);
    delete _handler;
    _handler = nullptr;
}

ZyrTerminalProxyClient* ZyrTerminalProxyClient::createInstance(fs::KobZyrSessionConfiguration* configuration,
                                                               ZyrConnectListener* listener,
                                                               const std::string& enginePath) {
    qDebug("kob::zyrtpc::term::create ...");
    auto* client = new (std::nothrow) ZyrTerminalProxyClient(configuration, listener);
    if (client == nullptr) {
        qDebug("kob::zyrtpc::term::create done (%p).", static_cast<void*>(client));
        return nullptr;
    }
    auto undo = qScopeGuard([&] {
        qDebug("kob::zyrtpc::term::create skipped [exception].");
        delete client;
    });
    client->_setup(enginePath);
    undo.dismiss();
    qDebug("kob::zyrtpc::term::create done (%p).", static_cast<void*>(client));
    return client;
}

void ZyrTerminalProxyClient::_setup(const std::string& enginePath) {
    qDebug("kob::zyrtpc::term::setup ...");
    const auto fail = [](const char* word, const char* sentence) {
        qDebug("kob::zyrtpc::term::setup skipped [%s].", word);
        failStart(sentence);
    };
    if (ZYRTPIPC_Startup() != 0) {
        fail("zyrtpipc_startup_failed", "Starting up the library to access to ZYR terminal proxy was failed.");
    }
    _ipcLibStarted = true;
    if (_configuration->enableIPCLog()) {
        ZYRTPIPC_EnableLogging();
        ZYRTPIPC_SetCallbackLogging(&kIpcLogging);
    } else {
        ZYRTPIPC_DisableLogging();
    }
    _setupCreateFilter(enginePath);
    if (!_beginTerminalProxy()) {
        fail("begin_termnal_failed", "Starting sequence with the ZYR terminal proxy was failed.");
    }
    // No setlocale here: the engine client runs inside the desktop program,
    // whose application object has already taken the locale from the
    // environment (Qt calls setlocale(LC_ALL, "") as it starts); calling it
    // again from a session's worker thread would change the C library's
    // locale under every other thread at once.
    _handler = ZyrTerminalProxyClientHandler::createInstance(_filter, this);
    if (_handler == nullptr) fail("handler_creation_failed", "Creating the ZYR terminal proxy handler was failed.");
    if (!_createTerminalProxy()) {
        fail("create_termnal_failed", "Creating sequence with the ZYR terminal proxy was failed.");
    }
    qDebug("kob::zyrtpc::term::setup done.");
}

// The engine is started without a shell, with only the standard
// descriptors, and its socket is trusted only when the engine's user and
// process listen on it: the password goes over it.
void ZyrTerminalProxyClient::_setupCreateFilter(const std::string& enginePath) {
    const std::string program = enginePath.empty() ? defaultEnginePath() : enginePath;
    // The engine writes its logs and each transfer's record, which suspend
    // and resume stand on, into this folder and makes none itself.
    VeskPersistentUtility::madeAppLocalDataLocation();
    // The socket's folder is picked here and handed over, so that no other
    // user can know or take it before the engine binds there.
    char folder[PATH_MAX];
    int made = 0;
    if (ZYRTPIPC_GetLocalSocketFolder(folder, sizeof folder, &made) != 0) failSocketFolder(folder, errno);
    if (made != 0) _madeSocketFolder = folder;
    char path[256];
    if (ZYRTPIPC_GetLocalSocketPath(folder, kLongestPid, path, sizeof path) != 0) failSocketFolder(folder, errno);
    std::vector<std::string> environment = engineEnvironment(folder);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char> programArg(program.begin(), program.end());
    programArg.push_back('\0');
    std::vector<char> nameArg(kAppNameArgument, kAppNameArgument + sizeof kAppNameArgument);
    char* argv[] = {programArg.data(), nameArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) failStart("Forking was failed.");
    _enginePid = pid;

    if (ZYRTPIPC_GetLocalSocketPath(folder, pid, path, sizeof path) != 0) failSocketFolder(folder, errno);
    _socketPath = path;
    const auto start = Clock::now();
    for (;;) {
        int fd = -1;
        if (ZYRTPIPC_ConnectLocalSocket(path, pid, &fd) == 0) {
            _socket = fd;
            break;
        }
        const int error = errno;
        // A socket that another user or process holds is refused with a
        // text of its own: the password would go over it.
        if (error == EACCES) {
            ZyrTerminalProxyClient::throwFatal(std::string(kCreateFailed) + "The engine's socket " + path +
                                                   " is held by another user or process; it was not used.",
                                               false);
        }
        if (error != ENOENT && error != ECONNREFUSED) {
            failStart("Connecting to the child process where the external program will run was failed.");
        }
        // An engine that has already ended (it could not be run, or it
        // failed at once) is said so at once rather than waited out as a
        // time-out that would send the user looking at the network.
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            _enginePid = -1;
            failStart("The external program ended before it could be connected to.");
        }
        if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() > kConnectGiveUpMs) {
            failStart("Connecting to the child process where the external program will run was timed out.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kConnectRetryMs));
    }
    _filter = ZYRTPIPC_CreateFilter(pid, _socket, _socket);
    if (_filter == nullptr) {
        failStart(kSocketFailed);
    }
}

namespace {

// One deadline for a whole answer of the bare channel: once it has passed,
// a read still waiting sees the end of the stream. (A time-out of each read
// let an engine that sends a byte a second hold the start for as long as it
// sent.)
class ReadDeadline {
public:
    ReadDeadline(int fd, int timeoutMs)
        : _watch([this, fd, timeoutMs] {
              std::unique_lock<std::mutex> lock(_lock);
              if (!_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _done; })) {
                  ::shutdown(fd, SHUT_RD);
              }
          }) {}
    ~ReadDeadline() {
        {
            std::lock_guard<std::mutex> lock(_lock);
            _done = true;
        }
        _ended.notify_all();
        _watch.join();
    }
    ReadDeadline(const ReadDeadline&) = delete;
    ReadDeadline& operator=(const ReadDeadline&) = delete;

private:
    std::mutex _lock;
    std::condition_variable _ended;
    bool _done = false;
    std::thread _watch;
};

}  // namespace

// One request and its answer on the bare channel (no handler thread
// reads it), waiting at most timeoutMs for the whole answer.
ZyrTerminalProxyClient::BareStep ZyrTerminalProxyClient::_bareExchange(__ZYRTPIPC_CMD_REQ* request,
                                                                       uint32_t expectedCmdId, int timeoutMs) {
    messages::SendStep sendStep = messages::SendStep::header;
    const int sent = messages::sendRequest(_filter, request, &sendStep);
    messages::releaseRequest(request);
    if (sent != 0) {
        return sendStep == messages::SendStep::header ? BareStep::kSendHeader
               : sendStep == messages::SendStep::body ? BareStep::kSendRequest
                                                      : BareStep::kSendFooter;
    }
    const ReadDeadline deadline(_socket, timeoutMs);
    uint8_t type = 0;
    if (ZYRTPIPC_recv_header_constructed(_filter, &type) != 0) return BareStep::kRecvHeader;
    if (type != ZYRTPIPC_CONSTRUCTED_CMD_RESP) return BareStep::kTypeUnknown;
    __ZYRTPIPC_CMD_RESP head{};
    if (ZYRTPIPC_recv_CmdResp(_filter, &head) != 0) return BareStep::kRecvHead;
    if ((head.cmd_id >> 24) != (expectedCmdId >> 24)) return BareStep::kFamilyUnknown;
    if (head.cmd_id != expectedCmdId) return BareStep::kGroupUnknown;
    int error = 0;
    __ZYRTPIPC_CMD_RESP* response = messages::receiveResponse(_filter, head, &error);
    if (response == nullptr) return error == ENOMEM ? BareStep::kCreateResponse : BareStep::kRecvResponse;
    const bool refused = response->result != 0;
    messages::releaseResponse(response);
    return refused ? BareStep::kResultNotZero : BareStep::kNone;
}

namespace {

// The words for where a bare exchange stopped, by step: process-begin's
// and process-end's. The reading of the answer's fields and of its footer
// share one word: the library reads them in one call.
const char* const kBeginSkipWords[] = {
    "",
    "send_header_failed",
    "send_cmdreq_proc_begin_failed",
    "send_footer_failed",
    "recv_header_failed",
    "type_unknown",
    "recv_cmdresp_failed",
    "ind_unknown",
    "begin_ind_unknown",
    "create_cmdresp_proc_begin",
    "recv_cmdresp_proc_begin_failed",
    "resp_code_not_zero",
};
const char* const kEndSkipWords[] = {
    "",
    "send_header_failed",
    "send_cmdreq_proc_end",
    "send_footer_failed",
    "recv_header_failed",
    "unknown_type",
    "recv_cmdresp_failed",
    "unknown_ind",
    "unknown_end_ind",
    "create_cmdresp_proc_end",
    "recv_cmdresp_proc_end_failed",
    "resp_code_not_zero",
};

}  // namespace

bool ZyrTerminalProxyClient::_beginTerminalProxy() {
    qDebug("kob::zyrtpc::term::begin_term ...");
    if (_beginPerformed) return false;
    _beginPerformed = true;
    auto* request = ZYRTPIPC_CreateCmdReqProcBegin();
    if (request == nullptr) {
        qDebug("kob::zyrtpc::term::begin_term skipped [create_cmdreq_proc_begin].");
        return false;
    }
    const fs::KobZyrSessionConfiguration& c = *_configuration;
    if (!c.appLogFile().empty() && ZYRTPIPC_DataArgNTSSetValue(&request->app_log_path, c.appLogFile().c_str()) != 0) {
        qDebug("kob::zyrtpc::term::begin_term skipped [app_log_path_error].");
        ZYRTPIPC_ReleaseCmdReqProcBegin(request);
        throwFatal("Setting an application logging file path was failed.", false);
    }
    setValue(request->app_log_level, static_cast<uint32_t>(c.appLogLevel()));
    setValue(request->app_log_rolling_fsize, static_cast<uint64_t>(c.appLogRollingFileSize()));
    setValue(request->app_log_rolling_backups, static_cast<uint32_t>(c.appLogRollingBackups()));
    setValue(request->investigation, c.investigationLog() ? 1 : 0);
    setValue(request->term_proxy_log, c.enableTermProxyLog() ? 1 : 0);
    setValue(request->ipc_log, c.enableIPCLog() ? 1 : 0);
    if (c.termpProxyLogKeepTime() > 0) {
        setValue(request->term_proxy_log_keep_time, static_cast<uint32_t>(c.termpProxyLogKeepTime()));
    }
    const BareStep step =
        _bareExchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request), ZYRTPIPC_CMD_ID_PROC_BEGIN, kBareExchangeMs);
    if (step != BareStep::kNone) {
        qDebug("kob::zyrtpc::term::begin_term skipped [%s].", kBeginSkipWords[static_cast<int>(step)]);
        return false;
    }
    qDebug("kob::zyrtpc::term::begin_term done.");
    return true;
}

__ZYRTPIPC_CMD_RESP* ZyrTerminalProxyClient::_exchange(__ZYRTPIPC_CMD_REQ* request, int timeoutMs,
                                                       const ExchangeTags& tags, bool giveUpUnanswered, Wait wait) {
    const auto refused = [&](const char* word) {
        qDebug("%s skipped [%s].", tags.skip, word);
        messages::releaseRequest(request);
        return nullptr;
    };
    if (_handler == nullptr) return refused("handler_null");
    uint16_t seq = 0;
    if (_handler->generateCmdSeq(seq) != 0) return refused("gen_cmdseq_failed");
    request->seq = seq;
    if (_handler->pushCmdReq(request, true, wait == Wait::kTouch ? 0 : timeoutMs) != 0) {
        return refused("push_cmdreq_failed");
    }
    qDebug("%s term_id %u cmdreq pushed.", tags.step, _terminalId);
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    const uint16_t fetched = _handler->nextCmdResp(response, true, timeoutMs, wait != Wait::kBounded);
    if (fetched == ZyrTerminalProxyClientHandler::kTimedOut && giveUpUnanswered) _handler->giveUpUnanswered();
    if (fetched != 0 || response == nullptr) {
        qDebug("%s skipped [%s].", tags.skip, tags.fetchFailed);
        return nullptr;
    }
    qDebug("%s term_id %u cmdresp received.", tags.step, _terminalId);
    if (response->result != 0) {
        qDebug("%s skipped [resp_code_not_zero].", tags.skip);
    } else {
        qDebug("%s done.", tags.skip);
    }
    return response;
}

namespace {

// The steps of a throwing exchange: a response with result 0, or the
// step's failure. Each step is logged under the caller's tag, the request
// and its answer with the subject (" term_id 1" or nothing).
template <class Request>
__ZYRTPIPC_CMD_RESP* throwingExchange(ZyrTerminalProxyClientHandler* handler, Request* request, const char* tag,
                                      const std::string& subject, bool quiet = false) {
    auto* plain = reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request);
    uint16_t seq = 0;
    if (handler->generateCmdSeq(seq) != 0) {
        qDebug("%s skipped [gen_cmdseq_failed].", tag);
        messages::releaseRequest(plain);
        ZyrTerminalProxyClient::throwFatal("Generating command sequence was failed.", false);
    }
    plain->seq = seq;
    auto undo = qScopeGuard([&] {
        qDebug("%s skipped [push_cmdseq_failed].", tag);
        messages::releaseRequest(plain);
    });
    const uint16_t pushed = handler->pushCmdReq(plain, false, -1);
    undo.dismiss();
    if (pushed != 0) {
        qDebug("%s skipped [push_cmdseq_failed].", tag);
        messages::releaseRequest(plain);
        ZyrTerminalProxyClient::throwFatal("Pushing a command request was failed.", false);
    }
    if (!quiet) qDebug("%s%s cmdreq pushed.", tag, subject.c_str());
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    // Bounded where the engine's own exchange waits without limit: an
    // engine that stops answering ends the session instead of freezing it.
    const uint16_t fetched = handler->nextCmdResp(response, false, ZyrTerminalProxyClient::responseTimeoutMs);
    if (fetched != 0) qDebug("%s skipped [next_cmdseq_failed].", tag);
    if (fetched == ZyrTerminalProxyClientHandler::kTimedOut) {
        handler->giveUpUnanswered();
        ZyrTerminalProxyClient::throwEngineGone("The ZYR terminal proxy does not answer.", true);
    }
    // A failed fetch here is an answer out of step with the request (a
    // thread's death raised above): the exchange with the engine can no
    // longer be trusted, so the session counts as gone and Reconnect starts
    // it over, rather than going on as if the engine still answered in turn.
    if (fetched != 0) ZyrTerminalProxyClient::throwFatal("Fetching the next command response was failed.", true);
    if (!quiet) qDebug("%s%s cmdresp received.", tag, subject.c_str());
    if (response->result != 0) {
        qDebug("%s skipped [resp_code_not_zero].", tag);
        messages::releaseResponse(response);
        ZyrTerminalProxyClient::throwFatal("The result of a command sequence is not successfull.", false);
    }
    return response;
}

std::string termSubject(uint16_t terminalId) {
    return " term_id " + std::to_string(terminalId);
}

}  // namespace

void ZyrTerminalProxyClient::_notifySpeedLimit(int64_t limit) {
    qDebug("kob::zyrtpc::term::notify_speed_limit term_id %u limit %lld ...", _terminalId,
           static_cast<long long>(limit));
    // Without a handler there is no channel to the engine: never set up, or
    // taken down by the close.
    if (_handler == nullptr) throwFatal("ZYR protocol module is not loaded.", false);
    auto* request = created(ZYRTPIPC_CreateCmdReqTermModifyBwlimit);
    if (request == nullptr) throwFatal("Creating command request to modify the speed limit was failed.", false);
    request->head.term_id = _terminalId;
    // The engine counts bits a second; no limit is the largest value.
    const uint64_t bits = limit >= 1 && limit <= 0x0FFFFFFFFFFFFFFELL ? static_cast<uint64_t>(limit) * 8 : ~uint64_t{0};
    setValue(request->send_limit, bits);
    setValue(request->recv_limit, bits);
    messages::releaseResponse(
        throwingExchange(_handler, request, "kob::zyrtpc::term::notify_speed_limit", termSubject(_terminalId)));
    qDebug("kob::zyrtpc::term::notify_speed_limit done.");
}

bool ZyrTerminalProxyClient::_createTerminalProxy() {
    qDebug("kob::zyrtpc::term::create_term ...");
    auto* request = ZYRTPIPC_CreateCmdReqTermCreate();
    if (request == nullptr) {
        qDebug("kob::zyrtpc::term::create_term skipped [create_cmdreq_term_create].");
        return false;
    }
    const auto skip = [request](const char* word) {
        qDebug("kob::zyrtpc::term::create_term skipped [%s].", word);
        messages::releaseRequest(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(request));
        return false;
    };
    const fs::KobZyrSessionConfiguration& c = *_configuration;
    if (ZYRTPIPC_DataArgNTSSetValue(&request->application_name, "Selune_Dialog") != 0) {
        return skip("application_name");
    }
    if (!c.statLogDir().empty() && !c.statLogFileNamePrefix().empty() &&
        ZYRTPIPC_DataArgNTSSetValue(&request->statistics_log_path,
                                    (c.statLogDir() + "\\" + c.statLogFileNamePrefix()).c_str()) != 0) {
        return skip("statistics_log_path");
    }
    setValue(request->statistics_log_application, c.appStatLog() ? 1 : 0);
    setValue(request->statistics_log_transport, c.transportStatLog() ? 1 : 0);
    __ZYRTPIPC_CMD_RESP* response = nullptr;
    try {
        response = throwingExchange(_handler, request, "kob::zyrtpc::term::create_term", std::string());
    } catch (const fs::KobFileSystemException& e) {
        if (e.disconnected()) throw;
        return false;
    }
    // The terminal id is in the answer's head.
    _terminalId = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM*>(response)->term_id;
    messages::releaseResponse(response);
    qDebug("kob::zyrtpc::term::create_term done (term_id %u).", _terminalId);
    return true;
}

void ZyrTerminalProxyClient::_connectStart() {
    qDebug("kob::zyrtpc::term::connect_start term_id %u ...", _terminalId);
    auto* r = ZYRTPIPC_CreateCmdReqTermConnectStart();
    if (r == nullptr) throwFatal("Creating command request to connect was failed.", false);
    r->head.term_id = _terminalId;
    const fs::KobZyrSessionConfiguration& c = *_configuration;
    auto undo = qScopeGuard([&] { messages::releaseRequest(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r)); });
    setText(r->host, c.hostname(), "Setting a hostname was failed.");
    setValue(r->port, static_cast<uint16_t>(c.portNumber()));
    ZYRTPIPC_DataArgSeqUint16AddValue(&r->transport_char_encoding, static_cast<uint16_t>(c.transportCharEncoding()));
    r->transport_char_encoding.unset = 0;
    // The digests the configuration holds, no more: filling twelve
    // elements whatever the count would send, past the count, values no
    // setting chose, which the engine would read as digests to offer.
    for (int i = 0; i < c.digestCount(); ++i) {
        ZYRTPIPC_DataArgSeqUint16AddValue(&r->digest_method, static_cast<uint16_t>(c.digest(i)));
    }
    r->digest_method.unset = 0;
    for (int i = 0; i < c.cipherCount(); ++i) {
        ZYRTPIPC_DataArgSeqUint16AddValue(&r->crypt_method, static_cast<uint16_t>(c.cipher(i)));
    }
    r->crypt_method.unset = 0;
    setValue(r->transport_timeout, static_cast<uint32_t>(c.transportTimeout()));
    setValue(r->require_server_cert_security, 1);
    setValue(r->reject_fallback_server_cert_security, 1);
    setValue(r->strict_host_key_checking, static_cast<uint32_t>(c.strictHostKeyChecking()));
    setValue(r->pam_authentication, c.passwordAuthentication() ? 1 : 0);
    setValue(r->win_logon_user_authentication, c.passwordAuthentication() ? 1 : 0);
    setValue(r->pub_key_authentication, c.pubkeyAuthentication() ? 1 : 0);
    setValue(r->transport_protocol, c.ws() ? 3u : c.kelv() ? 2u : 1u);
    if (c.compression() > 0) {
        setValue(r->compress, 1);
        setValue(r->compress_header, 1);
        setValue(r->compress_content, 1);
        setValue(r->compress_level, static_cast<uint32_t>(c.compression()));
    }
    if (!c.privateKeySearchDir().empty()) {
        setText(r->private_key_search_dir, c.privateKeySearchDir(), "Setting private key search directory was failed.");
    }
    if (!c.privateKeyFile().empty()) {
        setText(r->private_key_file, c.privateKeyFile(), "Setting a private key file was failed.");
    }
    setText(r->username, c.username(), "Setting a user name was failed.");
    // "passphrase", spelled right: the text reaches the user's box.
    setText(r->passphrase, c.password(), "Setting a passphrase was failed.");
    setValue(r->ssh_key_agent, c.sshKeyAgent() || c.acceptOtherKeysInAgent() ? 1 : 0);
    setValue(r->private_key_file_bound_agent, c.acceptOtherKeysInAgent() ? 0 : 1);
    if (c.kelv()) {
        setValue(r->kelv_port, c.kelvUdpPort());
        static const char* const modes[] = {nullptr, "FAIR", "FAIR_FAST_START", "AGGRESSIVE", "MODEST"};
        if (c.kelvCongCtrl() >= 1 && c.kelvCongCtrl() <= 4) {
            const char* const mode = modes[c.kelvCongCtrl()];
            setText(r->kelv_cong_control, mode, std::string("Setting Kelv ") + mode + " mode was failed.");
        }
        setValue(r->kelv_sending_buffer_size, static_cast<uint64_t>(c.kelvSndBufSize()));
        setValue(r->kelv_receiving_buffer_size, static_cast<uint64_t>(c.kelvRcvBufSize()));
        setValue(r->kelv_mss, c.kelvMssAutoDetection() ? 0xFFFFFFFFu : static_cast<uint32_t>(c.kelvMss()));
    }
    if (c.ws()) {
        setValue(r->ws_no_secure, c.wsNoSecure() ? 1 : 0);
        setValue(r->wss_no_check_cert, c.wssNoCheckCertificate() ? 1 : 0);
        setValue(r->ws_proxy_direct, c.wsEnableProxy() ? 0 : 1);
        if (!c.wsProxyServer().empty()) {
            setText(r->ws_proxy, c.wsProxyServer(), "Setting proxy server address and port was failed.");
        }
        if (!c.wsProxyBypassList().empty()) {
            setText(r->ws_proxy_bypass_list, c.wsProxyBypassList(), "Setting proxy bypass list was failed.");
        }
    }
    // "Ignore validation of server certificates" promises a WSS site
    // that the server's certificate is not validated: the session's own
    // check of it is relaxed with the TLS layer's, since otherwise the
    // tick still ended every connect to such a server ("A key exchange
    // is required."). Unticked, both checks stay. The engine warns of
    // each check relaxed.
    const bool noCertificateCheck = c.ws() && !c.wsNoSecure() && c.wssNoCheckCertificate();
    if (noCertificateCheck) {
        qWarning("kob::zyrtpc::term::connect_start accepts the server's certificate unvalidated.");
    }
    setValue(r->ignore_cert_cn_invalid, noCertificateCheck ? 1 : 0);
    setValue(r->ignore_cert_date_and_time_invalid, noCertificateCheck ? 1 : 0);
    if (c.ignoreUnknownCa()) {
        qWarning("kob::zyrtpc::term::connect_start accepts a certificate of an unknown authority.");
    }
    setValue(r->ignore_unknown_ca, c.ignoreUnknownCa() || noCertificateCheck ? 1 : 0);
    for (const char* name : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME",
                             "LC_MESSAGES", "LC_ALL", "HUMAN_BLOCKS"}) {
        ZYRTPIPC_DataArgSeqNTSAddValue(&r->env_var_mods, (std::string("unset neg ") + name).c_str());
    }
    r->env_var_mods.unset = 0;
    const int64_t speed = c.speedLimit();
    const uint64_t limit = speed >= 1 && static_cast<uint64_t>(speed) <= 0x0FFFFFFFFFFFFFFEull
                               ? static_cast<uint64_t>(speed) * 8
                               : 0xFFFFFFFFFFFFFFFFull;
    setValue(r->bandwidth_limitation_send, limit);
    setValue(r->bandwidth_limitation_recv, limit);
    if (c.mcd() > 0) setValue(r->mcd, static_cast<uint32_t>(c.mcd()));
    undo.dismiss();
    messages::releaseResponse(
        throwingExchange(_handler, r, "kob::zyrtpc::term::connect_start", termSubject(_terminalId)));
    qDebug("kob::zyrtpc::term::connect_start done.");
}

bool ZyrTerminalProxyClient::_connectIsWorking(bool quiet) {
    if (!quiet) qDebug("kob::zyrtpc::term::connect_is_working term_id %u ...", _terminalId);
    auto* r = ZYRTPIPC_CreateCmdReqTermConnectIsWorking();
    if (r == nullptr) throwFatal("Creating command request to check if connecting is performing was failed.", false);
    r->head.term_id = _terminalId;
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONNECT_IS_WORKING*>(
        throwingExchange(_handler, r, "kob::zyrtpc::term::connect_is_working", termSubject(_terminalId), quiet));
    const bool unset = response->working.unset != 0;
    const bool working = !unset && response->working.value != 0;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    if (!quiet || working != _lastConnectWorking) {
        qDebug("kob::zyrtpc::term::connect_is_working done (%d, %d).", unset ? 1 : 0, working ? 1 : 0);
    }
    _lastConnectWorking = working;
    return working;
}

bool ZyrTerminalProxyClient::_connectCheckResult() {
    qDebug("kob::zyrtpc::term::connect_check_result term_id %u ...", _terminalId);
    auto* r = ZYRTPIPC_CreateCmdReqTermConnectGetResult();
    if (r == nullptr) throwFatal("Creating command request to get result of connecting was failed.", false);
    r->head.term_id = _terminalId;
    auto* response = reinterpret_cast<__ZYRTPIPC_CMD_RESP_TERM_CONNECT_GET_RESULT*>(
        throwingExchange(_handler, r, "kob::zyrtpc::term::connect_check_result", termSubject(_terminalId)));
    const bool set = !response->reason.unset;
    _reason = set ? response->reason.value : 0;
    messages::releaseResponse(reinterpret_cast<__ZYRTPIPC_CMD_RESP*>(response));
    if (_reason == 0x9008) _authFailed = true;
    qDebug("kob::zyrtpc::term::connect_check_result done (%d, %04X).", set ? 0 : 1, _reason);
    return set && _reason == 0;
}

bool ZyrTerminalProxyClient::_connect() {
    qDebug("kob::zyrtpc::term::connect ...");
    // The key file is read by the engine during the connect only.
    struct KeyFile {
        fs::KobZyrSessionConfiguration* c;
        ~KeyFile() { c->removePrivateKeyFileTemporary(); }
    } keyFile{_configuration};
    try {
        _connectStart();
        bool idle = false;
        // The engine is asked again as soon as it tells a step of its
        // connect, and otherwise every 50 ms, where the exchanges would
        // follow each other without a pause: that kept a core busy and
        // wrote hundreds of lines a second for as long as a question stayed
        // open. Only the first look and a change of answer are logged.
        bool quiet = false;
        while (!_aborted && !_cancelled && !_abortRequested && _connectIsWorking(quiet)) {
            quiet = true;
            if (_questionTimedOut()) {
                idle = true;
                break;
            }
            _pauseConnect(kConnectPollMs);
        }
        if (idle) {
            // Nobody answered: the connect ends with the idle reason.
            qInfo("kob::zyrtpc::term::connect skipped [question_timed_out].");
            _listener->onQuestionTimedOut();
            abort(0x9FFB);
            _reason = 0x9FFB;
        }
        if (_abortRequested && !_aborted) abort(_abortReason);
        if (_cancelled && !_aborted) abort(0);
        _connected = _aborted ? false : _connectCheckResult();
    } catch (const fs::KobFileSystemException& e) {
        qDebug("kob::zyrtpc::term::connect ex_thrown [fs_exception disconnected=%d %s].", e.disconnected() ? 1 : 0,
               e.what());
        _teardown(false);
        throw;
    } catch (...) {
        qDebug("kob::zyrtpc::term::connect ex_thrown [exception].");
        _teardown(false);
        throw;
    }
    // The user's window is given a moment to show the negotiated session
    // before the outcome; its GUI thread runs on meanwhile.
    const auto start = Clock::now();
    while (_connected && std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() < 500 &&
           !_listener->sessionNegotiatedNotified()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _listener->onFinished(_connected, _aborted, _authFailed, _reason);
    if (!_connected) _teardown(false);
    qDebug("kob::zyrtpc::term::connect done (%d, aborted %d auth_failed %d reason %04X).", _connected ? 1 : 0,
           _aborted ? 1 : 0, _authFailed ? 1 : 0, _reason);
    return _connected && !_authFailed;
}

bool ZyrTerminalProxyClient::_touch() {
    qDebug("kob::zyrtpc::term::touch ...");
    qDebug("kob::zyrtpc::term::touch_term term_id %u ...", _terminalId);
    bool ok = false;
    if (_ipcClosePerformed) {
        qDebug("kob::zyrtpc::term::touch_term skipped [ipc_close_already_performed].");
    } else if (auto* r = ZYRTPIPC_CreateCmdReqTermIsWorking(); r == nullptr) {
        qDebug("kob::zyrtpc::term::touch_term skipped [create_cmdreq_term_is_working].");
    } else {
        r->head.term_id = _terminalId;
        // A keep-alive left unanswered for the response time gives the
        // engine up, as any other request does, so that the session learns
        // of an engine that hangs while nothing else runs.
        __ZYRTPIPC_CMD_RESP* response = _exchange(
            reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), responseTimeoutMs,
            {"kob::zyrtpc::term::touch_term", "kob::zyrtpc::term::touch", "next_cmdreq_failed"}, true, Wait::kTouch);
        ok = response != nullptr && response->result == 0;
        // The answer says whether the terminal still has its connection to
        // the server: the engine tells nothing else when it goes, so that
        // an idle session learns of it here.
        if (ok) {
            const auto* working = reinterpret_cast<const __ZYRTPIPC_CMD_RESP_TERM_IS_WORKING*>(response);
            if (!working->working.unset && working->working.value == 0) _connectionGone = true;
        }
        messages::releaseResponse(response);
    }
    qDebug("kob::zyrtpc::term::touch done.");
    return ok;
}

void ZyrTerminalProxyClient::setEngineLostHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(_engineLostLock);
    _engineLostHandler = std::move(handler);
}

void ZyrTerminalProxyClient::onEngineLost(const std::string& technical) {
    qInfo("kob::zyrtpc::term::on_engine_lost term_id %u (%s).", _terminalId, technical.c_str());
    std::lock_guard<std::mutex> lock(_engineLostLock);
    if (_engineLostHandler) _engineLostHandler(engineGoneText(technical, false));
}

void ZyrTerminalProxyClient::abort(uint16_t reason) {
    qDebug("kob::zyrtpc::term::abort reason %04X ...", reason);
    if (std::this_thread::get_id() != _ownerThread) {
        _abortReason = reason;
        _abortRequested = true;
        _wakeConnect();
        return;
    }
    qDebug("kob::zyrtpc::term::abort_term term_id %u reason %04X ...", _terminalId, reason);
    if (_ipcClosePerformed) {
        qDebug("kob::zyrtpc::term::abort_term skipped [ipc_close_performed].");
    } else {
        // After an abort the terminal is not closed again.
        _ipcClosePerformed = true;
        if (auto* r = ZYRTPIPC_CreateCmdReqTermAbort(); r == nullptr) {
            qDebug("kob::zyrtpc::term::abort_term skipped [create_cmdreq_term_abort].");
        } else {
            r->head.term_id = _terminalId;
            setValue(r->reason, reason == 0 ? uint16_t{0x9FFD} : reason);
            __ZYRTPIPC_CMD_RESP* response =
                _exchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), 1000,
                          {"kob::zyrtpc::term::abort_term", "kob::zyrtpc::term::abort_term", "next_cmdseq_failed"},
                          false, Wait::kBounded);
            messages::releaseResponse(response);
        }
    }
    _aborted = true;
    qDebug("kob::zyrtpc::term::abort done.");
}

void ZyrTerminalProxyClient::_close() {
    qDebug("kob::zyrtpc::term::close ...");
    _shutdownTerminalProxy(true, false);
    qDebug("kob::zyrtpc::term::close done.");
}

void ZyrTerminalProxyClient::_closeTerminalProxy(bool bounded) {
    qDebug("kob::zyrtpc::term::close_term term_id %u no_proc_sdk_evt %d ...", _terminalId, bounded ? 1 : 0);
    if (_ipcClosePerformed) {
        qDebug("kob::zyrtpc::term::close_term skipped [ipc_close_already_performed].");
        return;
    }
    _ipcClosePerformed = true;
    auto* r = ZYRTPIPC_CreateCmdReqTermClose();
    if (r == nullptr) {
        qDebug("kob::zyrtpc::term::close_term skipped [create_cmdreq_term_close].");
        return;
    }
    r->head.term_id = _terminalId;
    __ZYRTPIPC_CMD_RESP* response =
        _exchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), bounded ? 1000 : responseTimeoutMs,
                  {"kob::zyrtpc::term::close_term", "kob::zyrtpc::term::close_term", "next_cmdreq_failed"}, false,
                  bounded ? Wait::kBounded : Wait::kPatient);
    _closeAnswered = response != nullptr;
    messages::releaseResponse(response);
}

// Stops and joins the three threads. A receiver still blocked in a read
// (the engine never answered the close) is freed by shutting the socket,
// which also ends the engine. The join comes before process-end, so that
// no handler thread can take process-end's answer off the channel.
void ZyrTerminalProxyClient::_stopHandler() {
    qDebug("kob::zyrtpc::term::shutdown_handler term_id %u ...", _terminalId);
    if (_handlerStopped) {
        qDebug("kob::zyrtpc::term::shutdown_handler skipped [already_performed].");
        return;
    }
    if (_handler == nullptr) {
        qDebug("kob::zyrtpc::term::shutdown_handler skipped [handler_null].");
        return;
    }
    _handlerStopped = true;
    // A question still open would hold the dispatcher, and so the join,
    // until somebody answered it.
    _questionsEnded = true;
    if (_questionSince != 0) _listener->onQuestionAbandoned();
    _handler->shutdown();
    qDebug("kob::zyrtpc::term::shutdown_handler done.");
    qDebug("kob::zyrtpc::term::join_handler term_id %u ...", _terminalId);
    _handler->waitForReceiverEnd(std::chrono::milliseconds(100));
    if (!_handler->receiver()->isFinished() && _socket >= 0) {
        ::shutdown(_socket, SHUT_RDWR);
        _socketShut = true;
    }
    _handler->join();
    qDebug("kob::zyrtpc::term::join_handler done.");
}

// Process-end on the bare channel. The engine answers it only after a
// terminal-close, so an aborted terminal is closed here first.
bool ZyrTerminalProxyClient::_endTerminalProxy() {
    qDebug("kob::zyrtpc::term::end_term term_id %u ...", _terminalId);
    if (_endPerformed) {
        qDebug("kob::zyrtpc::term::end_term skipped [already_performed].");
        return false;
    }
    _endPerformed = true;
    // No channel, a broken one, or one shut to free the receiver: nothing
    // can be sent.
    if (_filter == nullptr || _socketShut || (_handler != nullptr && _handler->receiver()->getErrno() != 0)) {
        qDebug("kob::zyrtpc::term::end_term skipped [send_header_failed].");
        return false;
    }
    if (_aborted && !_closeAnswered && _terminalId != 0) {
        auto* r = ZYRTPIPC_CreateCmdReqTermClose();
        if (r == nullptr) {
            qDebug("kob::zyrtpc::term::end_term skipped [create_cmdreq_term_close].");
            return false;
        }
        r->head.term_id = _terminalId;
        r->head.req.seq = 0xFFFE;
        if (const BareStep step =
                _bareExchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), ZYRTPIPC_CMD_ID_TERM_CLOSE, kBareExchangeMs);
            step != BareStep::kNone) {
            qDebug("kob::zyrtpc::term::end_term skipped [term_close_%s].", kEndSkipWords[static_cast<int>(step)]);
            return false;
        }
    }
    auto* end = ZYRTPIPC_CreateCmdReqProcEnd();
    if (end == nullptr) {
        qDebug("kob::zyrtpc::term::end_term skipped [create_cmdreq_proc_end].");
        return false;
    }
    const BareStep step =
        _bareExchange(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(end), ZYRTPIPC_CMD_ID_PROC_END, kBareExchangeMs);
    _endAnswered = step == BareStep::kNone;
    if (!_endAnswered) {
        qDebug("kob::zyrtpc::term::end_term skipped [%s].", kEndSkipWords[static_cast<int>(step)]);
        return false;
    }
    qDebug("kob::zyrtpc::term::end_term done.");
    return true;
}

void ZyrTerminalProxyClient::_shutdownTerminalProxy(bool normallyClose, bool breakDown) {
    qDebug("kob::zyrtpc::term::shutdown_term normaly_close %d break_down %d ...", normallyClose ? 1 : 0,
           breakDown ? 1 : 0);
    if (!breakDown && !_beginPerformed) {
        qDebug("kob::zyrtpc::term::shutdown_term skipped [no_begin_performed].");
        return;
    }
    if ((!breakDown && _shutdownPerformed) || (_shutdownPerformed && _handlerStopped && _endPerformed)) {
        qDebug("kob::zyrtpc::term::shutdown_term skipped [already_performed].");
        return;
    }
    _shutdownPerformed = true;
    _closeTerminalProxy(!normallyClose);
    if (normallyClose) _connected = false;
    if (!normallyClose && !breakDown) {
        qDebug("kob::zyrtpc::term::shutdown_term skipped [not_normal_clsoe].");
        return;
    }
    _stopHandler();
    _endTerminalProxy();
    _reapEngine();
    qDebug("kob::zyrtpc::term::shutdown_term done.");
}

// The socket is closed and the engine waited for; one that does not end
// in time is killed, so no child is ever left behind.
void ZyrTerminalProxyClient::_reapEngine() {
    if (_filter != nullptr) {
        ZYRTPIPC_ReleaseFilter(_filter);
        _filter = nullptr;
        qDebug("kob::zyrtpc::term::teardown filter released.");
    }
    if (_socket >= 0) ::close(_socket);
    _socket = -1;
    if (_enginePid > 0) {
        // An engine never spoken to is not waited for; one whose channel
        // broke ends on its own at once, as a sound one does.
        const int waitMs = !_beginPerformed ? 0 : _endAnswered ? kEngineExitMs : kBrokenEngineExitMs;
        int status = 0;
        const pid_t done = waitForExit(_enginePid, waitMs, status);
        if (done == 0) {
            qInfo("kob::zyrtpc::term::reap killed the engine (pid %d).", _enginePid);
            ::kill(_enginePid, SIGKILL);
            ::waitpid(_enginePid, &status, 0);
        }
        _enginePid = -1;
        if (!_socketPath.empty()) ZYRTPIPC_UnlinkLocalSocket(_socketPath.c_str());
    }
    if (!_madeSocketFolder.empty()) {
        // An engine that ended on its own before the connect may have left
        // its socket.
        if (!_socketPath.empty()) ZYRTPIPC_UnlinkLocalSocket(_socketPath.c_str());
        ::rmdir(_madeSocketFolder.c_str());
        _madeSocketFolder.clear();
    }
}

void ZyrTerminalProxyClient::_teardown(bool breakDown) {
    qDebug("kob::zyrtpc::term::teardown break_down %d ...", breakDown ? 1 : 0);
    if (!breakDown && !_ipcLibStarted) {
        qDebug("kob::zyrtpc::term::teardown skipped [ipc_lib_not_started].");
        return;
    }
    // With break-down the sequence also stops the handler and reaps the
    // engine.
    _shutdownTerminalProxy(false, breakDown);
    _connected = false;
    if (_ipcLibStarted && breakDown) {
        ZYRTPIPC_Cleanup();
        _ipcLibStarted = false;
        qDebug("kob::zyrtpc::term::teardown IPC lib clean-up.");
    }
    qDebug("kob::zyrtpc::term::teardown done.");
}

std::string ZyrTerminalProxyClient::getBanner(const std::string& enginePath) {
    qDebug("kob::zyrtpc::term::get_banner ...");
    const std::string program = enginePath.empty() ? defaultEnginePath() : enginePath;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::string();
    std::vector<char> programArg(program.begin(), program.end());
    programArg.push_back('\0');
    char version[] = "--version";
    char* argv[] = {programArg.data(), version, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string banner;
    if (spawned == 0) {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
            if (n > 0) banner.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }
    ::close(pipeFds[0]);
    qDebug("kob::zyrtpc::term::get_banner done (%s).", banner.c_str());
    return banner;
}

// Callbacks.

namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() + 1;
}

}  // namespace

bool ZyrTerminalProxyClient::_questionOpened() {
    _questionSince = nowMs();
    if (!_questionsEnded) return true;
    _questionSince = 0;
    return false;
}

void ZyrTerminalProxyClient::_questionClosed() {
    _questionSince = 0;
}

void ZyrTerminalProxyClient::_pauseConnect(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(_wakeLock);
    const uint64_t seen = _notices;
    _wakeCondition.wait_for(lock, bound, [this, seen] { return _abortRequested || _cancelled || _notices != seen; });
}

void ZyrTerminalProxyClient::_wakeConnect() {
    std::lock_guard<std::mutex> lock(_wakeLock);
    ++_notices;
    _wakeCondition.notify_all();
}

bool ZyrTerminalProxyClient::_questionTimedOut() {
    const int64_t since = _questionSince;
    if (since == 0) return false;
    const int64_t limit =
        questionTimeoutMs >= 0 ? questionTimeoutMs : static_cast<int64_t>(_configuration->transportTimeout()) * 1000;
    return nowMs() - since > limit;
}

namespace {

// A connection callback's entry line and, when it returns, its exit line.
class CallbackLog {
public:
    explicit CallbackLog(const char* step) : _step(step) { qDebug("kob::zyrtpc::term::%s ...", _step); }
    ~CallbackLog() { qDebug("kob::zyrtpc::term::%s done.", _step); }
    CallbackLog(const CallbackLog&) = delete;
    CallbackLog& operator=(const CallbackLog&) = delete;

private:
    const char* _step;
};

}  // namespace

void ZyrTerminalProxyClient::onHostnameResolving(const std::string& hostname) {
    const CallbackLog log("on_hostname_resolv");
    _listener->onHostnameResolving(hostname);
    _wakeConnect();
}

void ZyrTerminalProxyClient::onConnecting(const std::string& hostname) {
    const CallbackLog log("on_connect");
    _listener->onConnecting(hostname);
    _wakeConnect();
}

void ZyrTerminalProxyClient::onConnectionNegotiated(const std::string& hostname, uint16_t, int error,
                                                    const std::string& cipher, const std::string& description) {
    const CallbackLog log("on_conn_neg");
    if (!cipher.empty()) _configuration->loadEncryptionCipher(cipher);
    _listener->onConnectionNegotiated(hostname, error, cipher, description);
    _wakeConnect();
}

void ZyrTerminalProxyClient::onSessionNegotiated(uint16_t reason, const std::string& cipher,
                                                 const std::string& fingerprint, const std::string& algorithm) {
    const CallbackLog log("on_sess_neg");
    if (!cipher.empty()) _configuration->loadEncryptionCipher(cipher);
    _configuration->loadServerKeyInfo(fingerprint, algorithm);
    _listener->onSessionNegotiated(reason, cipher, fingerprint, algorithm);
    _wakeConnect();
}

void ZyrTerminalProxyClient::onAuthenticating() {
    _listener->onAuthenticating();
    _wakeConnect();
}

void ZyrTerminalProxyClient::onAuthenticationNegotiated(bool success, const std::string& username, uint16_t reason) {
    const CallbackLog log("on_auth_neg");
    // The session's user is the one the server authenticated, also when it
    // was asked for during the connect.
    if (success) setUsername(username);
    _listener->onAuthenticationNegotiated(success, username, reason);
    _wakeConnect();
}

void ZyrTerminalProxyClient::onTcpStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_tcp_stat_notified");
    _listener->onStatNotified("tcp", text, sent, received);
}

void ZyrTerminalProxyClient::onKelvStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_kelv_stat_notified");
    _listener->onStatNotified("kelv", text, sent, received);
}

void ZyrTerminalProxyClient::onWsStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_ws_stat_notified");
    _listener->onStatNotified("ws", text, sent, received);
}

void ZyrTerminalProxyClient::onMixedStatNotified(const std::string& text, uint64_t sent, uint64_t received) {
    const CallbackLog log("on_mixed_stat_notified");
    _listener->onStatNotified("mixed", text, sent, received);
}

void ZyrTerminalProxyClient::onStatRecordingPathNotified(const std::string& path) {
    const CallbackLog log("on_stat_recording_path_notified");
    _listener->onStatRecordingPathNotified(path);
}

// A cancelled question cancels the connect; an answer the engine cannot
// take (too long) counts as cancelled.
void ZyrTerminalProxyClient::onUsernameInputRequested(const std::string& hostname,
                                                      ZyrTerminalProxyClientAnswer& answer) {
    const CallbackLog log("on_uname_input_requested");
    answer.answered = _questionOpened() && _listener->onUsernameRequested(hostname, answer.text) &&
                      answer.text.size() <= ZyrTerminalProxyClientEventDispatcher::kMaxText;
    _questionClosed();
    if (!answer.answered) {
        _cancelled = true;
        _wakeConnect();
    }
}

void ZyrTerminalProxyClient::onPassphraseInputRequested(const std::string& hostname, const std::string& username,
                                                        const std::string& prompt, const std::string& prePrompt,
                                                        ZyrTerminalProxyClientAnswer& answer) {
    qDebug("kob::zyrtpc::term::on_ppharse_input_requested ...");
    answer.answered = _questionOpened() &&
                      (prompt == ZYRTPIPC_TERM_CONFIRM_PROXY_PROMPT
                           ? _askProxyCredentials(hostname, prePrompt, answer.text)
                           : _listener->onPassphraseRequested(hostname, username, prompt, answer.text)) &&
                      answer.text.size() <= ZyrTerminalProxyClientEventDispatcher::kMaxText;
    _questionClosed();
    if (!answer.answered) {
        _cancelled = true;
        _wakeConnect();
    }
    qDebug("kob::zyrtpc::term::on_ppharse_input_requested done (empty=%d).", answer.text.empty() ? 1 : 0);
}

// The proxy's user name and password go back as one text, joined by ":";
// the pieces the listener gave are wiped.
bool ZyrTerminalProxyClient::_askProxyCredentials(const std::string& proxy, const std::string& question,
                                                  std::string& joined) {
    std::string username, password;
    const bool answered = _listener->onProxyCredentialsRequested(proxy, question, username, password);
    if (answered) joined = username + ':' + password;
    OPENSSL_cleanse(username.data(), username.size());
    OPENSSL_cleanse(password.data(), password.size());
    return answered;
}

// The engine's flags say which question it asks, the new unknown key's
// first: an unknown key is trusted by a plain yes; a key that differs from
// the known entry (only that flag set) is accepted only when the user
// chose to replace the entry, never by the plain trust an unknown key
// takes; with neither flag there is nothing to confirm and the key is
// refused unasked.
void ZyrTerminalProxyClient::onKnownHostRequested(const std::string& hostname, const std::string& algorithm,
                                                  const std::string& fingerprint, bool newUnknownHostKey,
                                                  bool hitAlternativeKnownHostKey,
                                                  ZyrTerminalProxyClientAnswer& answer) {
    qDebug("kob::zyrtpc::term::on_known_host_reqested ...");
    using Decision = ZyrConnectListener::HostKeyDecision;
    const bool changedKey = !newUnknownHostKey && hitAlternativeKnownHostKey;
    Decision decision = Decision::kRefuse;
    if ((newUnknownHostKey || changedKey) && _questionOpened()) {
        decision = _listener->onKnownHostRequested(hostname, algorithm, fingerprint, changedKey);
        _questionClosed();
    }
    answer.answered = true;
    answer.yes = changedKey ? decision == Decision::kReplaceKnownKey : decision != Decision::kRefuse;
    qDebug("kob::zyrtpc::term::on_known_host_reqested done (%d).", answer.yes ? 1 : 0);
}

}  // namespace zyrtpc
