#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationManager.h"

namespace _zyr::driver::rop::initiator {

// The requesting side's one module: it sends nothing of its own (the
// transfer travelled in the opening REQUEST) and waits, asleep on the
// manager's signal, until the peer says that its work is over; then it
// finishes, which closes the operation.
class ZyrdiRemoteOperationRequester : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::initiator::ZyrdiRemoteOperationRequester";

    explicit ZyrdiRemoteOperationRequester(VuriRemoteOperationManager& manager);
    ~ZyrdiRemoteOperationRequester() override;

protected:
    uint8_t _step() override;

private:
    VuriRemoteOperationManager& _manager;
};

}  // namespace _zyr::driver::rop::initiator
