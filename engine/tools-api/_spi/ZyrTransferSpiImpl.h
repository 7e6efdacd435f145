#pragma once

#include <memory>

#include "engine/tools-api/_spi/ZyrOperationSpiBase.h"
#include "engine/tools-api/_spi/ZyrTransferSpi.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"

namespace _zyr::driver::transfer {
class VuriTransferOutputParser;
}
namespace _zyr::node {
class ZyrnTerminalEndPoint;
class ZyrnTransferHandlers;
class ZyrnTransferListeners;
}  // namespace _zyr::node
namespace zyr::_mod {
class ZyrdtiEventListenerAPI;
class ZyrdtrEventListenerAPI;
class ZyrdiTransferOutputListenerAPI;
class ZyrdrTransferOutputListenerAPI;
class ZyrTransferQuestionAPIHandlers;
}  // namespace zyr::_mod
namespace zyr::_prop {
class ZyrTransferProperties;
}
namespace zyr::command {
class ZyrTransferCommandProperties;
}
namespace zyr::terminal {
class ZyrTerminalConnectProperties;
class ZyrTerminalProperties;
class ZyrTerminalTransferOperationProperties;
}  // namespace zyr::terminal

namespace zyr::_spi {

// The service behind one transfer in a terminal's session, or as a command
// with a session of its own or as a local copy (the life of
// ZyrOperationSpiBase). Created with the transfer's public options, which it
// converts into the framework's option set once; its header line is
// "TRANSFER host:port" unless a public output listener takes the results. On a mirroring transfer a single source directory
// without recursion is no failure; a file over the size limit ends with exit
// code 21.
class ZyrTransferSpiImpl : public ZyrTransferSpi, public ZyrOperationSpiBase {
public:
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrTransferSpiImpl";
    // Reasons with a rule of their own: a single source directory without
    // recursion (no failure when mirroring), a file over the size limit.

    // Terminal mode: the connection's four bandwidth limits, as every
    // operation in the session takes them. Values that do not convert are
    // SefoIllegalArgumentException.
    static ZyrTransferSpiImpl* createInstance(const terminal::ZyrTerminalTransferOperationProperties& properties,
                                              const terminal::ZyrTerminalProperties& terminalProperties,
                                              const terminal::ZyrTerminalConnectProperties& connectProperties,
                                              _zyr::node::ZyrnTerminalEndPoint* terminalEndPoint,
                                              ZyrRecordContextImpl* recordContext);
    // Command mode: a transfer with a session of its own, or a local copy
    // (ZyrCommandSpis.h).
    static ZyrTransferSpiImpl* createInstance(const command::ZyrTransferCommandProperties& properties,
                                              ZyrRecordContext* recordContext);
    ~ZyrTransferSpiImpl() override;

    // Need a started upload over the network (else SefoIllegalStateException).
    void addSource(const std::string& path) override;
    void finishAddingSources() override;
    // Refused with SefoIllegalStateException once the endpoint exists.
    void setInitiatorEventListener(evt::transfer::ZyrTransferInitiatorEventListener* listener) override;
    void setResponderEventListener(evt::transfer::ZyrTransferResponderEventListener* listener) override;
    void setInitiatorOutputListener(output::ZyrTransferInitiatorOutputListener* listener) override;
    void setResponderOutputListener(output::ZyrTransferResponderOutputListener* listener) override;
    void setInitiatorInteractionHandler(interaction::ZyrTransferInitiatorInteractionHandler* handler) override;
    void setResponderInteractionHandler(interaction::ZyrTransferResponderInteractionHandler* handler) override;

    // The framework's option set, for tests.
    const _zyr::node::ZyrnInitiatorTransferProperties& _getProperties() const { return _properties; }

private:
    friend class ZyrSpiUtility;
    ZyrTransferSpiImpl(_zyr::node::ZyrnTerminalEndPoint* terminalEndPoint, ZyrRecordContextImpl* recordContext);
    ZyrTransferSpiImpl(const command::ZyrTransferCommandProperties& properties, ZyrRecordContext* recordContext);
    // The option conversion of each mode, in ZyrTransferSpiImplSetup.cpp.
    void _setup(const terminal::ZyrTerminalTransferOperationProperties& properties,
                const terminal::ZyrTerminalProperties& terminalProperties,
                const terminal::ZyrTerminalConnectProperties& connectProperties);
    void _setup(const command::ZyrTransferCommandProperties& properties);
    void _setupTransfer(const _prop::ZyrTransferProperties& properties);
    // A resume whose records name other sources or another destination than
    // this transfer's is refused (SefoIllegalArgumentException); the
    // descriptions are compared as the result records write them.
    void _validateResuming();
    _zyr::node::ZyrnInitiatorProperties& _nodeProperties() override;
    void _writeHeader(SEFOLogHandler* output) override;
    std::unique_ptr<_zyr::node::ZyrnPoint> _createEndPoint(_zyr::node::ZyrnTerminalEndPoint* terminal,
                                                           const _zyr::node::ZyrnListeners& session,
                                                           const _zyr::node::ZyrnHandlers& questions) override;
    uint16_t _toFinalReason(uint16_t reason) const override;
    uint8_t _toExitCode(uint16_t reason) const override;

    _zyr::node::ZyrnInitiatorTransferProperties _properties;
    bool _mirroring = false;
    std::unique_ptr<_mod::ZyrdtiEventListenerAPI> _initiatorEvents;
    std::unique_ptr<_mod::ZyrdtrEventListenerAPI> _responderEvents;
    std::unique_ptr<_mod::ZyrdiTransferOutputListenerAPI> _initiatorOutput;
    std::unique_ptr<_mod::ZyrdrTransferOutputListenerAPI> _responderOutput;
    std::unique_ptr<_mod::ZyrTransferQuestionAPIHandlers> _initiatorQuestions;
    std::unique_ptr<_mod::ZyrTransferQuestionAPIHandlers> _responderQuestions;
    std::unique_ptr<_zyr::driver::transfer::VuriTransferOutputParser> _resumeParser;
    std::unique_ptr<_zyr::node::ZyrnTransferListeners> _listeners;
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> _handlers;
};

}  // namespace zyr::_spi
