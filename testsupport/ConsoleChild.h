#pragma once
// Runs a test body in a forked child, so that the process-wide console state
// it sets up never leaks into other tests. Standard error goes to a file;
// standard output to a file or, with a terminal, to a raw pseudo-terminal of
// 80 columns (also the child's standard input and controlling terminal)
// whose master side the parent feeds with the given input and reads. The
// child's failures fail the test.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

struct ConsoleOutput {
    std::string out;
    std::string err;
};

inline ConsoleOutput inChild(bool terminal, const std::function<void()>& body, const std::string& input = "") {
    TempDir dir;
    const std::string outPath = dir.file("out");
    const std::string errPath = dir.file("err");
    std::fflush(nullptr);
    int master = -1;
    pid_t pid;
    if (terminal) {
        struct termios raw {};
        cfmakeraw(&raw);
        struct winsize size {};
        size.ws_col = 80;
        size.ws_row = 24;
        pid = forkpty(&master, nullptr, &raw, &size);
    } else {
        pid = fork();
    }
    EXPECT_GE(pid, 0);
    if (pid == 0) {
        const int e = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(e, STDERR_FILENO);
        if (!terminal) {
            const int o = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(o, STDOUT_FILENO);
        }
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ConsoleOutput c;
    if (terminal) {
        if (!input.empty()) {
            EXPECT_EQ(::write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        }
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof(buf));
            if (n > 0) {
                c.out.append(buf, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // EIO once the child has closed its side
            }
        }
        ::close(master);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child reported a failure";
    if (!terminal) c.out = readFile(outPath);
    c.err = readFile(errPath);
    return c;
}

// The same with the engine's console log handler set up around the body.
inline ConsoleOutput inConsoleChild(bool terminal, const std::function<void()>& body, const std::string& input = "") {
    return inChild(
        terminal,
        [&] {
            if (!ZYRCLITerminalLogHandlerSetup()) ::_exit(3);
            body();
            ZYRCLITerminalLogHandlerTeardown();
        },
        input);
}

}  // namespace zyrtest
