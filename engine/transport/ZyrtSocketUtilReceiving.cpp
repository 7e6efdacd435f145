// How the socket utility receives: small reads served from its buffer, large
// ones straight into the caller's, each within what the buckets grant.
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cstring>

#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtSocketUtilUse.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::transport {

namespace {

const char* const RECV_LABEL = "_recv";

// Bytes still to fill at which a receive reads straight into the caller's
// buffer instead of through the receive buffer.
constexpr size_t DIRECT_RECV_MIN = 16384;
// What such a direct receive reads ahead beside the caller's buffer: room for
// the headers of a message, so that little of its payload is copied out of
// the receive buffer.
constexpr size_t DIRECT_RECV_AHEAD = 256;

}  // namespace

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

}  // namespace _zyr::transport
