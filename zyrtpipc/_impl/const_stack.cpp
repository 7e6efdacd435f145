/*
 * Keeps a bounded last-in, first-out stack of heap-allocated records. An entry is created, pushed,
 * later popped and then released; the stack holds the pointer in between, and whoever pops it must
 * release it. Failures set errno, log a line and return -1, or null from the create function.
 * There is no locking here.
 */
#include "zyrtpipc/_impl/const_stack.h"

#include <cstdlib>
#include <cstring>

#include "zyrtpipc/_impl/trace.h"

namespace {
const char kConstStackTag[] = "zyrtpipc/_impl/const_stack";
// The count is a uint8_t, so 255 is the most it can hold; one more push would wrap it to 0 and
// lose track of all entries.
constexpr uint8_t kMaxEntries = 255;
}  // namespace

extern "C" {

int ZYRTPIPC_InitConstructedStack(ZYRTPIPC_CONSTRUCTED_STACK* stack) {
    if (stack == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kConstStackTag, EINVAL);
    // Overwrites the slots without releasing them, so a stack still holding entries has to be
    // cleared first.
    std::memset(stack, 0, sizeof(*stack));
    return 0;
}

ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* ZYRTPIPC_CreateConstructedStackElement(uint8_t type, uint16_t value) {
    auto* entry =
        static_cast<ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT*>(std::calloc(1, sizeof(ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT)));
    if (entry == nullptr) {
        ZYRTPIPC_SET_LAST_ERROR(kConstStackTag, ENOMEM);
        return nullptr;
    }
    entry->type = type;
    entry->value = value;
    return entry;
}

int ZYRTPIPC_PushConstructedStackElement(ZYRTPIPC_CONSTRUCTED_STACK* stack, ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry) {
    if (stack == nullptr || entry == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kConstStackTag, EINVAL);
    // On this failure the entry isn't taken over, and the caller still has to release it.
    if (stack->count >= kMaxEntries) return ZYRTPIPC_SET_LAST_ERROR(kConstStackTag, ENOENT);
    stack->slots[stack->count++] = entry;
    return 0;
}

int ZYRTPIPC_PopConstructedStackElement(ZYRTPIPC_CONSTRUCTED_STACK* stack, ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT** entry) {
    if (stack == nullptr || entry == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kConstStackTag, EINVAL);
    if (stack->count == 0) return ZYRTPIPC_SET_LAST_ERROR(kConstStackTag, ENOENT);
    // count is one past the top, so it drops before the read: with 3 entries, slot 2 is returned
    // and count becomes 2.
    --stack->count;
    *entry = stack->slots[stack->count];
    stack->slots[stack->count] = nullptr;
    return 0;
}

void ZYRTPIPC_ReleaseConstructedStackElement(ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry) {
    std::free(entry);
}

void ZYRTPIPC_ClearConstructedStack(ZYRTPIPC_CONSTRUCTED_STACK* stack) {
    ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry = nullptr;
    // Testing count first ends the loop without the ENOENT that popping an empty stack would set
    // and log. stack must not be null.
    while (stack->count > 0 && ZYRTPIPC_PopConstructedStackElement(stack, &entry) == 0) {
        ZYRTPIPC_ReleaseConstructedStackElement(entry);
    }
}

}  // extern "C"
