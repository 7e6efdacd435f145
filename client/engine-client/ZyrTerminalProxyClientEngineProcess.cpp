#include "client/engine-client/ZyrTerminalProxyClientEngineProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/shell/VeskPersistentUtility.h"
#include "sefo/_std/childwait.h"
#include "zyrtpipc/local_socket.h"

extern char** environ;

namespace zyrtpc {

namespace {

using Clock = std::chrono::steady_clock;

const char kAppNameArgument[] = "--app-name=Morvex Selune dialog";
const char kCreateFailed[] = "Creating a terminal proxy for ZYR protocol was failed.\n";
// The longest process id Linux hands out: the engine's socket path fits
// when this one's does.
constexpr pid_t kLongestPid = 4194304;
constexpr int kConnectRetryMs = 16;
constexpr int kConnectGiveUpMs = 3000;

// The socket's folder refused: the failure names the path, whose it is and
// what to do.
[[noreturn]] void failSocketFolder(const char* folder, int error) {
    char reason[1024];
    ZYRTPIPC_DescribeLocalSocketRefusal(folder, error, reason, sizeof reason);
    ZyrTerminalProxyClientEngineProcess::failStart(std::string(ZyrTerminalProxyClientEngineProcess::kSocketFailed) +
                                                   " " + reason);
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

// What the engine's start shows: a name made in its socket's folder
// (inotify) and its end (its pid's descriptor), so that the connect is tried
// again when either comes rather than after each pause. Differs from the
// documented start, which tries again after every 16 ms: the try after the
// engine listens came up to 16 ms late at each session's start; 16 ms stays
// the longest wait between two tries.
class EngineStartWatch {
public:
    EngineStartWatch(const std::string& folder, pid_t pid)
        : _made(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), _ended(Sefo_open_pidfd(pid)) {
        if (_made >= 0 && ::inotify_add_watch(_made, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(_made);
            _made = -1;
        }
    }
    ~EngineStartWatch() {
        if (_made >= 0) ::close(_made);
        if (_ended >= 0) ::close(_ended);
    }
    EngineStartWatch(const EngineStartWatch&) = delete;
    EngineStartWatch& operator=(const EngineStartWatch&) = delete;

    // Waits at most waitMs for either; where the kernel watches neither,
    // for the whole time.
    void wait(int waitMs) {
        pollfd watched[2];
        nfds_t count = 0;
        if (_made >= 0) watched[count++] = {_made, POLLIN, 0};
        if (_ended >= 0) watched[count++] = {_ended, POLLIN, 0};
        ::poll(watched, count, waitMs);
        if (_made < 0) return;
        char events[4096];
        while (::read(_made, events, sizeof events) > 0) {}
    }

private:
    int _made;
    int _ended;
};

}  // namespace

void ZyrTerminalProxyClientEngineProcess::failStart(const std::string& second) {
    ZyrTerminalProxyClient::throwFatal(kCreateFailed + second, false);
}

// The socket is trusted only when the engine's user and process listen on
// it: the password goes over it.
void ZyrTerminalProxyClientEngineProcess::start(const std::string& program) {
    // The engine writes its logs and each transfer's record, which suspend
    // and resume stand on, into this folder and makes none itself.
    VeskPersistentUtility::madeAppLocalDataLocation();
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
    _pid = pid;

    if (ZYRTPIPC_GetLocalSocketPath(folder, pid, path, sizeof path) != 0) failSocketFolder(folder, errno);
    _socketPath = path;
    _connect();
}

void ZyrTerminalProxyClientEngineProcess::_connect() {
    const auto start = Clock::now();
    EngineStartWatch watch(_socketPath.substr(0, _socketPath.rfind('/') + 1), _pid);
    for (;;) {
        int fd = -1;
        if (ZYRTPIPC_ConnectLocalSocket(_socketPath.c_str(), _pid, &fd) == 0) {
            _socket = fd;
            return;
        }
        const int error = errno;
        // A socket that another user or process holds is refused with a
        // text of its own: the password would go over it.
        if (error == EACCES) {
            ZyrTerminalProxyClient::throwFatal(std::string(kCreateFailed) + "The engine's socket " + _socketPath +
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
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            failStart("The external program ended before it could be connected to.");
        }
        if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() > kConnectGiveUpMs) {
            failStart("Connecting to the child process where the external program will run was timed out.");
        }
        watch.wait(kConnectRetryMs);
    }
}

void ZyrTerminalProxyClientEngineProcess::reap(int waitMs) {
    if (_socket >= 0) ::close(_socket);
    _socket = -1;
    if (_pid > 0) {
        int status = 0;
        const pid_t done = Sefo_wait_child(_pid, waitMs, &status);
        if (done == 0) {
            qInfo("kob::zyrtpc::term::reap killed the engine (pid %d).", _pid);
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
        }
        _pid = -1;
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

std::string ZyrTerminalProxyClientEngineProcess::banner(const std::string& program) {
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
    return banner;
}

}  // namespace zyrtpc
