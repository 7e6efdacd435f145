#include "testsupport/server/TransferService.h"

#include "engine/operations/ZyrnSessionDocumentRoots.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/session/VuriTransferSessionOperationHandler.h"
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"
#include "testsupport/TransferBlockSizes.h"

namespace zyrtest {

using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter;

TransferService::TransferService(const std::string& documentRoot) {
    constexpr bool HOME_ISOLATION = false;
    _responder.addDocumentRootProperty("root", documentRoot, HOME_ISOLATION, true, true, true, true);
    _responder.setHostEncoding("UTF8");
    // What the echo sessions allow as well.
    _responder.setMaximumAuthenticationTries(3);
    applyTransferBlockSizes(_responder);
}

TransferService::~TransferService() = default;

void TransferService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _zyr::node::ZyrnSessionDocumentRoots::loadResponderNodeProperties(*properties, _responder);
    _handler.reset(
        VuriTransferSessionOperationHandler::createInstanceAsSession(properties, nullptr, nullptr, _responder));
    _intercepter = std::make_unique<ZyrdtSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

_zyr::proto::ZyrpSessionNegotiationIntercepter* TransferService::intercepter() const {
    return _intercepter.get();
}

_zyr::proto::ZyrpSessionOperationHandler* TransferService::operation() const {
    return _handler.get();
}

uint16_t TransferService::runOn(_zyr::proto::ZyrpSession* session) {
    std::unique_ptr<_zyr::proto::ZyrpSession> owned(session);
    owned->validateNegotiatedOperation(_handler.get());
    // The endpoint ends the session and deletes it, and its intercepter,
    // when it goes.
    constexpr bool SESSION_NOT_OWNED = false;
    std::unique_ptr<_zyr::node::ZyrnEndPointTransfer> point = _zyr::node::ZyrnEndPointTransfer::buildInSession(
        owned.release(), _intercepter.release(), std::move(_handler), _responder, SESSION_NOT_OWNED);
    point->execute();
    return point->getExitCode();
}

}  // namespace zyrtest
