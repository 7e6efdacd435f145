#include "testsupport/server/TerminalService.h"

#include <exception>
#include <mutex>
#include <memory>
#include <vector>

#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/ZyrnSessionOperationEndPoint.h"
#include "engine/operations/login/VuriLoginSessionNegotiationIntercepter.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/session/ZyrpSession.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointStatistics.h"
#include "testsupport/server/JoinedThreads.h"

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
    // Each operation runs on a thread of its own and the next is taken at
    // once: the client may open one while another runs, and the session
    // sends nothing of its running operations while a new one waits to be
    // taken here. A thread is joined as its operation ends, so that a long
    // session keeps only its running operations' stacks.
    std::mutex lock;
    uint16_t first = 0;
    uint16_t firstSequence = 0;
    std::exception_ptr failure;
    std::vector<std::shared_ptr<_zyr::node::ZyrnSessionOperationEndPoint>> unstarted;
    auto running = std::make_unique<JoinedThreads>();
    const auto ended = [&](const _zyr::node::ZyrnSessionOperationEndPoint& point) {
        const uint16_t code = point.getExitCode();
        std::lock_guard<std::mutex> guard(lock);
        if (_report) _report(point.getSequence(), code);
        // The first operation's failure, in the order they were opened.
        if (code != 0 && (firstSequence == 0 || point.getSequence() < firstSequence)) {
            firstSequence = point.getSequence();
            first = code;
        }
    };
    while (std::shared_ptr<_zyr::node::ZyrnSessionOperationEndPoint> point =
               terminal->createWaitForNextOperationEndPoint()) {
        try {
            running->start([&, point] {
                try {
                    point->execute();
                } catch (const _zyr::node::ZyrnException&) {
                    // The operation failed and ended alone (its set-up, say):
                    // its exit code is its reason, and the session goes on.
                } catch (...) {
                    std::lock_guard<std::mutex> guard(lock);
                    if (!failure) failure = std::current_exception();
                    return;
                }
                ended(*point);
            });
        } catch (const std::exception&) {
            // No thread to be had for it (the system's threads, or the
            // address space for a stack, have run out): this operation alone
            // fails, as one that could not be set up, and the next is taken.
            // It leaves the session once the session has ended it, which the
            // session does only while the next is being waited for: it is
            // joined after the last.
            point->failStart(_zyr::proto::msg::ZyrpReasonCodes::REASON_SETUP_FAILURE);
            unstarted.push_back(std::move(point));
        }
    }
    for (const auto& point : unstarted) {
        point->joinFailedStart();
        ended(*point);
    }
    running.reset();
    if (failure) std::rethrow_exception(failure);
    terminal->shutdown();
    if (_totals) {
        _zyr::node::ZyrnTerminalEndPointStatistics statistics;
        terminal->queryStatistics(statistics);
        _totals(statistics.getTransportStatistics()->getTx(), statistics.getTransportStatistics()->getRx());
    }
    return first;
}

}  // namespace zyrtest
