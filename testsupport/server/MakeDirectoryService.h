#pragma once
// The test server's standalone make-directory: the owning half of one
// make-directory per session, beneath the document root.
#include <string>

#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectory.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionNegotiationIntercepter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class MakeDirectoryService
    : public OneOperationService<_zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler,
                                 _zyr::driver::mkd::session::VuriMakeDirectorySessionNegotiationIntercepter,
                                 _zyr::node::ZyrnEndPointMakeDirectory> {
public:
    explicit MakeDirectoryService(const std::string& documentRoot);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
