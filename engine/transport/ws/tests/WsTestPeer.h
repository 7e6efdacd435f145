#pragma once
// Outside programs the WebSocket tests talk to (the Python peers of
// ws_peers.py, tinyproxy, squid), started with an explicit argument vector and
// stopped when the object goes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/FreePort.h"

namespace {

class WsTestPeer {
public:
    // Starts argv; when announcesPort, waits for its "PORT <n>" line.
    explicit WsTestPeer(const std::vector<std::string>& argv, bool announcesPort = true) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        _out = out[0];
        if (announcesPort) _port = readPort();
    }
    WsTestPeer(const WsTestPeer&) = delete;
    WsTestPeer& operator=(const WsTestPeer&) = delete;
    ~WsTestPeer() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
        }
        if (_out != -1) close(_out);
    }
    int port() const { return _port; }
    pid_t pid() const { return _pid; }

private:
    int readPort() {
        std::string line;
        char c = 0;
        pollfd p{_out, POLLIN, 0};
        while (poll(&p, 1, 20000) == 1 && read(_out, &c, 1) == 1) {
            if (c == '\n') {
                if (line.rfind("PORT ", 0) == 0) return std::atoi(line.c_str() + 5);
                line.clear();
            } else {
                line += c;
            }
        }
        return 0;
    }

    pid_t _pid = -1;
    int _out = -1;
    int _port = 0;
};

// The path of the Python peers beside these tests.
inline std::string wsPeersScript() {
    return std::string(ZYR_SOURCE_DIR) + "/engine/transport/ws/tests/ws_peers.py";
}

// Free loop-back ports and the wait for a listener.
using zyrtest::freePort;
using zyrtest::waitForPort;

}  // namespace
