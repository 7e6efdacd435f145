#include "engine/session/events/ZyrpMessageSlots.h"

#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/operations/ZyrpNextMessages.h"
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
        takePlain(received,
                  [this](auto message) { slotOf<typename decltype(message)::element_type>() = message.release(); });
    }
}

bool ZyrpMessageSlots::placePlain(msg::ZyrpMessage* message) {
    return dispatchPlain(message, [this](auto* plain) { slotOf<std::remove_pointer_t<decltype(plain)>>() = plain; });
}

void ZyrpMessageSlots::take(ZyrpNextMessages& next) {
    next.forEach([this](_zyr::transport::ZyrtReceived& received) { take(received); });
}

void ZyrpMessageSlots::moveInto(ZyrpNextMessages& next) {
    visitStageOrder([&](auto*& slot) {
        next.put(slot);
        slot = nullptr;
    });
    next.put(compressed);
    next.put(secure);
    compressed = nullptr;
    secure = nullptr;
}

void ZyrpMessageSlots::releaseAll() {
    visitStageOrder([](auto*& slot) { releaseSlot(slot); });
    releaseSlot(compressed);
    releaseSlot(secure);
}

}  // namespace _zyr::proto
