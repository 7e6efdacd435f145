#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "testsupport/TempDir.h"

namespace zyrtest {

namespace {

// The engine keeps the files of its user that no setting places (its
// statistics, its delayed deletions) in the folder this variable names, and
// otherwise in the home of the password database; PuTTY's tools write their
// random seed into that home's .putty unless the other names a file. The
// temporary files a program makes for itself (the test client's own record,
// mktemp's) go in that folder too, beneath the one the tests were given, so
// that one the test kills leaves nothing behind once the tests end.
constexpr const char* USER_FOLDER = "ZYR_USER_FOLDER=";
constexpr const char* PUTTY_SEED = "PUTTYRANDOMSEED=";
constexpr const char* TEMPORARY_FOLDER = "TMPDIR=";

// A test that runs its own program again (under strace, to trace one
// disabled test) names that test by its filter; googletest's sharding
// variables, inherited from a sharded run, would have the child run only
// its shard's part of the filter, most often nothing at all.
constexpr const char* SHARDING[] = {"GTEST_SHARD_INDEX=", "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_STATUS_FILE="};

// The folder childEnvironment names, made at the first call in a process
// and removed as the process ends; maker says which process made it, since
// a forked child shares the folder its parent made before the fork.
struct ProgramsFolder {
    std::mutex lock;
    std::optional<TempDir> folder;
    pid_t maker = 0;
};

ProgramsFolder& programsFolder() {
    static ProgramsFolder own;
    return own;
}

bool dropped(const char* entry) {
    if (std::strncmp(entry, TEMPORARY_FOLDER, std::strlen(TEMPORARY_FOLDER)) == 0) return true;
    for (const char* name : SHARDING) {
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> childEnvironment() {
    std::vector<std::string> entries;
    bool folderNamed = false;
    bool seedNamed = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (dropped(*entry)) continue;
        entries.emplace_back(*entry);
        folderNamed = folderNamed || entries.back().rfind(USER_FOLDER, 0) == 0;
        seedNamed = seedNamed || entries.back().rfind(PUTTY_SEED, 0) == 0;
    }
    ProgramsFolder& own = programsFolder();
    const std::lock_guard<std::mutex> held(own.lock);
    if (!own.folder) {
        own.folder.emplace();
        own.maker = ::getpid();
    }
    if (!folderNamed) entries.push_back(USER_FOLDER + own.folder->path());
    if (!seedNamed) entries.push_back(PUTTY_SEED + own.folder->file("putty-randomseed"));
    entries.push_back(TEMPORARY_FOLDER + own.folder->path());
    return entries;
}

void removeChildEnvironmentFolder() {
    ProgramsFolder& own = programsFolder();
    const std::lock_guard<std::mutex> held(own.lock);
    if (own.folder && own.maker == ::getpid()) own.folder.reset();
}

namespace {

// Starts argv with the pipes' ends as its standard input, output and error,
// in the tests' environment (childEnvironment).
pid_t startWithPipes(const std::vector<std::string>& argv, int in, int out, int err) {
    // The arguments are laid out before the fork: the child of a process
    // with other threads may only make async-signal-safe calls until it
    // runs the command, and an allocation there can wait forever on a lock
    // another thread held at the fork (the sanitizers' allocator has no
    // fork handlers).
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp;
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Feeds input to the child's standard input (closed once it has all, or at
// once for none) while it collects what the child writes to out and err,
// until the child has closed both. Closes the three.
void exchangeWithChild(int in, int out, int err, const std::string& input, CommandResult& r) {
    size_t written = 0;
    if (input.empty()) {
        close(in);
        in = -1;
    } else {
        // Partial writes, so that a child busy writing its output while we
        // still feed it never stalls both sides.
        fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        int iOut = -1, iErr = -1, iIn = -1;
        if (outOpen) {
            fds[n] = {out, POLLIN, 0};
            iOut = n++;
        }
        if (errOpen) {
            fds[n] = {err, POLLIN, 0};
            iErr = n++;
        }
        if (in >= 0) {
            fds[n] = {in, POLLOUT, 0};
            iIn = n++;
        }
        if (poll(fds, n, -1) < 0) continue;
        if (iIn >= 0 && fds[iIn].revents) {
            ssize_t w = write(in, input.data() + written, input.size() - written);
            if (w > 0) written += static_cast<size_t>(w);
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(in);
                in = -1;
            }
        }
        if (iOut >= 0 && fds[iOut].revents) {
            ssize_t k = read(out, buf, sizeof buf);
            if (k > 0)
                r.out.append(buf, static_cast<size_t>(k));
            else
                outOpen = false;
        }
        if (iErr >= 0 && fds[iErr].revents) {
            ssize_t k = read(err, buf, sizeof buf);
            if (k > 0)
                r.err.append(buf, static_cast<size_t>(k));
            else
                errOpen = false;
        }
    }
    if (in >= 0) close(in);
    close(out);
    close(err);
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    const pid_t pid = startWithPipes(argv, in[0], out[1], err[1]);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    CommandResult r;
    exchangeWithChild(in[1], out[0], err[0], input, r);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {}
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool inCI() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

std::string programPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::string();
    std::string p(path);
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string cand = p.substr(start, end - start) + "/" + name;
        if (access(cand.c_str(), X_OK) == 0) return cand;
        start = end + 1;
    }
    return std::string();
}

namespace {

bool onPath(const std::string& name) {
    return !programPath(name).empty();
}

bool present(bool found, const std::string& what) {
    if (!found && inCI()) ADD_FAILURE() << what << " is missing; scripts/install-deps.sh should have installed it";
    return found;
}

}  // namespace

bool haveProgram(const std::string& name) {
    return present(onPath(name), name);
}

bool havePythonModule(const std::string& module) {
    const bool found = onPath("python3") && runCommand({"python3", "-c", "import " + module}).status == 0;
    return present(found, "python3 module " + module);
}

std::string python() {
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

bool havePython() {
    return ::access("/usr/bin/python3", X_OK) == 0 || haveProgram("python3");
}

std::string toHex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

std::string fromHex(const std::string& hex) {
    auto v = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::runtime_error("bad hex");
    };
    std::string s;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) s += static_cast<char>(v(hex[i]) << 4 | v(hex[i + 1]));
    return s;
}

}  // namespace zyrtest
