#pragma once
// The test server's standalone remote-initiated transfer: the accepting
// half of one per session, which runs the transfer the client described as
// a local copy beneath the document root.
#include <string>

#include "engine/operations/remote-transfer/node/ZyrnEndPointRemoteOperation.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionNegotiationIntercepter.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class RemoteTransferService
    : public OneOperationService<_zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler,
                                 _zyr::driver::rop::session::VuriRemoteOperationSessionNegotiationIntercepter,
                                 _zyr::node::ZyrnEndPointRemoteOperation> {
public:
    explicit RemoteTransferService(const std::string& documentRoot);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
