#include "engine/tools-api/_mod/ZyrtStatisticsListenerAPIs.h"

namespace zyr::_mod {

void ZyrTcpStatisticsAPI::fill(const struct tm& time, int usec, const _zyr::transport::ZyrtSocketUtilStatistics& s,
                               long long elapsed) {
    _fillCommon(time, usec, s, elapsed);
    _cwnd = s.tcp_cwnd();
    _rtt = s.tcp_rtt();
    _retrans = s.tcp_retrans();
    _rcvSpace = s.tcp_rcvSpace();
    _sndMss = s.tcp_sndMss();
    _rcvMss = s.tcp_rcvMss();
}

void ZyrWsStatisticsAPI::fill(const struct tm& time, int usec, const _zyr::transport::ZyrtWebSocketUtilStatistics& s,
                              long long elapsed) {
    _fillCommon(time, usec, s, elapsed);
    _cwnd = s.tcp_cwnd();
    _rtt = s.tcp_rtt();
    _retrans = s.tcp_retrans();
    _rcvSpace = s.tcp_rcvSpace();
    _sndMss = s.tcp_sndMss();
    _rcvMss = s.tcp_rcvMss();
}

void ZyrKelvStatisticsAPI::fill(const struct tm& time, int usec, const _zyr::transport::ZyrtKelvUtilStatistics& s,
                                long long elapsed) {
    _fillCommon(time, usec, s, elapsed);
    _cwnd = s.kelv_cwnd();
    _rtt = s.kelv_rtt();
    _retrans = s.kelv_retrans();
    _cong = s.kelv_cong();
    _mss = s.kelv_mss();
    _maxThroughput = s.kelv_maxThpInBytes();
    _longCtxWait = s.kelv_longCtxWait();
    _sndbufUsed = s.kelv_sndbufUsedInBytes();
    _rcvbufUsed = s.kelv_rcvbufUsedInBytes();
    _measuredSend = s.kelv_measuredSendThpInBytes();
    _measuredRecv = s.kelv_measuredRecvThpInBytes();
    _notifiedRecvBuf = s.kelv_notifiedRecvBufSizeInBytes();
    _sendCompletedSeq = s.kelv_sendCompletedSeq();
    _state = s.kelv_state();
    _curTarget = s.kelv_curTargetThpInBytes();
}

}  // namespace zyr::_mod
