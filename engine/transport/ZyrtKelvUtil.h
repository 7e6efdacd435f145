#pragma once

#include <cstdint>
#include <string>

#include "engine/transport/ZyrtSocketUtil.h"

struct kelv_statistics;

namespace _zyr::transport {

class ZyrtKelvUtilStatisticsRecorder;

// The byte stream of a message endpoint over one connected Kelv socket
// (engine/transport/kelv): the TCP byte stream's buffering, bandwidth
// control, time-out monitor and orderly close over the Kelv calls. While the
// peer keeps acknowledging sent data, a wait that would block counts as
// progress, so an idle wait never expires. It also holds the congestion mode
// in its three codings: protocol flag bits, names and socket option values.
class ZyrtKelvUtil : public ZyrtSocketUtil {
public:
    static const char* const CONG_CTRL_MODEST_;
    static const char* const CONG_CTRL_FAIR_;
    static const char* const CONG_CTRL_FAIR_FAST_START_;
    static const char* const CONG_CTRL_AGGRESSIVE_;
    static const char* const CONG_CTRL_TARGET_;

    // Takes over a connected Kelv socket; targetThroughput is only kept.
    ZyrtKelvUtil(int sock, long long targetThroughput);
    ~ZyrtKelvUtil() override;

    // Applies the mode of one protocol flag bit; a value that names no mode
    // changes nothing, TARGET or a refusal throws SefoStdException.
    void setCongestionMode(unsigned short flags);
    // Keeps one of the five names (any case) as the mode in force.
    void notifyKelvCongestionMode(const std::string& name);
    const std::string& getCongestionMode() const noexcept { return _congestionMode; }
    long long applyTargetThroughput() const noexcept { return _targetThroughput; }
    // The local port of the socket is port and its instance's UDP port udpPort.
    bool hasPorts(unsigned short port, unsigned short udpPort) const;
    // "Kelv [<mode> / MSS<n>]", the local and the peer address.
    void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer) override;
    void _resetTransportEndPointDescription();
    // Whether the peer acknowledged more since the last look.
    bool _check_ack_seq_updated();

    // Helpers on a bare Kelv socket; label goes into their log lines, errno
    // into *error (when not null) on failure.
    static int _set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                            int* error);
    static int _set_short_recv_timeout(int sock, unsigned int timeout, const std::string& label);
    // Twice the measured round-trip time, at least 64 ms (500 ms when it
    // cannot be read), at most the per-call time-out; in microseconds.
    static int _guess_short_timeout(int sock, unsigned int timeout);
    static int _set_sndbuf(int sock, long long bytes, const std::string& label, int* error);
    static int _set_rcvbuf(int sock, long long bytes, const std::string& label, int* error);
    static int _set_mss(int sock, int mss, const std::string& label, int* error);
    static int _set_pace_ctrl(int sock, bool on, const std::string& label, int* error);
    static int _set_congctrl(int sock, const std::string& name, const std::string& label, int* error);
    static int _set_congctrl_by_ZYRP_flags(int sock, unsigned short flags, const std::string& label);
    static std::string _get_congctrl_as_string(unsigned short flags);
    static unsigned short _get_congctrl_as_ZYRP_flags(const std::string& name);
    static std::string _get_congctrl_as_short_string(const std::string& name);
    static int _set_target_throughput(int sock, unsigned long long throughput, const std::string& label);
    static std::string _get_protoname() { return "Kelv"; }
    // "<address>:<port>"; empty for a handle that is not a Kelv socket.
    static std::string _get_sockname(int sock);
    static std::string _get_peername(int sock);
    static unsigned short _get_udp_port(int sock);
    // The socket's statistics record; false when it cannot be read.
    static bool _read_statistics(int sock, kelv_statistics& record);

    static void _set_child_process_init_performed() noexcept { _KELV_CHILD_PROCESS_INIT_PERFORMED = true; }
    static bool _is_child_process_init_performed() noexcept { return _KELV_CHILD_PROCESS_INIT_PERFORMED; }

protected:
    ssize_t _sys_send(int sock, const uint8_t* data, size_t count, int flags) override;
    ssize_t _sys_recv(int sock, uint8_t* data, size_t count, int flags) override;
    ssize_t _sys_reserve(int sock, size_t length, int flags, uint8_t** at) override;
    int _sys_commit(int sock, size_t count) override;
    void _sys_shutdown(int sock) override;
    int _sys_close(int sock) override;
    int _sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error) override;
    int _sys_set_short_recv_timeout(int sock, unsigned int timeout) override;
    unsigned short _sys_sockport(int sock) const override;
    bool _sys_progressed(int sock) override;
    void _sys_hold_unsent(int sock, int64_t bytesPerSecond) override;
    bool _sys_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting) override;
    void _sys_hold_received(int sock, long long limit) override;
    void _loadTransportEndPointDescription() override;

private:
    static bool _KELV_CHILD_PROCESS_INIT_PERFORMED;
    // Holds the session's unsent bytes to the peer's window.
    static void _hold_unsent_to_window(int sock);
    // The unsent mark given to the session last; -1 before the first.
    int64_t _heldUnsent = -1;

    ZyrtKelvUtilStatisticsRecorder& _kelvRecorder() noexcept;

    std::string _congestionMode;
    int64_t _targetThroughput = -1;
    uint64_t _lastAckSeq = 0;
    // Where the peer's acknowledgements stood when the connection was made.
    uint64_t _firstAckSeq = 0;
    // The bytes written when the drain last read the acknowledgements.
    uint64_t _writtenAtReading = 0;
    uint64_t _descriptionMss = 0;
};

}  // namespace _zyr::transport
