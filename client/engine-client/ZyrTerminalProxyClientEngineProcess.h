#pragma once
// The session's own engine process: started without a shell and with only
// the standard descriptors, handed the folder of its local socket (picked
// here, so that no other user can know or take it before the engine binds
// there), connected to once it listens, and at the end waited for and
// killed when it does not end in time, its socket and the folder this
// client made removed. Also the one run of the program for its banner.
#include <sys/types.h>

#include <string>

namespace zyrtpc {

class ZyrTerminalProxyClientEngineProcess {
public:
    ZyrTerminalProxyClientEngineProcess() = default;
    ZyrTerminalProxyClientEngineProcess(const ZyrTerminalProxyClientEngineProcess&) = delete;
    ZyrTerminalProxyClientEngineProcess& operator=(const ZyrTerminalProxyClientEngineProcess&) = delete;

    // Starts the program and connects to its socket; throws the engine
    // client's start failure, leaving what was made for reap.
    void start(const std::string& program);
    // Closes the socket and waits at most waitMs for the engine to end;
    // one that does not is killed, so that no child is ever left behind.
    // Runs once whatever was made; later calls find nothing to do.
    void reap(int waitMs);

    pid_t pid() const { return _pid; }
    // The connected socket, -1 before the start and after the reap.
    int socket() const { return _socket; }
    const std::string& socketPath() const { return _socketPath; }

    // The program's output for --version; empty when it cannot be run.
    static std::string banner(const std::string& program);
    static constexpr char kSocketFailed[] =
        "Creating a socket connecting to the child process where the external program will run was failed.";
    // The start's failure: the engine client's first line, then second;
    // not disconnected.
    [[noreturn]] static void failStart(const std::string& second);

private:
    void _connect();

    int _socket = -1;
    std::string _socketPath;
    // The socket's folder when this client made it (no private runtime
    // folder served), removed with the engine.
    std::string _madeSocketFolder;
    pid_t _pid = -1;
};

}  // namespace zyrtpc
