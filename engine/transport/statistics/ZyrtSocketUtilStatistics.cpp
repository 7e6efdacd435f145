/*
 * Counts the bytes and time of one TCP connection and turns the live totals into samples. A start
 * call stamps the clock; the matching end call adds the elapsed time and the bytes to this object,
 * then reports the bytes to ZyrSystem. A recorder calls query() to copy the live object into a
 * sample, makeDiff() to work out its growth, and then mergeStateTcpStat(). Transmit and receive
 * totals sit under separate mutexes, so sending and receiving threads do not hold each other up
 * while counting.
 */
#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"

#include <unistd.h>

#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "sefo/_std/log.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtilStatistics";

// When the clock cannot be read no time is added, but the callers still add their bytes, so the
// byte totals stay complete.
void addSince(const struct timeval& start, int64_t& usec) {
    struct timeval now;
    if (ZyrtClock::now(&now) == 0) usec += ZyrtClock::elapsedMicros(start, now);
}

std::string orUnknown(std::string text) {
    return text.empty() ? "?" : text;
}

}  // namespace

// ZyrtTransportStatisticsCache puts this text into the exceptions it throws, so a statistics class
// used with that template has to define it.
const char* const ZyrtSocketUtilStatistics::CACHE_CLAZZ_ = "_zyr::transport::ZyrtSocketUtilStatisticsCache";

ZyrtSocketUtilStatistics::ZyrtSocketUtilStatistics() {
    // A clock error is kept rather than thrown: elapsed() then answers 0 and the mean rates come
    // out as 0.0.
    _clockError = ZyrtClock::now(&_startTime);
    if (_clockError != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Initializing a data and time on a statistics for a module generating chunk data (err=%d).",
                     _clockError);
    }
}

ZyrtSocketUtilStatistics::~ZyrtSocketUtilStatistics() = default;

// Takes no lock on either object. To copy an object that other threads are counting on, use
// query().
ZyrtSocketUtilStatistics& ZyrtSocketUtilStatistics::operator=(const ZyrtSocketUtilStatistics& other) {
    if (this != &other) _copyInDeep(other);
    return *this;
}

// A field added to the class must be added here too, or samples and cached rows will lack it. The
// start time is copied as well, so a sample's elapsed() counts from the construction of the live
// object.
void ZyrtSocketUtilStatistics::_copyInDeep(const ZyrtSocketUtilStatistics& other) {
    _socket = other._socket;
    _identifier = other._identifier;
    _startTime = other._startTime;
    _clockError = other._clockError;
    _txAcquireStart = other._txAcquireStart;
    _txAcquireUsec = other._txAcquireUsec;
    _txAcquireBytes = other._txAcquireBytes;
    _txStart = other._txStart;
    _txUsec = other._txUsec;
    _txBytes = other._txBytes;
    _txTimes = other._txTimes;
    _rxAcquireStart = other._rxAcquireStart;
    _rxAcquireUsec = other._rxAcquireUsec;
    _rxAcquireBytes = other._rxAcquireBytes;
    _rxStart = other._rxStart;
    _rxUsec = other._rxUsec;
    _rxBytes = other._rxBytes;
    _txAcquireDiffBytes = other._txAcquireDiffBytes;
    _txDiffBytes = other._txDiffBytes;
    _rxAcquireDiffBytes = other._rxAcquireDiffBytes;
    _rxDiffBytes = other._rxDiffBytes;
    _tcpCwnd = other._tcpCwnd;
    _tcpRtt = other._tcpRtt;
    _tcpRetrans = other._tcpRetrans;
    _tcpRcvSpace = other._tcpRcvSpace;
    _tcpSndMss = other._tcpSndMss;
    _tcpRcvMss = other._tcpRcvMss;
    _tcpState = other._tcpState;
}

void ZyrtSocketUtilStatistics::setSocket(int socket) {
    // The descriptor must be stored first, because the address texts in the identifier are looked
    // up from _socket.
    _socket = socket;
    _updateIdentifier();
}

// The text is a snapshot: a changed process ID or peer shows only after another call. Both address
// texts come from virtual methods, so a subclass can supply its own.
void ZyrtSocketUtilStatistics::_updateIdentifier() {
    _identifier = "PID " + std::to_string(::getpid()) + ", Local " + orUnknown(_localText()) + ", Foreign " +
                  orUnknown(_peerText());
}

std::string ZyrtSocketUtilStatistics::_localText() const {
    return ZyrtSocketUtil::_get_sockname(_socket);
}

std::string ZyrtSocketUtilStatistics::_peerText() const {
    return ZyrtSocketUtil::_get_peername(_socket);
}

void ZyrtSocketUtilStatistics::startTxAcquire() noexcept {
    std::lock_guard<std::mutex> held(_txMutex);
    ZyrtClock::now(&_txAcquireStart);
}

void ZyrtSocketUtilStatistics::endTxAcquire(unsigned long bytes) {
    {
        // The inner scope frees the mutex before ZyrSystem is called, so query() never waits on
        // that call. The other end methods follow the same pattern.
        std::lock_guard<std::mutex> held(_txMutex);
        addSince(_txAcquireStart, _txAcquireUsec);
        _txAcquireBytes += bytes;
    }
    _zyr::_rt::ZyrSystem::updateTxAcquired(bytes);
}

void ZyrtSocketUtilStatistics::startTx() noexcept {
    std::lock_guard<std::mutex> held(_txMutex);
    ZyrtClock::now(&_txStart);
}

void ZyrtSocketUtilStatistics::endTx(unsigned long bytes) {
    {
        std::lock_guard<std::mutex> held(_txMutex);
        addSince(_txStart, _txUsec);
        _txBytes += bytes;
        // Only this method counts its calls; the acquire and receive brackets keep just time and
        // bytes.
        ++_txTimes;
    }
    _zyr::_rt::ZyrSystem::updateTx(bytes);
}

void ZyrtSocketUtilStatistics::startRxAcquire() noexcept {
    std::lock_guard<std::mutex> held(_rxMutex);
    ZyrtClock::now(&_rxAcquireStart);
}

void ZyrtSocketUtilStatistics::endRxAcquire(unsigned long bytes) {
    {
        std::lock_guard<std::mutex> held(_rxMutex);
        addSince(_rxAcquireStart, _rxAcquireUsec);
        _rxAcquireBytes += bytes;
    }
    _zyr::_rt::ZyrSystem::updateRxAcquired(bytes);
}

void ZyrtSocketUtilStatistics::startRx() noexcept {
    std::lock_guard<std::mutex> held(_rxMutex);
    ZyrtClock::now(&_rxStart);
}

void ZyrtSocketUtilStatistics::endRx(unsigned long bytes) {
    {
        std::lock_guard<std::mutex> held(_rxMutex);
        addSince(_rxStart, _rxUsec);
        _rxBytes += bytes;
    }
    _zyr::_rt::ZyrSystem::updateRx(bytes);
}

uint64_t ZyrtSocketUtilStatistics::tx() const {
    std::lock_guard<std::mutex> held(_txMutex);
    return _txBytes;
}

uint64_t ZyrtSocketUtilStatistics::rx() const {
    std::lock_guard<std::mutex> held(_rxMutex);
    return _rxBytes;
}

uint64_t ZyrtSocketUtilStatistics::txAcquire() const {
    std::lock_guard<std::mutex> held(_txMutex);
    return _txAcquireBytes;
}

uint64_t ZyrtSocketUtilStatistics::rxAcquire() const {
    std::lock_guard<std::mutex> held(_rxMutex);
    return _rxAcquireBytes;
}

long long ZyrtSocketUtilStatistics::elapsed() const {
    if (_clockError != 0) return 0;
    struct timeval now;
    const int error = ZyrtClock::now(&now);
    if (error != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Getting a current date and time was failed (err=%d).", error);
        return 0;
    }
    return ZyrtClock::elapsedMicros(_startTime, now);
}

// Bits times 1000 over milliseconds gives bits per second: 1000000 bytes in 2000000 usec are
// 8000000 * 1000 / 2000 = 4000000. A zero or negative time yields 0.0, which also avoids dividing
// by zero.
double ZyrtSocketUtilStatistics::_mean(uint64_t bytes) const {
    const long long usec = elapsed();
    if (usec <= 0) return 0.0;
    return static_cast<double>(bytes) * 8 * 1000 / (usec / 1000.0);
}

double ZyrtSocketUtilStatistics::mean_tx() const {
    // tx() has released the transmit mutex by the time _mean runs. Do not call this with that
    // mutex held, since std::mutex is not recursive.
    return _mean(tx());
}

double ZyrtSocketUtilStatistics::mean_rx() const {
    return _mean(rx());
}

void ZyrtSocketUtilStatistics::query(ZyrtSocketUtilStatistics& out) const {
    // Code that needs both mutexes must take them in this order, or two threads could deadlock.
    // The target is not locked, so it must belong to the caller alone.
    std::lock_guard<std::mutex> txHeld(_txMutex);
    std::lock_guard<std::mutex> rxHeld(_rxMutex);
    out._copyInDeep(*this);
}

// Locks only the previous sample, one direction at a time; this object must be private to the
// caller. With totals of 1500 now and 1000 before, the difference is 500. Against a freshly
// constructed previous sample, the difference is the whole total.
void ZyrtSocketUtilStatistics::makeDiff(const ZyrtSocketUtilStatistics& previous) {
    {
        std::lock_guard<std::mutex> held(previous._txMutex);
        _txAcquireDiffBytes = static_cast<int64_t>(_txAcquireBytes - previous._txAcquireBytes);
        _txDiffBytes = static_cast<int64_t>(_txBytes - previous._txBytes);
    }
    std::lock_guard<std::mutex> held(previous._rxMutex);
    _rxAcquireDiffBytes = static_cast<int64_t>(_rxAcquireBytes - previous._rxAcquireBytes);
    _rxDiffBytes = static_cast<int64_t>(_rxBytes - previous._rxBytes);
}

void ZyrtSocketUtilStatistics::mergeStateTcpStat(const ZyrtSocketUtilStatistics& previous) noexcept {
    // query() has already copied the live object's state into the sample; this replaces it with
    // the one from the sample before.
    _tcpState = previous._tcpState;
}

void ZyrtSocketUtilStatistics::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

void ZyrtSocketUtilStatistics::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::transport
