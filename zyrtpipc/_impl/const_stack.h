#pragma once
// The stack of open constructed elements of one direction: at most 255
// entries, each a separately allocated (type, value) record.
#include <cstdint>

extern "C" {

typedef struct __ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT {
    uint8_t type;
    uint8_t reserved;
    uint16_t value;
} ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT;

typedef struct __ZYRTPIPC_CONSTRUCTED_STACK {
    uint8_t count;
    ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* slots[256];
} ZYRTPIPC_CONSTRUCTED_STACK;

int ZYRTPIPC_InitConstructedStack(ZYRTPIPC_CONSTRUCTED_STACK* stack);
// A new entry, or null (ENOMEM).
ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* ZYRTPIPC_CreateConstructedStackElement(uint8_t type, uint16_t value);
// A push onto 255 entries fails with ENOENT and leaves the stack as it was.
int ZYRTPIPC_PushConstructedStackElement(ZYRTPIPC_CONSTRUCTED_STACK* stack, ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry);
// Takes the last entry out; an empty stack fails with ENOENT.
int ZYRTPIPC_PopConstructedStackElement(ZYRTPIPC_CONSTRUCTED_STACK* stack, ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT** entry);
void ZYRTPIPC_ReleaseConstructedStackElement(ZYRTPIPC_CONSTRUCTED_STACK_ELEMENT* entry);
// Releases every entry left (an element a failure left open).
void ZYRTPIPC_ClearConstructedStack(ZYRTPIPC_CONSTRUCTED_STACK* stack);

}  // extern "C"
