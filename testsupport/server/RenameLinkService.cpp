#include "testsupport/server/RenameLinkService.h"

namespace zyrtest {

using _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter;
using _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;

RenameLinkService::RenameLinkService(const std::string& documentRoot, _zyr::driver::renamelink::VuriRenameLinkKind kind)
    : OneOperationService(documentRoot, false), _kind(kind) {}

void RenameLinkService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler =
        std::make_unique<VuriRenameLinkSessionOperationHandler>(_kind, 0, properties, nullptr, nullptr, _responder);
    _intercepter =
        std::make_unique<VuriRenameLinkSessionNegotiationIntercepter>(properties, _handler.get(), _responder);
}

}  // namespace zyrtest
