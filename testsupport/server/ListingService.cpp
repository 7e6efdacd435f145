#include "testsupport/server/ListingService.h"

namespace zyrtest {

using _zyr::driver::listraw::session::VuriListRawSessionNegotiationIntercepter;
using _zyr::driver::listraw::session::VuriListRawSessionOperationHandler;

ListingService::ListingService(const std::string& documentRoot) : OneOperationService(documentRoot, false) {}

void ListingService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler = std::make_unique<VuriListRawSessionOperationHandler>(0, properties, nullptr, nullptr, _responder);
    _intercepter = std::make_unique<VuriListRawSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
