#include "engine/transport/ZyrtKelvUtil.h"

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsRecorder.h"
#include "engine/transport/ZyrtUtility.h"
#include "engine/transport/kelv/kelv_api.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

constexpr const char* kClazz = "_zyr::transport::ZyrtKelvUtil";
// The level argument of the Kelv option calls, which they do not look at.
constexpr int kLevel = 0xFFFF;
// What the session holds unsent at a slow drain, and what it offers the peer
// under a receive limit at least (see _sys_hold_unsent, _sys_hold_received);
// what it holds beyond the peer's window (see _hold_unsent_to_window).
constexpr int64_t UNSENT_LEAST = 2 << 10;
constexpr int64_t UNSENT_WHOLE_RING = 8 << 20;
constexpr int64_t UNSENT_PAST_WINDOW = 64 << 10;
constexpr int64_t RECEIVED_LEAST = 2 << 10;

const ZyrtSocketUtil::Texts kKelvTexts = {kClazz, "kelv", "Kelv socket", "Kelv error in receiving on a socket."};

// One congestion mode in its codings; option -1: it cannot be set.
struct Mode {
    const char* name;
    unsigned short flag;
    int option;
    const char* shortForm;
};

const Mode kModes[] = {
    {ZyrtKelvUtil::CONG_CTRL_MODEST_, 0x08, MODEST, "M"},
    {ZyrtKelvUtil::CONG_CTRL_FAIR_, 0x01, FAIR, "F"},
    {ZyrtKelvUtil::CONG_CTRL_FAIR_FAST_START_, 0x02, FAIR_FAST_START, "S"},
    {ZyrtKelvUtil::CONG_CTRL_AGGRESSIVE_, 0x04, AGGRESSIVE, "A"},
    {ZyrtKelvUtil::CONG_CTRL_TARGET_, 0x10, -1, "T"},
};

const Mode* modeNamed(const std::string& name) {
    for (const Mode& m : kModes) {
        if (::strcasecmp(m.name, name.c_str()) == 0) return &m;
    }
    return nullptr;
}

ZyrtSocketUtil::Recording kelvRecording(int sock) {
    auto statistics = std::make_unique<ZyrtKelvUtilStatistics>();
    statistics->setKelv(sock);
    auto recorder = std::make_unique<ZyrtKelvUtilStatisticsRecorder>();
    recorder->setMasterStatistics(statistics.get());
    return {std::move(statistics), std::move(recorder)};
}

// Sets an option; on failure stores errno through error and logs the line
// (its format takes the label, then the value).
template <class Value>
int setOption(int sock, int option, const Value& value, int* error, const char* failure, const std::string& label,
              long long shown) {
    const int result = kelv_posix_setsockopt(sock, kLevel, option, &value, sizeof(value));
    if (result != 0) {
        if (error != nullptr) *error = errno;
        _SEFOLogInfo(kClazz, 0, __LINE__, failure, label.c_str(), shown);
    }
    return result;
}

std::string kelvAddressText(int sock, bool peer) {
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    const int result = peer ? kelv_posix_getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size)
                            : kelv_posix_getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
    if (result != 0) {
        if (errno == ENOTSOCK) return std::string();
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno);
    }
    return ZyrtUtility::getSocketAddressAndPortAsString(address);
}

}  // namespace

const char* const ZyrtKelvUtil::CONG_CTRL_MODEST_ = "MODEST";
const char* const ZyrtKelvUtil::CONG_CTRL_FAIR_ = "FAIR";
const char* const ZyrtKelvUtil::CONG_CTRL_FAIR_FAST_START_ = "FAIR_FAST_START";
const char* const ZyrtKelvUtil::CONG_CTRL_AGGRESSIVE_ = "AGGRESSIVE";
const char* const ZyrtKelvUtil::CONG_CTRL_TARGET_ = "TARGET";
bool ZyrtKelvUtil::_KELV_CHILD_PROCESS_INIT_PERFORMED = false;

ZyrtKelvUtil::ZyrtKelvUtil(int sock, long long targetThroughput)
    : ZyrtSocketUtil(sock, kelvRecording(sock), kKelvTexts), _targetThroughput(targetThroughput) {
    _loadTransportEndPointDescription();
    _followsPace = true;
    _lendsRoom = true;
    // Read ahead at a new connection's 256 KiB/s until the acknowledgements
    // showed the pace, the queues took in 70-80 kB of a download read at
    // 10 KiB/s, and the first print of the working directory beside it
    // waited 8-19 s behind them, where the later prints waited 1.3-2.4 s.
    _learnsAhead = true;
    _sys_hold_unsent(sock, ZyrtDrainRate::FIRST_BYTES_PER_SECOND_);
    _hold_unsent_to_window(sock);
    kelv_statistics record{};
    if (_read_statistics(sock, record)) _lastAckSeq = _firstAckSeq = record.sendCompletedSeq;
}

ZyrtKelvUtil::~ZyrtKelvUtil() {
    _closeOnDestruction();
}

ZyrtKelvUtilStatisticsRecorder& ZyrtKelvUtil::_kelvRecorder() noexcept {
    return static_cast<ZyrtKelvUtilStatisticsRecorder&>(_statisticsRecorder());
}

ssize_t ZyrtKelvUtil::_sys_send(int sock, const uint8_t* data, size_t count, int flags) {
    return kelv_posix_send(sock, data, count, flags);
}

ssize_t ZyrtKelvUtil::_sys_recv(int sock, uint8_t* data, size_t count, int flags) {
    return kelv_posix_recv(sock, data, count, flags);
}

ssize_t ZyrtKelvUtil::_sys_reserve(int sock, size_t length, int flags, uint8_t** at) {
    void* place = nullptr;
    const ssize_t result = kelv_send_reserve(sock, length, flags, &place);
    *at = static_cast<uint8_t*>(place);
    return result;
}

int ZyrtKelvUtil::_sys_commit(int sock, size_t count) {
    return kelv_send_commit(sock, count);
}

void ZyrtKelvUtil::_sys_shutdown(int sock) {
    // Differs from the documented close, which has no shutdown step: the
    // calls blocked on the socket return, as a TCP socket's shutdown makes
    // them, instead of the close waiting out their time-outs; what was sent
    // still goes out before the close ends the session.
    kelv_socket_shutdown(sock);
}

int ZyrtKelvUtil::_sys_close(int sock) {
    return kelv_socket_close(sock);
}

int ZyrtKelvUtil::_sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error) {
    return _set_timeout(sock, timeout, specified, SET_TIMEO_LABEL_, error);
}

int ZyrtKelvUtil::_sys_set_short_recv_timeout(int sock, unsigned int timeout) {
    return _set_short_recv_timeout(sock, timeout, SET_TIMEO_LABEL_);
}

unsigned short ZyrtKelvUtil::_sys_sockport(int sock) const {
    sockaddr_storage address{};
    socklen_t size = sizeof(address);
    if (kelv_posix_getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno);
    }
    return ZyrtUtility::getSocketAddressPort(address);
}

void ZyrtKelvUtil::_sys_hold_unsent(int sock, int64_t bytesPerSecond) {
    // The send ring and the peer's receive ring hold 100 MiB each: at a peer
    // that reads at its limit a whole download went into them, and every
    // other message of the session (the answer to a print of the working
    // directory) arrived with its end, after the server had given the
    // session up. At a slow drain the ring holds a sixteenth of a second of
    // it unsent, as a TCP socket does (at least 4 KiB); a drain fast enough
    // for 8 MiB or more (128 MiB/s) keeps the ring's whole room, from which
    // the session thread sends between the application's writes. The drain
    // measure reads a slow peer two or three times too fast for a moment
    // after a wait (the ring drained while the sender was not in a call):
    // where 128 KiB already kept the whole room, that moment let megabytes of
    // one download into the ring, seconds at the peer's pace, and the next
    // sends then waited for them, so that the measure, and the mark, came
    // down only once they had gone, and each message of the session's other
    // operations waited behind such a load (4 to 6 s at 1 MiB/s).
    const int64_t moment = bytesPerSecond / 16;
    const int64_t wanted = moment >= UNSENT_WHOLE_RING ? 0 : std::max<int64_t>(moment, UNSENT_LEAST);
    const bool near = _heldUnsent > 0 && wanted > 0 && wanted < 2 * _heldUnsent && 2 * wanted > _heldUnsent;
    if (wanted == _heldUnsent || near) return;
    if (kelv_posix_setsockopt(sock, kLevel, KELV_SO_NOTSENT_LOWAT, &wanted, sizeof(wanted)) != 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "hold_unsent skipped (sock=%d, bytes=%lld, errno=%d)", sock,
                      static_cast<long long>(wanted), errno);
        return;
    }
    _heldUnsent = wanted;
}

void ZyrtKelvUtil::_hold_unsent_to_window(int sock) {
    // Whatever the drain, the ring holds unsent no more than the peer's
    // window takes beyond what was sent, and 64 KiB besides: what lies
    // beyond it waits for the peer to read. A peer whose reading falls from
    // full speed to a limit (a client lowering its own) stops reading at
    // once, while the drain measure takes a few tenths of a second to fall:
    // with the whole ring as the mark, 6-40 MB of a download were written
    // into it meanwhile, and a print of the working directory waited behind
    // them at 100 kB/s. The 64 KiB are there for the moment the window
    // opens, before the writer is woken: with 2 KiB an unlimited 1 GiB
    // download took 3-5% longer; 256 KiB cost nothing either, but a print
    // after a lowering then waited up to 6.6 s, where it waits 0-1.3 s.
    const int64_t past = UNSENT_PAST_WINDOW;
    if (kelv_posix_setsockopt(sock, kLevel, KELV_SO_NOTSENT_PAST_WINDOW, &past, sizeof(past)) != 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "hold_unsent_to_window skipped (sock=%d, errno=%d)", sock, errno);
    }
}

bool ZyrtKelvUtil::_sys_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting) {
    // What the peer has acknowledged. Measured by its send calls instead,
    // the drain read a ring that took a write at once as megabytes a
    // second, and kept the pace at which the peer had last read, its limit
    // let go for an abort: the next download behind a peer reading 100 kB/s
    // queued 700 KB in messages of 200 KB at that pace, and every other
    // message of the session waited behind one of them (8-20 s for a print
    // of the working directory). A write sits in the ring until the session
    // thread sends it, so what waits is what was written by the last reading
    // and is still not acknowledged: a link that emptied the ring while the
    // sender had nothing to write idled, whatever the sender wrote since.
    kelv_statistics record{};
    if (!_read_statistics(sock, record) || record.state == SESSION_STATE_CLOSED ||
        record.sendCompletedSeq < _firstAckSeq)
        return false;
    delivered = record.sendCompletedSeq - _firstAckSeq;
    waiting = _writtenAtReading > delivered ? _writtenAtReading - delivered : 0;
    _writtenAtReading = written;
    return true;
}

void ZyrtKelvUtil::_sys_hold_received(int sock, long long limit) {
    // The ring stays as it is; under a receive limit the peer is offered an
    // eighth of a second of it, as a TCP socket's receive
    // buffer, so that the peer's backlog stays on its side. Every message of
    // the peer's waits behind what the room holds: a least of 64 KiB, with
    // the quarter an acknowledgement may pass, held 0.8 s at 100 kB/s, the
    // client's lowest preset, and a print of the working directory, three
    // such messages, took 2.3-3.6 s once the peer had learnt the pace (1-1.5
    // s now). The reader still takes its whole grant: what it was granted
    // and did not find waiting is read as the peer sends again. A least of
    // 16 KiB was 1.6 s at 10 KiB/s ahead of each answer (a print 6 s); the
    // room now also carries the limit over a round trip, so that a long path
    // still passes it, and is at least 2 KiB, as a TCP socket's (the sending
    // side's unsent mark likewise).
    kelv_statistics record{};
    const int64_t rtt = _read_statistics(sock, record) ? static_cast<int64_t>(record.rtt) : 0;
    const int64_t perSecond = limit / 8;
    const int64_t window = limit > 0 ? std::max<int64_t>(perSecond / 8 + perSecond * rtt / 1000000, RECEIVED_LEAST) : 0;
    if (kelv_posix_setsockopt(sock, kLevel, KELV_SO_RCVWND, &window, sizeof(window)) != 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "hold_received skipped (sock=%d, bytes=%lld, errno=%d)", sock,
                      static_cast<long long>(window), errno);
        return;
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "hold_received %lld for recv limit %lld", static_cast<long long>(window), limit);
}

bool ZyrtKelvUtil::_sys_progressed(int sock) {
    kelv_statistics record{};
    if (!_read_statistics(sock, record) || record.sendCompletedSeq == _lastAckSeq) return false;
    _lastAckSeq = record.sendCompletedSeq;
    return true;
}

bool ZyrtKelvUtil::_check_ack_seq_updated() {
    return _sys_progressed(getSock());
}

bool ZyrtKelvUtil::hasPorts(unsigned short port, unsigned short udpPort) const {
    const int sock = getSock();
    if (_sys_sockport(sock) != port) return false;
    return _get_udp_port(sock) == udpPort;
}

void ZyrtKelvUtil::setCongestionMode(unsigned short flags) {
    if (_set_congctrl_by_ZYRP_flags(getSock(), flags, SET_TIMEO_LABEL_) == -1) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno);
    }
    notifyKelvCongestionMode(_get_congctrl_as_string(flags));
}

void ZyrtKelvUtil::notifyKelvCongestionMode(const std::string& name) {
    if (modeNamed(name) == nullptr) return;
    _congestionMode = name;
    _resetTransportEndPointDescription();
}

void ZyrtKelvUtil::_resetTransportEndPointDescription() {
    if (!_protoName.empty() || !_localName.empty() || !_peerName.empty()) _loadTransportEndPointDescription();
}

void ZyrtKelvUtil::queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer) {
    const uint64_t mss = _kelvRecorder().getMaximumMSS();
    if (_protoName.empty() || _localName.empty() || _peerName.empty() || mss != _descriptionMss) {
        _descriptionMss = mss;
        _loadTransportEndPointDescription();
    }
    protocol = _protoName;
    local = _localName;
    peer = _peerName;
}

void ZyrtKelvUtil::_loadTransportEndPointDescription() {
    const int sock = getSock();
    _protoName = _get_protoname() + " [" + _get_congctrl_as_short_string(_congestionMode);
    if (_descriptionMss != 0) _protoName += " / MSS" + std::to_string(_descriptionMss);
    _protoName += "]";
    // The ends of a connection do not move: names once read are kept, and
    // only the MSS is told afresh. Read again, they made a description
    // asked once the session had died (the MSS grown meanwhile) throw for
    // the closed socket, which failed the operation that asked for its
    // statistics, its result lost with the terminal.
    if (_localName.empty()) _localName = _get_sockname(sock);
    if (_peerName.empty()) _peerName = _get_peername(sock);
}

// ---- helpers on a bare socket

bool ZyrtKelvUtil::_read_statistics(int sock, kelv_statistics& record) {
    socklen_t length = sizeof(record);
    return kelv_posix_getsockopt(sock, 0, KELV_SO_STATISTICS, &record, &length) == 0;
}

int ZyrtKelvUtil::_set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                               int* error) {
    unsigned int seconds = 0;
    if (timeout != 0) {
        seconds = ZyrtUtility::getTransportIOTimeout(timeout, specified);
        kelv_timeval value{};
        value.tv_sec = seconds;
        for (int option : {KELV_SO_SNDTIMEO, KELV_SO_RCVTIMEO}) {
            if (kelv_posix_setsockopt(sock, kLevel, option, &value, sizeof(value)) != 0) {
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

int ZyrtKelvUtil::_guess_short_timeout(int sock, unsigned int timeout) {
    kelv_statistics record{};
    long long base = 500000;
    if (_read_statistics(sock, record)) base = 2LL * static_cast<uint32_t>(record.rtt);
    base = std::max(base, 64000LL);
    const long long limit = static_cast<long long>(ZyrtUtility::getTransportIOTimeout(timeout, 0)) * 1000000;
    return static_cast<int>(std::min(limit, base));
}

int ZyrtKelvUtil::_set_short_recv_timeout(int sock, unsigned int timeout, const std::string& label) {
    const int usec = _guess_short_timeout(sock, timeout);
    kelv_timeval value{};
    value.tv_sec = usec / 1000000;
    value.tv_usec = usec % 1000000;
    const int result = kelv_posix_setsockopt(sock, kLevel, KELV_SO_RCVTIMEO, &value, sizeof(value));
    if (result == 0) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "set_short_recv_timeout timeout %s : %u sec, RCVTIMEO=%u usec",
                      label.c_str(), timeout, static_cast<unsigned int>(usec));
    }
    return result;
}

int ZyrtKelvUtil::_set_sndbuf(int sock, long long bytes, const std::string& label, int* error) {
    const int64_t value = bytes;
    return setOption(sock, KELV_SO_SNDBUF, value, error, "Transport sending buffer %s : %lld.", label, bytes);
}

int ZyrtKelvUtil::_set_rcvbuf(int sock, long long bytes, const std::string& label, int* error) {
    const int64_t value = bytes;
    return setOption(sock, KELV_SO_RCVBUF, value, error, "Transport receiving buffer %s : %lld.", label, bytes);
}

int ZyrtKelvUtil::_set_mss(int sock, int mss, const std::string& label, int* error) {
    const int32_t value = mss;
    return setOption(sock, KELV_SO_MSS, value, error, "Transport MSS %s : %lld.", label, mss);
}

int ZyrtKelvUtil::_set_pace_ctrl(int sock, bool on, const std::string& label, int* error) {
    const int32_t value = on ? 2 : 0;
    return setOption(sock, KELV_SO_PACE_CONTROL, value, error, "Kelv pace control %s : %lld.", label, on ? 1 : 0);
}

int ZyrtKelvUtil::_set_congctrl(int sock, const std::string& name, const std::string& label, int* error) {
    if (name.empty()) return 0;
    const Mode* mode = modeNamed(name);
    if (mode == nullptr || mode->option < 0) {
        _SEFOLogInfo(kClazz, 0, __LINE__, "Unknown congestion control option was input.");
        return -1;
    }
    const int32_t value = mode->option;
    if (kelv_posix_setsockopt(sock, kLevel, KELV_SO_CONGESTION_MODE, &value, sizeof(value)) != 0) {
        if (error != nullptr) *error = errno;
        _SEFOLogInfo(kClazz, 0, __LINE__, "Kelv congestion control %s : %s.", label.c_str(), name.c_str());
        return -1;
    }
    return 0;
}

int ZyrtKelvUtil::_set_congctrl_by_ZYRP_flags(int sock, unsigned short flags, const std::string& label) {
    const std::string name = _get_congctrl_as_string(flags);
    if (name.empty()) return 0;
    return _set_congctrl(sock, name, label, nullptr);
}

std::string ZyrtKelvUtil::_get_congctrl_as_string(unsigned short flags) {
    for (const Mode& m : kModes) {
        if (m.flag == flags) return m.name;
    }
    return std::string();
}

unsigned short ZyrtKelvUtil::_get_congctrl_as_ZYRP_flags(const std::string& name) {
    const Mode* mode = modeNamed(name);
    return mode != nullptr ? mode->flag : 0;
}

std::string ZyrtKelvUtil::_get_congctrl_as_short_string(const std::string& name) {
    const Mode* mode = modeNamed(name);
    return mode != nullptr ? mode->shortForm : "N";
}

int ZyrtKelvUtil::_set_target_throughput(int /*sock*/, unsigned long long /*throughput*/,
                                         const std::string& /*label*/) {
    return 0;
}

std::string ZyrtKelvUtil::_get_sockname(int sock) {
    return kelvAddressText(sock, false);
}

std::string ZyrtKelvUtil::_get_peername(int sock) {
    return kelvAddressText(sock, true);
}

unsigned short ZyrtKelvUtil::_get_udp_port(int sock) {
    uint16_t port = 0;
    if (kelv_get_udp_port(sock, &port) != 0) throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno);
    return port;
}

}  // namespace _zyr::transport
