#pragma once
// A program's system calls as strace records them, one file a thread, read
// back as name, arguments and result, so that a test can judge how the
// program touched the file system.
#include <string>
#include <vector>

namespace zyrtest {

struct SystemCall {
    std::string name;
    std::vector<std::string> arguments;  // as strace prints them, quotes kept
    std::string result;                  // the number (or "?") after "="
};

// The words a program's command starts with to have strace follow it and
// its threads, recording the file calls and getrandom into files named
// prefix.TID.
std::vector<std::string> traceWords(const std::string& prefix);

// The calls of each thread in order, one list a thread.
std::vector<std::vector<SystemCall>> readTrace(const std::string& prefix);

// A quoted argument without its quotes (strace's escapes kept).
std::string unquoted(const std::string& argument);

// Whether a flag word such as "O_WRONLY|O_CREAT" holds the flag.
bool hasFlag(const std::string& flags, const std::string& flag);

// The path, flags and mode (empty when none) of an open, openat, openat2 or
// creat call; false for any other call.
struct OpenCall {
    std::string path;
    std::string flags;
    std::string mode;
};
bool asOpen(const SystemCall& call, OpenCall& open);

}  // namespace zyrtest
