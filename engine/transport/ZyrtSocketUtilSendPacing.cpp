// How the socket utility paces a TCP socket's sends: what the peer has
// taken, what the socket holds unsent, and the share of the peer's window
// each send keeps within.
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/zyrt_tcp_window.h"
#include "sefo/_std/log.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtil";

// How long a send waits at most for what the socket holds unsent to fall
// below the mark (see _wait_unsent_below_mark).
constexpr int UNSENT_WAIT_MILLISECONDS = 1000;

}  // namespace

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
    int64_t wanted = std::clamp<int64_t>(bytesPerSecond / 16, NOTSENT_LOWAT_LEAST_, NOTSENT_LOWAT_MOST_);
    if (wanted < NOTSENT_LOWAT_MOST_) wanted = std::min(wanted, _windowShare());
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
    if (!_followsPace || _peerWindow == 0 || _peerWindow >= 2 * LARGEST_SEGMENT_) return INT64_MAX;
    return std::max<int64_t>(static_cast<int64_t>(_peerWindow / 2), NOTSENT_LOWAT_LEAST_);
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
    if (_notSentLowat <= 0 || _notSentLowat >= NOTSENT_LOWAT_MOST_ || !_tcp_unsent(sock, unsent)) return false;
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

int ZyrtSocketUtil::_set_nodelay(int sock) {
    // Every send is a whole message or a whole piece already: holding a short
    // one back until the peer acknowledges the last only adds a delayed-ACK
    // stall to each small exchange.
    const int on = 1;
    const int result = ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    if (result != 0) _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_nodelay skipped (sock=%d, errno=%d)", sock, errno);
    return result;
}

}  // namespace _zyr::transport
