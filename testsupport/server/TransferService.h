#pragma once
// The test server's transfer: the accepting half of one upload or download
// per session.
#include <string>

#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transfer/session/ZyrdtSessionNegotiationIntercepter.h"
#include "testsupport/server/OneOperationService.h"

namespace zyrtest {

class TransferService : public OneOperationService<_zyr::driver::transfer::session::VuriTransferSessionOperationHandler,
                                                   _zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter,
                                                   _zyr::node::ZyrnEndPointTransfer> {
public:
    TransferService(const std::string& documentRoot, bool atomic);

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
};

}  // namespace zyrtest
