#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

// What a proxy tunnel's relay and its connection share: the tunnel's TCP
// descriptor, -1 once the relay has closed it, so that nobody keeps a number
// the system may already have given to another file; and the signal that
// ends the relay.
class ws_relay_tunnel {
public:
    explicit ws_relay_tunnel(int fd);
    ws_relay_tunnel(const ws_relay_tunnel&) = delete;
    ws_relay_tunnel& operator=(const ws_relay_tunnel&) = delete;
    ~ws_relay_tunnel();
    int fd() {
        std::lock_guard<std::mutex> held(_lock);
        return _fd;
    }
    void close();
    // Ends the relay, which stops waiting for the library or the tunnel. For
    // once the library's side of the relay has gone.
    void stop();
    // Readable once stop was called (-1 when it could not be made).
    int stopped() const { return _stop; }

private:
    std::mutex _lock;
    int _fd;
    int _stop;
};

// Carries a proxy tunnel to the library, which opens its own connections: a
// one-time UNIX-domain listener with a random abstract name accepts the
// library's connection (only from this process) and a thread copies bytes
// between it and the tunnel until either side ends or the tunnel's stop, then
// closes the tunnel. Sets address for the library ("@" and the name) and
// returns the thread, for the caller to wait for; not joinable when the
// listener or the thread cannot be made.
std::thread ws_relay_start(const std::shared_ptr<ws_relay_tunnel>& tunnel, std::string& address);
