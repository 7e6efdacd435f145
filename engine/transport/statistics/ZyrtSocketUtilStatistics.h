#pragma once

#include <sys/time.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::transport {

// The byte and time counters of one TCP connection. The transport utility
// owns one object as its live counters (the master); the recorder takes
// copies of it as samples. The sending thread counts under the transmit
// mutex, the receiving thread under the receive mutex, and query() takes
// both (transmit first) for a consistent copy. Durations use the monotonic
// clock.
class ZyrtSocketUtilStatistics : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static const char* const CACHE_CLAZZ_;

    ZyrtSocketUtilStatistics();
    ZyrtSocketUtilStatistics(const ZyrtSocketUtilStatistics&) = delete;
    // Copies every field but the mutexes.
    ZyrtSocketUtilStatistics& operator=(const ZyrtSocketUtilStatistics& other);
    ~ZyrtSocketUtilStatistics() override;

    // Stores the descriptor and names the connection after it.
    void setSocket(int socket);
    int getSocket() const noexcept { return _socket; }
    // "PID <pid>, Local <address:port>, Foreign <address:port>", "?" for an
    // address that cannot be known.
    void _updateIdentifier();
    const std::string& getIdentifier() const noexcept { return _identifier; }

    // Counting brackets: a start call stamps the beginning, the end call adds
    // the time since and the bytes. Both take the direction's mutex: query()
    // copies the stamps too, from another thread.
    void startTxAcquire() noexcept;
    void endTxAcquire(unsigned long bytes);
    void startTx() noexcept;
    void endTx(unsigned long bytes);
    void startRxAcquire() noexcept;
    void endRxAcquire(unsigned long bytes);
    void startRx() noexcept;
    void endRx(unsigned long bytes);

    uint64_t tx() const;
    uint64_t rx() const;
    uint64_t txAcquire() const;
    uint64_t rxAcquire() const;
    // Microseconds since construction; 0 when the clock cannot be read.
    long long elapsed() const;
    // Mean bits per second since construction.
    double mean_tx() const;
    double mean_rx() const;

    // Growth since the previous sample (set by makeDiff on a sample).
    long long txDiff() const noexcept { return _txDiffBytes; }
    long long rxDiff() const noexcept { return _rxDiffBytes; }
    long long txAcquireDiff() const noexcept { return _txAcquireDiffBytes; }
    long long rxAcquireDiff() const noexcept { return _rxAcquireDiffBytes; }

    // The kernel's TCP information is not read: these stay 0.
    uint64_t tcp_cwnd() const noexcept { return _tcpCwnd; }
    uint32_t tcp_rtt() const noexcept { return _tcpRtt; }
    uint32_t tcp_retrans() const noexcept { return _tcpRetrans; }
    uint32_t tcp_rcvSpace() const noexcept { return _tcpRcvSpace; }
    uint32_t tcp_sndMss() const noexcept { return _tcpSndMss; }
    uint32_t tcp_rcvMss() const noexcept { return _tcpRcvMss; }

    // A consistent copy of the counters.
    void query(ZyrtSocketUtilStatistics& out) const;
    // Fills the differences of this sample against the previous one.
    void makeDiff(const ZyrtSocketUtilStatistics& previous);
    void mergeStateTcpStat(const ZyrtSocketUtilStatistics& previous) noexcept;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

protected:
    void _copyInDeep(const ZyrtSocketUtilStatistics& other);
    // The texts of the local and the peer address of the descriptor.
    virtual std::string _localText() const;
    virtual std::string _peerText() const;
    // Stores the descriptor without naming the connection again.
    void _storeSocket(int socket) noexcept { _socket = socket; }
    // The counters of the transmit side, for a family's state line.
    int64_t _txUsecTotal() const noexcept { return _txUsec; }
    uint64_t _txTimesTotal() const noexcept { return _txTimes; }
    uint64_t _txBytesTotal() const noexcept { return _txBytes; }
    const struct timeval& _start() const noexcept { return _startTime; }

private:
    double _mean(uint64_t bytes) const;

    mutable std::mutex _txMutex;
    mutable std::mutex _rxMutex;
    int32_t _socket = -1;
    std::string _identifier;
    struct timeval _startTime {};
    int32_t _clockError = 0;
    struct timeval _txAcquireStart {};
    int64_t _txAcquireUsec = 0;
    uint64_t _txAcquireBytes = 0;
    struct timeval _txStart {};
    int64_t _txUsec = 0;
    uint64_t _txBytes = 0;
    uint64_t _txTimes = 0;
    struct timeval _rxAcquireStart {};
    int64_t _rxAcquireUsec = 0;
    uint64_t _rxAcquireBytes = 0;
    struct timeval _rxStart {};
    int64_t _rxUsec = 0;
    uint64_t _rxBytes = 0;
    int64_t _txAcquireDiffBytes = 0;
    int64_t _txDiffBytes = 0;
    int64_t _rxAcquireDiffBytes = 0;
    int64_t _rxDiffBytes = 0;
    uint64_t _tcpCwnd = 0;
    uint32_t _tcpRtt = 0;
    uint32_t _tcpRetrans = 0;
    uint32_t _tcpRcvSpace = 0;
    uint32_t _tcpSndMss = 0;
    uint32_t _tcpRcvMss = 0;
    uint8_t _tcpState = 0;
};

}  // namespace _zyr::transport
