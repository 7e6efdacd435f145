/*
 * Builds, on each prepare() call, the handler that serves a change-attributes request and the
 * negotiation intercepter tied to it, on top of OneOperationService.
 */
#include "testsupport/server/ChangeAttributesService.h"

namespace zyrtest {

using _zyr::driver::chattr::session::VuriChangeAttributeSessionNegotiationIntercepter;
using _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;

ChangeAttributesService::ChangeAttributesService(const std::string& documentRoot)
    : OneOperationService(documentRoot, false) {}

void ChangeAttributesService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler =
        std::make_unique<VuriChangeAttributeSessionOperationHandler>(0, properties, nullptr, nullptr, _responder);
    // Made second because it takes the raw pointer of the handler above, which must exist by then.
    _intercepter =
        std::make_unique<VuriChangeAttributeSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
