#include "engine/transport/kelv/kelv_env_func.h"

#include <stdatomic.h>

/* Set by the engine's start-up, read by every session thread's logging. */
static atomic_int kelv_verbose;

void kelv_global_set_verbose(void) {
    atomic_store_explicit(&kelv_verbose, 1, memory_order_relaxed);
}

int kelv_global_is_verbose(void) {
    return atomic_load_explicit(&kelv_verbose, memory_order_relaxed);
}
