#pragma once

#include <cstdint>

#include "engine/tools-api/_spi/ZyrAbortOptionsSpi.h"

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

namespace zyr::_spi {

// The service behind every public operation: it runs once (start, then
// shutdown; or execute), reports whether it works and has finished, its
// exit code and reason, and takes aborts at any time from any thread.
// Listeners are set before it starts.
class ZyrOperationSpi {
public:
    virtual ~ZyrOperationSpi() = default;

    virtual uint16_t getSequence() const = 0;
    virtual void execute() = 0;
    virtual void start() = 0;
    virtual void shutdown() = 0;
    virtual bool isWorking() = 0;
    virtual bool isFinished() const = 0;
    virtual uint8_t getExitCode() const = 0;
    virtual uint16_t getReason() const = 0;
    virtual void onAbort(uint16_t reason, const ZyrAbortOptionsSpi& options) = 0;
    virtual void abort(uint16_t reason, const ZyrAbortOptionsSpi& options) = 0;
    virtual void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) = 0;
    virtual void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) = 0;
    virtual void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) = 0;
    virtual void setSessionEventListener(evt::session::ZyrSessionEventListener* listener) = 0;
    virtual void setOperationEventListener(evt::session::ZyrOperationEventListener* listener) = 0;
    virtual void setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) = 0;
    virtual void setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) = 0;
    virtual void setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) = 0;
    virtual void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) = 0;
};

}  // namespace zyr::_spi
