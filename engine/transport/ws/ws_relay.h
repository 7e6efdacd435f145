#pragma once

#include <memory>
#include <mutex>
#include <string>

// The TCP descriptor of a proxy tunnel, shared by its relay and its
// connection: -1 once the relay has closed it, so that nobody keeps a number
// the system may already have given to another file.
class ws_relay_tunnel {
public:
    explicit ws_relay_tunnel(int fd) : _fd(fd) {}
    ws_relay_tunnel(const ws_relay_tunnel&) = delete;
    ws_relay_tunnel& operator=(const ws_relay_tunnel&) = delete;
    ~ws_relay_tunnel() { close(); }
    int fd() {
        std::lock_guard<std::mutex> held(_lock);
        return _fd;
    }
    void close();

private:
    std::mutex _lock;
    int _fd;
};

// Carries a proxy tunnel to the library, which opens its own connections: a
// one-time UNIX-domain listener with a random abstract name accepts the
// library's connection (only from this process) and a thread copies bytes
// between it and the tunnel until either side ends, then closes the tunnel.
// Returns the address for the library ("@" and the name), or empty when the
// listener cannot be made.
std::string ws_relay_start(const std::shared_ptr<ws_relay_tunnel>& tunnel);
