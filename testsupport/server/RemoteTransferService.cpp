#include "testsupport/server/RemoteTransferService.h"

namespace zyrtest {

using _zyr::driver::rop::session::VuriRemoteOperationSessionNegotiationIntercepter;
using _zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler;

RemoteTransferService::RemoteTransferService(const std::string& documentRoot)
    : OneOperationService(documentRoot, false) {}

void RemoteTransferService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler =
        std::make_unique<VuriRemoteOperationSessionOperationHandler>(0, properties, nullptr, nullptr, _responder);
    _intercepter =
        std::make_unique<VuriRemoteOperationSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
