#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/ZyrnCallbackParameters.h"
#include "engine/operations/ZyrnProperties.h"
#include "engine/operations/ZyrnSessionOperationEndPoint.h"

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::driver::mkd {
class VuriMakeDirectoryInitiator;
class VuriMakeDirectoryResponder;
namespace session {
class VuriMakeDirectorySessionOperationHandler;
}
}  // namespace _zyr::driver::mkd

namespace _zyr::node {

class ZyrnInitiatorMakeDirectoryProperties;
class ZyrnMakeDirectoryEventListener;
class ZyrnMakeDirectoryHandlers;
class ZyrnMakeDirectoryListeners;
class ZyrnResponderProperties;

// One make-directory: it owns or borrows the protocol session, owns the
// operation's handler, loads the half this side plays (the owning half on
// the side that accepted the operation, the requesting half on the other),
// runs it to its end or aborts it, and derives the exit code: the half's
// error, else the most telling reason of its directories.
class ZyrnEndPointMakeDirectory : public ZyrnSessionOperationEndPoint {
public:
    using OperationHandler = _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointMakeDirectory";
    static constexpr uint16_t REASON_SETUP_FAILURE_ = 0xBFFB;

    // A make-directory with a session of its own: connected, negotiated and
    // the operation validated. Either set may be null; neither is taken
    // over, both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointMakeDirectory> build(const ZyrnInitiatorMakeDirectoryProperties& properties,
                                                            ZyrnMakeDirectoryListeners* listeners,
                                                            ZyrnMakeDirectoryHandlers* handlers);
    // The requesting side inside a terminal session, which has loaded the
    // operation already; session and intercepter are borrowed, the handler
    // is taken over. The listener set may be null.
    static std::unique_ptr<ZyrnEndPointMakeDirectory> buildInSession(
        ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
        const ZyrnInitiatorMakeDirectoryProperties& properties, ZyrnMakeDirectoryListeners* listeners = nullptr);
    // The accepting side, which owns the directories; the session and the
    // intercepter are the endpoint's unless sessionBorrowed.
    static std::unique_ptr<ZyrnEndPointMakeDirectory> buildInSession(ZyrpSession* session, Intercepter* intercepter,
                                                                     std::unique_ptr<OperationHandler> handler,
                                                                     const ZyrnResponderProperties& properties,
                                                                     bool sessionBorrowed);

    ZyrnEndPointMakeDirectory(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                              const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                              ZyrnMakeDirectoryListeners* listeners);
    ~ZyrnEndPointMakeDirectory() override;

    uint16_t getSequence() const override;
    void execute() override;
    void start() override;
    void shutdown() override;
    bool isWorking() override;
    // The loaded half's exit code as the two below resolve it; with none,
    // the endpoint's abort reason (a set-up failure's among them).
    uint16_t getExitCode() const override;
    // Into a ZyrnEndPointMakeDirectoryStatistics: the session's and the loaded
    // half's.
    void queryStatistics(ZyrnPointStatistics& statistics) const override;
    // With verbose logging on, to standard output.
    void printStatistics() const override;
    // A half's own error code when it has one, else the most telling reason
    // of that side's directories.
    uint16_t _resolveInitiatorExitCode(uint16_t code) const;
    uint16_t _resolveResponderExitCode(uint16_t code) const;
    using ZyrnPoint::abort;
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override;
    bool _isAvailableForInteraction() override { return !_acceptingSide; }

    void _generateApplicationStatistics(bool flush) override;
    void _recordApplicationStatistics() override;
    void _callback(const std::string& user, const std::string& home, const std::string& pwd) override;
    bool _recordAppStatOnFlushTransportStatistics() const override { return true; }

    _zyr::driver::mkd::VuriMakeDirectoryInitiator* getInitiatorHalf() const { return _initiator; }
    _zyr::driver::mkd::VuriMakeDirectoryResponder* getResponderHalf() const { return _responder; }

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
    _zyr::driver::mkd::VuriMakeDirectoryInitiator* _initiator = nullptr;
    _zyr::driver::mkd::VuriMakeDirectoryResponder* _responder = nullptr;
    std::unique_ptr<OperationHandler> _operationHandler;
    ZyrnProperties _properties;
    // The caller's node-level listeners, or the endpoint's own.
    ZyrnMakeDirectoryEventListener* _initiatorEvents;
    ZyrnMakeDirectoryEventListener* _responderEvents;
    std::unique_ptr<ZyrnMakeDirectoryEventListener> _ownInitiatorEvents;
    std::unique_ptr<ZyrnMakeDirectoryEventListener> _ownResponderEvents;
    ZyrnCallbackParameters _callbackParameters;
};

}  // namespace _zyr::node
