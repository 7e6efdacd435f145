#include "testsupport/server/MakeDirectoryService.h"

namespace zyrtest {

using _zyr::driver::mkd::session::VuriMakeDirectorySessionNegotiationIntercepter;
using _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;

MakeDirectoryService::MakeDirectoryService(const std::string& documentRoot)
    : OneOperationService(documentRoot, false) {}

void MakeDirectoryService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler = std::make_unique<VuriMakeDirectorySessionOperationHandler>(0, properties, nullptr, nullptr, _responder);
    _intercepter =
        std::make_unique<VuriMakeDirectorySessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
