#pragma once
// The test server's standalone working-directory printing: the accepting
// half of one printing per session; the session's working directory is the
// document root, the user's home here.
#include <string>

#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectory.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionNegotiationIntercepter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class PrintWorkingDirectoryService
    : public OneOperationService<_zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler,
                                 _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionNegotiationIntercepter,
                                 _zyr::node::ZyrnEndPointPrintWorkingDirectory> {
public:
    explicit PrintWorkingDirectoryService(const std::string& documentRoot);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
