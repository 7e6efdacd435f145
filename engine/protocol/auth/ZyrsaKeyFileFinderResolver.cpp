// The key-resolver command of the authorized-keys finder: run once, as the
// resolver user, with an explicit argument vector, an empty environment and
// only its three standard descriptors; its standard output is the key text.
#include <openssl/crypto.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/auth/ZyrsaKeyFileFinder.h"
#include "engine/runtime/process/setuid_util.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::auth {

namespace {
constexpr const char* CLAZZ = "_zyr::auth::ZyrsaKeyFileFinder";

int64_t nowMs() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// CR LF and lone CR line ends become LF.
std::string normaliseLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
}  // namespace

void ZyrsaKeyFileFinder::_setup_kr() {
    _destruct_kr();
    if (_resolverArguments.empty()) return;
    _setupHomeDirectory();
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at <= _resolverArguments.size()) {
        const size_t space = _resolverArguments.find(' ', at);
        const size_t end = space == std::string::npos ? _resolverArguments.size() : space;
        if (end > at) pieces.push_back(_resolverArguments.substr(at, end - at));
        if (space == std::string::npos) break;
        at = space + 1;
    }
    for (const std::string& piece : pieces) {
        if (_arguments.size() == MAX_RESOLVER_ARGS_) {
            _destruct_kr();
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
        }
        // Expanded after splitting: a value with a space stays one argument.
        _arguments.push_back(_expandAuthorizedKeysCommandArgumentTokens(piece));
    }
}

std::unique_ptr<_zyr::security::ZyrsKeyFile> ZyrsaKeyFileFinder::_loadByKeyResolver() {
    if (_resolverUsed || _resolverCommand.empty() || _resolverUser.empty()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    _setup_kr();
    _resolverUsed = true;
    std::string args;
    for (const std::string& a : _arguments) args += (args.empty() ? "" : " ") + a;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_by_key_resolver %s args=%s ...", _resolverCommand.c_str(), args.c_str());

    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    argv.push_back(_resolverCommand.data());
    if (_resolverArguments.empty()) {
        argv.push_back(_user.data());
    } else {
        for (std::string& a : _arguments) argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        _resolverArgv = argv.data();
        _exec_kr(devNull, fds[1]);
    }
    const int forkError = errno;
    ::close(fds[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(fds[0]);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Forking failed (%u).", static_cast<unsigned>(forkError));
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, forkError);
    }
    _resolverPid = pid;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "start fork ok (child=%u).", static_cast<unsigned>(pid));
    std::string text;
    const bool complete = _load_from_kr(fds[0], text);
    ::close(fds[0]);
    if (!complete) ::kill(pid, SIGKILL);
    const bool succeeded = _join_kr() && complete;
    std::unique_ptr<_zyr::security::ZyrsKeyFile> found;
    if (succeeded) found = _foundKeyFile("", normaliseLineEnds(text), "");
    OPENSSL_cleanse(text.data(), text.size());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_by_key_resolver done.");
    return found;
}

void ZyrsaKeyFileFinder::_exec_kr(int inFd, int outFd) {
    // Only async-signal-safe calls until exec, apart from the identity switch.
    if (inFd < 0 || ::dup2(inFd, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0) ::_exit(1);
    ::syscall(SYS_close_range, 3U, ~0U, 0U);
    if (_zyr_std_setuid_to_process_from_username(_resolverUser.c_str()) != 0) ::_exit(1);
    char* const environment[] = {nullptr};
    ::execve(_resolverArgv[0], _resolverArgv, environment);
    ::_exit(1);
}

bool ZyrsaKeyFileFinder::_load_from_kr(int fd, std::string& text) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_kr ...");
    const int64_t deadline = nowMs() + RESOLVER_TIMEOUT_MS_;
    char block[READ_BLOCK_];
    bool complete = false;
    while (true) {
        const int64_t left = deadline - nowMs();
        if (left <= 0) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The key resolver did not finish in time.");
            break;
        }
        struct pollfd p {
            fd, POLLIN, 0
        };
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        if (text.size() + static_cast<size_t>(n) > MAX_KEY_TEXT_) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "The key resolver's output is over the limit (%zu).", MAX_KEY_TEXT_);
            break;
        }
        text.append(block, static_cast<size_t>(n));
    }
    OPENSSL_cleanse(block, sizeof block);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_kr data_len=%zu ", text.size());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_from_kr done.");
    return complete;
}

bool ZyrsaKeyFileFinder::_join_kr() {
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(_resolverPid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != _resolverPid) {
        std::printf("Unexpected termination (PID %u != %u).\n", static_cast<unsigned>(waited),
                    static_cast<unsigned>(_resolverPid));
        _resolverPid = -1;
        return false;
    }
    _resolverPid = -1;
    if (WIFSTOPPED(status)) {
        if (WSTOPSIG(status) != SIGCONT) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Child process stopped (signal=%d).", WSTOPSIG(status));
        }
        return false;
    }
    if (WIFSIGNALED(status)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Child process terminated with a signal (signal=%d).", WTERMSIG(status));
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Child process terminated with a status not successful (%d).",
                     WEXITSTATUS(status));
        return false;
    }
    return WIFEXITED(status);
}

}  // namespace _zyr::auth
