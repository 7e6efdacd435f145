#include "engine/operations/callback-script/ZyrnCallbackScript.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/VuriUtility.h"
#include "engine/operations/callback-script/ZyrnCallbackParameters.h"
#include "engine/operations/endpoint/ZyrnCaughtExceptions.h"
#include "engine/operations/endpoint/ZyrnOwnedHandle.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/process/setuid_util.h"
#include "sefo/_std/childwait.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPoint";
// The descriptor through which the child executes the script.
constexpr int SCRIPT_FD = 3;

// The command line and environment, built before the fork so that the
// child only makes system calls.
struct ChildImage {
    std::vector<std::string> texts;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

ChildImage makeImage(const ZyrnCallbackParameters& params, const std::string& user, const std::string& home) {
    std::string exitCode;
    std::string start;
    std::string end;
    params.queryExitCode(exitCode);
    params.queryStartDateAndTime(start);
    params.queryEndDateAndTime(end);
    ChildImage image;
    image.texts = {params.getScriptPath(),
                   exitCode,
                   start,
                   end,
                   params.getForeign(),
                   params.getUsername(),
                   params.getOperationName(),
                   params.getParametersSavedPath(),
                   params.getOutputSavedPath(),
                   "HOME=" + home,
                   "USER=" + user,
                   "USERNAME=" + user,
                   "LOGNAME=" + user};
    constexpr size_t ARGUMENTS = 9;
    for (size_t i = 0; i < image.texts.size(); ++i) {
        (i < ARGUMENTS ? image.argv : image.envp).push_back(image.texts[i].data());
    }
    image.argv.push_back(nullptr);
    image.envp.push_back(nullptr);
    return image;
}

// A regular file of the user or root that no one else may change.
bool isSafeToRun(const struct stat& st) {
    return S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0) &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Where the open descriptor really is.
std::string locationOf(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    if (n < 0 || static_cast<size_t>(n) >= sizeof target) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    return std::string(target, static_cast<size_t>(n));
}

// An interpreted script is handed to its interpreter by the path it was
// executed by, which the script sees as its own name ($0).
bool isInterpreted(int fd) {
    char head[2];
    return ::pread(fd, head, sizeof head, 0) == 2 && head[0] == '#' && head[1] == '!';
}

// True when no one but the user or root can change what the names on the
// way to path lead to: every directory above it is theirs and writable by no
// one else, or sticky (then no one else may rename or remove their entries).
bool onlyTheUserCanReplace(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
        struct stat st {};
        if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) return false;
    }
    return true;
}

// How the child executes the checked file.
struct Launch {
    int fd;
    // An interpreter reads the script through /dev/fd, so then the
    // descriptor must survive the exec.
    bool interpreted;
    // Empty: through the descriptor. Otherwise the path to execute, which
    // must still name the checked file (device and inode) right before.
    const char* path;
    dev_t device;
    ino_t inode;
};

[[noreturn]] void runChild(const Launch& launch, const char* pwd, char* const argv[], char* const envp[]) {
    ::setpgid(0, 0);
    if (::chdir(pwd) != 0 || _zyr_std_seteuid_to_process() != 0) ::_exit(ZyrnCallbackScript::CHILD_FAILURE_STATUS_);
    if (launch.path != nullptr) {
        struct stat st {};
        if (::syscall(SYS_close_range, SCRIPT_FD, ~0U, 0) != 0 || ::stat(launch.path, &st) != 0 ||
            st.st_dev != launch.device || st.st_ino != launch.inode) {
            ::_exit(ZyrnCallbackScript::CHILD_FAILURE_STATUS_);
        }
        ::execve(launch.path, argv, envp);
        ::_exit(ZyrnCallbackScript::CHILD_FAILURE_STATUS_);
    }
    const bool placed = launch.fd == SCRIPT_FD ? ::fcntl(launch.fd, F_SETFD, launch.interpreted ? 0 : FD_CLOEXEC) == 0
                                               : ::dup3(launch.fd, SCRIPT_FD, launch.interpreted ? 0 : O_CLOEXEC) >= 0;
    if (!placed || ::syscall(SYS_close_range, SCRIPT_FD + 1, ~0U, 0) != 0) {
        ::_exit(ZyrnCallbackScript::CHILD_FAILURE_STATUS_);
    }
    ::fexecve(SCRIPT_FD, argv, envp);
    ::_exit(ZyrnCallbackScript::CHILD_FAILURE_STATUS_);
}

// Waits for the child at most timeoutSeconds, then kills its process group;
// the child is always reaped. False when waiting failed.
bool waitForChild(pid_t pid, int timeoutSeconds, int& status) {
    const pid_t done = Sefo_wait_child(pid, int64_t{timeoutSeconds} * 1000, &status);
    if (done == pid) return true;
    if (done < 0) {
        std::printf("Unexpected termination of callback script (PID %u != %u).\n", static_cast<unsigned>(pid),
                    static_cast<unsigned>(done));
        std::fflush(stdout);
        return false;
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Callback script did not end within %d seconds, so it was killed (PID %u).",
                 timeoutSeconds, static_cast<unsigned>(pid));
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void reportStatus(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Child process terminated with a status not successful on calling callback script (%d).",
                     WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Child process terminated with a signal on calling callback script (signal=%d).",
                     WTERMSIG(status));
    }
}

void skip(const char* reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "callback skipped [%s].", reason);
}

void runChecked(const ZyrnCallbackParameters& params, const std::string& user, const std::string& home,
                const std::string& pwd, int timeoutSeconds) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "callback ...");
    const std::string& scriptPath = params.getScriptPath();
    if (scriptPath.empty()) return skip("script_path_empty");
    const bool homeIsolation = params.getHomeIsolation();
    const bool logical = homeIsolation && params.getHomeIsolationLogical();
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(scriptPath));
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "callback check %s [no_symlink=%d, home_iso=%d(logical=%d)]", scriptPath.c_str(),
                  params.getNoSymbolicLink() ? 1 : 0, homeIsolation ? 1 : 0, params.getHomeIsolationLogical() ? 1 : 0);
    if (!file->exists(false)) return skip("script_not_found");

    // The file that runs is the file a link leads to; the home tree is
    // tested on the real location unless the logical path was asked for.
    const std::string given = file->getNormalizedAbsolutePath();
    std::string toOpen = given;
    if (file->isSymlink()) {
        if (params.getNoSymbolicLink()) return skip("symlink");
        toOpen = _zyr::driver::VuriPathResolver::resolve(given);
        if (!logical) _SEFOLogDebug(CLAZZ, 0, __LINE__, "callback check (deref) %s", toOpen.c_str());
    }
    std::string homeTree;
    if (homeIsolation) {
        if (home.empty()) return skip("out_of_home");
        homeTree = logical ? std::unique_ptr<_zyr::_rt::ZyrFile>(_zyr::_rt::ZyrFile::createInstance(home))
                                 ->getNormalizedAbsolutePath()
                           : _zyr::driver::VuriPathResolver::resolve(home);
        const std::string tested = logical ? given : _zyr::driver::VuriPathResolver::resolve(given);
        if (!_zyr::driver::VuriUtility::includesPathUnderDirectoryTree(tested, homeTree)) return skip("out_of_home");
    }
    if (!file->canExecute(true)) return skip("script_not_executable");

    _SEFOLogDebug(CLAZZ, 0, __LINE__, "callback %s, user=%s, home=%s, pwd=%s", scriptPath.c_str(), user.c_str(),
                  home.c_str(), pwd.c_str());
    ChildImage image = makeImage(params, user, home);
    const ZyrnOwnedHandle<::close> script(::open(toOpen.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (script.get() < 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Opening callback script %s was failed (errno=%d).", toOpen.c_str(), errno);
        return;
    }
    struct stat st {};
    if (::fstat(script.get(), &st) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    if (!isSafeToRun(st)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Callback script %s is not run: it must be a regular file owned by the user or root and "
                     "writable by no one else.",
                     toOpen.c_str());
        return;
    }
    if (homeIsolation && !logical &&
        !_zyr::driver::VuriUtility::includesPathUnderDirectoryTree(locationOf(script.get()), homeTree)) {
        return skip("out_of_home");
    }
    // A binary runs through the checked descriptor. An interpreted script
    // runs by its configured path (its absolute form: the child changes
    // directory first), so that it can find its own files; that is safe
    // when no one else can put another file under that name between the
    // check and the run, and the child makes sure the name still leads to
    // the checked file. Where someone else could, it runs through the
    // descriptor as well and sees /dev/fd/3 as its name.
    const std::string execPath = scriptPath.front() == '/' ? scriptPath : given;
    const bool interpreted = isInterpreted(script.get());
    const bool byPath = interpreted && onlyTheUserCanReplace(execPath) && onlyTheUserCanReplace(toOpen);
    const Launch launch{script.get(), interpreted, byPath ? execPath.c_str() : nullptr, st.st_dev, st.st_ino};

    const pid_t pid = ::fork();
    if (pid < 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    if (pid == 0) runChild(launch, pwd.c_str(), image.argv.data(), image.envp.data());
    int status = 0;
    if (waitForChild(pid, timeoutSeconds, status)) reportStatus(status);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "callback done.");
}

}  // namespace

void ZyrnCallbackScript::run(const ZyrnCallbackParameters& params, const std::string& user, const std::string& home,
                             const std::string& pwd, int timeoutSeconds) {
    runLoggingExceptions(CLAZZ, __LINE__, [&] { runChecked(params, user, home, pwd, timeoutSeconds); });
}

}  // namespace _zyr::node
