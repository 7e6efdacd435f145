// How the socket utility sends: through its buffer or straight from the
// caller's pieces in one system call, each send within its grant, the
// peer's window and the unsent mark, or into room the transport lends.
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtSocketUtilUse.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::transport {

namespace {

const char* const SEND_LABEL = "_send";

}  // namespace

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
    if (_gathers && _notSentLowat > 0 && _notSentLowat < NOTSENT_LOWAT_MOST_) {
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
        (!_gathers || _notSentLowat < NOTSENT_LOWAT_MOST_)) {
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

}  // namespace _zyr::transport
