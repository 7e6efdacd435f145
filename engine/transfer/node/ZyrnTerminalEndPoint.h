#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/endpoint/ZyrnEndPoint.h"
#include "engine/operations/endpoint/ZyrnSessionOperationEndPoint.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/transfer/node/ZyrnTerminalEndPointInitiatorProperties.h"
#include "engine/transfer/node/ZyrnTerminalEndPointOperationSequenceGenerator.h"

namespace _zyr::proto {
class ZyrpSession;
}
namespace _zyr::proto {
class ZyrpSessionOperationHandler;
}
namespace _zyr::driver::login::session {
class VuriLoginSessionNegotiationIntercepter;
class VuriLoginSessionOperationHandler;
}  // namespace _zyr::driver::login::session

namespace _zyr::node {

class ZyrnConnectAbort;
class ZyrnHandlers;
class ZyrnInitiatorRemoteOperationProperties;
class ZyrnListeners;
class ZyrnTerminalEndPointHandlers;
class ZyrnTerminalEndPointListeners;

// One connected and logged-in session to one server that carries any number
// of operations, one after another or side by side. On the requesting side
// it connects and negotiates the session with the login as the session's
// own operation and keeps it open; each further operation gets an endpoint
// of its own inside the session, numbered by the terminal's generator (the
// login has no number; the first operation gets 1, each further one and the
// closing logout the next, and after 0xFFFF the numbering starts again at
// 1); shutting down runs the logout and closes the session. On the
// accepting side it wraps a negotiated server session and, called in a loop,
// builds the accepting endpoint of each operation the peer opens, until the
// peer logs out.
//
// The terminal owns the session, the login's intercepter and its handler;
// the endpoints it makes belong to the caller and borrow the session and
// the intercepter, so they go before the terminal does. The terminal holds
// no lock of its own: the session serialises the operations, the generator
// its numbers.
class ZyrnTerminalEndPoint : public ZyrnEndPoint {
public:
    using ZyrpSession = _zyr::proto::ZyrpSession;
    using LoginIntercepter = _zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter;
    using LoginHandler = _zyr::driver::login::session::VuriLoginSessionOperationHandler;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnTerminalEndPoint";

    // Connected, negotiated and logged in. Listeners and handlers may be
    // null and are borrowed. A transport or protocol failure of the login is
    // ZyrnException with it as the cause; the session is gone by then. An
    // abort given (borrowed, may be null) ends the negotiation at once: the
    // login then fails with ZyrnException.
    static std::unique_ptr<ZyrnTerminalEndPoint> createBuild(const ZyrnTerminalEndPointInitiatorProperties& properties,
                                                             ZyrnTerminalEndPointListeners* listeners,
                                                             ZyrnTerminalEndPointHandlers* handlers,
                                                             ZyrnConnectAbort* abort = nullptr);
    // The accepting side over a negotiated server session whose login
    // handler has been validated; takes the three objects over. Every
    // operation the peer opens from here on is made from its REQUEST.
    static std::unique_ptr<ZyrnTerminalEndPoint> createBuildInSession(ZyrpSession* session,
                                                                      LoginIntercepter* intercepter,
                                                                      LoginHandler* handler,
                                                                      const ZyrnResponderProperties& responder);

    ZyrnTerminalEndPoint(ZyrpSession* session, LoginIntercepter* intercepter, LoginHandler* handler,
                         bool acceptingSide);
    ~ZyrnTerminalEndPoint() override;

    // Starts the session. A failure aborts it (0xBFFB, or the protocol
    // failure's reason) and is thrown as ZyrnException with it as the cause.
    void start() override;
    // The requesting side's endpoint of one operation, already negotiated
    // in the session; the property set's exact class picks the operation
    // (another class: SefoIllegalArgumentException, and no number is
    // drawn), and the listener and handler sets must be that operation's
    // kinds. Features the login gave up switch the options that need them
    // off in properties itself. A refusal of the session is ZyrnException.
    // Once cancelled (if given) reads true, the wait for the peer to take
    // the operation passes the limit (ZyrpSession::negotiateOperation).
    std::unique_ptr<ZyrnEndPoint> createOperationEndPoint(ZyrnInitiatorProperties& properties, ZyrnListeners* listeners,
                                                          ZyrnHandlers* handlers,
                                                          const std::atomic<bool>* cancelled = nullptr);
    // The accepting endpoint of the next operation the peer opens; null when
    // the peer logged out or the session takes no further operation.
    std::unique_ptr<ZyrnSessionOperationEndPoint> createWaitForNextOperationEndPoint();
    bool canAcceptFurtherOperation() const;
    // Requesting side: the logout, then the session closed. Accepting side:
    // the session ended without closing its transport, which its owner
    // keeps.
    void shutdown() override;
    using ZyrnPoint::abort;
    // Aborts the session; the first reason is the exit code.
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override;
    using ZyrnPoint::onAbort;
    void onAbort(uint16_t reason, const ZyrnAbortOptions& options) override;
    using ZyrnPoint::_setAbortReason;
    uint16_t getExitCode() const override { return _getAbortReason(); }
    // Always false; records a statistics sample when one is due and acts on
    // a signal the process received.
    bool isWorking() override;
    // Not one operation: SefoUnsupportedOperationException and
    // SefoRuntimeException.
    uint16_t getSequence() const override;
    void execute() override;
    // The base's figures, then, with a session, what the session counted,
    // into a ZyrnTerminalEndPointStatistics (another kind gets the base's
    // only).
    void queryStatistics(ZyrnPointStatistics& statistics) const override;
    // Printed only with verbose logging on.
    void printStatistics() const override;
    bool isInitiator() const override { return !_acceptingSide; }
    bool isResponder() const override { return _acceptingSide; }
    bool isServer() const { return _acceptingSide; }
    void updateBandwidthManagement(int64_t send, int64_t receive, int64_t sendPerConnection,
                                   int64_t receivePerConnection);
    // The number the next operation gets, for tests.
    ZyrnTerminalEndPointOperationSequenceGenerator& _getGenerator() { return _generator; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void notifyKelvCongestionMode(const std::string& mode) override;
    void performPrivilegeSeparation() override;
    void performSessionNegotiationAfterPrivilegeSeparation() override;
    void revertPrivilegeSeparation() override;
    void createPerformProcessSeparation(int& processId) override;
    void onProcessSeparationFinished() override;
    void waitForProcessTerminated() override;
    void unbindTransport() override;
    void closeTransport() override;
    bool isTransportClosed() override;
    const _zyr::proto::ZyrpSessionIdentifier* getSessionIdentifier() const override;
    void waitForTransportBoundOnSecondaryChannelCluster() override;
    void bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint, uint16_t index,
                                          void* encrypted, size_t encryptedLength, void* mac,
                                          size_t macLength) override;
    void setupBoundTransportOnSecondaryChannels(uint16_t index) override;
    void _generateApplicationStatistics(bool) override {}
    void _recordApplicationStatistics() override {}
    void _callback(const std::string&, const std::string&, const std::string&) override {}
    bool _recordAppStatOnFlushTransportStatistics() const override { return false; }
    using ZyrnEndPoint::_onPostOperationPerformed;
    void _onPostOperationPerformed() override {}

private:
    void _checkSess() const;
    void _checkIntercepter() const;
    void _runStatisticsRecording(bool force);
    void _logout();
    std::unique_ptr<ZyrnEndPoint> _createTransferEndPoint(ZyrnInitiatorProperties& properties, ZyrnListeners* listeners,
                                                          ZyrnHandlers* handlers, const std::atomic<bool>* cancelled);
    std::unique_ptr<ZyrnEndPoint> _createRemoteOperationEndPoint(ZyrnInitiatorRemoteOperationProperties& properties,
                                                                 ZyrnListeners* listeners,
                                                                 const std::atomic<bool>* cancelled);
    // A file operation's requesting side in this session; the leading
    // arguments open its handler's constructor.
    template <class EndPoint, class... Leading>
    std::unique_ptr<ZyrnEndPoint> _createFileOperationEndPoint(typename EndPoint::InitiatorProperties& properties,
                                                               ZyrnListeners* listeners, ZyrnHandlers* handlers,
                                                               const std::atomic<bool>* cancelled, Leading... leading);
    // Loads the operation into the running session; a refusal is
    // ZyrnException, with the protocol failure as cause when it has a reason.
    void _negotiateOperation(_zyr::proto::ZyrpSessionOperationHandler* handler, const std::atomic<bool>* cancelled);

    bool _acceptingSide;
    ZyrpSession* _session;
    LoginIntercepter* _intercepter;
    LoginHandler* _loginHandler;
    ZyrnTerminalEndPointOperationSequenceGenerator _generator;
    ZyrnResponderProperties _responder;
};

}  // namespace _zyr::node
