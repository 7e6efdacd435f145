#pragma once

#include <sys/time.h>

#include <cstdint>
#include <string>

#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"

namespace _zyr::transport {

// The byte and time counters of one Kelv connection, as those of a TCP
// connection, with the figures of the Kelv socket's statistics record:
// window, round-trip time, retransmitted bytes, congestion count, MSS and the
// rest. The record is read outside the counters' mutexes.
class ZyrtKelvUtilStatistics : public ZyrtSocketUtilStatistics {
public:
    static const char* const CACHE_CLAZZ_;

    ZyrtKelvUtilStatistics() = default;
    ZyrtKelvUtilStatistics(const ZyrtKelvUtilStatistics&) = delete;
    // Copies every field but the mutexes.
    ZyrtKelvUtilStatistics& operator=(const ZyrtKelvUtilStatistics& other);

    // Stores the Kelv socket and names the connection after it.
    void setKelv(int sock) { setSocket(sock); }

    uint64_t kelv_cwnd() const noexcept { return _cwnd; }
    uint64_t kelv_rtt() const noexcept { return _rtt; }
    uint64_t kelv_retrans() const noexcept { return _retrans; }
    uint64_t kelv_cong() const noexcept { return _cong; }
    uint64_t kelv_mss() const noexcept { return _mss; }
    uint64_t kelv_maxThpInBytes() const noexcept { return _maxThpInBytes; }
    uint64_t kelv_longCtxWait() const noexcept { return _longCtxWait; }
    uint64_t kelv_sndbufUsedInBytes() const noexcept { return _sndbufUsedInBytes; }
    uint64_t kelv_rcvbufUsedInBytes() const noexcept { return _rcvbufUsedInBytes; }
    uint64_t kelv_measuredSendThpInBytes() const noexcept { return _measuredSendThpInBytes; }
    uint64_t kelv_measuredRecvThpInBytes() const noexcept { return _measuredRecvThpInBytes; }
    uint64_t kelv_notifiedRecvBufSizeInBytes() const noexcept { return _notifiedRecvBufSizeInBytes; }
    uint64_t kelv_sendCompletedSeq() const noexcept { return _sendCompletedSeq; }
    uint64_t kelv_state() const noexcept { return _state; }
    // Nothing fills it: 0.
    uint64_t kelv_curTargetThpInBytes() const noexcept { return _curTargetThpInBytes; }

    // A consistent copy of the counters, then the record of the output's
    // socket (all fourteen figures 0 when it cannot be read).
    void query(ZyrtKelvUtilStatistics& out) const;
    // Gives the output this socket and only the figures of its record.
    void queryKelv(ZyrtKelvUtilStatistics& out) const;
    // Fills this object's figures from the record of its socket.
    void _kelv_update();
    // At most once a second: one line on standard output with the record's
    // figures and the transmit counters.
    void _printKelvState();

protected:
    std::string _localText() const override;
    std::string _peerText() const override;

private:
    void _copyKelv(const ZyrtKelvUtilStatistics& other) noexcept;

    struct timeval _statePrintTime {};
    uint64_t _cwnd = 0;
    uint64_t _rtt = 0;
    uint64_t _retrans = 0;
    uint64_t _cong = 0;
    uint64_t _mss = 0;
    uint64_t _maxThpInBytes = 0;
    uint64_t _longCtxWait = 0;
    uint64_t _sndbufUsedInBytes = 0;
    uint64_t _rcvbufUsedInBytes = 0;
    uint64_t _measuredSendThpInBytes = 0;
    uint64_t _measuredRecvThpInBytes = 0;
    uint64_t _notifiedRecvBufSizeInBytes = 0;
    uint64_t _sendCompletedSeq = 0;
    uint64_t _state = 0;
    uint64_t _curTargetThpInBytes = 0;
};

}  // namespace _zyr::transport
