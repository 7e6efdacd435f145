#pragma once
// A listening and a connecting Kelv instance on loopback with one connected
// session between them, for tests.
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/kelv/kelv_api.h"

namespace kelvtest {

inline std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(rng());
    return out;
}

// A free UDP port on 127.0.0.1.
inline uint16_t freeUdpPort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

inline size_t sendAll(int handle, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = kelv_send(handle, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

inline std::string recvExactly(int handle, size_t n) {
    std::string out;
    out.resize(n);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = kelv_recv(handle, out.data() + done, n - done);
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    out.resize(done);
    return out;
}

// Accepts count sessions on listener on a thread of its own while connect
// runs here (true when every connect was made). An accept has no time-out,
// and one whose connect failed would wait for ever: then, or when the
// accepts are not done a minute after the connects, the listener is closed
// (and set to -1), which ends them, so that the test fails instead of
// hanging. The accepted handles, -1 where none was.
inline std::vector<int> acceptWhile(int& listener, int count, const std::function<bool()>& connect) {
    std::vector<int> accepted(static_cast<size_t>(count), -1);
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread acceptor([&] {
        for (int& handle : accepted) {
            handle = kelv_accept(listener);
            if (handle <= 0) break;
        }
        done.set_value();
    });
    const bool connected = connect();
    if (!connected || finished.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        kelv_socket_close(listener);
        listener = -1;
    }
    acceptor.join();
    return accepted;
}

struct KelvPair {
    // ringBytes > 0: the largest send and receive ring of both sessions.
    explicit KelvPair(int mode = FAIR, const char* address = "127.0.0.1", int mss = 0, int64_t ringBytes = 0) {
        port = freeUdpPort();
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &a.sin_addr);
        serverInstance = kelv_server_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0, 1);
        clientInstance = kelv_client_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0);
        if (serverInstance == nullptr || clientInstance == nullptr) return;
        listener = kelv_new_socket(serverInstance);
        client = kelv_new_socket(clientInstance);
        if (ringBytes > 0) {
            for (int h : {listener, client}) {
                kelv_posix_setsockopt(h, 0, KELV_SO_SNDBUF, &ringBytes, sizeof(ringBytes));
                kelv_posix_setsockopt(h, 0, KELV_SO_RCVBUF, &ringBytes, sizeof(ringBytes));
            }
        }
        kelv_listen(listener, port);
        kelv_posix_setsockopt(client, 0, KELV_SO_CONGESTION_MODE, &mode, sizeof(mode));
        if (mss > 0) kelv_posix_setsockopt(client, 0, KELV_SO_MSS, &mss, sizeof(mss));
        server = acceptWhile(listener, 1, [&] {
            connectResult = kelv_posix_connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            return connectResult == 0;
        })[0];
    }
    KelvPair(const KelvPair&) = delete;
    KelvPair& operator=(const KelvPair&) = delete;
    ~KelvPair() {
        std::thread closer([&] {
            if (server > 0) kelv_socket_close(server);
        });
        if (client > 0) kelv_socket_close(client);
        closer.join();
        if (listener > 0) kelv_socket_close(listener);
        kelv_instance_close(clientInstance);
        kelv_instance_close(serverInstance);
    }
    bool connected() const { return connectResult == 0 && server > 0; }

    uint16_t port = 0;
    kelv_instance* serverInstance = nullptr;
    kelv_instance* clientInstance = nullptr;
    int listener = -1;
    int client = -1;
    int server = -1;
    int connectResult = -1;
};

}  // namespace kelvtest
