#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"

#include "engine/transport/ZyrtWebSocketUtil.h"
#include "engine/transport/ws/ws_api.h"

namespace _zyr::transport {

const char* const ZyrtWebSocketUtilStatistics::CACHE_CLAZZ_ = "_zyr::transport::ZyrtWebSocketUtilStatisticsCache";

ZyrtWebSocketUtilStatistics& ZyrtWebSocketUtilStatistics::operator=(const ZyrtWebSocketUtilStatistics& other) {
    if (this != &other) {
        _copyInDeep(other);
        _webSocket = other._webSocket;
    }
    return *this;
}

void ZyrtWebSocketUtilStatistics::setWebSocket(int webSocket) {
    _webSocket = webSocket;
    _updateIdentifier();
}

void ZyrtWebSocketUtilStatistics::query(ZyrtWebSocketUtilStatistics& out) const {
    ZyrtSocketUtilStatistics::query(out);
    out._webSocket = _webSocket;
}

std::string ZyrtWebSocketUtilStatistics::_localText() const {
    return ZyrtWebSocketUtil::_get_sockname_via_tcp(ws_get_tcp_sock(_webSocket));
}

std::string ZyrtWebSocketUtilStatistics::_peerText() const {
    return ZyrtWebSocketUtil::_get_peername_via_tcp(ws_get_tcp_sock(_webSocket));
}

}  // namespace _zyr::transport
