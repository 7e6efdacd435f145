#pragma once

#include <cstdint>

namespace zyr::evt::session {
class ZyrAuthenticationEventListener;
class ZyrConnectionEventListener;
class ZyrOperationEventListener;
class ZyrSessionEventListener;
}  // namespace zyr::evt::session
namespace zyr::interaction {
class ZyrSecurityInteractionHandler;
}
namespace zyr::stat {
class ZyrApplicationStatisticsListener;
class ZyrKelvStatisticsListener;
class ZyrTcpStatisticsListener;
class ZyrWsStatisticsListener;
}  // namespace zyr::stat
namespace zyr::terminal {
class ZyrTerminalOperation;
class ZyrTerminalOperationProperties;
}  // namespace zyr::terminal

namespace zyr::_spi {

// The service behind a public terminal: one connected and logged-in
// session, the operations created in it, and how it ended.
class ZyrTerminalSpi {
public:
    virtual ~ZyrTerminalSpi() = default;

    virtual void start() = 0;
    virtual void shutdown() = 0;
    virtual bool isWorking() = 0;
    virtual bool isFinished() const = 0;
    virtual uint8_t getExitCode() = 0;
    virtual uint16_t getReason() = 0;
    virtual void onAbort(uint16_t reason) = 0;
    virtual void abort(uint16_t reason) = 0;
    virtual void updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                           int64_t receivePerConnection) = 0;
    virtual void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) = 0;
    virtual void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) = 0;
    virtual void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) = 0;
    virtual void setSessionEventListener(evt::session::ZyrSessionEventListener* listener) = 0;
    virtual void setOperationEventListener(evt::session::ZyrOperationEventListener* listener) = 0;
    virtual void setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) = 0;
    virtual void setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) = 0;
    virtual void setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) = 0;
    virtual void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) = 0;
    virtual terminal::ZyrTerminalOperation* createOperation(
        const terminal::ZyrTerminalOperationProperties& properties) = 0;
};

}  // namespace zyr::_spi
