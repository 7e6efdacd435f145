#pragma once
// What the file benchmarks share: one 1 GiB file, written once and read
// once so that every run finds it in the page cache, and outside tools run
// beside our own code in the same run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "testsupport/TempDir.h"

namespace zyrbench {

constexpr size_t BIG_FILE_BYTES = size_t{1} << 30;

// Fills the path with BIG_FILE_BYTES of a pattern, written back when sync
// is set.
inline void writeBigFile(const std::string& path, bool sync) {
    constexpr size_t block = size_t{1} << 20;
    std::vector<char> bytes(block);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 9));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (size_t done = 0; fd != -1 && done < BIG_FILE_BYTES; done += bytes.size()) {
        bytes[0] = static_cast<char>(done >> 20);
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) break;
    }
    if (fd != -1 && sync) ::fsync(fd);
    if (fd != -1) ::close(fd);
}

// A 1 GiB file in the page cache and on disk. Its writing back is over
// before any copy is timed, and a scratch file of its size is written and
// removed once: so the first timed copy, like every later one, finds the
// memory for its destination free, instead of paying alone for taking it
// back from the cache.
inline const std::string& bigFile() {
    static zyrtest::TempDir dir;
    static const std::string path = [] {
        const std::string p = dir.file("big");
        writeBigFile(p, true);
        const std::string scratch = dir.file("scratch");
        writeBigFile(scratch, false);
        ::unlink(scratch.c_str());
        std::vector<char> bytes(size_t{1} << 20);
        const int rd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        while (rd != -1 && ::read(rd, bytes.data(), bytes.size()) > 0) {}
        if (rd != -1) ::close(rd);
        return p;
    }();
    return path;
}

// Runs the tool with its output to /dev/null and answers the seconds from
// the spawn to the reaped exit, or a negative value when it could not run
// or failed.
inline double runTool(const std::vector<std::string>& argv) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int status = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace zyrbench
