#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace _zyr::transport {

// Opens a TCP connection to a host and port: resolves the name and tries
// every address it gives, in order, each with a non-blocking connect that
// waits in poll (never spinning) until the deadline and reads the outcome
// from SO_ERROR; a connect that reports EISCONN counts as connected.
class ZyrtSocketConnector {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // The connected descriptor (blocking, close-on-exec), or -1 with errno
    // set: ETIMEDOUT when the deadline passed, the last address's error
    // otherwise, EHOSTUNREACH when the name resolved to nothing usable.
    // resolveResult, when given, receives getaddrinfo's result code.
    static int connect(const std::string& host, uint16_t port, Deadline deadline, int* resolveResult = nullptr);
    // The whole seconds given, from now; 0 means no limit.
    static Deadline deadlineIn(uint32_t seconds);

private:
    static int _connectOne(int family, int type, int protocol, const void* address, uint32_t length, Deadline deadline);
};

}  // namespace _zyr::transport
