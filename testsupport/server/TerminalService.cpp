#include "testsupport/server/TerminalService.h"

#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/session/ZyrpSession.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointStatistics.h"

namespace zyrtest {

using _zyr::driver::login::session::VuriLoginSessionNegotiationIntercepter;
using _zyr::driver::login::session::VuriLoginSessionOperationHandler;

TerminalService::TerminalService(const std::string& documentRoot, bool atomic, Report report, Totals totals)
    : RootService(documentRoot, atomic), _report(std::move(report)), _totals(std::move(totals)) {}

TerminalService::~TerminalService() = default;

void TerminalService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler.reset(VuriLoginSessionOperationHandler::createInstance(properties, nullptr, nullptr, _responder));
    _intercepter = std::make_unique<VuriLoginSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

_zyr::proto::ZyrpSessionNegotiationIntercepter* TerminalService::intercepter() const {
    return _intercepter.get();
}

_zyr::proto::ZyrpSessionOperationHandler* TerminalService::operation() const {
    return _handler.get();
}

uint16_t TerminalService::runOn(_zyr::proto::ZyrpSession* session) {
    std::unique_ptr<_zyr::proto::ZyrpSession> owned(session);
    owned->validateNegotiatedOperation(_handler.get());
    owned->joinOperation(_handler.get());
    // The terminal ends the session and deletes it, the login's handler and
    // its intercepter when it goes.
    auto terminal = _zyr::node::ZyrnTerminalEndPoint::createBuildInSession(owned.release(), _intercepter.release(),
                                                                           _handler.release(), _responder);
    terminal->start();
    uint16_t first = 0;
    while (std::unique_ptr<_zyr::node::ZyrnEndPoint> point = terminal->createWaitForNextOperationEndPoint()) {
        point->execute();
        const uint16_t code = point->getExitCode();
        if (_report) _report(point->getSequence(), code);
        if (first == 0) first = code;
    }
    terminal->shutdown();
    if (_totals) {
        _zyr::node::ZyrnTerminalEndPointStatistics statistics;
        terminal->queryStatistics(statistics);
        _totals(statistics.getTransportStatistics()->getTx(), statistics.getTransportStatistics()->getRx());
    }
    return first;
}

}  // namespace zyrtest
