/*
 * Combines the byte and time counters kept by the base class with figures read from the Kelv
 * socket. Both queries fill another object and let that object read the record through its own
 * socket, so the figures are as fresh as the call. Copying by assignment instead carries over the
 * figures already held, without touching the socket. The periodic print reads a record of its own
 * and leaves the held figures as they were.
 */
#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"

#include <cstdio>

#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/kelv/kelv_api.h"

namespace _zyr::transport {

const char* const ZyrtKelvUtilStatistics::CACHE_CLAZZ_ = "_zyr::transport::ZyrtKelvUtilStatisticsCache";

// The print time and the target throughput are copied here because neither belongs to the record
// figures that _copyKelv handles.
ZyrtKelvUtilStatistics& ZyrtKelvUtilStatistics::operator=(const ZyrtKelvUtilStatistics& other) {
    if (this != &other) {
        _copyInDeep(other);
        _statePrintTime = other._statePrintTime;
        _copyKelv(other);
        _curTargetThpInBytes = other._curTargetThpInBytes;
    }
    return *this;
}

void ZyrtKelvUtilStatistics::_copyKelv(const ZyrtKelvUtilStatistics& other) noexcept {
    _cwnd = other._cwnd;
    _rtt = other._rtt;
    _retrans = other._retrans;
    _cong = other._cong;
    _mss = other._mss;
    _maxThpInBytes = other._maxThpInBytes;
    _longCtxWait = other._longCtxWait;
    _sndbufUsedInBytes = other._sndbufUsedInBytes;
    _rcvbufUsedInBytes = other._rcvbufUsedInBytes;
    _measuredSendThpInBytes = other._measuredSendThpInBytes;
    _measuredRecvThpInBytes = other._measuredRecvThpInBytes;
    _notifiedRecvBufSizeInBytes = other._notifiedRecvBufSizeInBytes;
    _sendCompletedSeq = other._sendCompletedSeq;
    _state = other._state;
}

void ZyrtKelvUtilStatistics::query(ZyrtKelvUtilStatistics& out) const {
    ZyrtSocketUtilStatistics::query(out);
    out._statePrintTime = _statePrintTime;
    out._curTargetThpInBytes = _curTargetThpInBytes;
    out._kelv_update();
}

// The socket has to be stored first, because the update reads the record of whatever socket the
// output holds.
void ZyrtKelvUtilStatistics::queryKelv(ZyrtKelvUtilStatistics& out) const {
    out._storeSocket(getSocket());
    out._kelv_update();
}

void ZyrtKelvUtilStatistics::_kelv_update() {
    kelv_statistics record{};
    // A failed read may have filled part of the record, so it is cleared again and the figures
    // become zero together.
    if (!ZyrtKelvUtil::_read_statistics(getSocket(), record)) record = kelv_statistics{};
    _cwnd = record.cwnd;
    _rtt = record.rtt;
    _retrans = record.retrans;
    _sndbufUsedInBytes = record.sndbufUsedInBytes;
    _rcvbufUsedInBytes = record.rcvbufUsedInBytes;
    _cong = record.cong;
    _measuredSendThpInBytes = record.measuredSendThpInBytes;
    _measuredRecvThpInBytes = record.measuredRecvThpInBytes;
    _maxThpInBytes = record.maxThpInBytes;
    _mss = record.mss;
    _notifiedRecvBufSizeInBytes = record.notifiedRecvBufSizeInBytes;
    _sendCompletedSeq = record.sendCompletedSeq;
    _state = record.state;
    _longCtxWait = record.longCtxWait;
}

// Returns without printing when the clock fails or less than 1000000 microseconds have passed
// since the last line.
void ZyrtKelvUtilStatistics::_printKelvState() {
    struct timeval now;
    if (ZyrtClock::now(&now) != 0 || ZyrtClock::elapsedMicros(_statePrintTime, now) < 1000000) return;
    kelv_statistics record{};
    if (!ZyrtKelvUtil::_read_statistics(getSocket(), record)) record = kelv_statistics{};
    // Counts as one when nothing was sent, to keep the divisions below defined. With 10 sends
    // taking 400000 of 1000000 elapsed microseconds, the line shows 40000 usec per time and 60000
    // other.
    const double times = _txTimesTotal() != 0 ? static_cast<double>(_txTimesTotal()) : 1.0;
    const double elapsed = static_cast<double>(ZyrtClock::elapsedMicros(_start(), now));
    std::printf(
        "Kelv %d : Cwnd %llu bytes, Avg %f bps, RTT %llu usec, Retrans %llu bytes, CongCount %llu, tx[%llu times, %f "
        "bytes per time, %f usec per time, other %f usec per time, %llu bytes, %llu.%llu sec.usec]\n",
        getSocket(), static_cast<unsigned long long>(record.cwnd), mean_tx(),
        static_cast<unsigned long long>(record.rtt), static_cast<unsigned long long>(record.retrans),
        static_cast<unsigned long long>(record.cong), static_cast<unsigned long long>(_txTimesTotal()),
        static_cast<double>(_txBytesTotal()) / times, static_cast<double>(_txUsecTotal()) / times,
        (elapsed - static_cast<double>(_txUsecTotal())) / times, static_cast<unsigned long long>(_txBytesTotal()),
        static_cast<unsigned long long>(now.tv_sec), static_cast<unsigned long long>(now.tv_usec));
    // Set only after a line was printed, so skipped calls do not postpone the next one.
    _statePrintTime = now;
}

std::string ZyrtKelvUtilStatistics::_localText() const {
    return ZyrtKelvUtil::_get_sockname(getSocket());
}

std::string ZyrtKelvUtilStatistics::_peerText() const {
    return ZyrtKelvUtil::_get_peername(getSocket());
}

}  // namespace _zyr::transport
