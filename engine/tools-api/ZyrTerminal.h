#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace zyr::_spi {
class ZyrSpiUtility;
class ZyrTerminalSpi;
}  // namespace zyr::_spi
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

class ZyrTerminalConnectProperties;
class ZyrTerminalOperation;
class ZyrTerminalOperationProperties;
class ZyrTerminalProperties;

// One connected and logged-in session to one server, on which operations
// are created. Create it (the library must be started), connect it once
// with its listeners and security handler (this blocks until the session is
// up, or throws ZyrTerminalException or ZyrTerminalIOException with the
// exit code and reason), create operations, close it and release it after
// its operations. Releasing it also ends a session not closed. The library
// can abort every live terminal at once; onAbort is safe in every state.
class ZyrTerminal {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminal";

    // A new terminal owned by the caller, with a copy of the settings.
    static ZyrTerminal* createInstance(const ZyrTerminalProperties& properties);
    virtual ~ZyrTerminal();
    ZyrTerminal(const ZyrTerminal&) = delete;
    ZyrTerminal& operator=(const ZyrTerminal&) = delete;

    // False until connected.
    virtual bool isWorking();
    // Every listener and the handler may be null; they are borrowed and
    // outlive the terminal. A second connect is SefoIllegalStateException.
    virtual void connect(const ZyrTerminalConnectProperties& properties,
                         interaction::ZyrSecurityInteractionHandler* securityHandler,
                         evt::session::ZyrConnectionEventListener* connectionListener,
                         evt::session::ZyrSessionEventListener* sessionListener,
                         evt::session::ZyrAuthenticationEventListener* authenticationListener,
                         evt::session::ZyrOperationEventListener* operationListener,
                         stat::ZyrTcpStatisticsListener* tcpStatisticsListener,
                         stat::ZyrKelvStatisticsListener* kelvStatisticsListener,
                         stat::ZyrWsStatisticsListener* wsStatisticsListener,
                         stat::ZyrApplicationStatisticsListener* applicationStatisticsListener);
    // Nothing before connect.
    virtual void updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                           int64_t receivePerConnection);
    // Logs out and ends the session; nothing before connect.
    virtual void close();
    // An operation of the kind the settings' exact class names, owned by the
    // caller.
    virtual ZyrTerminalOperation* createOperation(const ZyrTerminalOperationProperties& properties);

    // Nothing before connect; does not wait.
    void onAbort(uint16_t reason);
    // Aborts the session, also while it connects: the connect's transport is
    // closed and the connect ends at once with a failure.
    void abort(uint16_t reason);
    uint8_t getExitCode();
    uint16_t getReason();

private:
    friend class _spi::ZyrSpiUtility;
    explicit ZyrTerminal(const ZyrTerminalProperties& properties);
    _spi::ZyrTerminalSpi& _checkSpi() const;

    std::unique_ptr<ZyrTerminalProperties> _properties;
    std::atomic<_spi::ZyrTerminalSpi*> _spi{nullptr};
    // Claimed by the one connect.
    std::atomic<bool> _connecting{false};
};

}  // namespace zyr::terminal
