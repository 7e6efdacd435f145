#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

struct kelv_instance;

namespace _zyr::proto::interaction::listener {
class ZyrpConnectionEventListener;
class ZyrpHostnameResolutionEventListener;
}  // namespace _zyr::proto::interaction::listener

namespace _zyr::node {

// Opens the Kelv connection of a session: a client instance towards the
// peer's UDP port (the Kelv port) and on it a stream to the logical port.
// The connect is non-blocking and looked at in short slices until it is
// made, the time-out passes or a stop signal is pending. Failures throw
// ZyrnException whose cause carries the connection-failure reason; the
// instance and socket made so far are closed.
class ZyrnEndPointKelvUtility {
public:
    // The longest pause between two looks at a pending connect, in
    // milliseconds.
    static constexpr int CONNECT_SLICE_MSEC_ = 10;

    virtual ~ZyrnEndPointKelvUtility() = default;

    // A connected Kelv socket owned by the caller. A target throughput below
    // 0 and an MSS below 0 leave those settings alone.
    static int _connect(const std::string& host, uint16_t port, uint32_t timeoutSeconds, uint16_t kelvPort,
                        const std::string& congControl, int64_t sendBufferSize, int64_t receiveBufferSize, int mss,
                        bool paceControl, uint64_t extensionBufferSize, int64_t targetThroughput,
                        _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* resolutionListener,
                        _zyr::proto::interaction::listener::ZyrpConnectionEventListener* connectionListener);
    // Target throughput, time-outs, congestion mode, buffers, MSS and pace
    // control, stopping at the first refusal: 0, or -1 with *err.
    static int __setup(int sock, uint32_t timeoutSeconds, const std::string& congControl, int64_t sendBufferSize,
                       int64_t receiveBufferSize, int mss, bool paceControl, int64_t targetThroughput, int* err);
    // 0 when connected; -1 with *err (ETIMEDOUT at the time-out, 0 when a
    // stop signal is pending).
    static int __connect(int sock, const struct sockaddr* address, socklen_t addressLength, uint32_t timeoutSeconds,
                         int mss, int* err);
    static uint16_t _get_congctrl_as_ZYRP_flags(const std::string& name);
    // The instance's processor, from the system's next affinity index when
    // it has none yet: 0, or -1 when it cannot be read or set.
    static int _setup(kelv_instance* instance);
};

}  // namespace _zyr::node
