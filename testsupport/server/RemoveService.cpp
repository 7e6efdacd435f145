#include "testsupport/server/RemoveService.h"

namespace zyrtest {

using _zyr::driver::remove::session::VuriRemoveSessionNegotiationIntercepter;
using _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;

void RemoveService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler = std::make_unique<VuriRemoveSessionOperationHandler>(0, properties, nullptr, nullptr, _responder);
    _intercepter = std::make_unique<VuriRemoveSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
