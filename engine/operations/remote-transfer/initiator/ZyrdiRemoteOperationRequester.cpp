#include "engine/operations/remote-transfer/initiator/ZyrdiRemoteOperationRequester.h"

#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::rop::initiator {

using W = VuriRemoteOperationWire;

ZyrdiRemoteOperationRequester::ZyrdiRemoteOperationRequester(VuriRemoteOperationManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_REQUESTER_, manager.signal()), _manager(manager) {
    _setManager(&manager);
}

ZyrdiRemoteOperationRequester::~ZyrdiRemoteOperationRequester() {
    shutdown();
}

uint8_t ZyrdiRemoteOperationRequester::_step() {
    if (!_manager.isPeerFinished()) return STEP_WAIT_;
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "Done.");
    _manager.onModuleFinished(W::MODULE_REQUESTER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::rop::initiator
