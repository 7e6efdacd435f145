#pragma once
// What the test server's one-operation sessions share: the operation that
// the session negotiates with is the one it serves, through its accepting
// endpoint, to its end. Handler, Intercepter and EndPoint are the
// operation's; the derived service makes the handler and the intercepter
// in prepare.
#include <cstdint>
#include <memory>

#include "engine/session/ZyrpSession.h"
#include "testsupport/server/RootService.h"

namespace zyrtest {

template <class Handler, class Intercepter, class EndPoint>
class OneOperationService : public RootService {
public:
    using RootService::RootService;

    _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter() const override { return _intercepter.get(); }
    _zyr::proto::ZyrpSessionOperationHandler* operation() const override { return _handler.get(); }

    // The operation to its end; its exit code.
    uint16_t runOn(_zyr::proto::ZyrpSession* session) override {
        std::unique_ptr<_zyr::proto::ZyrpSession> owned(session);
        owned->validateNegotiatedOperation(_handler.get());
        // The endpoint ends the session and deletes it, and its
        // intercepter, when it goes.
        constexpr bool SESSION_NOT_OWNED = false;
        std::unique_ptr<EndPoint> point = EndPoint::buildInSession(owned.release(), _intercepter.release(),
                                                                   std::move(_handler), _responder, SESSION_NOT_OWNED);
        point->execute();
        return point->getExitCode();
    }

protected:
    std::unique_ptr<Handler> _handler;
    std::unique_ptr<Intercepter> _intercepter;
};

}  // namespace zyrtest
