#include "engine/session/events/ZyrpMessageSlots.h"

#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::proto {

namespace {
template <class M>
void releaseSlot(M*& slot) {
    releaseMessage(slot);
    slot = nullptr;
}
}  // namespace

void ZyrpMessageSlots::take(_zyr::transport::ZyrtReceived& received) {
    if (received.is<msg::ZyrpSecureMessage>()) {
        secure = received.take<msg::ZyrpSecureMessage>().release();
    } else if (received.is<msg::ZyrpCompressedMessage>()) {
        compressed = received.take<msg::ZyrpCompressedMessage>().release();
    } else {
        takePlain(received, [this](auto message) { placePlain(holders(), message.release()); });
    }
}

void ZyrpMessageSlots::releaseAll() {
    visitStageOrder([](auto*& slot) { releaseSlot(slot); });
    releaseSlot(compressed);
    releaseSlot(secure);
}

}  // namespace _zyr::proto
