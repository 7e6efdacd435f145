/*
 * Turns a module's end into a REQUEST for the base queue, checking for room before creating the
 * message so that a refusal leaves nothing to free.
 */
#include "engine/operations/queues/VuriRequestMessageQueue.h"

#include "engine/protocol/messages/ZyrpRequestMessage.h"

namespace _zyr::driver::_session::q {

bool VuriRequestMessageQueue::offerModuleFin(uint8_t moduleNumber) {
    if (isFull()) return false;
    _zyr::proto::msg::ZyrpRequestMessage* request = _zyr::proto::msg::ZyrpRequestMessage::createInstance(false);
    request->setOperationModuleControlFlags(MODULE_FINISHED_);
    request->setOperationModuleControlModuleNumber(moduleNumber);
    _offerMade(request);
    return true;
}

}  // namespace _zyr::driver::_session::q
