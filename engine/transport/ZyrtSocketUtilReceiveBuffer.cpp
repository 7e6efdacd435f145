// How the socket utility sizes a TCP socket's receive buffer and window to
// a receive limit, so that the peer's backlog stays on its side.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/zyrt_tcp_window.h"
#include "sefo/_std/log.h"

namespace _zyr::transport {

namespace {

// The receive buffer asked for under a receive limit: an eighth of a second
// of it, never below the least (see _sys_hold_received).
constexpr long long LIMITED_RCVBUF_LEAST = 2 << 10;
// The most room a connection that has carried no transfer offers its peer
// (the system's first window, 64-85 KiB here).
constexpr uint64_t FIRST_WINDOW_MOST = 128 << 10;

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
    const double perByte = hold.queued >= LARGEST_SEGMENT_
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

}  // namespace _zyr::transport
