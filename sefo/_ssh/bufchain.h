#pragma once
// A byte queue kept as a singly linked list of blocks. Each block is one
// allocation of a header followed by its data area; a callback is told after
// every addition.
#include <cstddef>

#include "sefo/_ssh/binarysink.h"

extern "C" {

struct bufchain_granule;

typedef void (*bufchain_queue_fn)(void* ctx);

struct bufchain {
    bufchain_granule* head;
    bufchain_granule* tail;
    size_t buffersize;
    bufchain_queue_fn queue_idempotent_callback;
    void* ic;
};

void bufchain_init(bufchain* ch);
void bufchain_clear(bufchain* ch);
size_t bufchain_size(bufchain* ch);
void bufchain_set_callback_inner(bufchain* ch, bufchain_queue_fn fn, void* ctx);
void bufchain_add(bufchain* ch, const void* data, size_t len);
// The contiguous bytes at the front (empty when the queue is).
ptrlen bufchain_prefix(bufchain* ch);
void bufchain_consume(bufchain* ch, size_t len);
void bufchain_fetch(bufchain* ch, void* data, size_t len);
void bufchain_fetch_consume(bufchain* ch, void* data, size_t len);
bool bufchain_try_fetch(bufchain* ch, void* data, size_t len);
bool bufchain_try_consume(bufchain* ch, size_t len);
bool bufchain_try_fetch_consume(bufchain* ch, void* data, size_t len);
size_t bufchain_fetch_consume_up_to(bufchain* ch, void* data, size_t len);

}  // extern "C"
