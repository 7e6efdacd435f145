/*
 * Starts a child by fork and execve, with its standard input on a socket pair and its standard
 * output on a pipe, and lets the test talk to it against deadlines. Bytes from the pipe collect in
 * _buffered, from which readLine cuts lines; waitForLine is built on readLine, so the lines it
 * skips are gone for later readers. wait reaps the child and sets _reaped together with the status
 * and the usage figures. kill, peakResidentBytes and the destructor consult _reaped to decide
 * whether _pid still names the child.
 */
#include "testsupport/SpawnedProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "testsupport/RunCommand.h"

extern char** environ;

namespace zyrtest {

namespace {
using Clock = std::chrono::steady_clock;

// The "rchar" count of /proc/PID/io; 0 when it cannot be read.
uint64_t readCharacters(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    uint64_t value = 0;
    // The file holds pairs such as "rchar: 4096", so taking a word and a number at a time meets
    // each key with its value.
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // poll takes a negative time-out as no limit, so a deadline already passed must become 0,
    // which makes poll look once without waiting.
    return left < 0 ? 0 : static_cast<int>(left);
}
}  // namespace

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& argv, const std::string& errorFile)
    : _errorFile(errorFile) {
    if (argv.empty()) throw std::runtime_error("no program");
    const int err =
        errorFile.empty() ? -1 : ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (!errorFile.empty() && err < 0) throw std::runtime_error("cannot open " + errorFile);
    // Standard input is a socket so that writing to a program that has
    // already gone fails instead of raising SIGPIPE in the test.
    int in[2];
    int out[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
        if (err >= 0) ::close(err);
        throw std::runtime_error("socketpair failed");
    }
    // Close-on-exec applies to these ends themselves; the copies dup2 makes in the child lack the
    // flag and so survive execve.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        if (err >= 0) ::close(err);
        throw std::runtime_error("pipe failed");
    }
    // Both pointer arrays are built before the fork: in a program with several threads the child
    // may call only async-signal-safe functions until execve, and filling a vector allocates.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> environment = zyrtest::childEnvironment();
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    _pid = ::fork();
    if (_pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (err >= 0) ::close(err);
    _in = in[1];
    _out = out[0];
    // The destructor does not run when the constructor throws, so the two ends still held are
    // closed here.
    if (_pid < 0) {
        ::close(_in);
        ::close(_out);
        throw std::runtime_error("fork failed");
    }
}

SpawnedProgram::~SpawnedProgram() {
    if (!_reaped) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    closeInput();
    if (_out >= 0) ::close(_out);
}

void SpawnedProgram::write(const std::string& text) {
    size_t done = 0;
    while (_in >= 0 && done < text.size()) {
        const ssize_t n = ::send(_in, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // Any other failure, such as the program having gone, drops the rest of the text without
        // telling the caller.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void SpawnedProgram::closeInput() {
    if (_in >= 0) ::close(_in);
    _in = -1;
}

std::optional<std::string> SpawnedProgram::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Buffered lines are served before the pipe is polled, so they come back even with a
        // time-out of 0. With "a\nbc" buffered, nl is 1: "a" is returned and "bc" stays for the
        // next call.
        if (const size_t nl = _buffered.find('\n'); nl != std::string::npos) {
            std::string line = _buffered.substr(0, nl);
            _buffered.erase(0, nl + 1);
            return line;
        }
        pollfd p{_out, POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char chunk[512];
        const ssize_t n = ::read(_out, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // When the output ends in the middle of a line, that piece stays in _buffered and is not
        // returned.
        if (n <= 0) return std::nullopt;
        _buffered.append(chunk, static_cast<size_t>(n));
    }
}

std::optional<std::string> SpawnedProgram::waitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Each readLine gets only what is left of the one deadline, so a stream of other lines cannot
    // stretch the wait.
    while (auto line = readLine(std::chrono::milliseconds(remainingMs(deadline)))) {
        if (line->rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
}

std::optional<int> SpawnedProgram::wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!_reaped) {
        // The ended program's counts are read before it is reaped, while
        // /proc still has them; it is reaped only once it was seen ended
        // here, so that an end between the two calls cannot lose them.
        siginfo_t ended{};
        // WNOWAIT leaves the ended child unreaped, so that wait4 can still collect it. While the
        // child runs, WNOHANG makes the call return 0 with si_pid still 0.
        const int seen = ::waitid(P_PID, static_cast<id_t>(_pid), &ended, WEXITED | WNOHANG | WNOWAIT);
        if (seen < 0 && errno != EINTR) return std::nullopt;
        if (seen == 0 && ended.si_pid == _pid) {
            _bytesRead = readCharacters(_pid);
            int status = 0;
            rusage usage{};
            const pid_t r = ::wait4(_pid, &status, 0, &usage);
            if (r == _pid) {
                _reaped = true;
                _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                // Linux gives ru_maxrss in KiB.
                _peakResident = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
                _cpuTime = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
                break;
            }
            if (r < 0 && errno != EINTR) return std::nullopt;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // waitpid has no time-out of its own: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return _status;
}

void SpawnedProgram::kill(int signal) {
    // Once the child is reaped the kernel may give its number to another process, which must not
    // get the signal.
    if (!_reaped) ::kill(_pid, signal);
}

uint64_t SpawnedProgram::peakResidentBytes() const {
    if (_reaped) return _peakResident;
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    for (std::string word; status >> word;) {
        uint64_t kib = 0;
        // A line "VmHWM: 2048 kB" yields 2048 * 1024 = 2097152.
        if (word == "VmHWM:" && status >> kib) return kib * 1024;
    }
    return 0;
}

std::string SpawnedProgram::errorOutput() const {
    std::string text;
    if (_errorFile.empty()) return text;
    const int fd = ::open(_errorFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

}  // namespace zyrtest
