#pragma once
// A stream of pseudo-random bytes sent over one Kelv session and checked on
// arrival against the same generator, in one process or across two: the
// receiving side runs in a forked child that listens, the parent connects.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/kelv/tests/KelvPair.h"

namespace kelvtest {

// Bytes of one seed, produced in chunks.
class Stream {
public:
    explicit Stream(unsigned seed) : _rng(seed) {}
    void next(std::vector<char>& into) {
        for (size_t i = 0; i < into.size(); i += 8) {
            const uint64_t v = _rng();
            std::memcpy(into.data() + i, &v, std::min<size_t>(8, into.size() - i));
        }
    }

private:
    std::mt19937_64 _rng;
};

inline bool sendStream(int handle, size_t size, unsigned seed) {
    Stream stream(seed);
    std::vector<char> chunk(1 << 20);
    for (size_t done = 0; done < size;) {
        chunk.resize(std::min(chunk.capacity(), size - done));
        stream.next(chunk);
        if (sendAll(handle, std::string(chunk.data(), chunk.size())) != chunk.size()) return false;
        done += chunk.size();
    }
    return true;
}

// True when exactly size bytes of the seed's stream arrive, then the end.
inline bool receiveStream(int handle, size_t size, unsigned seed) {
    Stream stream(seed);
    std::vector<char> want(1 << 20);
    for (size_t done = 0; done < size;) {
        want.resize(std::min(want.capacity(), size - done));
        stream.next(want);
        if (recvExactly(handle, want.size()) != std::string(want.data(), want.size())) return false;
        done += want.size();
    }
    return true;
}

// One process: both instances here.
inline bool streamInProcess(int mode, size_t size, unsigned seed) {
    KelvPair pair(mode);
    if (!pair.connected()) return false;
    bool sent = false;
    std::thread writer([&] { sent = sendStream(pair.client, size, seed); });
    const bool received = receiveStream(pair.server, size, seed);
    writer.join();
    return sent && received;
}

// Two processes: a forked child listens and checks what arrives.
inline bool streamAcrossProcesses(int mode, size_t size, unsigned seed) {
    const uint16_t port = freeUdpPort();
    int ready[2];
    if (::pipe(ready) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        kelv_instance* instance = kelv_server_instance_init(port, 0, 1);
        const int listener = instance != nullptr ? kelv_new_socket(instance) : -1;
        const bool listening = listener > 0 && kelv_listen(listener, port) == 0;
        const char byte = listening ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1 || !listening) ::_exit(2);
        const int server = kelv_accept(listener);
        const bool ok = server > 0 && receiveStream(server, size, seed);
        kelv_socket_close(server);
        kelv_socket_close(listener);
        kelv_instance_close(instance);
        ::_exit(ok ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool childReady = ::read(ready[0], &byte, 1) == 1 && byte == 1;
    ::close(ready[0]);
    bool sent = false;
    if (childReady) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        kelv_instance* instance = kelv_client_instance_init2(reinterpret_cast<sockaddr*>(&a), 0, 0);
        const int client = kelv_new_socket(instance);
        kelv_posix_setsockopt(client, 0, KELV_SO_CONGESTION_MODE, &mode, sizeof(mode));
        if (kelv_posix_connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) {
            sent = sendStream(client, size, seed);
        }
        kelv_socket_close(client);
        kelv_instance_close(instance);
    }
    // The child's accept and receive have no time-out: a connect or a send
    // that failed here would leave it waiting for ever.
    if (!sent) ::kill(child, SIGKILL);
    int status = -1;
    ::waitpid(child, &status, 0);
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kelvtest
