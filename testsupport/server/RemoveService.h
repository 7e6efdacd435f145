#pragma once
// The test server's standalone remove: the owning half of one remove per
// session, beneath the document root.
#include <string>

#include "engine/operations/remove/node/ZyrnEndPointRemove.h"
#include "engine/operations/remove/session/VuriRemoveSessionNegotiationIntercepter.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class RemoveService : public OneOperationService<_zyr::driver::remove::session::VuriRemoveSessionOperationHandler,
                                                 _zyr::driver::remove::session::VuriRemoveSessionNegotiationIntercepter,
                                                 _zyr::node::ZyrnEndPointRemove> {
public:
    explicit RemoveService(const std::string& documentRoot) : OneOperationService(documentRoot, false) {}

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
