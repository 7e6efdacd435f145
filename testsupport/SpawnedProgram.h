#pragma once
// A program started in the background with an explicit argument vector:
// the test writes to its standard input, reads its standard output line by
// line and waits for its end, each wait with a deadline. A program still
// running when the object goes is killed and reaped.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zyrtest {

class SpawnedProgram {
public:
    // Throws std::runtime_error when the program cannot be started. With an
    // error file, standard error is written there (created or emptied)
    // instead of the test's own.
    explicit SpawnedProgram(const std::vector<std::string>& argv, const std::string& errorFile = std::string());
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    // Writes text to standard input; closeInput sends end of file.
    void write(const std::string& text);
    void closeInput();
    // The next line of standard output without its newline; nothing when
    // the output ends or the time runs out first.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // The first line that starts with prefix, skipping others.
    std::optional<std::string> waitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
    // The exit status (-1 for a signal); nothing when the time runs out.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // The bytes the program read through read(2) and its kin over its whole
    // life (files, pipes; not what sockets received through recv), as the
    // kernel counted them when it ended; 0 until wait has seen it end.
    uint64_t bytesRead() const { return _bytesRead; }
    void kill(int signal);
    pid_t pid() const { return _pid; }
    // The most memory the program has had resident so far, in bytes: from
    // the kernel's count at its end once reaped, from /proc while it runs;
    // 0 when neither can be read.
    uint64_t peakResidentBytes() const;
    // The CPU time the program used over its whole life, user and system,
    // as the kernel counted it when it ended; 0 until wait has seen it end.
    std::chrono::microseconds cpuTime() const { return _cpuTime; }
    // What the program has written to its error file so far.
    std::string errorOutput() const;

private:
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    std::string _buffered;
    bool _reaped = false;
    int _status = -1;
    uint64_t _peakResident = 0;
    uint64_t _bytesRead = 0;
    std::chrono::microseconds _cpuTime{0};
    std::string _errorFile;
};

}  // namespace zyrtest
