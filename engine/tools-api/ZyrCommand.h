#pragma once

#include <cstdint>

namespace zyr::_spi {
class ZyrOperationSpi;
}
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
}  // namespace zyr::stat

namespace zyr::command {

// One operation run as a one-shot command: it connects, logs in, runs the
// operation and closes its session of its own. It owns the operation's
// service object made in command mode (zyr/_spi/ZyrCommandSpis.h) and
// forwards every call to it; without one every call is
// SefoIllegalStateException. Listeners and the handler are set before
// execute or start; the run's failures come as ZyrTerminalException or
// ZyrTerminalIOException.
class ZyrCommand {
public:
    ZyrCommand() = default;
    // Takes the service object over and registers the command as live, so
    // that ZyrLibrary::abortTransactions and the last clean-up reach it;
    // without a started library SefoIllegalStateException (the service
    // object is then deleted).
    explicit ZyrCommand(_spi::ZyrOperationSpi* spi);
    ZyrCommand(const ZyrCommand&) = delete;
    ZyrCommand& operator=(const ZyrCommand&) = delete;
    virtual ~ZyrCommand();

    void execute();
    void start();
    void shutdown();
    bool isWorking();
    bool isFinished();
    uint8_t getExitCode();
    uint16_t getReason();
    // Without waiting, and waiting until the operation's halves stopped. An
    // abort while the command still connects ends its questions, and the
    // run as soon as the connect returns, with the abort's reason.
    void onAbort(uint16_t reason);
    void abort(uint16_t reason);
    void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler);
    void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener);
    void setSessionEventListener(evt::session::ZyrSessionEventListener* listener);
    void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener);
    void setOperationEventListener(evt::session::ZyrOperationEventListener* listener);
    void setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener);
    void setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener);
    void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener);

private:
    _spi::ZyrOperationSpi& _checkSpi() const;

    _spi::ZyrOperationSpi* _spi = nullptr;
};

}  // namespace zyr::command
