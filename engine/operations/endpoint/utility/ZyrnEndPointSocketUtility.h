#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

struct addrinfo;

namespace _zyr::proto::interaction::listener {
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
}  // namespace _zyr::proto::interaction::listener

namespace _zyr::node {

// Opens the TCP connection of a session. Every address that the name
// resolves to is tried in turn until one connects; each attempt is a
// non-blocking connect waited for with poll and judged by SO_ERROR, so it
// never spins and ends at the time-out, on a pending application signal or
// on the first hard error. Failures throw ZyrnException whose cause carries
// the connection-failure reason.
class ZyrnEndPointSocketUtility {
public:
    // The longest single wait between two looks at the time-out and the
    // pending signal, in milliseconds.
    static constexpr int POLL_SLICE_MSEC_ = 100;

    virtual ~ZyrnEndPointSocketUtility() = default;

    // A connected, blocking descriptor with its send buffer and time-outs set,
    // owned by the caller. The congestion-control name is not applied.
    static int _connect(const std::string& host, uint16_t port, uint32_t timeoutSeconds,
                        const std::string& tcpCongControl, uint64_t sendBufferSize,
                        _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* resolutionListener,
                        _zyr::proto::interaction::listener::ZyrpConnectionEventListener* connectionListener);
    // The same over resolved addresses, tried in order until one connects.
    static int _connectAny(const struct addrinfo* addresses, const std::string& host, uint16_t port,
                           uint32_t timeoutSeconds, const std::string& tcpCongControl, uint64_t sendBufferSize,
                           _zyr::proto::interaction::listener::ZyrpConnectionEventListener* connectionListener);
    // Send buffer (when not 0) and the send and receive time-outs: 0, or -1
    // with the error number in *err.
    static int __setup(int sock, uint32_t timeoutSeconds, const std::string& tcpCongControl, uint64_t sendBufferSize,
                       int* err);
    // 0 when connected (also when the socket was connected already); -1 with
    // the error number in *err: ETIMEDOUT after timeoutSeconds (0: the
    // system's own limit), 0 when a pending application signal stopped it.
    // A pending hang-up signal ends the process.
    static int __connect(int sock, const struct sockaddr* address, socklen_t addressLength, uint32_t timeoutSeconds,
                         int* err);
};

}  // namespace _zyr::node
