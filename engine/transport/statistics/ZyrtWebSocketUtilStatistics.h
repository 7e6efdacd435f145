#pragma once

#include <cstdint>
#include <string>

#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"

namespace _zyr::transport {

// The byte and time counters of one WebSocket connection, as those of a TCP
// connection, named after the TCP descriptor under the session as the
// session has it when asked: the library closes that descriptor when the
// connection ends, and a number kept would name whatever file the system
// gives it next. No TCP descriptor is stored (getSocket() is -1).
class ZyrtWebSocketUtilStatistics : public ZyrtSocketUtilStatistics {
public:
    static const char* const CACHE_CLAZZ_;

    ZyrtWebSocketUtilStatistics() = default;
    ZyrtWebSocketUtilStatistics(const ZyrtWebSocketUtilStatistics&) = delete;
    // Copies every field but the mutexes.
    ZyrtWebSocketUtilStatistics& operator=(const ZyrtWebSocketUtilStatistics& other);

    // Stores the session handle and names the connection after it.
    void setWebSocket(int webSocket);
    int getWebSocket() const noexcept { return _webSocket; }
    // A consistent copy of the counters and the session handle.
    void query(ZyrtWebSocketUtilStatistics& out) const;

protected:
    std::string _localText() const override;
    std::string _peerText() const override;

private:
    int32_t _webSocket = -1;
};

}  // namespace _zyr::transport
