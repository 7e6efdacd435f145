#pragma once
// The periodic samples of a session's connections, one series per
// connection, and the listeners that receive them per transport (TCP, Kelv,
// WebSocket). A record lives for one call; a listener copies what it keeps,
// returns quickly and does not throw.
#include <time.h>

#include <cstdint>
#include <string>

namespace zyr::stat {

class ZyrStatistics {
public:
    virtual ~ZyrStatistics() = default;
};

// One sample of a connection: the interval's bytes and their throughputs in
// bits per second (0 for an interval that is not positive).
class ZyrTransportStatistics : public ZyrStatistics {
public:
    std::string identifier() const { return _identifier; }
    // Nothing for null.
    void queryDateAndTime(struct tm* out) const {
        if (out == nullptr) return;
        *out = _time;
        out->tm_zone = nullptr;
    }
    int32_t dateAndTimeUsec() const { return _usec; }
    int64_t diff() const { return _diff; }
    uint64_t tx() const { return _tx; }
    uint64_t rx() const { return _rx; }
    uint64_t txAcq() const { return _txAcq; }
    uint64_t rxAcq() const { return _rxAcq; }
    double txThroughput() const { return _txThroughput; }
    double rxThroughput() const { return _rxThroughput; }
    double txMeanThroughput() const { return _txMean; }
    double rxMeanThroughput() const { return _rxMean; }

protected:
    std::string _identifier;
    struct tm _time {};
    int32_t _usec = 0;
    int64_t _diff = 0;
    uint64_t _tx = 0;
    uint64_t _rx = 0;
    uint64_t _txAcq = 0;
    uint64_t _rxAcq = 0;
    double _txThroughput = 0;
    double _rxThroughput = 0;
    double _txMean = 0;
    double _rxMean = 0;
};

// The TCP figures of the connection (under a WebSocket too).
class ZyrTcpStatistics : public ZyrTransportStatistics {
public:
    uint64_t cwnd() const { return _cwnd; }
    uint32_t rtt() const { return _rtt; }
    uint32_t retrans() const { return _retrans; }
    uint32_t rcvSpace() const { return _rcvSpace; }
    uint32_t sndMss() const { return _sndMss; }
    uint32_t rcvMss() const { return _rcvMss; }

protected:
    uint64_t _cwnd = 0;
    uint32_t _rtt = 0;
    uint32_t _retrans = 0;
    uint32_t _rcvSpace = 0;
    uint32_t _sndMss = 0;
    uint32_t _rcvMss = 0;
};

class ZyrWsStatistics : public ZyrTransportStatistics {
public:
    uint64_t tcp_cwnd() const { return _cwnd; }
    uint32_t tcp_rtt() const { return _rtt; }
    uint32_t tcp_retrans() const { return _retrans; }
    uint32_t tcp_rcvSpace() const { return _rcvSpace; }
    uint32_t tcp_sndMss() const { return _sndMss; }
    uint32_t tcp_rcvMss() const { return _rcvMss; }

protected:
    uint64_t _cwnd = 0;
    uint32_t _rtt = 0;
    uint32_t _retrans = 0;
    uint32_t _rcvSpace = 0;
    uint32_t _sndMss = 0;
    uint32_t _rcvMss = 0;
};

// The Kelv transport's figures of the connection.
class ZyrKelvStatistics : public ZyrTransportStatistics {
public:
    uint64_t cwnd() const { return _cwnd; }
    uint64_t rtt() const { return _rtt; }
    uint64_t retrans() const { return _retrans; }
    uint64_t cong() const { return _cong; }
    uint64_t mss() const { return _mss; }
    uint64_t maxThroughputInBytes() const { return _maxThroughput; }
    uint64_t longCtxWait() const { return _longCtxWait; }
    uint64_t sndbufUsedInBytes() const { return _sndbufUsed; }
    uint64_t rcvbufUsedInBytes() const { return _rcvbufUsed; }
    uint64_t measuredSendThpInBytes() const { return _measuredSend; }
    uint64_t measuredRecvThpInBytes() const { return _measuredRecv; }
    uint64_t notifiedRecvBufSizeInBytes() const { return _notifiedRecvBuf; }
    uint64_t sendCompletedSeq() const { return _sendCompletedSeq; }
    uint64_t state() const { return _state; }
    uint64_t curTargetThpInBytes() const { return _curTarget; }

protected:
    uint64_t _cwnd = 0;
    uint64_t _rtt = 0;
    uint64_t _retrans = 0;
    uint64_t _cong = 0;
    uint64_t _mss = 0;
    uint64_t _maxThroughput = 0;
    uint64_t _longCtxWait = 0;
    uint64_t _sndbufUsed = 0;
    uint64_t _rcvbufUsed = 0;
    uint64_t _measuredSend = 0;
    uint64_t _measuredRecv = 0;
    uint64_t _notifiedRecvBuf = 0;
    uint64_t _sendCompletedSeq = 0;
    uint64_t _state = 0;
    uint64_t _curTarget = 0;
};

class ZyrStatisticsListener {
public:
    virtual ~ZyrStatisticsListener() = default;
};

// The destination the recording names, the start of a connection's series
// (true: this listener records it), and each sample; final is true for a
// sample taken at once on request rather than at the end of an interval.
template <class Record>
class ZyrTransportStatisticsListenerOf : public ZyrStatisticsListener {
public:
    virtual const std::string& getDestination() const = 0;
    virtual bool onSetup(const std::string& identifier) const = 0;
    virtual void onUpdate(const Record& sample, bool final) const = 0;
};

class ZyrTcpStatisticsListener : public ZyrTransportStatisticsListenerOf<ZyrTcpStatistics> {};
class ZyrKelvStatisticsListener : public ZyrTransportStatisticsListenerOf<ZyrKelvStatistics> {};
class ZyrWsStatisticsListener : public ZyrTransportStatisticsListenerOf<ZyrWsStatistics> {};

}  // namespace zyr::stat
