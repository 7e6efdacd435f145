#include "testsupport/server/PrintWorkingDirectoryService.h"

namespace zyrtest {

using _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionNegotiationIntercepter;
using _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler;

PrintWorkingDirectoryService::PrintWorkingDirectoryService(const std::string& documentRoot)
    : OneOperationService(documentRoot, false) {}

void PrintWorkingDirectoryService::prepare(_zyr::proto::ZyrpSessionProperties* properties) {
    _loadRoot(properties);
    _handler =
        std::make_unique<VuriPrintWorkingDirectorySessionOperationHandler>(0, properties, nullptr, nullptr, _responder);
    _intercepter = std::make_unique<VuriPrintWorkingDirectorySessionNegotiationIntercepter>(properties, _handler.get(),
                                                                                            _responder);
}

}  // namespace zyrtest
