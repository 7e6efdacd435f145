#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/tools-api/_spi/ZyrSessionAdapters.h"
#include "engine/tools-api/_spi/ZyrTerminalSpi.h"
#include "engine/transfer/node/ZyrnConnectAbort.h"
#include "engine/transfer/node/ZyrnTerminalEndPointInitiatorProperties.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::node {
class ZyrnTerminalEndPoint;
class ZyrnTerminalEndPointHandlers;
class ZyrnTerminalEndPointListeners;
}  // namespace _zyr::node
namespace zyr {
class ZyrRecordContext;
}
namespace zyr::terminal {
class ZyrTerminalConnectProperties;
class ZyrTerminalProperties;
}  // namespace zyr::terminal

namespace zyr::_spi {

class ZyrRecordContextImpl;

// The service behind a public terminal. Created from the terminal and
// connection settings, which it converts into the terminal endpoint's
// settings once; start builds the endpoint (connect, handshake,
// authentication, login) under its lock. The result is recorded once: the
// first nonzero reason wins. An abort before the endpoint exists ends the
// connect at its next question or as soon as the build returns. Operations
// it creates share its endpoint, settings copies and record context, and are
// released before it; releasing it ends a session not shut down.
class ZyrTerminalSpiImpl : public ZyrTerminalSpi {
public:
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrTerminalSpiImpl";

    // A record context must be exactly a ZyrRecordContextImpl (else
    // SefoIllegalArgumentException); without one the terminal makes its own.
    // Coded values that do not convert are SefoIllegalArgumentException.
    static ZyrTerminalSpiImpl* createInstance(const terminal::ZyrTerminalProperties& terminalProperties,
                                              const terminal::ZyrTerminalConnectProperties& connectProperties,
                                              ZyrRecordContext* recordContext);
    ~ZyrTerminalSpiImpl() override;

    // Throws ZyrTerminalIOException (0xB002, 0xBFFC) or ZyrTerminalException
    // with the recorded exit code and reason; a second start is
    // SefoIllegalStateException and changes nothing.
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    bool isFinished() const override { return _finished.load(); }
    uint8_t getExitCode() override;
    uint16_t getReason() override;
    void onAbort(uint16_t reason) override;
    void abort(uint16_t reason) override;
    void updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                   int64_t receivePerConnection) override;
    // Refused with SefoIllegalStateException once the endpoint exists.
    void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) override;
    void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) override;
    void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) override;
    void setSessionEventListener(evt::session::ZyrSessionEventListener* listener) override;
    void setOperationEventListener(evt::session::ZyrOperationEventListener* listener) override;
    void setTcpStatisticsListener(stat::ZyrTcpStatisticsListener* listener) override;
    void setKelvStatisticsListener(stat::ZyrKelvStatisticsListener* listener) override;
    void setWsStatisticsListener(stat::ZyrWsStatisticsListener* listener) override;
    void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) override;
    // Another settings class than an operation's is SefoIllegalArgumentException.
    terminal::ZyrTerminalOperation* createOperation(
        const terminal::ZyrTerminalOperationProperties& properties) override;

    // The endpoint's settings, for tests.
    const _zyr::node::ZyrnTerminalEndPointInitiatorProperties& _getProperties() const { return _properties; }

private:
    friend class ZyrSpiUtility;
    ZyrTerminalSpiImpl(const terminal::ZyrTerminalProperties& terminalProperties,
                       const terminal::ZyrTerminalConnectProperties& connectProperties);
    // The settings conversion, in ZyrTerminalSpiImplSetup.cpp.
    void _setup(const terminal::ZyrTerminalProperties& terminalProperties,
                const terminal::ZyrTerminalConnectProperties& connectProperties);
    void _prepare();
    void _setExitCodeAndReason(uint16_t reason, bool logReason);
    [[noreturn]] void _throwFailure(const sefo::_rt::SefoException& cause) const;
    _zyr::node::ZyrnTerminalEndPoint& _checkPoint() const;
    template <class Setter>
    void _whileNotConnected(const char* what, Setter set);

    std::mutex _lock;
    std::mutex _resultLock;
    _zyr::node::ZyrnTerminalEndPointInitiatorProperties _properties;
    std::atomic<bool> _aborted{false};
    std::atomic<uint16_t> _abortReason{0};
    // Reaches the session while the connect negotiates, before _point is set.
    _zyr::node::ZyrnConnectAbort _connectAbort;
    ZyrSessionAdapters _adapters;
    std::unique_ptr<_zyr::node::ZyrnTerminalEndPointListeners> _listeners;
    std::unique_ptr<_zyr::node::ZyrnTerminalEndPointHandlers> _handlers;
    std::unique_ptr<_zyr::node::ZyrnTerminalEndPoint> _endpoint;
    std::atomic<_zyr::node::ZyrnTerminalEndPoint*> _point{nullptr};
    // The exit code in the high half, the reason in the low one.
    std::atomic<uint32_t> _result{0};
    std::atomic<bool> _finished{false};
    std::atomic<bool> _closed{false};
    std::atomic<bool> _started{false};
    ZyrRecordContextImpl* _context = nullptr;
    std::unique_ptr<ZyrRecordContextImpl> _ownedContext;
    std::unique_ptr<terminal::ZyrTerminalProperties> _terminalProperties;
    std::unique_ptr<terminal::ZyrTerminalConnectProperties> _connectProperties;
    evt::session::ZyrOperationEventListener* _operationListener = nullptr;
    stat::ZyrApplicationStatisticsListener* _applicationStatisticsListener = nullptr;
};

}  // namespace zyr::_spi
