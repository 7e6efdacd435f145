#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/ZyrnCallbackParameters.h"
#include "engine/operations/ZyrnProperties.h"
#include "engine/operations/ZyrnSessionOperationEndPoint.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::driver::renamelink {
namespace initiator {
class ZyrdiRenameLinkInitiator;
}
namespace responder {
class ZyrdrRenameLinkResponder;
}
namespace session {
class VuriRenameLinkSessionOperationHandler;
}
}  // namespace _zyr::driver::renamelink

namespace _zyr::node {

class ZyrnInitiatorRenameLinkProperties;
class ZyrnRenameLinkEventListener;
class ZyrnRenameLinkHandlers;
class ZyrnRenameLinkListeners;
class ZyrnResponderProperties;

// One rename or link: it owns or borrows the protocol session, owns the
// operation's handler, loads the half this side plays (the owning half on
// the side that accepted the operation, the requesting half on the other),
// runs it to its end or aborts it, and derives the exit code: the half's
// error, else the most telling reason of its files.
class ZyrnEndPointRenameLink : public ZyrnSessionOperationEndPoint {
public:
    using OperationHandler = _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
    using Kind = _zyr::driver::renamelink::VuriRenameLinkKind;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointRenameLink";
    static constexpr uint16_t REASON_SETUP_FAILURE_ = 0xBFFB;

    // A rename or link with a session of its own: connected, negotiated and
    // the operation validated. Either set may be null; neither is taken
    // over, both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointRenameLink> build(Kind kind, const ZyrnInitiatorRenameLinkProperties& properties,
                                                         ZyrnRenameLinkListeners* listeners,
                                                         ZyrnRenameLinkHandlers* handlers);
    // The requesting side inside a terminal session, which has loaded the
    // operation already; session and intercepter are borrowed, the handler
    // is taken over. The listener set may be null.
    static std::unique_ptr<ZyrnEndPointRenameLink> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                                  std::unique_ptr<OperationHandler> handler,
                                                                  const ZyrnInitiatorRenameLinkProperties& properties,
                                                                  ZyrnRenameLinkListeners* listeners = nullptr);
    // The accepting side, which owns the files; the session and the
    // intercepter are the endpoint's unless sessionBorrowed.
    static std::unique_ptr<ZyrnEndPointRenameLink> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                                  std::unique_ptr<OperationHandler> handler,
                                                                  const ZyrnResponderProperties& properties,
                                                                  bool sessionBorrowed);

    ZyrnEndPointRenameLink(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                           const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                           ZyrnRenameLinkListeners* listeners);
    ~ZyrnEndPointRenameLink() override;

    uint16_t getSequence() const override;
    void execute() override;
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    // The loaded half's exit code as the two below resolve it; with none,
    // the endpoint's abort reason (a set-up failure's among them).
    uint16_t getExitCode() const override;
    // Into a ZyrnEndPointRenameLinkStatistics: the session's and the loaded
    // half's.
    void queryStatistics(ZyrnPointStatistics& statistics) const override;
    // With verbose logging on, to standard output.
    void printStatistics() const override;
    // A half's own error code when it has one, else the most telling reason
    // of that side's files.
    uint16_t _resolveInitiatorExitCode(uint16_t code) const;
    uint16_t _resolveResponderExitCode(uint16_t code) const;
    using ZyrnPoint::abort;
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override;
    bool _isAvailableForInteraction() override { return !_acceptingSide; }

    void _generateApplicationStatistics(bool flush) override;
    void _recordApplicationStatistics() override;
    void _callback(const std::string& user, const std::string& home, const std::string& pwd) override;
    bool _recordAppStatOnFlushTransportStatistics() const override { return true; }

    _zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator* getInitiatorHalf() const { return _initiator; }
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder* getResponderHalf() const { return _responder; }

protected:
    _zyr::proto::ZyrpSessionOperationHandler* _sessionOperationHandler() const override;

private:
    void _checkSessOperationHandler() const;
    void _loadSessionDriver();
    void _startHalf();
    void _unloadHalf();
    // Records the reason and ends the operation (or the owned session),
    // then throws ZyrnException with the cause.
    [[noreturn]] void _failSetup(uint16_t reason, const sefo::_rt::SefoException& cause);

    // The loaded half; the point owns it.
    _zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator* _initiator = nullptr;
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder* _responder = nullptr;
    std::unique_ptr<OperationHandler> _operationHandler;
    ZyrnProperties _properties;
    // The caller's node-level listeners, or the endpoint's own.
    ZyrnRenameLinkEventListener* _initiatorEvents;
    ZyrnRenameLinkEventListener* _responderEvents;
    std::unique_ptr<ZyrnRenameLinkEventListener> _ownInitiatorEvents;
    std::unique_ptr<ZyrnRenameLinkEventListener> _ownResponderEvents;
    ZyrnCallbackParameters _callbackParameters;
};

}  // namespace _zyr::node
