#include "testsupport/server/TransferService.h"

#include "engine/session/properties/ZyrpSessionProperties.h"

namespace zyrtest {

using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter;

TransferService::TransferService(const std::string& documentRoot, bool atomic)
    : OneOperationService(documentRoot, atomic) {}

void TransferService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler.reset(
        VuriTransferSessionOperationHandler::createInstanceAsSession(properties, nullptr, nullptr, _responder));
    _intercepter = std::make_unique<ZyrdtSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
