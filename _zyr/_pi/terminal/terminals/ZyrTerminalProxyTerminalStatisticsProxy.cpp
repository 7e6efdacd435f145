#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalStatisticsProxy.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"

namespace _zyr::_pi::terminal {

using zyr::stat::ZyrKelvStatistics;
using zyr::stat::ZyrTcpStatistics;
using zyr::stat::ZyrTransportStatistics;
using zyr::stat::ZyrWsStatistics;

namespace {

const char STATISTICS_PROXY_TAG_[] = "_zyr/_pi/terminal/ZyrTerminalProxyTerminalStatisticsProxy";
const char KELV_HEADER[] =
    "Date_Time, Tx (bytes), Rx (bytes), TxAcq (bytes), RxAcq (bytes), Cwnd (bytes), RTT (usec), Retrans (bytes), "
    "Congestion, MSS (bytes), MaxTp (bps), LongCtxWait, TpTx (bps), TpRx (bps), AvgTpTx (bps), AvgTpRx (bps)";
const char TCP_HEADER[] =
    "Date_Time, Tx (bytes), Rx (bytes), AcqTx (bytes), AcqRx (bytes), Cwnd (bytes), RTT (usec), Retrans, TpTx (bps), "
    "TpRx (bps), AvgTpTx (bps), AvgTpRx (bps)";
const char MIXED_HEADER[] = "Date_Time, Tx (bytes), Rx (bytes), TxAcq (bytes), RxAcq (bytes), TpTx (bps), TpRx (bps)";
constexpr size_t LINE_CAPACITY = 2049;

std::string replaceColons(std::string text) {
    for (char& c : text) {
        if (c == ':') c = '_';
    }
    return text;
}

int openLog(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0640);
}

void writeLine(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeLine(int fd, const char* format, ...) {
    char line[LINE_CAPACITY];
    va_list values;
    va_start(values, format);
    const int size = std::vsnprintf(line, sizeof(line) - 1, format, values);
    va_end(values);
    if (size < 0) return;
    size_t length = std::min(static_cast<size_t>(size), sizeof(line) - 2);
    line[length++] = '\n';
    // Statistics are best effort: a short or failed write is not retried.
    [[maybe_unused]] const ssize_t written = ::write(fd, line, length);
}

std::string dateAndTimeOf(const struct tm& t, unsigned long long usec) {
    char text[64];
    std::snprintf(text, sizeof(text), "%04d/%02d/%02d %02d:%02d:%02d.%06llu ", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, usec);
    return text;
}

void closeOnce(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ZyrTerminalProxyTerminalStatisticsProxy::~ZyrTerminalProxyTerminalStatisticsProxy() {
    teardown();
}

void ZyrTerminalProxyTerminalStatisticsProxy::setup(ZyrTerminalProxyTerminalContext* context,
                                                    ZyrTerminalProxySender* sender, bool saveStatistics,
                                                    const std::string& baseDir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _context = context;
    _sender = sender;
    _termId = context != nullptr ? context->getId() : 0;
    _saveStatistics = saveStatistics;
    _baseDir = baseDir;
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::init save_stat=%d ...", _termId, saveStatistics);
}

void ZyrTerminalProxyTerminalStatisticsProxy::teardown() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_closed) return;
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::teardown ...", _termId);
    for (auto& [name, fd] : _outputs) closeOnce(fd);
    closeOnce(_mixedFile);
    _closed = true;
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::teardown done.", _termId);
}

std::string ZyrTerminalProxyTerminalStatisticsProxy::makeLogFilename(uint8_t protocol, const std::string& id) {
    if (id.rfind("PID ", 0) != 0 || id.size() <= 4) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy::make_logfilename skipped [pid_field_not_found].");
        return "";
    }
    const size_t pidEnd = id.find(',', 4);
    if (pidEnd == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_logfilename skipped [sep_not_found_for_pid].");
        return "";
    }
    std::string name = "stat." + id.substr(4, pidEnd - 4) + ".";
    name += protocol == KELV ? "kelv." : protocol == WS ? "ws." : "tcp.";
    const size_t local = id.find("Local ", pidEnd);
    if (local == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy::make_logfilename skipped [local_not_found].");
        return "";
    }
    if (id.size() - local <= 6) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_logfilename skipped [insufficient_for_local].");
        return "";
    }
    const size_t localEnd = id.find(',', local + 6);
    if (localEnd == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_logfilename skipped [sep_not_found_for_local].");
        return "";
    }
    name += replaceColons(id.substr(local + 6, localEnd - local - 6)) + ".";
    const size_t foreign = id.find("Foreign ", localEnd);
    if (foreign == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy::make_logfilename skipped [foreign_not_found].");
        return "";
    }
    if (id.size() - foreign <= 8) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_logfilename skipped [insufficient_for_foreign].");
        return "";
    }
    name += replaceColons(id.substr(foreign + 8)) + ".log";
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy::make_logfilename done (%s).", name.c_str());
    return name;
}

std::string ZyrTerminalProxyTerminalStatisticsProxy::makeMixedLogIdentifier(const std::string& id) {
    if (id.rfind("PID ", 0) != 0 || id.size() <= 4) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy::make_mixedlog_id skipped [pid_field_not_found].");
        return "";
    }
    const size_t pidEnd = id.find(',', 4);
    if (pidEnd == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_mixedlog_id skipped [sep_not_found_for_pid].");
        return "";
    }
    const size_t foreign = id.find("Foreign ", pidEnd);
    if (foreign == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy::make_mixedlog_id skipped [foreign_not_found].");
        return "";
    }
    if (id.size() - foreign <= 8) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_mixedlog_id skipped [insufficient_for_foreign].");
        return "";
    }
    const size_t colon = id.find(':', foreign + 8);
    if (colon == std::string::npos) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_,
                    "zyrtp::term::stat_proxy::make_mixedlog_id skipped [sep_not_found_for_foreign].");
        return "";
    }
    return id.substr(0, pidEnd) + ", " + id.substr(foreign, colon - foreign);
}

bool ZyrTerminalProxyTerminalStatisticsProxy::onSetup(uint8_t protocol, const std::string& identifier) {
    std::lock_guard<std::mutex> lock(_mutex);
    _setupListener(protocol, identifier);
    return true;
}

void ZyrTerminalProxyTerminalStatisticsProxy::_setupListener(uint8_t protocol, const std::string& identifier) {
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener ...", _termId);
    if (!_saveStatistics || _closed) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener skipped [no_save_stat].",
                    _termId);
        return;
    }
    if (_mixedIdentifier.empty()) {
        _mixedIdentifier = makeMixedLogIdentifier(identifier);
        if (!_mixedIdentifier.empty()) _setup();
    }
    const std::string name = makeLogFilename(protocol, identifier);
    if (name.empty()) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener skipped [make_filename_failed].",
                    _termId);
        return;
    }
    const std::string path = _baseDir + "/" + name;
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener logfile %s", _termId, path.c_str());
    const char* header = protocol == KELV ? KELV_HEADER : (protocol == TCP || protocol == WS) ? TCP_HEADER : nullptr;
    if (header == nullptr) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener skipped [unknown_protocol].",
                    _termId);
        return;
    }
    if (_outputs.count(name) != 0) return;
    const int fd = openLog(path);
    if (fd < 0) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener skipped [cannot_open_logfile].",
                    _termId);
        return;
    }
    _outputs[name] = fd;
    writeLine(fd, "%s", identifier.c_str());
    writeLine(fd, "%s", header);
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setupListener done.", _termId);
}

void ZyrTerminalProxyTerminalStatisticsProxy::_setup() {
    const std::string path = _baseDir + "/stat." + std::to_string(::getpid()) + ".mixed.log";
    _mixedFile = openLog(path);
    if (_mixedFile < 0) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setup skipped [cannot_open_logfile].",
                    _termId);
        return;
    }
    writeLine(_mixedFile, "%s", _mixedIdentifier.c_str());
    writeLine(_mixedFile, "%s", MIXED_HEADER);
    _recordingPath = path;
    _notifyRecordingPath();
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::setup done (%s).", _termId, path.c_str());
}

int ZyrTerminalProxyTerminalStatisticsProxy::_output(uint8_t protocol, const std::string& identifier,
                                                     const char* kind) {
    const auto found = _outputs.find(makeLogFilename(protocol, identifier));
    if (found == _outputs.end()) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::save_%s_stat skipped [output_not_found].",
                    _termId, kind);
        return -1;
    }
    if (found->second < 0) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::save_%s_stat skipped [output_closed].",
                    _termId, kind);
    }
    return found->second;
}

void ZyrTerminalProxyTerminalStatisticsProxy::onUpdate(const ZyrTcpStatistics& s) {
    struct tm t {};
    s.queryDateAndTime(&t);
    const std::string when = dateAndTimeOf(t, static_cast<unsigned long long>(s.dateAndTimeUsec()));
    std::lock_guard<std::mutex> lock(_mutex);
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "TCP stat : %s tx=%llu rx=%llu id=%s", when.c_str(),
                static_cast<unsigned long long>(s.tx()), static_cast<unsigned long long>(s.rx()),
                s.identifier().c_str());
    const int fd = _saveStatistics ? _output(TCP, s.identifier(), "tcp") : -1;
    if (fd >= 0) {
        writeLine(fd, "%s, %llu, %llu, %llu, %llu, %llu, %u, %u, %f, %f, %f, %f",
                  when.substr(0, when.size() - 1).c_str(), (unsigned long long)s.tx(), (unsigned long long)s.rx(),
                  (unsigned long long)s.txAcq(), (unsigned long long)s.rxAcq(), (unsigned long long)s.cwnd(), s.rtt(),
                  s.retrans(), (double)(float)s.txThroughput(), (double)(float)s.rxThroughput(),
                  (double)(float)s.txMeanThroughput(), (double)(float)s.rxMeanThroughput());
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::save_tcp_stat done.", _termId);
    }
    _procMixedStat(s, TCP, when);
}

void ZyrTerminalProxyTerminalStatisticsProxy::onUpdate(const ZyrWsStatistics& s) {
    struct tm t {};
    s.queryDateAndTime(&t);
    const std::string when = dateAndTimeOf(t, static_cast<unsigned long long>(s.dateAndTimeUsec()));
    std::lock_guard<std::mutex> lock(_mutex);
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "WS stat : %s tx=%llu rx=%llu id=%s", when.c_str(),
                static_cast<unsigned long long>(s.tx()), static_cast<unsigned long long>(s.rx()),
                s.identifier().c_str());
    const int fd = _saveStatistics ? _output(WS, s.identifier(), "ws") : -1;
    if (fd >= 0) {
        writeLine(fd, "%s, %llu, %llu, %llu, %llu, %llu, %u, %u, %f, %f, %f, %f",
                  when.substr(0, when.size() - 1).c_str(), (unsigned long long)s.tx(), (unsigned long long)s.rx(),
                  (unsigned long long)s.txAcq(), (unsigned long long)s.rxAcq(), (unsigned long long)s.tcp_cwnd(),
                  s.tcp_rtt(), s.tcp_retrans(), (double)(float)s.txThroughput(), (double)(float)s.rxThroughput(),
                  (double)(float)s.txMeanThroughput(), (double)(float)s.rxMeanThroughput());
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::save_ws_stat done.", _termId);
    }
    _procMixedStat(s, WS, when);
}

void ZyrTerminalProxyTerminalStatisticsProxy::onUpdate(const ZyrKelvStatistics& s) {
    struct tm t {};
    s.queryDateAndTime(&t);
    const std::string when = dateAndTimeOf(t, static_cast<unsigned long long>(s.dateAndTimeUsec()));
    std::lock_guard<std::mutex> lock(_mutex);
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "Kelv stat : %s tx=%llu rx=%llu id=%s", when.c_str(),
                static_cast<unsigned long long>(s.tx()), static_cast<unsigned long long>(s.rx()),
                s.identifier().c_str());
    const int fd = _saveStatistics ? _output(KELV, s.identifier(), "kelv") : -1;
    if (fd >= 0) {
        writeLine(fd, "%s, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %llu, %f, %f, %f, %f",
                  when.substr(0, when.size() - 1).c_str(), (unsigned long long)s.tx(), (unsigned long long)s.rx(),
                  (unsigned long long)s.txAcq(), (unsigned long long)s.rxAcq(), (unsigned long long)s.cwnd(),
                  (unsigned long long)s.rtt(), (unsigned long long)s.retrans(), (unsigned long long)s.cong(),
                  (unsigned long long)s.mss(), (unsigned long long)(s.maxThroughputInBytes() * 8),
                  (unsigned long long)s.longCtxWait(), (double)(float)s.txThroughput(), (double)(float)s.rxThroughput(),
                  (double)(float)s.txMeanThroughput(), (double)(float)s.rxMeanThroughput());
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::save_kelv_stat done.", _termId);
    }
    _procMixedStat(s, KELV, when);
}

void ZyrTerminalProxyTerminalStatisticsProxy::_procMixedStat(const ZyrTransportStatistics& s, uint8_t protocol,
                                                             const std::string& when) {
    uint64_t tx = s.tx(), rx = s.rx(), txAcq = s.txAcq(), rxAcq = s.rxAcq();
    double txTp = s.txThroughput(), rxTp = s.rxThroughput();
    std::string text = when;
    if (_outputs.size() >= 2) {
        _mergeStat(s, when);
        ZyrTerminalProxyTerminalStatisticsProxyMixedStat bucket;
        if (!_queryMergedStatToProc(bucket)) return;
        tx = bucket.tx;
        rx = bucket.rx;
        txAcq = bucket.txAcq;
        rxAcq = bucket.rxAcq;
        txTp = static_cast<double>(bucket.tx * 8);
        rxTp = static_cast<double>(bucket.rx * 8);
        text = bucket.dateAndTime;
        protocol = MIXED;
    }
    if (_saveStatistics && _mixedFile >= 0) {
        writeLine(_mixedFile, "%s%llu, %llu, %llu, %llu, %f, %f", text.c_str(), (unsigned long long)tx,
                  (unsigned long long)rx, (unsigned long long)txAcq, (unsigned long long)rxAcq, (double)(float)txTp,
                  (double)(float)rxTp);
    }
    _notifyThroughput(protocol, tx, rx, text);
}

// A sample's bytes are split between its second and the one before by the
// share of its interval that fell into each; what the earlier second cannot
// take (it was sent already, or never began) stays in the sample's own, so
// that no byte is lost.
void ZyrTerminalProxyTerminalStatisticsProxy::_mergeStat(const ZyrTransportStatistics& s, const std::string& when) {
    struct tm t {};
    s.queryDateAndTime(&t);
    const int64_t key = static_cast<int64_t>(::mktime(&t));
    if (key == -1) return;
    const int64_t usec = s.dateAndTimeUsec();
    const int64_t diff = s.diff();
    if (diff <= 0) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::merge_stat skipped [diff_zeor_or_under].",
                    _termId);
        return;
    }
    const double rate = diff > usec ? static_cast<double>(usec) / static_cast<double>(diff) : 1.0;
    const auto before = _mixed.find(key - 1);
    const bool split = rate < 1.0 && before != _mixed.end();
    const auto share = [&](uint64_t value) { return split ? static_cast<uint64_t>(value * rate) : value; };
    const uint64_t tx = share(s.tx()), rx = share(s.rx()), txAcq = share(s.txAcq()), rxAcq = share(s.rxAcq());
    auto [bucket, made] = _mixed.try_emplace(key);
    if (made) {
        bucket->second.key = key;
        bucket->second.dateAndTime = when.substr(0, when.size() - 7) + "000000 ";
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::merge_stat new_stat key=%lld.", _termId,
                    (long long)key);
    } else {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::merge_stat update key=%lld.", _termId,
                    (long long)key);
    }
    bucket->second.tx += tx;
    bucket->second.rx += rx;
    bucket->second.txAcq += txAcq;
    bucket->second.rxAcq += rxAcq;
    if (split) {
        before->second.tx += s.tx() - tx;
        before->second.rx += s.rx() - rx;
        before->second.txAcq += s.txAcq() - txAcq;
        before->second.rxAcq += s.rxAcq() - rxAcq;
    }
}

bool ZyrTerminalProxyTerminalStatisticsProxy::_queryMergedStatToProc(
    ZyrTerminalProxyTerminalStatisticsProxyMixedStat& out) {
    const int64_t now = static_cast<int64_t>(::time(nullptr));
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::query_merged_stat before=%lld ...", _termId,
                (long long)now);
    if (_mixed.empty() || _mixed.begin()->first >= now) return false;
    out = _mixed.begin()->second;
    _mixed.erase(_mixed.begin());
    ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::query_merged_stat found key=%lld.", _termId,
                (long long)out.key);
    return true;
}

void ZyrTerminalProxyTerminalStatisticsProxy::_notifyThroughput(uint8_t protocol, uint64_t tx, uint64_t rx,
                                                                const std::string& when) {
    if (_sender == nullptr) return;
    ZyrTerminalProxyDataSequence<ZyrTerminalProxySender> sequence(*_sender);
    try {
        const uint32_t code = THROUGHPUT | static_cast<uint32_t>(protocol) << 16;
        if (!ZyrTerminalProxyUtility::sendUint32(code, _termId, 0, _sender) ||
            !ZyrTerminalProxyUtility::sendUint64(tx, _termId, 0, _sender) ||
            !ZyrTerminalProxyUtility::sendUint64(rx, _termId, 0, _sender) ||
            !ZyrTerminalProxyUtility::sendNTS(when, _termId, 0, _sender)) {
            ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::notify skipped [sender_disabled].",
                        _termId);
        }
    } catch (...) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::notify failed.", _termId);
    }
}

void ZyrTerminalProxyTerminalStatisticsProxy::_notifyRecordingPath() {
    if (_sender == nullptr) return;
    ZyrTerminalProxyDataSequence<ZyrTerminalProxySender> sequence(*_sender);
    try {
        if (!ZyrTerminalProxyUtility::sendUint32(RECORDING_PATH, _termId, 0, _sender) ||
            !ZyrTerminalProxyUtility::sendNTS(_recordingPath, _termId, 0, _sender)) {
            ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::notify skipped [sender_disabled].",
                        _termId);
        }
    } catch (...) {
        ZYRTP_TRACE(STATISTICS_PROXY_TAG_, "zyrtp::term::stat_proxy[%u]::notify failed.", _termId);
    }
}

}  // namespace _zyr::_pi::terminal
