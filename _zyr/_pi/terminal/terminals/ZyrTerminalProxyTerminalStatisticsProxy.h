#pragma once
// A terminal's transport statistics: every sample of every connection of its
// session reaches the client as a throughput notification, or, once two or
// more connections are recorded, one merged notification per completed
// second. With transport statistics on, each connection's samples also go to
// a CSV file of its own and the merged seconds to "stat." + process id +
// ".mixed.log", all in the engine's base directory, whose path the client is
// told.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "engine/tools-api/stat/ZyrTransportStatisticsListeners.h"
#include "zyrtpipc/notifications.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxySender;
class ZyrTerminalProxyTerminalContext;

// One second of the merged connections.
struct ZyrTerminalProxyTerminalStatisticsProxyMixedStat {
    int64_t key = 0;
    std::string dateAndTime;
    uint64_t tx = 0;
    uint64_t rx = 0;
    uint64_t txAcq = 0;
    uint64_t rxAcq = 0;
};

class ZyrTerminalProxyTerminalStatisticsProxy {
public:
    // The protocol codes, bits 16-23 of a throughput notification's code.
    static constexpr uint8_t TCP = ZYRTPIPC_NOTIFY_PROTOCOL_TCP;
    static constexpr uint8_t KELV = ZYRTPIPC_NOTIFY_PROTOCOL_KELV;
    static constexpr uint8_t WS = ZYRTPIPC_NOTIFY_PROTOCOL_WS;
    static constexpr uint8_t MIXED = ZYRTPIPC_NOTIFY_PROTOCOL_MIXED;
    static constexpr uint32_t THROUGHPUT = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_THROUGHPUT);
    static constexpr uint32_t RECORDING_PATH = ZYRTPIPC_NOTIFY_ARGUMENT(ZYRTPIPC_NOTIFY_RECORDING_PATH);

    virtual ~ZyrTerminalProxyTerminalStatisticsProxy();

    void setup(ZyrTerminalProxyTerminalContext* context, ZyrTerminalProxySender* sender, bool saveStatistics,
               const std::string& baseDir);
    // Closes every file once; later samples are still notified.
    void teardown();
    bool onSetup(uint8_t protocol, const std::string& identifier);
    void onUpdate(const zyr::stat::ZyrTcpStatistics& sample);
    void onUpdate(const zyr::stat::ZyrKelvStatistics& sample);
    void onUpdate(const zyr::stat::ZyrWsStatistics& sample);

    // "stat.PID.tcp.LOCAL.FOREIGN.log" from a connection's identifier ("PID
    // n, Local host:port, Foreign host:port"), ":" made "_"; empty when the
    // identifier has another form.
    static std::string makeLogFilename(uint8_t protocol, const std::string& identifier);
    // "PID n, Foreign host" of the identifier, or empty.
    static std::string makeMixedLogIdentifier(const std::string& identifier);

private:
    // Each with the mutex held.
    void _setupListener(uint8_t protocol, const std::string& identifier);
    void _setup();
    // The descriptor of the connection's file, or -1.
    int _output(uint8_t protocol, const std::string& identifier, const char* kind);
    void _procMixedStat(const zyr::stat::ZyrTransportStatistics& sample, uint8_t protocol,
                        const std::string& dateAndTime);
    void _mergeStat(const zyr::stat::ZyrTransportStatistics& sample, const std::string& dateAndTime);
    bool _queryMergedStatToProc(ZyrTerminalProxyTerminalStatisticsProxyMixedStat& out);
    void _notifyThroughput(uint8_t protocol, uint64_t tx, uint64_t rx, const std::string& dateAndTime);
    void _notifyRecordingPath();

    uint16_t _termId = 0;
    ZyrTerminalProxyTerminalContext* _context = nullptr;
    ZyrTerminalProxySender* _sender = nullptr;
    bool _saveStatistics = false;
    std::string _baseDir;
    std::mutex _mutex;
    std::map<int64_t, ZyrTerminalProxyTerminalStatisticsProxyMixedStat> _mixed;
    std::string _mixedIdentifier;
    std::string _recordingPath;
    int _mixedFile = -1;
    bool _closed = false;
    std::map<std::string, int> _outputs;
};

// The listener of one transport, handing every sample to the proxy.
template <class Base, class Record, uint8_t PROTOCOL>
class ZyrTerminalProxyTerminalStatisticsListenerOf : public Base {
public:
    void setup(ZyrTerminalProxyTerminalStatisticsProxy* proxy) { _proxy = proxy; }
    void teardown() {}
    const std::string& getDestination() const override { return _destination; }
    bool onSetup(const std::string& identifier) const override {
        return _proxy != nullptr && _proxy->onSetup(PROTOCOL, identifier);
    }
    void onUpdate(const Record& sample, bool) const override {
        if (_proxy != nullptr) _proxy->onUpdate(sample);
    }

private:
    std::string _destination;
    ZyrTerminalProxyTerminalStatisticsProxy* _proxy = nullptr;
};

using ZyrTerminalProxyTerminalTcpStatisticsListener =
    ZyrTerminalProxyTerminalStatisticsListenerOf<zyr::stat::ZyrTcpStatisticsListener, zyr::stat::ZyrTcpStatistics,
                                                 ZyrTerminalProxyTerminalStatisticsProxy::TCP>;
using ZyrTerminalProxyTerminalKelvStatisticsListener =
    ZyrTerminalProxyTerminalStatisticsListenerOf<zyr::stat::ZyrKelvStatisticsListener, zyr::stat::ZyrKelvStatistics,
                                                 ZyrTerminalProxyTerminalStatisticsProxy::KELV>;
using ZyrTerminalProxyTerminalWsStatisticsListener =
    ZyrTerminalProxyTerminalStatisticsListenerOf<zyr::stat::ZyrWsStatisticsListener, zyr::stat::ZyrWsStatistics,
                                                 ZyrTerminalProxyTerminalStatisticsProxy::WS>;

}  // namespace _zyr::_pi::terminal
