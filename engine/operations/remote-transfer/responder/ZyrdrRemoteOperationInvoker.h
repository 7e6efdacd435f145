#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationManager.h"
#include "engine/protocol/interaction/ZyrpConsole.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"

namespace _zyr::node {
class ZyrnPoint;
}

namespace _zyr::driver::rop::responder {

// The accepting side's one module: it builds the transfer the peer
// described (a local copy within this side's document roots), starts it,
// looks at it every few milliseconds while it works, shuts it down and
// finishes. A transfer that failed aborts the operation with the transfer's
// own reason, which the peer receives in the reset SIGNAL. Nobody on this
// side answers the transfer's questions: an overwrite the peer asked to
// confirm is declined, as a console without input declines it.
class ZyrdrRemoteOperationInvoker : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::responder::ZyrdrRemoteOperationInvoker";

    explicit ZyrdrRemoteOperationInvoker(VuriRemoteOperationManager& manager);
    // Stops the worker, then the transfer it built.
    ~ZyrdrRemoteOperationInvoker() override;

protected:
    uint8_t _step() override;
    void _onLoopEnded() noexcept override;

private:
    // The transfer built and started; a failure to build it aborts the
    // operation with the reason it carries.
    void _start();

    VuriRemoteOperationManager& _manager;
    // Where the transfer's questions go: nowhere, and no answer comes. They
    // outlive the transfer, which borrows them.
    struct Unanswered {
        Unanswered();
        ~Unanswered();
        FILE* nothing;
        _zyr::proto::interaction::handler::ZyrpConsole console;
        transfer::interaction::ZyrdtOverwriteConfirmationEventDefaultHandler overwrite;
    } _unanswered;
    std::unique_ptr<_zyr::node::ZyrnPoint> _transfer;
    bool _shutDown = false;
};

}  // namespace _zyr::driver::rop::responder
