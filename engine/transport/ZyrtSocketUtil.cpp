#include "engine/transport/ZyrtSocketUtil.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "engine/runtime/process/signal_manager.h"
#include "engine/transport/ZyrtClock.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/transport/zyrt_tcp_window.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "engine/transport/ZyrtUtility.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::transport {

namespace {

// The longest silence, in seconds, a debt of bandwidth may hold a
// connection to: a longer one would look like a dead peer to the other
// end's time-out.
constexpr long long MOST_DEBT_SECONDS = 4;
// A receiving exemption reads ahead of the limit at most what it carries in
// an eighth of a second (this shift of a second's bytes, a byte at least) of
// what the session has not forgiven: the other transfers' data comes on the
// same connections as the cancelled one's, and a cancel whose end took
// seconds let theirs in unlimited for as long.
constexpr int MOST_RECEIVE_LEAD_SHIFT = 3;

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtil";

// What a TCP socket holds unsent at most: a sixteenth of a second of the
// connection's drain rate within these bounds.
constexpr int64_t NOTSENT_LOWAT_LEAST = 4 << 10;
constexpr int64_t NOTSENT_LOWAT_MOST = 128 << 10;
// How long a send waits at most for what the socket holds unsent to fall
// below the mark (see _wait_unsent_below_mark).
constexpr int UNSENT_WAIT_MILLISECONDS = 1000;
// The largest segment a TCP socket builds: 64 KiB, over loop-back too.
constexpr uint64_t LARGEST_SEGMENT = 64 << 10;
// The receive buffer asked for under a receive limit: an eighth of a second
// of it, never below the least (see _sys_hold_received).
constexpr long long LIMITED_RCVBUF_LEAST = 2 << 10;
// The most room a connection that has carried no transfer offers its peer
// (the system's first window, 64-85 KiB here).
constexpr uint64_t FIRST_WINDOW_MOST = 128 << 10;
const char* const SEND_LABEL = "_send";
const char* const RECV_LABEL = "_recv";

// A reason code: a receive ended by a caught stop signal.

// Bytes still to fill at which a receive reads straight into the caller's
// buffer instead of through the receive buffer.
constexpr size_t DIRECT_RECV_MIN = 16384;
// What such a direct receive reads ahead beside the caller's buffer: room for
// the headers of a message, so that little of its payload is copied out of
// the receive buffer.
constexpr size_t DIRECT_RECV_AHEAD = 256;

// A caller granted nothing waits for the bucket's next interval, or less
// when an exemption ends the wait (done). Polled at 1 to 16 ms, a reader came
// back up to 16 ms after its interval had begun.
template <class Done>
void waitForGrant(const ZyrtBandwidthManagedChannelContext& channel, std::mutex& mutex, std::condition_variable& wake,
                  Done done) {
    const long long micros = channel.microsecondsToRefill();
    std::unique_lock<std::mutex> held(mutex);
    wake.wait_for(held, std::chrono::microseconds(micros), done);
}

[[noreturn]] void throwIO(const char* clazz, int line, const char* message) {
    throw io::ZyrtIOException(clazz, line, message);
}

void logCaught(const char* clazz, const sefo::_rt::SefoException& e) {
    if (ZYRLogGetLevel() > 2) {
        _SEFOLogInfo(clazz, 0, __LINE__, "%s", e.getMessages().c_str());
    } else {
        _SEFOLogDebug(clazz, 0, __LINE__, "%s", e.what());
    }
}

// The address of one end of sock; false when the socket is not connected,
// not a socket, or a local one (a socket pair), whose ends have no address
// and port.
bool readAddress(int sock, bool peer, sockaddr_storage& address) {
    socklen_t size = sizeof(address);
    const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size)
                            : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
    if (result == 0) return address.ss_family != AF_UNIX;
    if (errno == ENOTCONN || errno == ENOTSOCK || errno == EBADF) return false;
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
}

std::string addressText(int sock, bool peer) {
    sockaddr_storage address{};
    if (!readAddress(sock, peer, address)) return std::string();
    return ZyrtUtility::getSocketAddressAndPortAsString(address);
}

unsigned short addressPort(int sock, bool peer) {
    sockaddr_storage address{};
    if (!readAddress(sock, peer, address)) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, ENOTCONN);
    return ZyrtUtility::getSocketAddressPort(address);
}

// The most SO_RCVBUF grants an ordinary program (the system's
// net.core.rmem_max), read once; without it, what a default system grants.
long long askableReceiveBufferMost() {
    static const long long most = [] {
        long long value = 212992;
        if (FILE* file = std::fopen("/proc/sys/net/core/rmem_max", "r")) {
            if (std::fscanf(file, "%lld", &value) != 1) value = 212992;
            std::fclose(file);
        }
        return value;
    }();
    return most;
}

}  // namespace

const std::string ZyrtSocketUtil::SET_TIMEO_LABEL_ = "for transfer";

class ZyrtSocketUtil::Use {
public:
    Use(const ZyrtSocketUtil& owner, int line, const char* message) : _owner(owner) {
        std::lock_guard<std::mutex> held(_owner._stateMutex);
        if (_owner._sock == -1) throwIO(_owner._clazz, line, message);
        _sock = _owner._sock;
        ++const_cast<ZyrtSocketUtil&>(_owner)._sharedCount;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() {
        ZyrtSocketUtil& owner = const_cast<ZyrtSocketUtil&>(_owner);
        std::lock_guard<std::mutex> held(owner._stateMutex);
        if (--owner._sharedCount == 0) owner._stateIdle.notify_all();
    }
    int sock() const noexcept { return _sock; }

private:
    const ZyrtSocketUtil& _owner;
    int _sock = -1;
};

const ZyrtSocketUtil::Texts ZyrtSocketUtil::TCP_TEXTS_ = {CLAZZ, "tcp", "socket",
                                                          "Socket error in receiving on a socket."};

namespace {

ZyrtSocketUtil::Recording tcpRecording(int sock) {
    auto statistics = std::make_unique<ZyrtSocketUtilStatistics>();
    statistics->setSocket(sock);
    auto recorder = std::make_unique<ZyrtSocketUtilStatisticsRecorder>();
    recorder->setMasterStatistics(statistics.get());
    return {std::move(statistics), std::move(recorder)};
}

}  // namespace

ZyrtSocketUtil::ZyrtSocketUtil(int sock) : ZyrtSocketUtil(sock, tcpRecording(sock), TCP_TEXTS_) {
    _gathers = true;
    _followsPace = true;
    _learnsAhead = true;
    _set_nodelay(sock);
    _follow_drain(sock);
    _loadTransportEndPointDescription();
}

ZyrtSocketUtil::ZyrtSocketUtil(int sock, Recording recording, const Texts& texts)
    : _clazz(texts.clazz),
      _texts(texts),
      _statistics(std::move(recording.statistics)),
      _recorder(std::move(recording.recorder)) {
    _sendBuffer.init(BUFFER_SIZE_);
    _recvBuffer.init(BUFFER_SIZE_);
    _txChannel.setInbound(false);
    _rxChannel.setInbound(true);
    _sock = sock;
}

ZyrtSocketUtil::~ZyrtSocketUtil() {
    // A subclass has closed its handle in its own destructor already.
    _closeOnDestruction();
    delete _recordingParameters;
}

void ZyrtSocketUtil::setDeadline(std::chrono::steady_clock::time_point deadline) noexcept {
    _deadline.store(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count());
}

void ZyrtSocketUtil::_checkDeadline() const {
    const int64_t deadline = _deadline.load();
    if (deadline == 0) return;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (now < deadline) return;
    _SEFOLogInfo(_clazz, 0, __LINE__, "A transport was timed out (sock=%d, past its deadline).", _sock.load());
    throwIO(_clazz, __LINE__, "A transport on a socket was timed out.");
}

void ZyrtSocketUtil::_closeOnDestruction() {
    if (_closeOnDestruct) s_just_close();
}

ssize_t ZyrtSocketUtil::_sys_send(int sock, const uint8_t* data, size_t count, int flags) {
    return ::send(sock, data, count, flags | MSG_NOSIGNAL);
}

ssize_t ZyrtSocketUtil::_sys_recv(int sock, uint8_t* data, size_t count, int flags) {
    return ::recv(sock, data, count, flags);
}

void ZyrtSocketUtil::_sys_shutdown(int sock) {
    if (::shutdown(sock, SHUT_RDWR) != 0) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "close in_error (sock=%d, errno=%d)", sock, errno);
    }
}

int ZyrtSocketUtil::_sys_close(int sock) {
    return ::close(sock);
}

int ZyrtSocketUtil::_sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error) {
    return _set_timeout(sock, timeout, specified, SET_TIMEO_LABEL_, error);
}

int ZyrtSocketUtil::_sys_set_short_recv_timeout(int sock, unsigned int timeout) {
    return _set_short_recv_timeout(sock, timeout, SET_TIMEO_LABEL_);
}

unsigned short ZyrtSocketUtil::_sys_sockport(int sock) const {
    return _get_sockport(sock);
}

bool ZyrtSocketUtil::_sys_progressed(int /*sock*/) {
    return false;
}

// ---- sending

void ZyrtSocketUtil::s_send(const void* data, size_t length, int flags) {
    const uint8_t* position = static_cast<const uint8_t*>(data);
    while (length > 0) {
        const size_t buffered = _sendBuffer.getLengthRemaining();
        if (length > BUFFER_SIZE_ && (buffered == 0 || _gathers)) {
            // Whole buffers' worth go out from the caller's bytes, behind
            // what is buffered in the same system call; the tail, at most
            // one buffer, is kept.
            const size_t kept = (length - 1) % BUFFER_SIZE_ + 1;
            Pieces pieces;
            pieces.add(_sendBuffer.getCursor(), buffered);
            pieces.add(position, length - kept);
            _sendBuffered(pieces, buffered, flags);
            position += length - kept;
            length = kept;
            continue;
        }
        const size_t taken = _sendBuffer.push(position, length);
        if (taken > length) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
        if (taken < length) _flush(flags);
        position += taken;
        length -= taken;
    }
}

void ZyrtSocketUtil::s_sendv(const ZyrtSendPiece* pieces, size_t count, int flags) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i) total += pieces[i].length;
    const size_t buffered = _sendBuffer.getLengthRemaining();
    // What fits the buffer waits there for the flush.
    if (!_gathers || count >= Pieces::MAX_PARTS || buffered + total <= BUFFER_SIZE_) {
        for (size_t i = 0; i < count; ++i) s_send(pieces[i].data, pieces[i].length, flags);
        return;
    }
    Pieces run;
    run.add(_sendBuffer.getCursor(), buffered);
    for (size_t i = 0; i < count; ++i) run.add(pieces[i].data, pieces[i].length);
    _sendBuffered(run, buffered, flags);
}

void ZyrtSocketUtil::s_flush() {
    _flush(0);
}

void ZyrtSocketUtil::_flush(int flags) {
    const size_t total = _sendBuffer.getLengthRemaining();
    Pieces pieces;
    pieces.add(_sendBuffer.getCursor(), total);
    _sendBuffered(pieces, total, flags);
}

void ZyrtSocketUtil::_sendBuffered(Pieces& pieces, size_t buffered, int flags) {
    try {
        while (pieces.total() > 0) _send_acquiring(pieces, flags);
    } catch (...) {
        // Not a scope guard: shift refuses, with an exception, a count beyond
        // what is buffered, and a destructor while unwinding must not throw.
        _sendBuffer.shift(buffered - pieces.part[0].iov_len);
        throw;
    }
    _sendBuffer.shift(buffered);
}

// What an exemption moves is owed to the buckets: once it ends, the debt is
// paid with the first grants, before anything more moves, so that the limit
// holds over the exemption and what follows it (a suspended transfer's
// resume, the other transfers beside a cancelled download) and the
// exemption only moves bytes earlier; up to what the limit carries in
// MOST_DEBT_SECONDS. The sending side owes what it is granted, all of which
// it sends; the receiving side owes what it reads of a grant the exemption
// gave (exempted tells it), since a read takes only what has come, and reads
// ahead only up to the lead (MOST_RECEIVE_LEAD_SHIFT) of what the session
// has not forgiven as the exempt operation's (forgiveReceived), the message
// being read aside: beyond, each grant it pays back lets as much more in,
// at the limit's pace.
int ZyrtSocketUtil::_acquire(ZyrtBandwidthManagedChannelContext& channel, size_t count, bool receiving, bool* exempted,
                             bool waits) {
    const int wanted = static_cast<int>(std::min<size_t>(count, INT_MAX));
    std::atomic<int64_t>& debt = receiving ? _rxDebt : _txDebt;
    const std::atomic<bool>& exemption = receiving ? _receiveExempt : _bandwidthExempt;
    const auto exempt = [&] {
        if (!exemption.load(std::memory_order_acquire)) return false;
        const long long limit = channel.getLimitationInForce();
        const long long lead = std::max<long long>((limit >> 3) >> MOST_RECEIVE_LEAD_SHIFT, 1);
        return !receiving || limit <= 0 || debt.load() - _rxMessageOwed - _rxPreviousOwed < lead;
    };
    // A closed socket's calls wait for no grant: they fail on it at once,
    // where at a limit of nothing they, and the close waiting for them,
    // would wait for ever.
    const auto closed = [this] { return _sock.load() == -1; };
    const auto done = [&] { return closed() || exempt(); };
    for (;;) {
        if (closed()) return wanted;
        if (exempt()) {
            if (exempted != nullptr) {
                *exempted = true;
            } else {
                _owe(debt, wanted, channel.getLimitationInForce());
            }
            return wanted;
        }
        const int64_t owed = debt.load();
        if (owed > 0) {
            const int paid = channel.acquire(static_cast<int>(std::min<int64_t>(owed, INT_MAX)));
            debt -= paid;
            if (paid > 0) continue;
        } else {
            const int granted = channel.acquire(wanted);
            if (granted > 0) return granted;
        }
        if (!waits) return 0;
        waitForGrant(channel, _grantMutex, _grantWake, done);
    }
}

void ZyrtSocketUtil::_owe(std::atomic<int64_t>& debt, int64_t bytes, long long limit) {
    if (limit <= 0) return;
    // The session's receiving stages forgive from their own threads.
    const int64_t most = (limit >> 3) * MOST_DEBT_SECONDS;
    int64_t owed = debt.load();
    while (!debt.compare_exchange_weak(owed, std::min<int64_t>(owed + bytes, most))) {}
}

void ZyrtSocketUtil::forgiveReceived(int64_t bytes) {
    if (bytes <= 0 || !_receiveExempt.load(std::memory_order_acquire)) return;
    int64_t owed = _rxDebt.load();
    do {
        if (owed <= 0) return;
    } while (!_rxDebt.compare_exchange_weak(owed, std::max<int64_t>(owed - bytes, 0)));
    { std::lock_guard<std::mutex> held(_grantMutex); }
    _grantWake.notify_all();
}

long long ZyrtSocketUtil::limit_tx_in_force() const {
    if (_bandwidthManagementDisabled) return -1;
    return _txChannel.getLimitationInForce();
}

void ZyrtSocketUtil::setBandwidthExempt(bool exempt) {
    {
        // Under the wait's mutex, so that a wait that has just found no
        // exemption cannot miss the wake.
        std::lock_guard<std::mutex> held(_grantMutex);
        _bandwidthExempt.store(exempt, std::memory_order_release);
    }
    _grantWake.notify_all();
}

void ZyrtSocketUtil::setReceiveBandwidthExempt(bool exempt) {
    {
        std::lock_guard<std::mutex> held(_grantMutex);
        _receiveExempt.store(exempt, std::memory_order_release);
    }
    _grantWake.notify_all();
}

void ZyrtSocketUtil::Pieces::add(const void* data, size_t length) {
    part[parts].iov_base = const_cast<void*>(data);
    part[parts].iov_len = length;
    ++parts;
}

size_t ZyrtSocketUtil::Pieces::total() const {
    size_t sum = 0;
    for (size_t i = first; i < parts; ++i) sum += part[i].iov_len;
    return sum;
}

const void* ZyrtSocketUtil::Pieces::position() const {
    for (size_t i = first; i < parts; ++i) {
        if (part[i].iov_len > 0) return part[i].iov_base;
    }
    return nullptr;
}

void ZyrtSocketUtil::Pieces::consume(size_t n) {
    for (; first < parts && n > 0; ++first) {
        const size_t taken = std::min(n, part[first].iov_len);
        part[first].iov_base = static_cast<uint8_t*>(part[first].iov_base) + taken;
        part[first].iov_len -= taken;
        n -= taken;
        if (part[first].iov_len > 0) break;
    }
}

size_t ZyrtSocketUtil::_send_acquiring(Pieces& pieces, int flags) {
    size_t count = pieces.total();
    if (!_bandwidthManagementDisabled) {
        _statistics->startTxAcquire();
        const int granted = _acquire(_txChannel, count, false, nullptr);
        _statistics->endTxAcquire(static_cast<unsigned long>(granted));
        count = static_cast<size_t>(granted);
    }
    size_t sent = 0;
    while (sent < count) {
        _checkDeadline();
        Monitored monitored;
        const ssize_t result = _send(pieces, count - sent, flags, &monitored);
        if (result < 0) {
            _retryOrThrow(result, monitored, sent, false, true, pieces.position());
            continue;
        }
        pieces.consume(static_cast<size_t>(result));
        sent += static_cast<size_t>(result);
    }
    return sent;
}

ssize_t ZyrtSocketUtil::_send(const Pieces& pieces, size_t limit, int flags, Monitored* monitored) {
    Use use(*this, __LINE__, "No socket is bound at _send.");
    _statistics->startTx();
    // A send on a slow link is a segment of its own, at most the share of
    // the peer's window (see _windowShare) and at most the unsent mark.
    size_t segment = _gathers ? _segmentShare() : 0;
    if (_gathers && _notSentLowat > 0 && _notSentLowat < NOTSENT_LOWAT_MOST) {
        // A slow drain: the system merges what waits unsent into one segment
        // as large as its segment size allows, which over loop-back is half
        // the largest window the peer ever offered (33 KB); a segment is sent
        // only once the peer's window takes it whole, and a peer reading 10
        // or 32 KiB/s with a receive buffer of a quarter second opens less,
        // so the segment went on the zero-window probe's backing-off timer:
        // 6 kB/s at 10 KiB/s, 27 kB/s at 32 KiB/s, every other message of
        // the session 3-4 s behind. Each send then carries at most the mark
        // and ends its segment, which the next one does not grow; a fast
        // link (the highest mark) writes as before.
        const size_t mark = static_cast<size_t>(_notSentLowat);
        segment = segment == 0 ? mark : std::min(segment, mark);
    }
    if (segment != 0) {
        limit = std::min(limit, segment);
        flags |= MSG_EOR;
    }
    // The parts within limit; only a plain TCP socket is given more than one
    // (see s_send and s_sendv).
    iovec iov[Pieces::MAX_PARTS];
    int used = 0;
    for (size_t i = pieces.first, left = limit; i < pieces.parts && left > 0; ++i) {
        if (pieces.part[i].iov_len == 0) continue;
        iov[used] = pieces.part[i];
        iov[used].iov_len = std::min(left, iov[used].iov_len);
        left -= iov[used].iov_len;
        ++used;
    }
    const auto sendWith = [&](int with) -> ssize_t {
        if (used == 1) return _sys_send(use.sock(), static_cast<const uint8_t*>(iov[0].iov_base), iov[0].iov_len, with);
        msghdr message{};
        message.msg_iov = iov;
        message.msg_iovlen = static_cast<size_t>(used);
        return ::sendmsg(use.sock(), &message, with | MSG_NOSIGNAL);
    };
    ZyrtDrainRate::Hold hold = ZyrtDrainRate::Hold::UNTOLD;
    _calling(monitored);
    const ssize_t result = _paced(use.sock(), std::min(limit, pieces.total()), flags, hold, monitored->error, sendWith);
    _sent(use.sock(), result, hold, monitored);
    return result;
}

template <class Call>
ssize_t ZyrtSocketUtil::_paced(int sock, size_t bytes, int flags, ZyrtDrainRate::Hold& hold, int& error, Call call) {
    _drained.begin(bytes);
    hold = ZyrtDrainRate::Hold::UNTOLD;
    ssize_t result;
    if (_followsPace && _drained.counted() && (flags & MSG_DONTWAIT) == 0 &&
        (!_gathers || _notSentLowat < NOTSENT_LOWAT_MOST)) {
        // Whether the link holds this send is asked of the system: a send
        // that cannot go at once, or only in part, waits for the link; one
        // that merely took long (a loaded machine) does not. A fast TCP link
        // (the highest mark) is not asked, as the second call a partial
        // send then costs would come on every large send; a send into a
        // session's ring (WebSocket, Kelv) costs no system call, and the
        // ring, not a call lasting long, tells that a fast link held it: at
        // 3 GB/s a WebSocket ring frees room in a tenth of a millisecond.
        hold = _gathers && _wait_unsent_below_mark(sock) ? ZyrtDrainRate::Hold::HELD : ZyrtDrainRate::Hold::FREE;
        result = call(flags | MSG_DONTWAIT);
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            hold = ZyrtDrainRate::Hold::HELD;
            result = call(flags);
        } else if (result >= 0 && static_cast<size_t>(result) < bytes) {
            hold = ZyrtDrainRate::Hold::HELD;
        }
    } else {
        if (_gathers && _followsPace) _wait_unsent_below_mark(sock);
        result = call(flags);
    }
    error = result < 0 ? errno : 0;
    return result;
}

void ZyrtSocketUtil::_sent(int sock, ssize_t result, ZyrtDrainRate::Hold hold, Monitored* monitored) {
    _drained.end(result < 0 ? 0 : static_cast<uint64_t>(result), hold);
    _statistics->endTx(result < 0 ? 0 : static_cast<unsigned long>(result));
    if (!_timeoutMonitorSendingDisabled) _handle_timeout_monitor(sock, result, monitored, SEND_LABEL);
    if (result > 0) _sentTotal += static_cast<uint64_t>(result);
    if (_followsPace) _follow_drain(sock);
}

uint8_t* ZyrtSocketUtil::s_reserve(size_t length, size_t& room) {
    if (!_lendsRoom || length == 0 || _reservation) return nullptr;
    // Under a limit the bytes go out in the pieces its grants allow, which
    // the copying send cuts them into.
    if (!_bandwidthManagementDisabled && _txChannel.getLimitationInForce() > 0) return nullptr;
    if (_sendBuffer.getLengthRemaining() > 0) _flush(0);
    size_t count = length;
    if (!_bandwidthManagementDisabled) {
        _statistics->startTxAcquire();
        const int granted = _acquire(_txChannel, count, false, nullptr);
        _statistics->endTxAcquire(static_cast<unsigned long>(granted));
        count = static_cast<size_t>(granted);
    }
    for (;;) {
        _checkDeadline();
        auto use = std::make_unique<Use>(*this, __LINE__, "No socket is bound at _send.");
        const int sock = use->sock();
        _statistics->startTx();
        uint8_t* at = nullptr;
        Monitored monitored;
        ZyrtDrainRate::Hold hold = ZyrtDrainRate::Hold::UNTOLD;
        _calling(&monitored);
        const ssize_t result = _paced(sock, count, 0, hold, monitored.error,
                                      [&](int with) { return _sys_reserve(sock, count, with, &at); });
        if (result > 0 && at != nullptr) {
            _reservation = std::move(use);
            _reserved = static_cast<size_t>(result);
            _reservedHold = hold;
            room = _reserved;
            return at;
        }
        // Nothing was lent: the call failed as a send would have, and is
        // made again or fails the same way.
        _sent(sock, result < 0 ? result : 0, hold, &monitored);
        if (result >= 0) throwIO(_clazz, __LINE__, "Unexpected value returned from sending on a socket.");
        _retryOrThrow(result, monitored, 0, false, true, nullptr);
    }
}

void ZyrtSocketUtil::s_commit(size_t count) {
    if (!_reservation || count > _reserved) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    const std::unique_ptr<Use> use = std::move(_reservation);
    const int sock = use->sock();
    _reserved = 0;
    Monitored monitored;
    if (_sys_commit(sock, count) != 0) {
        monitored.error = errno;
        _sent(sock, 0, _reservedHold, &monitored);
        _SEFOLogInfo(_clazz, 0, __LINE__, "Error in sending on a socket (sock=%d, errno=%d, buf=%p)", sock,
                     monitored.error, static_cast<const void*>(nullptr));
        throwIO(_clazz, __LINE__, "Socket error in sending on a socket.");
    }
    _sent(sock, static_cast<ssize_t>(count), _reservedHold, &monitored);
}

ssize_t ZyrtSocketUtil::_sys_reserve(int /*sock*/, size_t /*length*/, int /*flags*/, uint8_t** /*at*/) {
    errno = EOPNOTSUPP;
    return -1;
}

int ZyrtSocketUtil::_sys_commit(int /*sock*/, size_t /*count*/) {
    errno = EOPNOTSUPP;
    return -1;
}

// ---- receiving

size_t ZyrtSocketUtil::s_recv(void* data, size_t length, int flags, bool atMessageBoundary) {
    uint8_t* position = static_cast<uint8_t*>(data);
    size_t received = 0;
    if (atMessageBoundary) {
        _rxPreviousOwed = _rxMessageOwed;
        _rxMessageOwed = 0;
    }
    while (received < length) {
        _checkDeadline();
        Monitored monitored;
        const ssize_t result = _recv(position + received, length - received, flags, &monitored);
        if (result < 0) {
            _retryOrThrow(result, monitored, received, atMessageBoundary, false, position + received);
            continue;
        }
        if (result == 0) {
            if (received == 0) return 0;
            _SEFOLogInfo(_clazz, 0, __LINE__, "unexpected end of stream.");
            throwIO(_clazz, __LINE__, "Unexpected end of stream in receiving on a socket.");
        }
        received += static_cast<size_t>(result);
    }
    return received;
}

ssize_t ZyrtSocketUtil::_recv(uint8_t* data, size_t count, int flags, Monitored* monitored) {
    const bool direct = count >= DIRECT_RECV_MIN;
    const size_t buffered = _recvBuffer.getLengthRemaining();
    if (buffered > 0) {
        const size_t served = std::min(buffered, count);
        std::memcpy(data, _recvBuffer.getCursor(), served);
        _recvBuffer.shift(served);
        // The read-ahead took bytes that could have gone straight to the
        // caller: the stream carries large messages, read ahead little.
        if (direct) _recvAhead = DIRECT_RECV_AHEAD;
        return static_cast<ssize_t>(served);
    }
    // A large read goes straight into the caller's buffer; a small one reads
    // ahead into the (drained) receive buffer and keeps what the caller did
    // not ask for. On a plain TCP socket a large read also reads a little
    // ahead, which brings the headers of the next message with the same
    // system call. A read-ahead that comes back full doubles the next one,
    // up to the whole buffer, so that a run of small messages again takes
    // few system calls.
    uint8_t* ahead = _recvBuffer.prepareFill();
    const size_t wanted = direct ? count : std::min(_recvBuffer.getRoom(), std::max(count, _recvAhead));
    const size_t aheadRoom = direct && _gathers ? DIRECT_RECV_AHEAD : 0;
    size_t exemptPart = 0;
    const size_t granted = _recv_acquire(wanted + aheadRoom, exemptPart);
    Use use(*this, __LINE__, "No socket is bound at _recv.");
    if (_recvLimitChanged || _recvBufferHeldOpen || _recvResizeDue || _recvAheadOfLowering > 0)
        _size_rcvbuf(use.sock());
    _statistics->startRx();
    _calling(monitored);
    ssize_t result;
    if (granted > wanted) {
        iovec parts[2] = {{data, wanted}, {ahead, granted - wanted}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        result = ::recvmsg(use.sock(), &message, flags);
    } else {
        result = _sys_recv(use.sock(), direct ? data : ahead, granted, flags);
    }
    const int callError = result < 0 ? errno : 0;
    // The paid part of the grant is read first: what the read took beyond
    // it is owed, what it left of it stays as credit, and what it left of
    // an exempt part is dropped.
    const size_t read = result < 0 ? 0 : static_cast<size_t>(result), paidPart = granted - exemptPart;
    if (read > paidPart) {
        _owe(_rxDebt, static_cast<int64_t>(read - paidPart), _rxChannel.getLimitationInForce());
        _rxMessageOwed += static_cast<int64_t>(read - paidPart);
    }
    _recvCredit += static_cast<int64_t>(paidPart > read ? paidPart - read : 0);
    if (result < 0) {
        _statistics->endRx(0);
    } else {
        _statistics->endRx(static_cast<unsigned long>(result));
        const size_t into = direct ? std::min(static_cast<size_t>(result), wanted) : 0;
        _recvBuffer.commit(static_cast<size_t>(result) - into);
        if (!direct && result > 0) {
            if (static_cast<size_t>(result) == wanted) _recvAhead = std::min(2 * _recvAhead, BUFFER_SIZE_);
            const size_t served = std::min(static_cast<size_t>(result), count);
            std::memcpy(data, _recvBuffer.getCursor(), served);
            _recvBuffer.shift(served);
            result = static_cast<ssize_t>(served);
        } else {
            result = static_cast<ssize_t>(into);
        }
    }
    monitored->error = callError;
    _handle_timeout_monitor(use.sock(), result, monitored, RECV_LABEL);
    return result;
}

size_t ZyrtSocketUtil::_recv_acquire(size_t wanted, size_t& exemptPart) {
    exemptPart = 0;
    if (_bandwidthManagementDisabled) return wanted;
    // A grant left unfilled before the limits changed is spent under the
    // new ones up to what setBandwidthManagement keeps of it.
    if (_recvCreditVoid.load(std::memory_order_relaxed) && _recvCreditVoid.exchange(false)) {
        _recvCredit = std::min(_recvCredit, _recvCreditKept.load());
        _recvAheadOfLowering = 0;
        _recvLimitChanged = _followsPace;
    }
    // What the stream held or had let the peer send when the limit was
    // lowered is read as the old limit's grant (see _size_rcvbuf); once it
    // is read, what the stream holds is sized for the limit.
    if (_recvAheadOfLowering > 0 && _recvCredit < static_cast<int64_t>(wanted)) {
        const int64_t moved = std::min<int64_t>(_recvAheadOfLowering, static_cast<int64_t>(wanted) - _recvCredit);
        _recvAheadOfLowering -= moved;
        _recvCredit += moved;
        _recvResizeDue = _recvAheadOfLowering == 0;
        if (_recvAheadOwed) _owe(_rxDebt, moved, _rxChannel.getLimitationInForce());
    }
    if (_recvCredit >= static_cast<int64_t>(wanted)) {
        _recvCredit -= static_cast<int64_t>(wanted);
        return wanted;
    }
    _statistics->startRxAcquire();
    bool exempted = false;
    // A reader that holds credit reads with it now rather than wait for
    // the rest of what it wants: a stream that takes in a moment of the
    // limit at a time (a WebSocket ring) has each read return a part of
    // its grant, and a reader waiting for the next interval with the rest
    // in hand read a third of a limit swung twenty times a second, what it
    // held dropped at each change.
    const int granted =
        _acquire(_rxChannel, wanted - static_cast<size_t>(_recvCredit), true, &exempted, _recvCredit == 0);
    _statistics->endRxAcquire(static_cast<unsigned long>(granted));
    if (exempted) exemptPart = static_cast<size_t>(granted);
    const size_t result = static_cast<size_t>(granted) + static_cast<size_t>(_recvCredit);
    _recvCredit = 0;
    if (result > wanted) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    return result;
}

// ---- time-out monitor

void ZyrtSocketUtil::_retryOrThrow(ssize_t result, const Monitored& monitored, size_t transferred,
                                   bool atMessageBoundary, bool isSend, const void* position) {
    const char* direction = isSend ? "sending" : "receiving";
    const int error = monitored.error;
    // While the peer shows progress, a call that would block is retried.
    const bool active = monitored.active || monitored.progressed;
    const unsigned int count = monitored.count;
    if (result < -1) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Unexpected error in %s on a socket (sock=%d, errno=%d, return=%d)",
                     direction, _sock.load(), error, static_cast<int>(result));
        throwIO(_clazz, __LINE__,
                isSend ? "Unexpected value returned from sending on a socket."
                       : "Unexpected value returned from receiving on a socket.");
    }
    const bool timedOut = _check_transport_timedout(error, monitored.active, transferred, atMessageBoundary, isSend);
    // A signal interrupted the call before anything moved (a stop signal
    // was acted on above): the call is made again.
    if (error == EINTR && !timedOut) return;
    if (!active || (count >= 2 && !_noBlockRecvMessageBoundary)) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Error in %s on a socket (sock=%d, errno=%d, buf=%p)", direction,
                     _sock.load(), error, position);
    }
    if (active && !timedOut) return;
    if (timedOut) throwIO(_clazz, __LINE__, "A transport on a socket was timed out.");
    throwIO(_clazz, __LINE__, isSend ? "Socket error in sending on a socket." : _texts.recvError);
}

void ZyrtSocketUtil::_calling(Monitored* monitored) {
    monitored->called = ZyrtClock::now(&monitored->began) == 0;
}

void ZyrtSocketUtil::_handle_timeout_monitor(int sock, long result, Monitored* monitored, const char* label) {
    const int error = monitored->error;
    std::lock_guard<std::mutex> held(_monitorMutex);
    const bool wouldBlock = result == -1 && (error == EAGAIN || error == EWOULDBLOCK);
    monitored->progressed = wouldBlock && _sys_progressed(sock);
    if (wouldBlock && !monitored->progressed) {
        if (!_monitorActive) {
            _monitorActive = true;
            // The silence began with the call that waited in vain, not at its
            // end: counted from its end, a wait of the socket's per-call time
            // came on top of the time-out (a silent server given 5 s was
            // given up after 9 s, waited on 3 s at a time).
            if (monitored->called) {
                _monitorStart = monitored->began;
            } else if (const int clockError = ZyrtClock::now(&_monitorStart); clockError != 0) {
                _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
                throw sefo::_rt::SefoStdException(_clazz, __LINE__, clockError);
            }
        }
        if (_monitorCount == 1 && !_noBlockRecvMessageBoundary) {
            _SEFOLogInfo(_clazz, 0, __LINE__,
                         "A transport timeout monitor was setup (sock=%d, %s). Monitoring the timeout ...",
                         _sock.load(), label);
        }
        ++_monitorCount;
    } else if (_monitorActive) {
        _monitorActive = false;
        if (_monitorCount >= 2 && !_noBlockRecvMessageBoundary) {
            _SEFOLogInfo(_clazz, 0, __LINE__,
                         "A transport timeout monitor becomes disabled (sock=%d, ret=%d, errno=%d, %s).", _sock.load(),
                         static_cast<int>(result), error, label);
        }
        _monitorCount = 0;
    }
    monitored->active = _monitorActive;
    monitored->count = _monitorCount;
}

bool ZyrtSocketUtil::_check_transport_timedout(int error, bool monitorActive, size_t transferred,
                                               bool atMessageBoundary, bool isSend) {
    const bool wouldBlock = error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
    const int signum = _ZYR__STD_SIGNUM;
    if (wouldBlock && _signalHandling && !isSend && signum > 0) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Stop on a %s by a signal (sock=%d, errno=%d, signum=%d).", _texts.stopOn,
                     _sock.load(), error, signum);
        if (!_zyr_std_signal_manager_is_gc_sig(signum)) {
            throw _zyr::proto::ZyrpException(_clazz, __LINE__, ZyrpReasonCodes::REASON_ABORT_BY_APP);
        }
        _zyr_std_signal_manager_reraise(signum);
    }
    struct timeval start;
    unsigned int timeout;
    {
        std::lock_guard<std::mutex> held(_monitorMutex);
        start = _monitorStart;
        timeout = _timeout;
    }
    if (!monitorActive || timeout == 0) return false;
    struct timeval now;
    const int clockError = ZyrtClock::now(&now);
    if (clockError != 0) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, clockError);
    }
    // Whole seconds of the two times alone would give up to a second early.
    const long long elapsedUs = (static_cast<long long>(now.tv_sec) - start.tv_sec) * 1000000LL +
                                (static_cast<long long>(now.tv_usec) - start.tv_usec);
    const long long elapsed = elapsedUs / 1000000LL;
    if (elapsedUs >= static_cast<long long>(timeout) * 1000000LL) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "A transport was timed out (sock=%d, elapsed=%lld sec).", _sock.load(),
                     elapsed);
        return true;
    }
    if (transferred == 0 && _noBlockRecvMessageBoundary && atMessageBoundary) {
        throw io::ZyrtTimeoutException(_clazz, __LINE__);
    }
    return false;
}

// ---- closing

void ZyrtSocketUtil::s_close(bool immediately, bool verbose) {
    if (s_is_closed()) return;
    if (!immediately) {
        if (verbose) _SEFOLogInfo(_clazz, 0, __LINE__, "senderFinished=%d", _senderFinished.load() ? 1 : 0);
        // The close waits for the sender's notice itself rather than looking
        // every 16 ms: it goes on the moment the sender has finished.
        _senderFinished.wait(false);
        if (verbose) _SEFOLogInfo(_clazz, 0, __LINE__, "Flushing sending buffer ...");
        try {
            _flush(0);
        } catch (const sefo::_rt::SefoException& e) {
            logCaught(_clazz, e);
        } catch (const std::exception& e) {
            _SEFOLogUnexpected(_clazz, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
        } catch (...) {
            _SEFOLogUnexpected(_clazz, 0, __LINE__, "Unexpected something as exception was caught.");
        }
    }
    s_just_close();
}

void ZyrtSocketUtil::s_just_close() {
    std::unique_lock<std::mutex> held(_stateMutex);
    _SEFOLogDebug(_clazz, 0, __LINE__, "just_close %s[%d, share=%d] ...", _texts.closeTag, _sock.load(), _sharedCount);
    if (_sock == -1) return;
    const int sock = _sock;
    // Retired: no new call takes the descriptor. The shutdown wakes the calls
    // blocked on it; once they have let go, the number may be given back.
    _sock = -1;
    _sys_shutdown(sock);
    // The calls waiting for a grant let go too (see _acquire).
    { std::lock_guard<std::mutex> woken(_grantMutex); }
    _grantWake.notify_all();
    // A descriptor this utility was told not to own (the accepting side's
    // connection, which its acceptor closes once the session is gone) is
    // only shut down: a close here would free the number while the owner
    // still holds it, and the owner's close would then end whatever file or
    // socket the number was given to next.
    if (!_closeOnDestruct) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "just_close left to the owner (sock=%d).", sock);
        return;
    }
    _stateIdle.wait(held, [this] { return _sharedCount == 0; });
    const int result = _sys_close(sock);
    const int closeError = errno;
    held.unlock();
    _SEFOLogDebug(_clazz, 0, __LINE__, "just_close close_performed");
    if (result != 0) {
        _SEFOLogInfo(_clazz, 0, __LINE__, "Error in closing a socket (sock=%d, errno=%d)", sock, closeError);
    }
    _SEFOLogDebug(_clazz, 0, __LINE__, "just_close done (%d).", result);
}

void ZyrtSocketUtil::s_shutdown_and_drain(std::chrono::milliseconds limit, size_t most) {
    if (s_is_closed()) return;
    Use use(*this, __LINE__, "No socket is bound at _drain.");
    if (::shutdown(use.sock(), SHUT_WR) != 0) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "drain skipped (sock=%d, errno=%d)", use.sock(), errno);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    uint8_t chunk[4096];
    size_t drained = 0;
    while (drained < most) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd readable{use.sock(), POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::recv(use.sock(), chunk, std::min(sizeof(chunk), most - drained), MSG_DONTWAIT);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            break;
        }
        drained += static_cast<size_t>(n);
    }
    _SEFOLogDebug(_clazz, 0, __LINE__, "drain done (sock=%d, drained=%zu)", use.sock(), drained);
}

bool ZyrtSocketUtil::s_is_closed() const {
    std::lock_guard<std::mutex> held(_stateMutex);
    return _sock == -1;
}

int ZyrtSocketUtil::getSock() const {
    std::lock_guard<std::mutex> held(_stateMutex);
    return _sock;
}

bool ZyrtSocketUtil::hasPorts(unsigned short port) const {
    Use use(*this, __LINE__, "No socket is bound at _get_sockport.");
    return _sys_sockport(use.sock()) == port;
}

// ---- settings

void ZyrtSocketUtil::setBandwidthManagement(long long sendLimit, long long recvLimit,
                                            ZyrtBandwidthManagedChannelContext* sessionSend,
                                            ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager,
                                            bool disable) {
    _SEFOLogDebug(_clazz, 0, __LINE__,
                  "setup_bwmgt conn send=%lld, recv=%lld, sess[send=%lld, recv=%lld], load_mgt=%d, disable=%d",
                  sendLimit, recvLimit, sessionSend != nullptr ? sessionSend->getLimitation() : -1LL,
                  sessionRecv != nullptr ? sessionRecv->getLimitation() : -1LL, loadManager ? 1 : 0, disable ? 1 : 0);
    for (ZyrtBandwidthManagedChannelContext* channel : {&_txChannel, &_rxChannel}) {
        if (loadManager) {
            channel->loadManager();
        } else {
            channel->unloadManager();
        }
    }
    _txChannel.setParentBandwidthManagement(sessionSend);
    _txChannel.setBandwidthManagement(sendLimit);
    _rxChannel.setParentBandwidthManagement(sessionRecv);
    _rxChannel.setBandwidthManagement(recvLimit);
    _sendLimit = sendLimit;
    _recvLimit = recvLimit;
    _loadManager = loadManager;
    _bandwidthManagementDisabled = disable;
    // What an exemption sent under a higher limit is owed at most as long
    // as under the new one: paid at the new rate in full, a suspension at
    // 8 MiB/s held every message of the session behind it for minutes
    // once the limit was lowered to a few KiB a second.
    for (const bool receiving : {false, true}) {
        const long long limit = (receiving ? _rxChannel : _txChannel).getLimitationInForce();
        const int64_t most = limit > 0 ? (limit >> 3) * MOST_DEBT_SECONDS : 0;
        std::atomic<int64_t>& debt = receiving ? _rxDebt : _txDebt;
        int64_t owed = debt.load();
        while (owed > most && !debt.compare_exchange_weak(owed, most)) {}
    }
    // What the receiving thread was granted and has yet to read is kept up
    // to an interval's budget of the limit it was granted under or of the
    // new one, whichever is larger: granted without a limit, it is a whole
    // read's worth, which a limit of a few KiB a second would carry for a
    // minute. Dropped whole, a WebSocket reader whose limit swung twenty
    // times a second read a third of the higher value: each read takes
    // only what the ring holds, a moment of the limit, and the rest of
    // every grant went with the next change.
    const long long receiving = _rxChannel.getLimitationInForce();
    const auto budget = [](long long limit) -> int64_t {
        return limit > 0 ? (limit >> 3) >> ZyrtBandwidthManagedChannelContext::INTERVAL_COUNT_SHIFT_ : 0;
    };
    const int64_t kept = std::max(budget(_recvLimitInForce.exchange(receiving)), budget(receiving));
    _recvCreditKept = _recvCreditVoid ? std::min(_recvCreditKept.load(), kept) : kept;
    _recvCreditVoid = true;
    // What the transport reads ahead on its own stops at the new limit's
    // measure now, not at the receiving thread's next read: an idle reader
    // waits in its call, and a WebSocket ring took in 10 MiB of a download
    // that began meanwhile, all of it then read as what came before the
    // limit.
    if (disable || receiving <= 0) return;
    try {
        Use use(*this, __LINE__, "No socket is bound at setBandwidthManagement.");
        _sys_stop_reading_ahead(use.sock(), receiving);
    } catch (const io::ZyrtIOException&) {
        // Closed meanwhile: nothing reads ahead any more.
    }
}

void ZyrtSocketUtil::queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager,
                                              bool& disable) const {
    sendLimit = _sendLimit;
    recvLimit = _recvLimit;
    loadManager = _loadManager;
    disable = _bandwidthManagementDisabled;
}

int ZyrtSocketUtil::_set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                                 int* error) {
    unsigned int seconds = 0;
    if (timeout != 0) {
        seconds = ZyrtUtility::getTransportIOTimeout(timeout, specified);
        struct timeval value {};
        value.tv_sec = static_cast<time_t>(seconds);
        for (int option : {SO_SNDTIMEO, SO_RCVTIMEO}) {
            if (::setsockopt(sock, SOL_SOCKET, option, &value, sizeof(value)) != 0) {
                if (error != nullptr) *error = errno;
                return -1;
            }
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "set_timeout timeout %s : %u sec, RCVTIMEO/SNDTIMEO=%u sec, TIMEO_SPECIFIED=%u sec", label.c_str(),
                  timeout, seconds, specified);
    return 0;
}

void ZyrtSocketUtil::setTimeout(unsigned int timeout, unsigned int specified) {
    int error = 0;
    if (_sys_set_timeout(getSock(), timeout, specified, &error) != 0) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, error);
    }
    std::lock_guard<std::mutex> held(_monitorMutex);
    _timeout = timeout;
}

unsigned int ZyrtSocketUtil::getTimeout() const {
    std::lock_guard<std::mutex> held(_monitorMutex);
    return _timeout;
}

int ZyrtSocketUtil::_set_short_recv_timeout(int sock, unsigned int timeout, const std::string& label) {
    struct timeval value {};
    value.tv_usec = SHORT_RECV_TIMEOUT_USEC_;
    const int result = ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
    if (result == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_short_recv_timeout timeout %s : %u sec, RCVTIMEO=%u usec", label.c_str(),
                      timeout, static_cast<unsigned int>(SHORT_RECV_TIMEOUT_USEC_));
    }
    return result;
}

void ZyrtSocketUtil::setNoBlockRecvMessagetBoundary() {
    const int sock = getSock();
    std::lock_guard<std::mutex> held(_monitorMutex);
    if (_sys_set_short_recv_timeout(sock, _timeout) != 0) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, errno);
    }
    _noBlockRecvMessageBoundary = true;
}

void ZyrtSocketUtil::setTimeoutMonitorSending(bool on) {
    _timeoutMonitorSendingDisabled = !on;
    _SEFOLogDebug(_clazz, 0, __LINE__, "set_timeout_monitor_sending %d", _timeoutMonitorSendingDisabled ? 1 : 0);
}

bool ZyrtSocketUtil::isTimeoutMonitorSendingEnabled() const {
    return !_timeoutMonitorSendingDisabled;
}

void ZyrtSocketUtil::setSignalHandling(bool on) {
    _signalHandling = on;
    _SEFOLogDebug(_clazz, 0, __LINE__, "set_signal_handling %d", on ? 1 : 0);
}

int ZyrtSocketUtil::_set_sndbuf(int sock, long long bytes, const std::string& label) {
    // The option value is a C int; sizes beyond it are clamped.
    const int value = static_cast<int>(std::clamp<long long>(bytes, 0, INT_MAX));
    const int result = ::setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value));
    if (result != 0) _SEFOLogInfo(CLAZZ, 0, __LINE__, "Transport sending buffer %s : %lld.", label.c_str(), bytes);
    return result;
}

void ZyrtSocketUtil::_set_congestion_control(int sock, const std::string& name, const std::string& label) {
    if (name.empty()) return;
    if (::setsockopt(sock, IPPROTO_TCP, TCP_CONGESTION, name.c_str(), static_cast<socklen_t>(name.size())) == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_congestion_control %s %s", name.c_str(), label.c_str());
        return;
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__,
                 "The TCP congestion control %s is not available %s (errno=%d); the system's is kept.", name.c_str(),
                 label.c_str(), errno);
}

void ZyrtSocketUtil::_follow_drain(int sock) {
    const ZyrtDrainRate::Clock::time_point now = ZyrtDrainRate::Clock::now();
    uint64_t delivered = 0;
    uint64_t waiting = 0;
    if (_drained.deliveryDue(now) && _sys_delivered(sock, _sentTotal, delivered, waiting))
        _drained.delivered(delivered, waiting, now);
    _sys_hold_unsent(sock, _drained.bytesPerSecond());
}

bool ZyrtSocketUtil::_sys_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting) {
    return _gathers && _tcp_delivered(sock, written, delivered, waiting);
}

bool ZyrtSocketUtil::_tcp_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting) {
    // What the socket holds, acknowledged or not, and what it holds unsent.
    int held = 0;
    uint64_t room = 0;
    if (::ioctl(sock, SIOCOUTQ, &held) != 0 || zyrt_tcp_peer_window(sock, &waiting, &room) != 0) return false;
    const uint64_t inSocket = static_cast<uint64_t>(std::max(held, 0));
    // The peer has taken what it acknowledged as far as its application
    // reads it: counted to the far edge of the room it offers, which moves
    // on as the application reads. A receive buffer the peer's system had
    // grown at full speed took the first 0.3-1 MB of the next transfer,
    // read at a limit, in a millisecond or two, and counted by what was
    // acknowledged that read as 3-10 MB/s: its chunks were read ahead at
    // 512 KiB, a second or two ahead of every other message.
    delivered = (written > inSocket ? written - inSocket : 0) + room;
    // A closed window keeps the share of the last one open: taken as no
    // bound, it let the sends of a peer that had stopped reading for a
    // moment (a loaded machine's reader at its limit) grow one segment of
    // the system's largest size (40,960 bytes over loop-back), which the
    // window the peer then opened again (26,624 bytes at 100 kB/s) never
    // took whole: a download over WebSocket with TLS beside uploads took
    // nothing for seconds. A system that never tells the window leaves it
    // at 0, unbounded as before.
    if (room != 0) _peerWindow = room;
    return true;
}

bool ZyrtSocketUtil::_tcp_unsent(int sock, uint64_t& unsent) {
    int bytes = 0;
    if (::ioctl(sock, SIOCOUTQNSD, &bytes) != 0) return false;
    unsent = static_cast<uint64_t>(std::max(bytes, 0));
    return true;
}

void ZyrtSocketUtil::_sys_hold_unsent(int sock, int64_t bytesPerSecond) {
    // What the system holds unsent waits for nothing there: the answers of
    // the session's other operations, which the sending stage in front puts
    // between the data chunks, wait behind it at the pace the peer reads.
    // The system grows it to megabytes (3.9 MB, 4 s, at a peer reading
    // 1 MiB/s). It holds a sixteenth of a second of what the connection
    // drains, at most 128 KiB: with more, the first sends of a connection
    // to a slow reader filled it faster than the drain rate could tell, and
    // the rate, and what followed it, read too high. A fast link drains that
    // much in a few microseconds and loses nothing (1 GiB over loop-back as
    // fast as before).
    // A slow link's mark also keeps within the share of the peer's window
    // (see _windowShare).
    int64_t wanted = std::clamp<int64_t>(bytesPerSecond / 16, NOTSENT_LOWAT_LEAST, NOTSENT_LOWAT_MOST);
    if (wanted < NOTSENT_LOWAT_MOST) wanted = std::min(wanted, _windowShare());
    const int64_t now = _notSentLowat;
    if (now != 0 && wanted < 2 * now && 2 * wanted > now) return;
    _notSentLowat = static_cast<int>(wanted);
    _set_notsent_lowat(sock, _notSentLowat);
}

int64_t ZyrtSocketUtil::_windowShare() const {
    // The system sends a segment only once the peer's window holds it
    // whole, and a segment grows with every send made while it waits, up
    // to the largest the peer ever allowed: half the window it offered at
    // full speed, 40 KiB over loop-back from the login alone. A peer
    // reading at a limit offers less (24 KiB at 100 kB/s), and a segment
    // larger than that never went: only the system's probes moved it, each
    // put off again by what the peer sent meanwhile, so that a download
    // beside uploads stood still for as long as they ran. Each send takes
    // at most half the window the peer offers and ends its segment
    // (MSG_EOR: the next send does not grow it), and what waits unsent is
    // held to that half too, so that every segment fits the window. A
    // window that holds two of the largest segments the system builds is
    // not held: its sends go on growing segments, which a fast link sends
    // fewer of. A small window is held even while the drain reads fast (the
    // highest mark): the cancel of one of two limited downloads has the
    // peer read that one's last data without grants, megabytes a second,
    // and the writes of that moment grew one segment of the system's
    // largest size (41 KB over loop-back), which the window, back at the
    // limit's 30 KB, never took whole: the other download stood still again.
    // Only a TCP socket beneath the stream tells the window (see
    // _tcp_delivered).
    if (!_followsPace || _peerWindow == 0 || _peerWindow >= 2 * LARGEST_SEGMENT) return INT64_MAX;
    return std::max<int64_t>(static_cast<int64_t>(_peerWindow / 2), NOTSENT_LOWAT_LEAST);
}

size_t ZyrtSocketUtil::_segmentShare() const {
    const int64_t share = _windowShare();
    return share < INT64_MAX ? static_cast<size_t>(share) : 0;
}

bool ZyrtSocketUtil::_wait_unsent_below_mark(int sock) {
    // TCP_NOTSENT_LOWAT holds a send back only once the socket's last
    // segment is full, which over loop-back takes 64 KiB: a send of a few
    // KiB onto what waits unsent returned at once, and 40 KiB waited at a
    // mark of 16 KiB, 0.4 s ahead of every other message at 100 kB/s. A
    // send waits here until the system has sent what it holds below the
    // mark (the system wakes it at half the mark), so that what waits stays
    // near the mark and one message. A peer that stopped reading holds the
    // send here once, for the wait's bound; the sends then go on and block,
    // or time out, in the system as before, until the socket sends again.
    // A link fast enough for the highest mark drains it in microseconds and
    // is not asked.
    uint64_t unsent = 0;
    if (_notSentLowat <= 0 || _notSentLowat >= NOTSENT_LOWAT_MOST || !_tcp_unsent(sock, unsent)) return false;
    if (unsent < static_cast<uint64_t>(_notSentLowat)) {
        _unsentWaitSpent = false;
        return false;
    }
    if (!_unsentWaitSpent) {
        pollfd writable{sock, POLLOUT, 0};
        _unsentWaitSpent = ::poll(&writable, 1, UNSENT_WAIT_MILLISECONDS) == 0;
    }
    return true;
}

int ZyrtSocketUtil::_set_notsent_lowat(int sock, int bytes) {
    const int result = ::setsockopt(sock, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof(bytes));
    if (result != 0)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_notsent_lowat skipped (sock=%d, bytes=%d, errno=%d)", sock, bytes,
                      errno);
    return result;
}

void ZyrtSocketUtil::_size_rcvbuf(int sock) {
    // What the stream holds unread when the limit is lowered, and what it
    // has let the peer send beyond that (the window the system offered,
    // which it never takes back), came or comes over the network under the
    // old limit while the peer is filling it: read at the new one it saves
    // no bandwidth, and every answer of the peer's waits behind it, a
    // minute and more behind the megabytes a full-speed download had let
    // in. It is read without a grant, as the old limit's, while the room is
    // held from growing and the buffer cut only as it closes (see
    // _cut_keeps_arriving); every byte past it is read at the new limit.
    // A stream that holds nothing unread has a peer that had sent all it
    // had: its room is cut at once, as a peer that fills it later (a
    // transfer at its learning pace, an idle session's next answers) sends
    // under the new limit. Nor has the first limit of a connection an old
    // one before it. Lowered from a limit, what is so read is owed to the
    // new one, paid with the first grants after it: nothing of it had been
    // granted under the old limit either, and given free at every lowering
    // a limit swung between 100 and 200 kB/s twenty times a second let a
    // TCP reader read 1.2 times the higher and a WebSocket one 70-90 times,
    // the ring refilled at full speed between the lowerings.
    // Only a stream that holds nothing unread and offers no more room than
    // a connection that has carried no transfer (the system's first window)
    // has its buffer cut as that room closes, without a grant-free read.
    // Cut at once to the limit's size, the buffer of a session idle at a
    // byte a second held the memory of a few of its peer's keep-alives and
    // dropped the rest, the peer's resends backed off seven times over 90
    // s, and once the limit was raised the next answer waited 25 s for the
    // peer's next resend. A larger room is cut at once: the peer that fills
    // it fast meets a reader that drains the cut buffer within its first
    // resends, where held, the megabytes a download's window had offered
    // came at full speed and were read at the limit, a print beside them
    // waiting up to 39 s at 1 MiB/s.
    const long long limit = _rxChannel.getLimitationInForce();
    ZyrtReceivedAhead ahead;
    if (_recvLimitChanged) {
        const long long before = _recvSizedFor;
        _recvSizedFor = limit;
        _recvHoldsRoom = false;
        const bool lowered = limit > 0 && before != NOT_SIZED_ && (before <= 0 || limit < before);
        if (lowered) _sys_stop_reading_ahead(sock, limit);
        if (limit > 0 && _sys_received_ahead(sock, ahead)) {
            if (lowered && ahead.unread > 0) {
                _recvAheadOfLowering = static_cast<int64_t>(std::min<uint64_t>(ahead.unread + ahead.room, INT64_MAX));
                _recvHoldsRoom = true;
                _recvAheadOwed = before > 0;
            } else {
                _recvHoldsRoom = ahead.unread == 0 && ahead.room <= FIRST_WINDOW_MOST;
            }
        }
    } else if (_recvAheadOfLowering > 0 && _sys_received_ahead(sock, ahead)) {
        // A peer that leaves the room unfilled keeps no claim on it.
        _recvAheadOfLowering = std::min<int64_t>(
            _recvAheadOfLowering, static_cast<int64_t>(std::min<uint64_t>(ahead.unread + ahead.room, INT64_MAX)));
    }
    _recvLimitChanged = false;
    _recvResizeDue = false;
    _sys_hold_received(sock, limit);
}

void ZyrtSocketUtil::_sys_stop_reading_ahead(int /*sock*/, long long /*limit*/) {}

bool ZyrtSocketUtil::_sys_received_ahead(int sock, ZyrtReceivedAhead& ahead) {
    return _followsPace && _tcp_ahead(sock, ahead);
}

bool ZyrtSocketUtil::_tcp_ahead(int sock, ZyrtReceivedAhead& ahead) {
    zyrt_tcp_hold hold{};
    if (zyrt_tcp_received_hold(sock, &hold) != 0) return false;
    ahead.unread = hold.queued;
    ahead.room = hold.offered;
    return true;
}

void ZyrtSocketUtil::_sys_hold_received(int sock, long long limit) {
    // Reading at a limit leaves the rest of the stream waiting in the
    // socket's receive buffer, which the system grows to megabytes on a
    // fast link (1.4 MB at 1 MiB/s): every answer of the peer's (another
    // operation's, a print of the working directory) then waits behind
    // seconds of one download's data. While a limit is in force an eighth
    // of a second of it is asked for, which the system doubles: the buffer
    // holds a quarter of a second of the limit, four of its grants, so that
    // the peer's backlog stays on its side,
    // where its other messages can go first. A smaller buffer no longer
    // carried the limit (66 kB/s at 100 kB/s); a least of 64 KiB held 1.3 s
    // at 100 kB/s, the client's lowest preset, and one of 8 KiB 1.6 s at 10
    // KiB/s, where each answer of a print waited most of a second; 2 KiB
    // carries 10 KiB/s now that a slow sender's segments fit the little
    // window it opens (see _send). Once a size is set
    // the system no longer sizes the buffer itself, and no call gives that
    // back: without a limit it is asked for as large as the system allows.
    if (limit <= 0 && _recvBufferAsked == 0) {
        _unclamp_window(sock);
        return;
    }
    long long bytes = limit > 0 ? std::max<long long>(limit / 8 / 8, LIMITED_RCVBUF_LEAST) : INT_MAX;
    // What the peer's system already holds unsent was cut into segments
    // for the window offered before: up to 64 KiB, over loop-back, from a
    // fast link. A segment goes only once the window holds it whole, and a
    // buffer cut below it (25 KB at 100 kB/s) left the segment to the
    // system's probes, each put off again by what the peer sent meanwhile:
    // a download beside an upload stood still, and since nothing came in,
    // no later read grew the buffer back even once the limit was lifted.
    // The buffer is held open for seven eighths of the largest segment the
    // peer sent of late, which the system doubles: a window of one and
    // three quarters of it (at one and a half a download cut from no limit
    // carried 60 kB/s of its 100). Below two of the largest segments the
    // system builds, the peer's sends take half the window (see
    // _windowShare), its segments shrink, and the reads after let the
    // buffer follow them down to the limit's size.
    _recvBufferHeldOpen = false;
    uint64_t segment = 0;
    if (limit > 0 && zyrt_tcp_received_segment(sock, &segment) == 0) {
        const long long open = static_cast<long long>(segment) * 7 / 8;
        _recvBufferHeldOpen = open > bytes;
        bytes = std::max(bytes, open);
    }
    int value = static_cast<int>(std::min<long long>(bytes, INT_MAX));
    if (limit <= 0) {
        _unclamp_window(sock);
    } else if (_receiveExempt.load(std::memory_order_acquire) && (_recvBufferAsked == 0 || value < _recvBufferAsked)) {
        // While an operation is cancelled, its reads take no grant, and the
        // peer's system still holds what the session sent of it cut into
        // segments for the window offered before the cancel. A buffer cut
        // meanwhile, as the peer's last segments shrank, to a window below
        // those (25,000 bytes at 100 kB/s against 64 KiB) left them to the
        // system's probes, 24 KB each 0.2 s, and the cancel ended 2-10 s
        // later. The buffer is cut once the cancel has ended.
        _recvBufferHeldOpen = true;
        return;
    } else if (!_cut_keeps_arriving(sock, value)) {
        return;
    }
    if (value == _recvBufferAsked) return;
    if (::setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value)) != 0) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "set_rcvbuf skipped (sock=%d, bytes=%d, errno=%d)", sock, value, errno);
        return;
    }
    _recvBufferAsked = value;
    _SEFOLogDebug(_clazz, 0, __LINE__, "set_rcvbuf %d for recv limit %lld", value, limit);
}

bool ZyrtSocketUtil::_cut_keeps_arriving(int sock, int& value) {
    // The system never takes back room it offered: what the peer was let
    // send still comes, whatever the buffer is cut to, and a segment that
    // arrives while the buffer holds more than its size is dropped. Cut at
    // a lowering from no limit, a buffer holding 132,630 bytes of memory
    // was cut to 114,688, megabytes of room still open: every segment under
    // way was dropped, the peer's resends backed off, and over WebSocket
    // the session was given up. So the buffer is cut no lower than what it
    // holds and what the room it offers may still bring, each weighed as
    // the system weighs them (the memory a segment takes per byte, as a
    // segment it holds shows), and the window is clamped to what the cut
    // buffer would carry: the room then closes as the peer fills it, the
    // reads let the buffer down with it, and once what is held and offered
    // fits the cut, the buffer is cut to it and the window given back the
    // size the buffer allows. A cut that grows the buffer drops nothing;
    // false where no cut can be made yet.
    zyrt_tcp_hold hold{};
    if (zyrt_tcp_received_hold(sock, &hold) != 0 || 2 * static_cast<uint64_t>(value) >= hold.buffer) {
        _unclamp_window(sock);
        return true;
    }
    const double perByte = hold.queued >= LARGEST_SEGMENT
                               ? std::max(1.0, static_cast<double>(hold.memory) / static_cast<double>(hold.queued))
                               : 1.0;
    const double needed = static_cast<double>(hold.memory) + static_cast<double>(hold.offered) * perByte;
    if (!_recvHoldsRoom || needed <= 2.0 * value) {
        _recvHoldsRoom = false;
        _unclamp_window(sock);
        return true;
    }
    _recvBufferHeldOpen = true;
    if (_recvWindowClampBefore == 0) {
        int clamp = 0;
        socklen_t length = sizeof(clamp);
        const int held = 2 * value;
        if (::getsockopt(sock, IPPROTO_TCP, TCP_WINDOW_CLAMP, &clamp, &length) == 0 && clamp > 0 &&
            ::setsockopt(sock, IPPROTO_TCP, TCP_WINDOW_CLAMP, &held, sizeof(held)) == 0)
            _recvWindowClampBefore = clamp;
    }
    // The system halves what it counts of an ask, and caps an ask at its
    // most for every program: a buffer it grew itself may lie above that.
    const double floor = needed / 2 + 1;
    if (2 * floor >= static_cast<double>(hold.buffer) || floor > static_cast<double>(askableReceiveBufferMost()))
        return false;
    value = static_cast<int>(floor);
    return true;
}

void ZyrtSocketUtil::_unclamp_window(int sock) {
    if (_recvWindowClampBefore == 0) return;
    if (::setsockopt(sock, IPPROTO_TCP, TCP_WINDOW_CLAMP, &_recvWindowClampBefore, sizeof(_recvWindowClampBefore)) != 0)
        _SEFOLogDebug(_clazz, 0, __LINE__, "window clamp not given back (sock=%d, errno=%d)", sock, errno);
    _recvWindowClampBefore = 0;
}

int ZyrtSocketUtil::_set_nodelay(int sock) {
    // Every send is a whole message or a whole piece already: holding a short
    // one back until the peer acknowledges the last only adds a delayed-ACK
    // stall to each small exchange.
    const int on = 1;
    const int result = ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (result != 0) _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_nodelay skipped (sock=%d, errno=%d)", sock, errno);
    return result;
}

// ---- descriptions and statistics

void ZyrtSocketUtil::_loadTransportEndPointDescription() {
    const int sock = getSock();
    _protoName = _get_protoname();
    _localName = _get_sockname(sock);
    _peerName = _get_peername(sock);
}

void ZyrtSocketUtil::queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer) {
    if (_protoName.empty() || _localName.empty() || _peerName.empty()) _loadTransportEndPointDescription();
    protocol = _protoName;
    local = _localName;
    peer = _peerName;
}

std::string ZyrtSocketUtil::_get_sockname(int sock) {
    return addressText(sock, false);
}

std::string ZyrtSocketUtil::_get_peername(int sock) {
    return addressText(sock, true);
}

unsigned short ZyrtSocketUtil::_get_sockport(int sock) {
    return addressPort(sock, false);
}

unsigned short ZyrtSocketUtil::_get_peerport(int sock) {
    return addressPort(sock, true);
}

void ZyrtSocketUtil::setupStatisticsRecording(uint32_t interval,
                                              const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    _recorder->setupStatisticsRecording(interval, parameters);
    _zyr::util::ZyruStatisticsRecorderParameters* copy = parameters.createClone();
    delete _recordingParameters;
    _recordingParameters = copy;
}

uint32_t ZyrtSocketUtil::getStatisticsRecordingInterval() {
    return _recorder->getStatisticsRecordingInterval();
}

bool ZyrtSocketUtil::runStatisticsRecording(struct timeval* next, bool force) {
    return _recorder->runStatisticsRecording(next, force);
}

void ZyrtSocketUtil::teardownStatisticsRecording() {
    _recorder->teardownStatisticsRecording();
}

const std::string& ZyrtSocketUtil::getStatisticsRecordingDestination() const {
    return _recorder->getStatisticsRecordingDestination();
}

const _zyr::util::ZyruStatisticsRecorderParameters* ZyrtSocketUtil::getStatisticsRcordingParameters() const {
    if (_recordingParameters == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    return _recordingParameters;
}

void ZyrtSocketUtil::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(_clazz, __LINE__);
}

void ZyrtSocketUtil::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(_clazz, __LINE__);
}

}  // namespace _zyr::transport
