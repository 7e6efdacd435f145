#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/callback-script/ZyrnCallbackParameters.h"
#include "engine/operations/endpoint/ZyrnSessionOperationEndPoint.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"

namespace _zyr::proto {
class ZyrpSession;
}
namespace _zyr::driver::_session {
class VuriSessionNegotiationIntercepter;
}
namespace _zyr::driver::transfer {
class ZyrdtInitiator_;
class ZyrdtResponder_;
}  // namespace _zyr::driver::transfer
namespace _zyr::driver::transfer::session {
class VuriTransferSessionOperationHandler;
}
namespace _zyr::util {
class ZyruStatisticsRecorderDefaultParameters;
}

namespace _zyr::node {

class ZyrnResponderProperties;
class ZyrnTransferListeners;
class ZyrnTransferHandlers;

// One networked transfer: it owns or borrows the protocol session, owns the
// transfer's session operation handler, loads the half this side plays, runs
// it to its end or aborts it, and derives the exit code. Inside a terminal
// session (or a server loop that keeps its session) the session and the
// intercepter are borrowed and never started, shut down, joined or deleted.
class ZyrnEndPointTransfer : public ZyrnSessionOperationEndPoint {
public:
    using OperationHandler = _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointTransfer";

    // A transfer with a session of its own: the destination checked, the
    // session connected and negotiated, the operation validated. Either set
    // may be null and neither is taken over.
    static std::unique_ptr<ZyrnEndPointTransfer> build(const ZyrnInitiatorTransferProperties& properties,
                                                       ZyrnTransferListeners* listeners,
                                                       ZyrnTransferHandlers* handlers);
    // The requesting side inside a terminal session, which has negotiated
    // the operation already; session and intercepter are borrowed, the
    // handler is taken over.
    static std::unique_ptr<ZyrnEndPointTransfer> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                                std::unique_ptr<OperationHandler> handler,
                                                                const ZyrnInitiatorTransferProperties& properties);
    // The accepting side; the session and the intercepter are the endpoint's
    // unless sessionNotOwned.
    static std::unique_ptr<ZyrnEndPointTransfer> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                                std::unique_ptr<OperationHandler> handler,
                                                                const ZyrnResponderProperties& properties,
                                                                bool sessionNotOwned);

    // The receiving side's destination check (0 when it passes or does not
    // apply): a destination ending with "/" must be a directory, else its
    // parent must be one; an empty destination is refused (0xA001).
    static uint16_t validate(const ZyrnInitiatorTransferProperties& properties);
    // validate, a refusal thrown as ZyrnException.
    static void checkDestination(const ZyrnInitiatorTransferProperties& properties);
    static std::string _makeDestination(const std::string& path);

    ZyrnEndPointTransfer(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                         bool acceptingSide, bool inSession);
    ~ZyrnEndPointTransfer() override;

    uint16_t getSequence() const override;
    void execute() override;
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    uint16_t getExitCode() const override;
    using ZyrnPoint::abort;
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override;
    bool _isAvailableForInteraction() override { return !_acceptingSide; }
    // Into a ZyrnEndPointTransferStatistics: the session's and the half's.
    void queryStatistics(ZyrnPointStatistics& statistics) const override;
    // Verbose: every figure on standard output; debug: each pipeline
    // stage's rate.
    void printStatistics() const override;

    // Sources fed to a started sending half; without one
    // SefoIllegalStateException.
    void addSource(const std::string& path);
    void finishAddingSource();

    void _generateApplicationStatistics(bool flush) override;
    void _recordApplicationStatistics() override;
    void _callback(const std::string& user, const std::string& home, const std::string& pwd) override;
    bool _recordAppStatOnFlushTransportStatistics() const override { return true; }

    _zyr::driver::transfer::ZyrdtInitiator_* getInitiatorHalf() const { return _initiator; }
    _zyr::driver::transfer::ZyrdtResponder_* getResponderHalf() const { return _responder; }

protected:
    _zyr::proto::ZyrpSessionOperationHandler* _sessionOperationHandler() const override;
    void _onPrePrivilegeSeparationReverting() override;

private:
    void _checkSessOperationHandler() const;
    void _loadSessionDriver();
    void _setListenersOnHalves();
    void _startHalf();
    // The run-time limit, the run-until deadline and the measuring time
    // of the options, which the run loop and isWorking check.
    void _takeRunBounds(const ZyrnInitiatorTransferProperties& options);
    void _performAbortByTimeToMeasure();
    // Until the half stops performing, with the run's bounds and signals
    // checked as it goes.
    void _waitForHalf();
    void _unloadHalf();

    // The loaded half; the point owns it.
    _zyr::driver::transfer::ZyrdtInitiator_* _initiator = nullptr;
    _zyr::driver::transfer::ZyrdtResponder_* _responder = nullptr;
    std::unique_ptr<OperationHandler> _operationHandler;
    ZyrnInitiatorTransferProperties _properties;
    ZyrnCallbackParameters _callbackParameters;
    uint64_t _timeToMeasureUsec = 0;
    bool _animationStarted = false;
};

}  // namespace _zyr::node
