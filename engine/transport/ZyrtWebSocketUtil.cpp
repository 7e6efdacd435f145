#include "engine/transport/ZyrtWebSocketUtil.h"

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "engine/runtime/string.h"
#include "engine/transport/ZyrtUtility.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsRecorder.h"
#include "engine/transport/ws/ws_api.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

constexpr const char* kClazz = "_zyr::transport::ZyrtWebSocketUtil";
// The least the send ring's fill mark holds: at 64 KiB the ring held 0.65 s
// at 100 kB/s, the client's lowest preset, ahead of every other message,
// and at 8 KiB still 0.08 s on top of what the TCP socket beneath holds.
constexpr unsigned long long kLeastRingMark = 2 << 10;
// What the send ring holds beyond what the peer's window still takes, ready
// for the moment it opens before the sender is woken.
constexpr unsigned long long kRingBeyondWindow = 64 << 10;
// What the receive ring holds under a receive limit: a sixty-fourth of a
// second of it, never below the least.
constexpr unsigned long long kReceiveMarkPerSecond = 64;
constexpr unsigned long long kLeastReceiveMark = 1 << 10;
// What the receive ring holds at most while reads take what came under the
// limit before a lowering: a few of the session's messages (see
// _sys_hold_received).
constexpr unsigned long long kReceiveMarkAheadOfLowering = 256 << 10;

// The name is the macro's own spelling, the bits its low 32 bits (the width
// handed to the transport).
#define ZYRT_SSL_OPTION(option) std::pair<const char*, uint32_t>(#option, static_cast<uint32_t>(option))

const std::pair<const char*, uint32_t> kOptions[] = {
    ZYRT_SSL_OPTION(SSL_OP_SAFARI_ECDHE_ECDSA_BUG),
    ZYRT_SSL_OPTION(SSL_OP_DONT_INSERT_EMPTY_FRAGMENTS),
    ZYRT_SSL_OPTION(SSL_OP_TLSEXT_PADDING),
    ZYRT_SSL_OPTION(SSL_OP_ALL),
    ZYRT_SSL_OPTION(SSL_OP_TLS_ROLLBACK_BUG),
    ZYRT_SSL_OPTION(SSL_OP_CIPHER_SERVER_PREFERENCE),
    ZYRT_SSL_OPTION(SSL_OP_NO_SSLv3),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1_1),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1_2),
    ZYRT_SSL_OPTION(SSL_OP_NO_TLSv1_3),
    ZYRT_SSL_OPTION(SSL_OP_NO_DTLSv1),
    ZYRT_SSL_OPTION(SSL_OP_NO_DTLSv1_2),
    ZYRT_SSL_OPTION(SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION),
    ZYRT_SSL_OPTION(SSL_OP_NO_COMPRESSION),
    ZYRT_SSL_OPTION(SSL_OP_NO_QUERY_MTU),
    ZYRT_SSL_OPTION(SSL_OP_COOKIE_EXCHANGE),
    ZYRT_SSL_OPTION(SSL_OP_NO_TICKET),
    ZYRT_SSL_OPTION(SSL_OP_ALLOW_UNSAFE_LEGACY_RENEGOTIATION),
    ZYRT_SSL_OPTION(SSL_OP_LEGACY_SERVER_CONNECT),
    ZYRT_SSL_OPTION(SSL_OP_NO_ENCRYPT_THEN_MAC),
    ZYRT_SSL_OPTION(SSL_OP_NO_RENEGOTIATION),
    ZYRT_SSL_OPTION(SSL_OP_ALLOW_NO_DHE_KEX),
    ZYRT_SSL_OPTION(SSL_OP_PRIORITIZE_CHACHA),
    ZYRT_SSL_OPTION(SSL_OP_ENABLE_MIDDLEBOX_COMPAT),
    ZYRT_SSL_OPTION(SSL_OP_NO_ANTI_REPLAY),
};

#undef ZYRT_SSL_OPTION

// The receive ring's mark under a receive limit (see _sys_hold_received).
unsigned long long receiveMark(long long limit) {
    return std::max<unsigned long long>(
        static_cast<unsigned long long>(std::max(limit, 0LL)) / 8 / kReceiveMarkPerSecond, kLeastReceiveMark);
}

const ZyrtSocketUtil::Texts kWebSocketTexts = {kClazz, "ws", "WebSocket socket",
                                               "WebSocket error in receiving on a socket."};

// Checks that the descriptor's end can be read: false for a non-socket, and
// for none or one closed meanwhile: the connection ended, as when the
// server's close came with its answer to the upgrade, and the session's
// first read says so. Any other failure throws.
bool readableEnd(int tcpSock, bool peer) {
    if (tcpSock < 0) return false;
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    const int result = peer ? ::getpeername(tcpSock, reinterpret_cast<sockaddr*>(&address), &size)
                            : ::getsockname(tcpSock, reinterpret_cast<sockaddr*>(&address), &size);
    if (result == 0) return true;
    if (errno == ENOTSOCK || errno == EBADF) return false;
    throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno);
}

ZyrtSocketUtil::Recording webSocketRecording(int sock) {
    auto statistics = std::make_unique<ZyrtWebSocketUtilStatistics>();
    statistics->setWebSocket(sock);
    auto recorder = std::make_unique<ZyrtWebSocketUtilStatisticsRecorder>();
    recorder->setMasterStatistics(statistics.get());
    return {std::move(statistics), std::move(recorder)};
}

}  // namespace

std::map<std::string, uint32_t> ZyrtWebSocketUtil::definedSSLOptions_;

ZyrtWebSocketUtil::ZyrtWebSocketUtil(int sock, bool secure)
    : ZyrtSocketUtil(sock, webSocketRecording(sock), kWebSocketTexts), _secure(secure) {
    _followsPace = true;
    _loadTransportEndPointDescription();
}

void ZyrtWebSocketUtil::_sys_hold_unsent(int sock, int64_t bytesPerSecond) {
    // A send into the ring returns at once while there is room, and the
    // ring holds 10 MiB: behind a peer that reads 1 MiB/s every other
    // message of the session would wait 10 s there. So a send waits while
    // the ring holds a moment of the drain, and such a wait tells the drain
    // rate that the link held the send; a fast link drains so much that the
    // mark lies beyond the ring, which is then used whole. A
    // slow drain's data frames are longer than the least mark: the ring
    // then holds one frame at a time, which the service thread hands the
    // socket as soon as its own mark lets it, and the socket holds the
    // moment that carries the pace. The TCP socket's mark follows the drain
    // whether or not the ring's changes.
    const int tcpSock = getTcpSock();
    if (tcpSock >= 0) ZyrtSocketUtil::_sys_hold_unsent(tcpSock, bytesPerSecond);
    // The service thread's writes of a slow link fit the peer's window as a
    // plain socket's sends do (see _windowShare).
    const unsigned long long segment = _segmentShare();
    if (segment != _sendSegment && ws_setsockopt(sock, WS_SO_SNDSEGMENT, &segment, sizeof(segment)) == 0)
        _sendSegment = segment;
    // Nor does the ring hold more than the peer's window still takes: what
    // a full-speed download had put there (its whole 10 MiB, the peer's
    // window offering 6-8 MB) waited for a peer that had just lowered its
    // receive limit, which reads at once only what its window had let come,
    // and every answer of the session's behind it, 40 s and more at
    // 100 kB/s. A fast peer's window takes megabytes, which the ring then
    // holds as before. What the window still takes is counted from what the
    // TCP socket has been handed now, not at the last look at the drain: the
    // service thread hands it megabytes a millisecond, and counted from
    // that look the ring took them again once the window had closed.
    unsigned long long windowLeft = _windowEdge;
    ws_unsent unsent;
    socklen_t length = sizeof(unsent);
    if (ws_getsockopt(sock, WS_SO_UNSENT, &unsent, &length) == 0) {
        const uint64_t above = unsent.queued + unsent.held, written = _sentSoFar();
        const uint64_t inTcp = written > above ? written - above : 0;
        windowLeft = _windowEdge > inTcp ? _windowEdge - inTcp : 0;
    }
    const unsigned long long wanted = std::max<unsigned long long>(
        std::min<unsigned long long>(static_cast<unsigned long long>(std::max<int64_t>(bytesPerSecond, 0)) / 16,
                                     windowLeft + kRingBeyondWindow),
        kLeastRingMark);
    // A mark rises only once it is half of what is wanted, which saves
    // setting it at every turn of a link whose window swings, but it falls
    // as soon as it lies more than the slack above: kept while the window
    // still to fill closed by up to half, it let the ring fill to twice
    // that, and after a lowering from full speed the peer read the 3.6 MB
    // the ring held beyond its window at its limit, 36 s behind which the
    // answer to its limit change waited until it gave the session up.
    if (_sendMark != 0 && (wanted >= _sendMark ? wanted < 2 * _sendMark : wanted + kRingBeyondWindow >= _sendMark))
        return;
    if (ws_setsockopt(sock, WS_SO_SNDMARK, &wanted, sizeof(wanted)) != 0) return;
    _sendMark = wanted;
}

void ZyrtWebSocketUtil::_sys_hold_received(int sock, long long limit) {
    // The service thread reads the socket into the ring whatever we take
    // out of it: at a receive limit the ring held 10 s of a download at
    // 1 MiB/s ahead of every other answer of the peer's. With a mark it
    // reads only a moment of the limit beyond what we have yet to take, and
    // TCP's flow control holds the peer back, whose other messages then go
    // first. The TCP socket beneath already holds a quarter of a second of
    // the limit, from which the service thread refills the ring within a
    // moment of our read: the ring need not hold a grant's worth of its own.
    // At an eighth of a second it added that to the wait of every answer (a
    // print's four answers 1.1-1.4 s at 100 kB/s and 1 MiB/s, 0.6-1.1 s over
    // TCP); at a sixty-fourth the limit is carried as well.
    // What came before a lowering from no limit is read without a grant
    // (see _size_rcvbuf): the ring reads ahead what is still to read of it,
    // up to a few messages, so that it is read at the socket's pace, not a
    // mark's worth a turn of the service thread, and the socket is read no
    // further ahead than each read's look at its buffer, which is cut as
    // the room closes. Let read its whole 10 MiB meanwhile, the ring held
    // what the peer sent after, read at the limit: 100 s at 100 kB/s ahead
    // of every answer, the peer's sends held all that time until it gave
    // the session up. After a lowering from a limit the ring keeps its
    // mark: what it read at full speed between two lowerings was all read
    // again without a grant at the next.
    const unsigned long long ahead = std::min<unsigned long long>(
        static_cast<unsigned long long>(std::max<int64_t>(_readAheadOfLowering(), 0)), kReceiveMarkAheadOfLowering);
    _set_receive_mark(sock, limit > 0 ? std::max(receiveMark(limit), ahead) : 0);
    const int tcpSock = getTcpSock();
    if (tcpSock >= 0) ZyrtSocketUtil::_sys_hold_received(tcpSock, limit);
}

void ZyrtWebSocketUtil::_sys_stop_reading_ahead(int sock, long long limit) {
    // Without a limit the ring reads its whole 10 MiB, megabytes a
    // millisecond over loop-back: between the count and the mark set after
    // it, it took in megabytes beyond what the socket held and offered, read at
    // the limit ahead of every answer.
    _set_receive_mark(sock, receiveMark(limit));
}

void ZyrtWebSocketUtil::_set_receive_mark(int sock, unsigned long long mark) {
    if (ws_setsockopt(sock, WS_SO_RCVMARK, &mark, sizeof(mark)) != 0)
        _SEFOLogDebug(kClazz, 0, __LINE__, "set receive mark skipped (sock=%d, errno=%d)", sock, errno);
}

bool ZyrtWebSocketUtil::_sys_received_ahead(int sock, ZyrtReceivedAhead& ahead) {
    uint64_t ring = 0;
    socklen_t length = sizeof(ring);
    const int tcpSock = getTcpSock();
    if (tcpSock < 0 || ws_getsockopt(sock, WS_SO_UNREAD, &ring, &length) != 0 || !_tcp_ahead(tcpSock, ahead))
        return false;
    ahead.unread += ring;
    return true;
}

int ZyrtWebSocketUtil::getTcpSock() const {
    return ws_get_tcp_sock(getSock());
}

ZyrtWebSocketUtil::~ZyrtWebSocketUtil() {
    _closeOnDestruction();
}

ssize_t ZyrtWebSocketUtil::_sys_send(int sock, const uint8_t* data, size_t count, int flags) {
    return ws_send(sock, data, static_cast<int>(std::min<size_t>(count, 1 << 30)), flags & MSG_DONTWAIT);
}

bool ZyrtWebSocketUtil::_sys_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting) {
    // The peer has taken what the TCP socket no longer holds, of what has
    // left the session's ring and the library. What waits for the link is
    // what the socket holds unsent and what the library or TLS holds above
    // it for a full socket, not the frames in the ring: the service thread
    // hands them on as soon as it runs, and the frame of the send just made
    // is there whatever the link does. Counted as waiting, it kept the link
    // from ever reading free, and the rate of a 1 GiB download stood at
    // what its first 20 ms had shown (4 MB/s), the ring's mark, each turn's
    // writes and what the sending stage reads ahead cut to match: 13-38%
    // slower over loop-back, with three times the futex and poll calls.
    ws_unsent unsent;
    socklen_t length = sizeof(unsent);
    const int tcpSock = getTcpSock();
    if (tcpSock < 0 || ws_getsockopt(sock, WS_SO_UNSENT, &unsent, &length) != 0) return false;
    const uint64_t above = unsent.queued + unsent.held;
    const uint64_t inTcp = written > above ? written - above : 0;
    if (!_tcp_delivered(tcpSock, inTcp, delivered, waiting)) return false;
    // The far edge of the window, from which what the socket has been
    // handed is taken for what the window still takes of the ring (see
    // _sys_hold_unsent).
    _windowEdge = delivered;
    waiting += unsent.held;
    return true;
}

ssize_t ZyrtWebSocketUtil::_sys_recv(int sock, uint8_t* data, size_t count, int /*flags*/) {
    return ws_recv(sock, data, static_cast<int>(std::min<size_t>(count, 1 << 30)), 0);
}

void ZyrtWebSocketUtil::_sys_shutdown(int sock) {
    // The calls blocked on the session return; what was sent still goes out
    // before the close ends the connection.
    ws_shutdown(sock);
}

int ZyrtWebSocketUtil::_sys_close(int sock) {
    return ws_close(sock);
}

int ZyrtWebSocketUtil::_sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error) {
    return _set_timeout(sock, timeout, specified, SET_TIMEO_LABEL_, error);
}

int ZyrtWebSocketUtil::_sys_set_short_recv_timeout(int sock, unsigned int timeout) {
    return _set_short_recv_timeout(sock, 0, timeout, SET_TIMEO_LABEL_);
}

unsigned short ZyrtWebSocketUtil::_sys_sockport(int sock) const {
    return ZyrtSocketUtil::_get_sockport(ws_get_tcp_sock(sock));
}

void ZyrtWebSocketUtil::_loadTransportEndPointDescription() {
    _protoName = _get_protoname(_secure);
    const int tcpSock = getTcpSock();
    _localName = _get_sockname_via_tcp(tcpSock);
    _peerName = _get_peername_via_tcp(tcpSock);
}

int ZyrtWebSocketUtil::_set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                                    int* error) {
    unsigned int seconds = 0;
    if (timeout != 0) {
        seconds = ZyrtUtility::getTransportIOTimeout(timeout, specified);
        struct timeval value {};
        value.tv_sec = static_cast<time_t>(seconds);
        for (int option : {WS_SO_SNDTIMEO, WS_SO_RCVTIMEO}) {
            if (ws_setsockopt(sock, option, &value, sizeof(value)) != 0) {
                if (error != nullptr) *error = errno;
                return -1;
            }
        }
    }
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "set_timeout timeout %s : %u sec, RCVTIMEO/SNDTIMEO=%u sec, TIMEO_SPECIFIED=%u sec", label.c_str(),
                  timeout, seconds, specified);
    return 0;
}

int ZyrtWebSocketUtil::_set_short_recv_timeout(int sock, int /*unused*/, unsigned int timeout,
                                               const std::string& label) {
    struct timeval value {};
    value.tv_usec = SHORT_RECV_TIMEOUT_USEC_;
    const int result = ws_setsockopt(sock, WS_SO_RCVTIMEO, &value, sizeof(value));
    if (result == 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "set_short_recv_timeout timeout %s : %u sec, RCVTIMEO=%u usec",
                      label.c_str(), timeout, static_cast<unsigned int>(SHORT_RECV_TIMEOUT_USEC_));
    }
    return result;
}

std::string ZyrtWebSocketUtil::_get_sockname_via_tcp(int tcpSock) {
    return readableEnd(tcpSock, false) ? ZyrtSocketUtil::_get_sockname(tcpSock) : std::string();
}

std::string ZyrtWebSocketUtil::_get_peername_via_tcp(int tcpSock) {
    return readableEnd(tcpSock, true) ? ZyrtSocketUtil::_get_peername(tcpSock) : std::string();
}

unsigned short ZyrtWebSocketUtil::_get_sockport(int sock) {
    return ZyrtSocketUtil::_get_sockport(ws_get_tcp_sock(sock));
}

unsigned short ZyrtWebSocketUtil::_get_peerport(int sock) {
    return ZyrtSocketUtil::_get_peerport(ws_get_tcp_sock(sock));
}

std::string ZyrtWebSocketUtil::_get_ssl_cipher_name(int sock) {
    if (sock == -1) return std::string();
    const char* name = ws_get_ssl_cipher_name(sock);
    return name != nullptr ? name : std::string();
}

std::string ZyrtWebSocketUtil::_get_ssl_cipher_description(int sock) {
    if (sock == -1) return std::string();
    const char* description = ws_get_ssl_cipher_description(sock);
    return description != nullptr ? description : std::string();
}

void ZyrtWebSocketUtil::_init_openssl_options() {
    for (const auto& [name, bits] : kOptions) {
        definedSSLOptions_.emplace(name, bits);
    }
}

uint32_t ZyrtWebSocketUtil::_get_openssl_option(const std::string& name) {
    const auto found = definedSSLOptions_.find(name);
    return found == definedSSLOptions_.end() ? 0 : found->second;
}

uint32_t ZyrtWebSocketUtil::_get_openssl_options(const std::string& names) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "get_openssl_opts %s", names.c_str());
    std::unique_ptr<char[]> copy;
    try {
        copy.reset(new char[names.size() + 1]);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    names.copy(copy.get(), names.size());
    copy[names.size()] = '\0';
    uint32_t bits = 0;
    char* context = nullptr;
    for (char* token = _zyr::_rt::tcstok_s(copy.get(), ":", &context); token != nullptr;
         token = _zyr::_rt::tcstok_s(nullptr, ":", &context)) {
        bits |= _get_openssl_option(token);
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "get_openssl_opts %08X (as_long)", bits);
    return bits;
}

}  // namespace _zyr::transport
