#include "engine/operations/raw-listing/initiator/ZyrdiListRawCommand.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/landlock.h>
#include <poll.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include "engine/operations/document-roots/VuriLandlockRules.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawView.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::listraw::initiator {

namespace {

constexpr int CHILD_FAILURE = 127;
constexpr size_t READ_SIZE = 65536;
constexpr const char* LOCALES = "/usr/lib/locale";

int64_t monotonicMs() {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The user's identity in place of root's, groups first; true when there
// is nothing to change.
bool become(const ZyrdiListRawCommand::Identity* identity) {
    if (identity == nullptr || ::geteuid() != 0 || identity->uid == 0) return true;
    return ::setgroups(identity->groups.size(), identity->groups.data()) == 0 && ::setgid(identity->gid) == 0 &&
           ::setuid(identity->uid) == 0;
}

// A Landlock rule set that lets a process list only the directories
// beneath the given ones; -1 without Landlock. What it does not handle
// (reading files, looking at entries) stays as it was.
int listingRules(std::vector<std::string> beneath) {
    // ls' C.UTF-8 locale is a folder whose LC_MESSAGES is a folder too:
    // refused, ls would run in the C locale, sorting by width and quoting
    // names otherwise than the environment it is given says.
    beneath.emplace_back(LOCALES);
    const int rules = VuriLandlockRules::create(LANDLOCK_ACCESS_FS_READ_DIR, beneath);
    if (rules < 0) {
        _SEFOLogInfo(ZyrdiListRawCommand::CLAZZ_, 0, __LINE__,
                     "The kernel cannot confine the listing to the document roots (errno=%d); it lists what their "
                     "checks let through.",
                     errno);
    }
    return rules;
}

// Tells the parent through the status pipe why the child cannot run ls and
// ends it: a listing that could not start is an error of its own, not an
// exit code ls might have given.
[[noreturn]] void failChild(int status) {
    const int error = errno;
    while (::write(status, &error, sizeof error) < 0 && errno == EINTR) {}
    ::_exit(CHILD_FAILURE);
}

// Only system calls between fork and exec: the images are built before.
[[noreturn]] void runChild(const char* directory, int output, int status, const char* program, char* const argv[],
                           char* const envp[], const ZyrdiListRawCommand::Identity* identity, int rules,
                           ZyrdiListRawView* view) {
    // The forking thread may act for the session's user with that user's
    // file-system identity, which the child takes over: the view is built
    // with the server's own (it makes and gives root its mount points), and
    // the listing then runs as the user entirely.
    ::setfsuid(::geteuid());
    ::setfsgid(::getegid());
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || (view != nullptr && !view->enter()) || !become(identity) || ::dup2(input, STDIN_FILENO) < 0 ||
        ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0 || ::chdir(directory) != 0) {
        failChild(status);
    }
    if (rules >= 0 && !VuriLandlockRules::restrictSelf(rules)) failChild(status);
    // The status pipe stays open until exec closes it.
    const unsigned at = static_cast<unsigned>(status);
    if ((at > 3 && ::syscall(SYS_close_range, 3U, at - 1, 0) != 0) || ::syscall(SYS_close_range, at + 1, ~0U, 0) != 0)
        failChild(status);
    ::execve(program, argv, envp);
    failChild(status);
}

// Waits until the child has run ls or given up, at most the listing's run
// time; the errno of the step that failed, or 0. A child still on its way
// then (a working directory on a file system that does not answer) is left
// to the run time's end, which kills it as it kills ls.
int childFailure(int status, int64_t timeoutMs) {
    struct pollfd ready = {status, POLLIN, 0};
    const int64_t deadlineMs = monotonicMs() + timeoutMs;
    int waited;
    do {
        waited = ::poll(&ready, 1, static_cast<int>(std::clamp<int64_t>(deadlineMs - monotonicMs(), 0, INT_MAX)));
    } while (waited < 0 && errno == EINTR);
    if (waited <= 0) return 0;
    int error = 0;
    ssize_t n;
    do {
        n = ::read(status, &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

const char* ZyrdiListRawCommand::program() {
    static const char* const found = [] {
        for (const char* candidate : {"/usr/bin/ls", "/bin/ls"}) {
            if (::access(candidate, X_OK) == 0) return candidate;
        }
        return "/usr/bin/ls";
    }();
    return found;
}

ZyrdiListRawCommand::ZyrdiListRawCommand(const std::string& directory, const std::vector<std::string>& options,
                                         const std::vector<std::string>& paths, const Identity* identity,
                                         int64_t runTimeSeconds, const std::vector<std::string>& listableBeneath)
    : _runTimeSeconds(runTimeSeconds) {
    std::vector<std::string> words = {"ls"};
    words.insert(words.end(), options.begin(), options.end());
    words.emplace_back("--");
    words.insert(words.end(), paths.begin(), paths.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    char* envp[] = {locale.data(), nullptr};
    const char* ls = program();

    const int rules = listableBeneath.empty() ? -1 : listingRules(listableBeneath);
    std::unique_ptr<ZyrdiListRawView> view;
    if (!listableBeneath.empty() && ZyrdiListRawView::available()) {
        std::vector<std::string> walks = {directory};
        for (const std::string& path : paths)
            walks.push_back(VuriOperationPaths::isRelative(path) ? VuriOperationPaths::join(directory, path) : path);
        view = std::make_unique<ZyrdiListRawView>(listableBeneath, walks);
    }
    int pipe[2] = {-1, -1};
    int status[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0 || ::pipe2(status, O_CLOEXEC) != 0) {
        const int error = errno;
        for (const int end : pipe) {
            if (end >= 0) ::close(end);
        }
        if (rules >= 0) ::close(rules);
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, error);
    }
    const pid_t pid = ::fork();
    if (pid == 0) runChild(directory.c_str(), pipe[1], status[1], ls, argv.data(), envp, identity, rules, view.get());
    const int error = pid < 0 ? errno : 0;
    if (rules >= 0) ::close(rules);
    ::close(pipe[1]);
    ::close(status[1]);
    const int failure = pid < 0 ? error : childFailure(status[0], runTimeSeconds * 1000);
    ::close(status[0]);
    if (failure != 0) {
        ::close(pipe[0]);
        int ended = 0;
        while (pid > 0 && ::waitpid(pid, &ended, 0) < 0 && errno == EINTR) {}
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, failure);
    }
    _pid = pid;
    _output = pipe[0];
    _deadlineMs = monotonicMs() + runTimeSeconds * 1000;
}

ZyrdiListRawCommand::~ZyrdiListRawCommand() {
    if (_pid > 0) {
        _kill();
        int status = 0;
        while (::waitpid(_pid, &status, 0) < 0 && errno == EINTR) {}
    }
    if (_output >= 0) ::close(_output);
}

bool ZyrdiListRawCommand::read(std::string& out, int timeoutMs) {
    if (_output < 0) return false;
    const int64_t left = _deadlineMs - monotonicMs();
    if (left <= 0) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "Listing did not end within %lld seconds, so it was killed (PID %d).",
                     static_cast<long long>(_runTimeSeconds), static_cast<int>(_pid));
        _kill();
        return false;
    }
    struct pollfd ready = {_output, POLLIN, 0};
    const int waited = ::poll(&ready, 1, static_cast<int>(std::min<int64_t>(timeoutMs, left)));
    if (waited < 0 && errno != EINTR) throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, errno);
    if (waited <= 0) return true;
    const size_t before = out.size();
    out.resize(before + READ_SIZE);
    ssize_t n;
    do {
        n = ::read(_output, out.data() + before, READ_SIZE);
    } while (n < 0 && errno == EINTR);
    out.resize(before + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, errno);
    return n > 0;
}

uint16_t ZyrdiListRawCommand::wait() {
    if (_pid <= 0) return EXIT_TROUBLE_;
    int status = 0;
    while (::waitpid(_pid, &status, 0) < 0) {
        if (errno != EINTR) {
            _pid = -1;
            throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, errno);
        }
    }
    _pid = -1;
    if (_killed) return EXIT_TROUBLE_;
    if (WIFEXITED(status)) return static_cast<uint16_t>(WEXITSTATUS(status));
    return static_cast<uint16_t>(128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
}

void ZyrdiListRawCommand::_kill() {
    if (_pid <= 0 || _killed) return;
    ::kill(_pid, SIGKILL);
    _killed = true;
}

}  // namespace _zyr::driver::listraw::initiator
