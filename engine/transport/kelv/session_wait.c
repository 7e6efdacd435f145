/* Application threads blocked in a send or a receive: they sleep on the
 * session's wait until the session thread reports room, data or a new
 * state, instead of polling the rings. */
#define _GNU_SOURCE
#include <time.h>

#include "engine/transport/kelv/kelv_internal.h"

int kelv_session_record_init(kelv_session* session) {
    if (kelv_monotonic_cond_init(&session->wait.cond) != 0) return -1;
    if (pthread_mutex_init(&session->wait.mutex, NULL) != 0) {
        pthread_cond_destroy(&session->wait.cond);
        return -1;
    }
    if (pthread_mutex_init(&session->mutex, NULL) != 0) {
        pthread_mutex_destroy(&session->wait.mutex);
        pthread_cond_destroy(&session->wait.cond);
        return -1;
    }
    atomic_store(&session->wait.waiters, 0);
    atomic_store(&session->wait.closers, 0);
    return 0;
}

void kelv_session_record_destroy(kelv_session* session) {
    pthread_mutex_destroy(&session->mutex);
    pthread_mutex_destroy(&session->wait.mutex);
    pthread_cond_destroy(&session->wait.cond);
}

/* The waiter counts itself before it reads the rings or the state; the
 * session thread changes them before it reads the count: one of the two
 * sees the other. */
void kelv_session_wake_app(kelv_session* session) {
    if (atomic_load(&session->wait.waiters) == 0) return;
    pthread_mutex_lock(&session->wait.mutex);
    pthread_cond_broadcast(&session->wait.cond);
    pthread_mutex_unlock(&session->wait.mutex);
}

void kelv_session_wait_app(kelv_instance* instance, kelv_session* session, int (*ready)(kelv_session*), uint64_t usec) {
    atomic_fetch_add(&session->wait.waiters, 1);
    pthread_mutex_lock(&session->wait.mutex);
    if (!ready(session)) {
        atomic_fetch_add(&instance->app_waits, 1);
        const struct timespec until = kelv_monotonic_after(usec);
        pthread_cond_timedwait(&session->wait.cond, &session->wait.mutex, &until);
    }
    pthread_mutex_unlock(&session->wait.mutex);
    atomic_fetch_add(&session->wait.waiters, -1);
}
