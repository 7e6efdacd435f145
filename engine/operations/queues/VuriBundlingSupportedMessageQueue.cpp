#include "engine/operations/queues/VuriBundlingSupportedMessageQueue.h"

#include "sefo/_std/log.h"

namespace _zyr::driver::_session::q {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriBundlingSupportedMessageQueue";
}

void VuriBundlingSupportedMessageQueue::setMaximumNumberOfMessagesOnce(uint32_t maximum) {
    _maximumNumberOnce = maximum;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_maxnum_msg_once %u", maximum);
}

void VuriBundlingSupportedMessageQueue::setMaximumSizeOfMessagesOnce(uint32_t maximum) {
    _maximumSizeOnce = maximum;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_maxsize_msg_once %u", maximum);
}

void VuriBundlingSupportedMessageQueue::setSignaled() {
    _flushBuffered();
    VuriMessageQueue::setSignaled();
}

void VuriBundlingSupportedMessageQueue::noFurtherOffer() {
    _flushBuffered();
    VuriMessageQueue::noFurtherOffer();
}

void VuriBundlingSupportedMessageQueue::abort() {
    _flushBuffered();
    VuriMessageQueue::abort();
}

}  // namespace _zyr::driver::_session::q
