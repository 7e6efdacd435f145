#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/ZyrLogRollingConfiguration.h"

#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The plain settings of the program that runs a terminal: type, field,
// getter, setter, default.
#define ZYR_HOST_OPTIONS(OPT)                                                                                         \
    OPT(std::string, applicationName, getApplicationName, setApplicationName, "")                                     \
    OPT(std::string, statisticsLogPath, getStatisticsLogPath, setStatisticsLogPath, "")                               \
    OPT(bool, statisticsLogApplication, isStatisticsLogApplication, setStatisticsLogApplication, false)               \
    OPT(ZyrLogRollingConfiguration, statisticsLogApplicationRolling, getStatisticsLogApplicationRollingConfiguration, \
        setStatisticsLogApplicationRollingConfiguration, {})                                                          \
    OPT(bool, statisticsLogApplicationSecurityEx, isStatisticsLogApplicationSecurityEx,                               \
        setStatisticsLogApplicationSecurityEx, true)                                                                  \
    OPT(bool, statisticsLogTransport, isStatisticsLogTransport, setStatisticsLogTransport, false)                     \
    OPT(uint32_t, statisticsLogTransportAmountOfCache, getStatisticsLogTransportAmountOfCache,                        \
        setStatisticsLogTransportAmountOfCache, 0)                                                                    \
    OPT(ZyrLogRollingConfiguration, statisticsLogTransportRolling, getStatisticsLogTransportRollingConfiguration,     \
        setStatisticsLogTransportRollingConfiguration, {})                                                            \
    OPT(std::string, tcpCongestionControl, getTcpCongestionControl, setTcpCongestionControl, "")                      \
    OPT(uint64_t, tcpSocketSendBuffer, getTcpSocketSendBuffer, setTcpSocketSendBuffer, 0)                             \
    OPT(uint32_t, secondaryChannelConcurrentStartInterval, getSecondaryChannelConcurrentStartInterval,                \
        setSecondaryChannelConcurrentStartInterval, 16)

// The store of the terminal-level settings: the application name, where
// statistics and the operations' output log go, and the tuning of the
// command form. Nothing is checked; copies are plain.
class ZyrHostProperties {
public:
    ZyrHostProperties() = default;
    ZyrHostProperties(const ZyrHostProperties&) = default;
    ZyrHostProperties& operator=(const ZyrHostProperties&) = default;
    virtual ~ZyrHostProperties() = default;

    ZYR_HOST_OPTIONS(ZYR_PROP_ACCESSORS)

    // The switch and the path are set together.
    bool isOutputLogging() const { return _outputLogging; }
    const std::string& getOutputLoggingPath() const { return _outputLoggingPath; }
    void setOutputLogging(bool on, const std::string& path) {
        _outputLogging = on;
        _outputLoggingPath = path;
    }

    uint32_t getMemoryTransferConcurrencyNumThreads() const { return _memoryThreads; }
    int32_t getMemoryTransferConcurrencyWaitType() const { return _memoryWaitType; }
    uint32_t getMemoryTransferConcurrencyExpirationInNsec() const { return _memoryExpiration; }
    void setMemoryTransferConcurrency(uint32_t threads, int32_t waitType, uint32_t expirationInNsec) {
        _memoryThreads = threads;
        _memoryWaitType = waitType;
        _memoryExpiration = expirationInNsec;
    }

    int64_t getRateLimitationWrite() const { return _rateLimitationWrite; }
    void setRateLimitationWrite(int64_t value) { _rateLimitationWrite = value; }
    int64_t getRateLimitationRead() const { return _rateLimitationRead; }
    void setRateLimitationRead(int64_t value) { _rateLimitationRead = value; }

private:
    ZYR_HOST_OPTIONS(ZYR_PROP_FIELD)
    bool _outputLogging = false;
    std::string _outputLoggingPath;
    uint32_t _memoryThreads = 1;
    int32_t _memoryWaitType = 1;
    uint32_t _memoryExpiration = 1;
    int64_t _rateLimitationWrite = -1;
    int64_t _rateLimitationRead = -1;
};

}  // namespace zyr::_prop
