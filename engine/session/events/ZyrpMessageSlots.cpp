#include "engine/session/events/ZyrpMessageSlots.h"

#include "engine/session/events/ZyrpMessageDispatch.h"

namespace _zyr::proto {

namespace {
template <class M>
void releaseSlot(M*& slot) {
    if (slot != nullptr && slot->release()) delete slot;
    slot = nullptr;
}
}  // namespace

void ZyrpMessageSlots::releaseAll() {
    visitStageOrder([](auto*& slot) { releaseSlot(slot); });
    releaseSlot(compressed);
    releaseSlot(secure);
}

}  // namespace _zyr::proto
