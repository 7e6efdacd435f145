#include "engine/session/events/ZyrpMessageSlots.h"

#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/protocol/framing/ZyrpHeldMessage.h"

namespace _zyr::proto {

namespace {
template <class M>
void releaseSlot(M*& slot) {
    releaseMessage(slot);
    slot = nullptr;
}
}  // namespace

void ZyrpMessageSlots::releaseAll() {
    visitStageOrder([](auto*& slot) { releaseSlot(slot); });
    releaseSlot(compressed);
    releaseSlot(secure);
}

}  // namespace _zyr::proto
