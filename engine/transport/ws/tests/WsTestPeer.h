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

// Waits until something accepts connections on 127.0.0.1:port.
inline bool waitForPort(int port) {
    for (int i = 0; i < 200; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        if (up) return true;
        usleep(50000);
    }
    return false;
}

// A free loopback TCP port (bound once and released).
inline int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace
