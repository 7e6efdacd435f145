#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/tools-api/_spi/ZyrRecordContextImpl.h"
#include "engine/tools-api/_spi/ZyrSessionAdapters.h"
#include "engine/tools-api/_spi/ZyrTransferSpi.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::driver::transfer {
class ZyrdtOutputParser;
}
namespace _zyr::node {
class ZyrnEndPoint;
class ZyrnException;
class ZyrnTerminalEndPoint;
class ZyrnTransferHandlers;
class ZyrnTransferListeners;
}  // namespace _zyr::node
namespace zyr::_mod {
class ZyrdtiEventListenerAPI;
class ZyrdtrEventListenerAPI;
class ZyrTransferQuestionAPIHandlers;
}  // namespace zyr::_mod
namespace zyr::terminal {
class ZyrTerminalConnectProperties;
class ZyrTerminalProperties;
class ZyrTerminalTransferOperationProperties;
}  // namespace zyr::terminal

namespace zyr::_spi {

// The service behind one transfer in a terminal's session. Created with the
// transfer's public options, which it converts into the framework's option
// set once; start (or execute) builds the transfer's endpoint in the
// terminal's session with the next operation sequence and runs it. The run
// is prepared once: a second start or execute is refused and leaves the
// running transfer alone. Every end of a run writes "EXIT %u REASON %04X"
// to the operation's own output log and fixes the exit code and reason.
class ZyrTransferSpiImpl : public ZyrTransferSpi {
public:
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrTransferSpiImpl";
    // Reasons with a rule of their own: a single source directory without
    // recursion (no failure when mirroring), a file over the size limit.
    static constexpr uint16_t REASON_SOURCE_DIRECTORY_WITHOUT_RECURSION_ = 0xA013;
    static constexpr uint16_t REASON_FILE_TOO_LARGE_ = 0xAFFF;

    // Values that do not convert are SefoIllegalArgumentException.
    static ZyrTransferSpiImpl* createInstance(const terminal::ZyrTerminalTransferOperationProperties& properties,
                                              const terminal::ZyrTerminalProperties& terminalProperties,
                                              const terminal::ZyrTerminalConnectProperties& connectProperties,
                                              _zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
                                              ZyrRecordContextImpl* recordContext);
    ~ZyrTransferSpiImpl() override;

    uint16_t getSequence() const override;
    void execute() override;
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    bool isFinished() const override { return _finished.load(); }
    uint8_t getExitCode() const override { return _exitCode.load(); }
    uint16_t getReason() const override { return _reason.load(); }
    void onAbort(uint16_t reason, const ZyrAbortOptionsSpi& options) override;
    void abort(uint16_t reason, const ZyrAbortOptionsSpi& options) override;
    // Every setter is refused with SefoIllegalStateException once the
    // endpoint exists, which keeps the adapters it was given.
    void setSecurityInteractionHandler(interaction::ZyrSecurityInteractionHandler* handler) override;
    void setAuthenticationEventListener(evt::session::ZyrAuthenticationEventListener* listener) override;
    void setConnectionEventListener(evt::session::ZyrConnectionEventListener* listener) override;
    void setSessionEventListener(evt::session::ZyrSessionEventListener* listener) override;
    void setOperationEventListener(evt::session::ZyrOperationEventListener* listener) override;
    void setApplicationStatisticsListener(stat::ZyrApplicationStatisticsListener* listener) override;
    // Need a started upload over the network (else SefoIllegalStateException).
    void addSource(const std::string& path) override;
    void finishAddingSources() override;
    void setInitiatorEventListener(evt::transfer::ZyrTransferInitiatorEventListener* listener) override;
    void setResponderEventListener(evt::transfer::ZyrTransferResponderEventListener* listener) override;
    void setInitiatorInteractionHandler(interaction::ZyrTransferInitiatorInteractionHandler* handler) override;
    void setResponderInteractionHandler(interaction::ZyrTransferResponderInteractionHandler* handler) override;

    // The framework's option set, for tests.
    const _zyr::node::ZyrnInitiatorTransferProperties& _getProperties() const { return _properties; }

private:
    friend class ZyrSpiUtility;
    ZyrTransferSpiImpl(_zyr::node::ZyrnTerminalEndPoint* terminalEndPoint, ZyrRecordContextImpl* recordContext);
    // The option conversion, in ZyrTransferSpiImplSetup.cpp.
    void _setup(const terminal::ZyrTerminalTransferOperationProperties& properties,
                const terminal::ZyrTerminalProperties& terminalProperties);
    void _prepare();
    // Refuses a second run before anything else happens.
    void _refuseSecondRun();
    void _collect(bool executing);
    void _handleException(const _zyr::node::ZyrnException& failure);
    void _handleException(const sefo::_rt::SefoException& failure, uint16_t fallback);
    void _setResult(uint16_t reason, bool logReason);
    void _onFinished();
    uint8_t _toExitCode(uint16_t reason) const;
    template <class Setter>
    void _whilePreparable(const char* what, Setter set);

    std::mutex _lock;
    _zyr::node::ZyrnInitiatorTransferProperties _properties;
    bool _mirroring = false;
    ZyrSessionAdapters _adapters;
    std::unique_ptr<_mod::ZyrdtiEventListenerAPI> _initiatorEvents;
    std::unique_ptr<_mod::ZyrdtrEventListenerAPI> _responderEvents;
    std::unique_ptr<_mod::ZyrTransferQuestionAPIHandlers> _initiatorQuestions;
    std::unique_ptr<_mod::ZyrTransferQuestionAPIHandlers> _responderQuestions;
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputParser> _resumeParser;
    ZyrOutputLog _output;
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> _listeners;
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> _handlers;
    std::unique_ptr<_zyr::node::ZyrnEndPoint> _endpoint;
    std::atomic<_zyr::node::ZyrnEndPoint*> _point{nullptr};
    std::atomic<uint8_t> _exitCode{0};
    std::atomic<uint16_t> _reason{0};
    std::atomic<bool> _finished{false};
    ZyrRecordContextImpl* _context;
    _zyr::node::ZyrnTerminalEndPoint* _terminal;
};

}  // namespace zyr::_spi
