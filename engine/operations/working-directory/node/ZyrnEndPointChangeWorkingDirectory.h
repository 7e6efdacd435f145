#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/callback-script/ZyrnCallbackParameters.h"
#include "engine/operations/statistics/ZyrnEndPointSessionStatistics.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/endpoint/ZyrnSessionOperationEndPoint.h"
#include "engine/operations/working-directory/node/ZyrnChangeWorkingDirectorySets.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/session/VuriChangeWorkingDirectorySessionOperationHandler.h"

namespace _zyr::node {

// What a change of the working directory counted: its session's figures.
using ZyrnEndPointChangeWorkingDirectoryStatistics = ZyrnEndPointSessionStatistics;

// One change of a terminal session's working directory (type 8). The work
// is done once the operation is negotiated (the accepting side stored the
// directory while it read the REQUEST; a refused one fails the negotiation
// and makes no endpoint), so the endpoint has no half to run: it waits for
// the operation's end in the session, joins it, writes its application
// statistics ("cwd") and runs the callback script, which sees the new
// directory. Both sides borrow the terminal's session and intercepter and
// own the handler.
class ZyrnEndPointChangeWorkingDirectory : public ZyrnSessionOperationEndPoint {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointChangeWorkingDirectory";
    using OperationHandler = _zyr::driver::cwd::session::VuriChangeWorkingDirectorySessionOperationHandler;
    using Listeners = ZyrnChangeWorkingDirectoryListeners;
    using Handlers = ZyrnChangeWorkingDirectoryHandlers;
    using InitiatorProperties = ZyrnInitiatorChangeWorkingDirectoryProperties;

    // The requesting side inside a terminal session, which has negotiated
    // the operation already. The listener set may be null.
    static std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> buildInSession(ZyrpSession* session,
                                                                              Intercepter* intercepter,
                                                                              std::unique_ptr<OperationHandler> handler,
                                                                              const InitiatorProperties& properties,
                                                                              Listeners* listeners = nullptr);
    // The accepting side; the session and the intercepter are the
    // endpoint's unless sessionBorrowed.
    static std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> buildInSession(ZyrpSession* session,
                                                                              Intercepter* intercepter,
                                                                              std::unique_ptr<OperationHandler> handler,
                                                                              const ZyrnResponderProperties& properties,
                                                                              bool sessionBorrowed);
    // An endpoint without a session, which refuses every step that needs one.
    static std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> createInstance();

    ZyrnEndPointChangeWorkingDirectory(ZyrpSession* session, Intercepter* intercepter,
                                       std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                       bool acceptingSide, bool inSession);
    ~ZyrnEndPointChangeWorkingDirectory() override;

    uint16_t getSequence() const override;
    void execute() override;
    void start() override { _onStartCalled(); }
    void shutdown() override;
    // Records a statistics sample; false: the operation is waited for in
    // shutdown or execute, never polled.
    bool isWorking() override;
    uint16_t getExitCode() const override { return _getAbortReason(); }
    using ZyrnPoint::abort;
    void abort(uint16_t reason, const ZyrnAbortOptions& options) override;
    void queryStatistics(ZyrnPointStatistics& statistics) const override;
    void printStatistics() const override;

    void _generateApplicationStatistics(bool flush) override;
    void _recordApplicationStatistics() override;
    void _callback(const std::string& user, const std::string& home, const std::string& pwd) override;
    bool _recordAppStatOnFlushTransportStatistics() const override { return true; }

protected:
    _zyr::proto::ZyrpSessionOperationHandler* _sessionOperationHandler() const override {
        return _operationHandler.get();
    }

private:
    void _checkHandler() const;

    std::unique_ptr<OperationHandler> _operationHandler;
    ZyrnProperties _properties;
    ZyrnCallbackParameters _callbackParameters;
};

}  // namespace _zyr::node
