#pragma once
// The test server's standalone rename or link: the owning half of one
// rename or link per session, beneath the document root.
#include <string>

#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionNegotiationIntercepter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLink.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class RenameLinkService
    : public OneOperationService<_zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler,
                                 _zyr::driver::renamelink::session::VuriRenameLinkSessionNegotiationIntercepter,
                                 _zyr::node::ZyrnEndPointRenameLink> {
public:
    RenameLinkService(const std::string& documentRoot, _zyr::driver::renamelink::VuriRenameLinkKind kind);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;

private:
    _zyr::driver::renamelink::VuriRenameLinkKind _kind;
};

}  // namespace zyrtest
