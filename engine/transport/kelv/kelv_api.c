/* The socket-like programming interface over Kelv instances. */
#define _GNU_SOURCE
#include "engine/transport/kelv/kelv_api.h"

#include <arpa/inet.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/kelv_api";

#define KELV_CONNECT_ABANDONED 4
/* Most bytes copied into or out of a ring under one hold of its mutex, so
 * the session thread is never kept off the ring for long. */
#define KELV_COPY_PIECE 0x10000

static pthread_mutex_t kelv_handle_mutex = PTHREAD_MUTEX_INITIALIZER;
static kelv_socket_handle* kelv_handles; /* KELV_MAX_HANDLES, made once */

static void sleep_usec(long usec) {
    const struct timespec pause = {usec / 1000000, (usec % 1000000) * 1000};
    nanosleep(&pause, NULL);
}

kelv_socket_handle* kelv_handle_get(int number) {
    if (number <= 0 || number >= KELV_MAX_HANDLES || kelv_handles == NULL) return NULL;
    kelv_socket_handle* h = &kelv_handles[number];
    if (atomic_load(&h->references) == 0) return NULL;
    return h;
}

static kelv_socket_handle* handle_or_einval(int number) {
    kelv_socket_handle* h = kelv_handle_get(number);
    if (h == NULL) errno = EINVAL;
    return h;
}

int kelv_new_socket(kelv_instance* instance) {
    if (instance == NULL) {
        errno = EINVAL;
        return -1;
    }
    pthread_mutex_lock(&kelv_handle_mutex);
    if (kelv_handles == NULL) kelv_handles = calloc(KELV_MAX_HANDLES, sizeof(kelv_socket_handle));
    kelv_socket_handle* h = NULL;
    if (kelv_handles != NULL) {
        for (int i = 1; i < KELV_MAX_HANDLES; ++i) {
            if (atomic_load(&kelv_handles[i].references) == 0 && atomic_load(&kelv_handles[i].open) == 0) {
                h = &kelv_handles[i];
                memset(h, 0, sizeof(*h));
                h->number = i;
                atomic_store(&h->references, 1);
                atomic_store(&h->open, 1);
                kelv_options_default(&h->options);
                h->connect_entry = -1;
                h->instance = instance;
                break;
            }
        }
    }
    pthread_mutex_unlock(&kelv_handle_mutex);
    if (h == NULL) {
        kelv_log_printf("%s[L%d] reach socket handle limit (%d)\n", MOD, __LINE__, KELV_MAX_HANDLES);
        errno = EMFILE;
        return -1;
    }
    pthread_mutex_lock(&instance->slot_mutex);
    for (int slot = 1; slot <= KELV_MAX_SLOTS; ++slot) {
        if (!instance->slot_flags[slot]) {
            instance->slot_flags[slot] = 1;
            instance->slot_handles[slot] = h->number;
            h->slot = slot;
            break;
        }
    }
    pthread_mutex_unlock(&instance->slot_mutex);
    if (h->slot == 0) {
        kelv_log_printf("%s[L%d] reach session table limit (%d)\n", MOD, __LINE__, KELV_MAX_SLOTS);
        pthread_mutex_lock(&kelv_handle_mutex);
        atomic_store(&h->open, 0);
        atomic_store(&h->references, 0);
        pthread_mutex_unlock(&kelv_handle_mutex);
        errno = EMFILE;
        return -1;
    }
    return h->number;
}

int kelv_posix_bind(int number, const struct sockaddr* address, socklen_t length) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (address == NULL || h->bound_len != 0 || length > sizeof(h->bound_address) || length == 0) {
        errno = EINVAL;
        return -1;
    }
    memcpy(h->bound_address, address, length);
    h->bound_len = (int)length;
    return 0;
}

static int kelv_listen_body(kelv_socket_handle* h, uint16_t port, int backlog) {
    if (h->kind != KELV_KIND_NEW) return -1;
    if (backlog > KELV_MAX_BACKLOG) {
        kelv_log_printf("%s[L%d] Argument value exceed listen backlog maximum (%d)\n", MOD, __LINE__, KELV_MAX_BACKLOG);
        backlog = KELV_MAX_BACKLOG;
    }
    if (backlog < 1) backlog = 1;
    int chain = 0;
    for (kelv_instance* i = h->instance; i != NULL; i = i->next) ++chain;
    h->listens = calloc((size_t)chain, sizeof(kelv_listen_entry*));
    if (h->listens == NULL) return -1;
    for (kelv_instance* i = h->instance; i != NULL; i = i->next) {
        pthread_mutex_lock(&i->listen_mutex);
        kelv_listen_entry* entry = NULL;
        for (int e = 0; e < KELV_MAX_LISTENS; ++e) {
            if (!i->listens[e].in_use) {
                entry = &i->listens[e];
                break;
            }
        }
        if (entry != NULL) {
            pthread_mutex_init(&entry->mutex, NULL);
            entry->backlog_limit = backlog;
            entry->backlog_count = 0;
            entry->options = h->options;
            entry->port = port;
            memcpy(entry->address, h->bound_address, sizeof(entry->address));
            entry->address_len = h->bound_len;
            entry->in_use = 1;
            h->listens[h->listen_count++] = entry;
        }
        pthread_mutex_unlock(&i->listen_mutex);
        if (entry == NULL) return -1;
    }
    h->kind = KELV_KIND_LISTENING;
    return 0;
}

int kelv_posix_listen(int number, int backlog) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    uint8_t bytes[16];
    uint16_t port = 0;
    if (h->bound_len == 0 || kelv_address_bytes((const struct sockaddr*)h->bound_address, bytes, &port) < 0) {
        return -1;
    }
    return kelv_listen_body(h, port, backlog);
}

int kelv_listen(int number, uint16_t port) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    return kelv_listen_body(h, port, KELV_MAX_BACKLOG);
}

static int address_out(const kelv_session* s, const uint8_t bytes[16], uint16_t port_field, struct sockaddr* out,
                       socklen_t* length) {
    if (out == NULL || length == NULL) {
        errno = EINVAL;
        return -1;
    }
    if (s->family == 6) {
        struct sockaddr_in6 v6;
        memset(&v6, 0, sizeof(v6));
        v6.sin6_family = AF_INET6;
        memcpy(&v6.sin6_addr, bytes, 16);
        v6.sin6_port = port_field;
        const socklen_t n = *length < sizeof(v6) ? *length : (socklen_t)sizeof(v6);
        memcpy(out, &v6, n);
        *length = sizeof(v6);
    } else {
        struct sockaddr_in v4;
        memset(&v4, 0, sizeof(v4));
        v4.sin_family = AF_INET;
        memcpy(&v4.sin_addr, bytes, 4);
        v4.sin_port = port_field;
        const socklen_t n = *length < sizeof(v4) ? *length : (socklen_t)sizeof(v4);
        memcpy(out, &v4, n);
        *length = sizeof(v4);
    }
    return 0;
}

/* The port field of a session's address: the logical port names the
 * listening side, the session id (its bytes unswapped) the connecting side. */
static uint16_t port_field(const kelv_socket_handle* h, int peer) {
    const kelv_session* s = h->session;
    const int we_listen = s->accepted == 2;
    const int names_listener = peer ? !we_listen : we_listen;
    if (names_listener) return htons(s->port);
    return s->id;
}

/* Differs from the documented accept, which looks at the backlog again
 * every 10 ms, so that every session's start waited up to that long: a
 * blocked accept sleeps until the session thread queues a session on a
 * listener, or the listener's close ends the accept (EINVAL). One condition
 * serves the process, since a handle's listen entries lie in every instance
 * of its chain and listeners are few. Under kelv_accept_mutex: a listening
 * handle's listens (NULL once its close began) and its accepting count. */
static pthread_mutex_t kelv_accept_mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t kelv_accept_changed = PTHREAD_COND_INITIALIZER;

void kelv_accept_wake(void) {
    pthread_mutex_lock(&kelv_accept_mutex);
    pthread_cond_broadcast(&kelv_accept_changed);
    pthread_mutex_unlock(&kelv_accept_mutex);
}

/* The first session waiting in a backlog of h, taken out of it, with the
 * index of its entry and that entry's options; NULL when none waits. Every
 * session in a backlog was established; one the peer has already closed is
 * handed out too, so that its data and its end can be read. */
static kelv_session* backlog_take(kelv_socket_handle* h, int* index, kelv_socket_options* options) {
    for (int i = 0; i < h->listen_count; ++i) {
        kelv_listen_entry* entry = h->listens[i];
        kelv_session* s = NULL;
        pthread_mutex_lock(&entry->mutex);
        if (entry->backlog_count > 0) {
            s = entry->backlog[0];
            memmove(entry->backlog, entry->backlog + 1, sizeof(entry->backlog[0]) * (size_t)(--entry->backlog_count));
            *options = entry->options;
        }
        pthread_mutex_unlock(&entry->mutex);
        if (s != NULL) {
            *index = i;
            return s;
        }
    }
    return NULL;
}

int kelv_posix_accept(int number, struct sockaddr* address, socklen_t* length) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (h->kind != KELV_KIND_LISTENING) return -1;
    kelv_session* s = NULL;
    int i = 0;
    kelv_socket_options options;
    pthread_mutex_lock(&kelv_accept_mutex);
    ++h->accepting;
    while (h->listens != NULL) {
        s = backlog_take(h, &i, &options);
        if (s != NULL || h->options.nonblock) break;
        pthread_cond_wait(&kelv_accept_changed, &kelv_accept_mutex);
    }
    const int closed = h->listens == NULL;
    /* The close waits until no accept looks at its entries. */
    if (--h->accepting == 0 && closed) pthread_cond_broadcast(&kelv_accept_changed);
    pthread_mutex_unlock(&kelv_accept_mutex);
    if (s == NULL) {
        errno = closed ? EINVAL : EAGAIN;
        return -1;
    }
    kelv_instance* instance = h->instance;
    for (int k = 0; k < i; ++k) instance = instance->next;
    const int n = kelv_new_socket(instance);
    if (n < 0) {
        atomic_store(&s->state, SESSION_STATE_CLOSING);
        atomic_store(&s->held, 0);
        return -1;
    }
    kelv_socket_handle* accepted = kelv_handle_get(n);
    accepted->options = options;
    accepted->session = s;
    accepted->kind = KELV_KIND_CONNECTED;
    s->accepted = 2;
    atomic_store(&s->handle, n);
    if (address != NULL && length != NULL) {
        address_out(s, s->peer_addr, port_field(accepted, 1), address, length);
    }
    KELV_LOGV("%s[L%d] accept complete: id = %d\n", MOD, __LINE__, s->id);
    return n;
}

int kelv_accept(int number) {
    return kelv_posix_accept(number, NULL, NULL);
}

/* Waits, at most usec, while the session thread has not yet decided the
 * connect of entry e. */
static void connect_wait(kelv_instance* instance, kelv_connect_entry* e, uint64_t usec) {
    const struct timespec until = kelv_monotonic_after(usec);
    pthread_mutex_lock(&instance->connect_mutex);
    while (atomic_load(&e->state) == KELV_CONNECT_REQUESTED) {
        if (pthread_cond_timedwait(&instance->connect_decided, &instance->connect_mutex, &until) == ETIMEDOUT) break;
    }
    pthread_mutex_unlock(&instance->connect_mutex);
}

static int connect_poll(kelv_socket_handle* h) {
    kelv_instance* instance = h->instance;
    kelv_connect_entry* e = &instance->connects[h->connect_entry];
    const uint64_t start = kelv_clock_usec();
    const uint64_t limit = h->options.sndtimeo_us > 0 ? (uint64_t)h->options.sndtimeo_us : 30000000u;
    for (;;) {
        const int state = atomic_load(&e->state);
        if (state == KELV_CONNECT_CONNECTED) {
            pthread_mutex_lock(&instance->connect_mutex);
            kelv_session* s = e->session;
            e->session = NULL;
            atomic_store(&e->state, KELV_CONNECT_FREE);
            pthread_mutex_unlock(&instance->connect_mutex);
            h->session = s;
            h->kind = KELV_KIND_CONNECTED;
            h->connect_entry = -1;
            s->accepted = 1;
            atomic_store(&s->handle, h->number);
            KELV_LOGV("%s[L%d] connect complete: id = %d\n", MOD, __LINE__, s->id);
            return 0;
        }
        if (state != KELV_CONNECT_REQUESTED) {
            pthread_mutex_lock(&instance->connect_mutex);
            atomic_store(&e->state, KELV_CONNECT_ABANDONED);
            pthread_mutex_unlock(&instance->connect_mutex);
            h->connect_entry = -1;
            h->connect_given_up = 1;
            return -1;
        }
        if (kelv_clock_usec() - start >= limit) {
            kelv_log_printf("%s[L%d] SESSION_STATE_CLOSING: id = %d, state = %d\n", MOD, __LINE__, e->id, state);
            /* The session thread closes whatever the request had set up. */
            pthread_mutex_lock(&instance->connect_mutex);
            if (atomic_load(&e->state) == KELV_CONNECT_CONNECTED) {
                pthread_mutex_unlock(&instance->connect_mutex);
                continue;
            }
            atomic_store(&e->state, KELV_CONNECT_ABANDONED);
            pthread_mutex_unlock(&instance->connect_mutex);
            h->connect_entry = -1;
            h->connect_given_up = 1;
            errno = ETIMEDOUT;
            return -1;
        }
        if (h->options.nonblock) {
            errno = EINPROGRESS;
            return -1;
        }
        const uint64_t spent = kelv_clock_usec() - start;
        connect_wait(instance, e, spent < limit ? limit - spent : 0);
    }
}

int kelv_connect_wait(int number, int msec) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (h->kind == KELV_KIND_CONNECTED || h->connect_given_up) return 1;
    if (h->connect_entry < 0 || msec < 0) {
        errno = EINVAL;
        return -1;
    }
    kelv_connect_entry* e = &h->instance->connects[h->connect_entry];
    connect_wait(h->instance, e, (uint64_t)msec * 1000u);
    return atomic_load(&e->state) == KELV_CONNECT_REQUESTED ? 0 : 1;
}

int kelv_posix_connect(int number, const struct sockaddr* address, socklen_t length) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (h->kind != KELV_KIND_NEW) {
        errno = EINVAL;
        return -1;
    }
    if (h->connect_given_up) return -1;
    if (h->connect_entry >= 0) return connect_poll(h);
    uint8_t bytes[16];
    uint16_t port = 0;
    const int family = address == NULL ? -1 : kelv_address_bytes(address, bytes, &port);
    const int expected = h->instance->ipv6 ? 6 : 4;
    if (family != expected || length < (family == 6 ? sizeof(struct sockaddr_in6) : sizeof(struct sockaddr_in))) {
        errno = EINVAL;
        return -1;
    }
    kelv_instance* instance = h->instance;
    pthread_mutex_lock(&instance->connect_mutex);
    int index = -1;
    for (int i = 0; i < KELV_MAX_CONNECTS; ++i) {
        if (atomic_load(&instance->connects[i].state) == KELV_CONNECT_FREE) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        pthread_mutex_unlock(&instance->connect_mutex);
        kelv_log_printf("%s[L%d] reach connect list limit\n", MOD, __LINE__);
        errno = EAGAIN;
        return -1;
    }
    kelv_connect_entry* e = &instance->connects[index];
    atomic_store(&e->state, KELV_CONNECT_FILLING);
    uint16_t id = 0;
    do {
        if (kelv_random_bytes(&id, sizeof(id)) != 0) id = instance->next_id;
    } while (id == 0);
    instance->next_id = instance->next_id == 65535 ? 1 : instance->next_id + 1;
    e->id = id;
    e->family = family;
    memcpy(e->address, bytes, 16);
    e->port = port;
    e->options = h->options;
    e->session = NULL;
    atomic_store(&e->state, KELV_CONNECT_REQUESTED);
    pthread_mutex_unlock(&instance->connect_mutex);
    kelv_wake_thread(instance);
    h->connect_entry = index;
    return connect_poll(h);
}

int kelv_connect(int number, const char* ipv4, uint16_t port) {
    struct sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (ipv4 == NULL || inet_pton(AF_INET, ipv4, &address.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    return kelv_posix_connect(number, (struct sockaddr*)&address, sizeof(address));
}

static kelv_session* connected_session(int number, kelv_socket_handle** out) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return NULL;
    if (h->kind != KELV_KIND_CONNECTED || h->session == NULL) {
        errno = ENOTCONN;
        return NULL;
    }
    *out = h;
    return h->session;
}

/* The bytes a send may have queued before it waits. */
static uint64_t admission(kelv_session* s) {
    if (s->mode == AGGRESSIVE) return 10 * s->rate;
    const uint64_t cwnd = atomic_load(&s->cwnd);
    const uint64_t rtt = atomic_load(&s->rtt_usec);
    const uint64_t by_rate = rtt == 0 ? 2 * cwnd : cwnd * 10000000u / rtt;
    const int64_t by_window = (int64_t)(2 * cwnd) + (int64_t)(s->window_base - s->send_next_seq) + 0x400000;
    const uint64_t w = by_window < 0 ? 0 : (uint64_t)by_window;
    return by_rate < w ? by_rate : w;
}

/* The bytes a send may add now under KELV_SO_NOTSENT_LOWAT and
 * KELV_SO_NOTSENT_PAST_WINDOW; UINT64_MAX under neither. */
static uint64_t unsent_room(kelv_session* s, uint64_t write_head) {
    const uint64_t most = kelv_unsent_most(s);
    if (most == UINT64_MAX) return UINT64_MAX;
    const uint64_t unsent = write_head > s->send_next_seq ? write_head - s->send_next_seq : 0;
    return unsent < most ? most - unsent : 0;
}

int kelv_send_must_wait(kelv_session* s) {
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    const uint64_t queued = write_head - head;
    return queued > admission(s) || kelv_data_buf_room(&s->send_buf) == 0 || unsent_room(s, write_head) == 0;
}

/* A blocked send or receive next looks again after at most this long even
 * when the session thread reported nothing: the admission also follows
 * round-trip samples, which are not reported. */
#define KELV_APP_WAIT_MAX_USEC 20000u

/* How long a blocked call waits next: the rest of its time-out, at most
 * KELV_APP_WAIT_MAX_USEC. */
static uint64_t wait_step(uint64_t start, int64_t timeout_us) {
    if (timeout_us <= 0) return KELV_APP_WAIT_MAX_USEC;
    const uint64_t spent = kelv_clock_usec() - start;
    const uint64_t left = spent >= (uint64_t)timeout_us ? 1 : (uint64_t)timeout_us - spent;
    return left < KELV_APP_WAIT_MAX_USEC ? left : KELV_APP_WAIT_MAX_USEC;
}

/* A blocked send goes on: room, or a state that ends the wait. */
static int send_ready(kelv_session* s) {
    const int state = atomic_load(&s->state);
    return state == SESSION_STATE_CLOSED || state == SESSION_STATE_SYN_SENT || state == SESSION_STATE_SYNACK_SENT ||
           atomic_load(&s->shut) || !kelv_send_must_wait(s);
}

/* A blocked receive goes on: data, or a state that ends the wait. */
static int recv_ready(kelv_session* s) {
    const int state = atomic_load(&s->state);
    if (state < SESSION_STATE_ESTABLISHED || state > SESSION_STATE_FIN_RECEIVED || atomic_load(&s->shut)) return 1;
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->recv_buf, &head, &readable, &write_head);
    return head < readable;
}

/* Sets errno to what the calls on a session whose peer is gone fail with:
 * 1 when it is gone. Differs from the documented calls, which know of no
 * such end (a receive would read the end of the stream, a send ENOTCONN):
 * they fail as a connected socket's do once the peer's port is reported
 * unreachable, so that the caller tells a lost peer from an orderly end. */
static int failed_peer(kelv_session* s) {
    const int error = atomic_load(&s->error);
    if (error == 0) return 0;
    errno = error;
    return 1;
}

/* Waits until a send may write: 0, or -1 with errno set. */
static int send_wait(kelv_socket_handle* h, kelv_session* s, int flags, uint64_t start) {
    for (;;) {
        if (failed_peer(s)) return -1;
        const int state = atomic_load(&s->state);
        if (state == SESSION_STATE_CLOSED) {
            errno = EPIPE;
            return -1;
        }
        if (state == SESSION_STATE_SYN_SENT || state == SESSION_STATE_SYNACK_SENT) {
            errno = ENOTCONN;
            return -1;
        }
        if (atomic_load(&s->shut)) {
            errno = EPIPE;
            return -1;
        }
        if (!kelv_send_must_wait(s)) return 0;
        if ((flags & MSG_DONTWAIT) || h->options.nonblock) {
            errno = EAGAIN;
            return -1;
        }
        if (h->options.sndtimeo_us > 0 && kelv_clock_usec() - start >= (uint64_t)h->options.sndtimeo_us) {
            errno = EAGAIN;
            return -1;
        }
        kelv_session_wait_app(h->instance, s, send_ready, wait_step(start, h->options.sndtimeo_us));
    }
}

/* Takes the session's mutex for a write into its send ring: 0, or -1 with
 * errno set (and the mutex let go) when the session can no longer send. */
static int lock_for_send(kelv_session* s) {
    pthread_mutex_lock(&s->mutex);
    const int state = atomic_load(&s->state);
    if (state == SESSION_STATE_ESTABLISHED || state == SESSION_STATE_FIN_RECEIVED) return 0;
    pthread_mutex_unlock(&s->mutex);
    if (!failed_peer(s)) errno = state == SESSION_STATE_CLOSED ? EPIPE : ENOTCONN;
    return -1;
}

/* Waits until a send may write, then takes the session's mutex as
 * lock_for_send does: 0 with the bytes the low mark of unsent bytes lets it
 * add now in *room, or -1 with errno set. */
static int wait_to_write(kelv_socket_handle* h, kelv_session* s, int flags, uint64_t start, uint64_t* room) {
    if (send_wait(h, s, flags, start) != 0) return -1;
    if (lock_for_send(s) != 0) return -1;
    uint64_t head = 0, readable = 0, write_head = 0;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    *room = unsent_room(s, write_head);
    return 0;
}

ssize_t kelv_posix_send(int number, const void* data, size_t length, int flags) {
    kelv_socket_handle* h;
    kelv_session* s = connected_session(number, &h);
    if (s == NULL) return -1;
    const int blocking = !(flags & MSG_DONTWAIT) && !h->options.nonblock;
    const uint64_t start = kelv_clock_usec();
    kelv_data_buf* buf = &s->send_buf;
    uint64_t done = 0;
    long long err = 0;
    for (;;) {
        /* In pieces, so the session thread is never kept off the ring long;
         * each takes what the ring holds at that moment. Under a low mark of
         * unsent bytes the send takes what fits beneath it, as TCP's does. */
        uint64_t room = 0;
        if (wait_to_write(h, s, flags, start, &room) != 0) return -1;
        const uint64_t wanted = done + (length - done < room ? length - done : room);
        while (done < wanted) {
            const uint64_t piece = wanted - done < KELV_COPY_PIECE ? wanted - done : KELV_COPY_PIECE;
            const long long n =
                kelv_data_buf_append(buf, &h->instance->budget, (const uint8_t*)data + done, piece, kelv_clock_usec());
            if (n <= 0) {
                err = n;
                break;
            }
            done += (uint64_t)n;
            if ((uint64_t)n < piece) break;
        }
        pthread_mutex_unlock(&s->mutex);
        /* Differs from the documented send, which fails with -1 when its
         * write takes no bytes: the room the wait saw can be gone by the
         * write, since the session thread shrinks an idle grown ring, and a
         * blocking send that gave up then cut the stream of a caller that
         * took -1 for an error. It waits for room again instead. */
        if (done > 0 || err != 0 || length == 0 || !blocking) break;
    }
    if (done > 0) kelv_wake_thread(h->instance);
    if (done == 0) {
        if (err != 0) {
            uint64_t head = 0, readable = 0, write_head = 0;
            kelv_data_buf_positions(buf, &head, &readable, &write_head);
            kelv_log_printf(
                "%s[L%d] write data failed: err = %d, data_buf->write_head_seq = %llx, len = %d, "
                "data_buf->head_seq = %llx, data_buf->readable_seq = %llx, data_buf->buf_size_max = "
                "%llu\n",
                MOD, __LINE__, (int)err, (unsigned long long)write_head, (int)length, (unsigned long long)head,
                (unsigned long long)readable, (unsigned long long)buf->buf_size_max);
        } else if (length > 0) {
            kelv_log_printf("%s[L%d] invalid return value: ret = %d\n", MOD, __LINE__, 0);
        }
        if (length == 0) return 0;
        errno = EAGAIN;
        return -1;
    }
    return (ssize_t)done;
}

/* What one reservation holds at most: the session's mutex stays held while
 * the caller writes into it, and a receive on the same session waits for it
 * meanwhile. */
#define KELV_RESERVE_MOST 0x40000u

ssize_t kelv_send_reserve(int number, size_t length, int flags, void** at) {
    kelv_socket_handle* h;
    kelv_session* s = connected_session(number, &h);
    if (s == NULL) return -1;
    if (h->reserved_session != NULL || length == 0 || at == NULL) {
        errno = EINVAL;
        return -1;
    }
    const int blocking = !(flags & MSG_DONTWAIT) && !h->options.nonblock;
    const uint64_t start = kelv_clock_usec();
    kelv_data_buf* buf = &s->send_buf;
    const uint64_t most = length < KELV_RESERVE_MOST ? length : KELV_RESERVE_MOST;
    for (;;) {
        uint64_t room = 0;
        if (wait_to_write(h, s, flags, start, &room) != 0) return -1;
        uint64_t seq = 0;
        uint8_t* place = NULL;
        const uint64_t held = kelv_data_buf_pin_room(buf, most < room ? most : room, &seq, &place);
        if (held > 0) {
            h->reserved_session = s;
            h->reserved_at = place;
            h->reserved_seq = seq;
            h->reserved_size = held;
            *at = place;
            return (ssize_t)held;
        }
        pthread_mutex_unlock(&s->mutex);
        /* The room the wait saw is gone (see kelv_posix_send). */
        if (!blocking) {
            errno = EAGAIN;
            return -1;
        }
    }
}

int kelv_send_commit(int number, size_t length) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    kelv_session* s = h->reserved_session;
    if (s == NULL) {
        errno = EINVAL;
        return -1;
    }
    int result = 0;
    if (length > h->reserved_size) {
        errno = EINVAL;
        result = -1;
    } else if (length > 0) {
        /* The bytes lie where the write puts them: it moves the write head
         * on without a copy. */
        const int err = kelv_write_data_buf(&s->send_buf, &h->instance->budget, h->reserved_at, h->reserved_seq, length,
                                            kelv_clock_usec());
        if (err != 0) {
            kelv_log_printf("%s[L%d] commit data failed: err = %d, len = %d\n", MOD, __LINE__, err, (int)length);
            errno = ENOMEM;
            result = -1;
        }
    }
    kelv_data_buf_unpin(&s->send_buf, 1);
    h->reserved_session = NULL;
    pthread_mutex_unlock(&s->mutex);
    if (result == 0 && length > 0) kelv_wake_thread(h->instance);
    return result;
}

ssize_t kelv_send(int number, const void* data, size_t length) {
    return kelv_posix_send(number, data, length, 0);
}

ssize_t kelv_posix_recv(int number, void* buffer, size_t length, int flags) {
    kelv_socket_handle* h;
    kelv_session* s = connected_session(number, &h);
    if (s == NULL) return -1;
    const uint64_t start = kelv_clock_usec();
    for (;;) {
        const int state = atomic_load(&s->state);
        if (state == SESSION_STATE_CLOSED) break;
        uint64_t head, readable, write_head;
        kelv_data_buf_positions(&s->recv_buf, &head, &readable, &write_head);
        if (head < readable) break;
        if (atomic_load(&s->shut)) return 0;
        if (state < SESSION_STATE_ESTABLISHED || state > SESSION_STATE_FIN_RECEIVED) {
            KELV_LOGV("%s[L%d] recv failed: state = %d, id = %d, time = %llu\n", MOD, __LINE__, state, s->id,
                      (unsigned long long)kelv_clock_usec());
            return failed_peer(s) ? -1 : 0;
        }
        if ((flags & MSG_DONTWAIT) || h->options.nonblock) {
            errno = EAGAIN;
            return -1;
        }
        if (h->options.rcvtimeo_us > 0 && kelv_clock_usec() - start >= (uint64_t)h->options.rcvtimeo_us) {
            errno = EAGAIN;
            return -1;
        }
        kelv_session_wait_app(h->instance, s, recv_ready, wait_step(start, h->options.rcvtimeo_us));
    }
    pthread_mutex_lock(&s->mutex);
    if (atomic_load(&s->state) == SESSION_STATE_CLOSED) {
        pthread_mutex_unlock(&s->mutex);
        KELV_LOGV("%s[L%d] recv failed: state = %d, id = %d\n", MOD, __LINE__, 0, s->id);
        return failed_peer(s) ? -1 : 0;
    }
    uint64_t head = s->recv_buf.head_seq;
    const uint64_t before = head;
    long long count = 0;
    while ((size_t)count < length) {
        const uint64_t want = length - (size_t)count < KELV_COPY_PIECE ? length - (size_t)count : KELV_COPY_PIECE;
        const long long piece = kelv_read_data_buf(&s->recv_buf, (uint8_t*)buffer + count, head, want);
        if (piece <= 0) break;
        count += piece;
        head += (uint64_t)piece;
        const int err = kelv_free_data_buf(&s->recv_buf, head);
        if (err != 0) kelv_log_printf("%s[L%d] kelv_free_data_buf failed: err = %d\n", MOD, __LINE__, err);
    }
    if (count <= 0) {
        kelv_log_printf(
            "%s[L%d] invalid return value: ret = %d, id = %d, state = %d, data_buf->head_seq = %llx, "
            "data_buf->readable_seq = %llx, data_buf->write_head_seq = %llx\n",
            MOD, __LINE__, (int)count, s->id, atomic_load(&s->state), (unsigned long long)head,
            (unsigned long long)s->recv_buf.readable_seq, (unsigned long long)s->recv_buf.write_head_seq);
        pthread_mutex_unlock(&s->mutex);
        return length == 0 ? 0 : -1;
    }
    /* A read that frees another quarter of the ring wakes the session thread
     * at once, which then offers the room again (kelv_window_reopened): busy,
     * it looks only once a millisecond, and a reader that emptied the ring
     * its peer had filled waited that long for the next bytes, a fifth of a
     * loop-back upload's time in a ring of a few megabytes. */
    const uint64_t quarter = kelv_data_buf_size(&s->recv_buf) / 4;
    pthread_mutex_unlock(&s->mutex);
    if (before / quarter != head / quarter) kelv_wake_thread_now(h->instance);
    return (ssize_t)count;
}

ssize_t kelv_recv(int number, void* buffer, size_t length) {
    return kelv_posix_recv(number, buffer, length, 0);
}

/* Differs from the documented interface, which has no shutdown: a call
 * blocked in a receive on the handle slept on until its time-out ran out,
 * while the thread closing the socket waited for it to let go, so that the
 * close of a Kelv session took some 60 ms more than that of a TCP
 * connection, whose shutdown wakes such calls. */
int kelv_socket_shutdown(int number) {
    kelv_socket_handle* h;
    kelv_session* s = connected_session(number, &h);
    if (s == NULL) return -1;
    atomic_store(&s->shut, 1);
    kelv_session_wake_app(s);
    return 0;
}

static int32_t take32(const void* value, socklen_t length) {
    int32_t v = 0;
    if (length <= 4) memcpy(&v, value, length);
    return v;
}

int kelv_posix_setsockopt(int number, int level, int option, const void* value, socklen_t length) {
    (void)level;
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (value == NULL) {
        errno = EINVAL;
        return -1;
    }
    kelv_socket_options* o = &h->options;
    kelv_session* s = h->kind == KELV_KIND_CONNECTED ? h->session : NULL;
    int64_t wide = 0;
    if (option == KELV_SO_SNDBUF || option == KELV_SO_RCVBUF || option == KELV_SO_TARGET_THROUGHPUT ||
        option == KELV_SO_NOTSENT_LOWAT || option == KELV_SO_NOTSENT_PAST_WINDOW || option == KELV_SO_RCVWND) {
        if (length > 8) {
            errno = EINVAL;
            return -1;
        }
        memcpy(&wide, value, length);
    }
    switch (option) {
        case KELV_SO_CONGESTION_MODE: {
            const int32_t v = take32(value, length);
            if (v < 0 || v > AGGRESSIVE) return -1;
            o->congestion_mode = v;
            if (s != NULL) atomic_store(&s->pending_mode, v);
            return 0;
        }
        case KELV_SO_MSS: {
            const int32_t v = take32(value, length);
            if (v <= 0) return -1;
            o->mss = v;
            o->reserved = 0;
            return 0;
        }
        case KELV_SO_SNDBUF:
        case KELV_SO_RCVBUF:
            if (wide <= 0) return -1;
            if (option == KELV_SO_SNDBUF) {
                o->sndbuf = wide;
            } else {
                o->rcvbuf = wide;
            }
            return 0;
        case KELV_SO_SNDTIMEO:
        case KELV_SO_RCVTIMEO: {
            if (length < 12) {
                errno = EINVAL;
                return -1;
            }
            int64_t seconds;
            int32_t usec;
            memcpy(&seconds, value, 8);
            memcpy(&usec, (const uint8_t*)value + 8, 4);
            if (seconds < 0 || usec < 0 || seconds > INT64_MAX / 2000000) return -1;
            const int64_t total = seconds * 1000000 + usec;
            if (option == KELV_SO_SNDTIMEO) {
                o->sndtimeo_us = total;
            } else {
                o->rcvtimeo_us = total;
            }
            return 0;
        }
        case KELV_SO_NONBLOCK:
            o->nonblock = take32(value, length) != 0;
            return 0;
        case KELV_SO_TARGET_THROUGHPUT:
            if (wide <= 0) return -1;
            o->target_throughput = wide;
            if (s != NULL) atomic_store(&s->target_throughput, (uint64_t)wide);
            return 0;
        case KELV_SO_PACE_CONTROL:
            o->pace_control = take32(value, length);
            return 0;
        case KELV_SO_RESERVED:
            o->reserved = take32(value, length);
            return 0;
        case KELV_SO_NOTSENT_LOWAT:
        case KELV_SO_NOTSENT_PAST_WINDOW:
        case KELV_SO_RCVWND:
            if (wide < 0) return -1;
            if (s == NULL) {
                errno = ENOTCONN;
                return -1;
            }
            if (option == KELV_SO_RCVWND) {
                atomic_store(&s->recv_window_cap, (uint64_t)wide);
                return 0;
            }
            atomic_store(option == KELV_SO_NOTSENT_LOWAT ? &s->notsent_lowat : &s->notsent_past_window, (uint64_t)wide);
            kelv_session_wake_app(s);
            return 0;
        case KELV_SO_STATISTICS:
            return -1;
        default:
            errno = ENOPROTOOPT;
            return -1;
    }
}

static void fill_statistics(kelv_session* s, kelv_statistics* st) {
    memset(st, 0, sizeof(*st));
    st->state = (uint64_t)atomic_load(&s->state);
    if (st->state != SESSION_STATE_CLOSED && s->send_buf.initialised) {
        uint64_t h, r, w;
        kelv_data_buf_positions(&s->send_buf, &h, &r, &w);
        st->sndbufUsedInBytes = w - h;
        st->sendCompletedSeq = h;
        kelv_data_buf_positions(&s->recv_buf, &h, &r, &w);
        st->rcvbufUsedInBytes = w - h;
    }
    st->cwnd = atomic_load(&s->cwnd);
    st->rtt = atomic_load(&s->rtt_usec);
    st->retrans = atomic_load(&s->retrans_bytes);
    st->cong = atomic_load(&s->cong);
    st->measuredSendThpInBytes = atomic_load(&s->meas_send_thp);
    st->measuredRecvThpInBytes = atomic_load(&s->meas_recv_thp);
    st->maxThpInBytes = atomic_load(&s->max_thp);
    st->mss = (uint64_t)s->mss;
    st->notifiedRecvBufSizeInBytes = s->peer_window;
}

int kelv_posix_getsockopt(int number, int level, int option, void* value, socklen_t* length) {
    (void)level;
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (value == NULL || length == NULL) {
        errno = EINVAL;
        return -1;
    }
    switch (option) {
        case KELV_SO_MSS:
            if (*length < 4) return -1;
            memcpy(value, &h->options.mss, 4);
            *length = 4;
            return 0;
        case KELV_SO_STATISTICS: {
            if (*length != sizeof(kelv_statistics)) return -1;
            if (h->kind != KELV_KIND_CONNECTED || h->session == NULL) {
                errno = ENOTCONN;
                return -1;
            }
            kelv_statistics st;
            pthread_mutex_lock(&h->session->mutex);
            fill_statistics(h->session, &st);
            pthread_mutex_unlock(&h->session->mutex);
            memcpy(value, &st, sizeof(st));
            return 0;
        }
        case KELV_SO_CONGESTION_MODE:
        case KELV_SO_SNDBUF:
        case KELV_SO_RCVBUF:
        case KELV_SO_SNDTIMEO:
        case KELV_SO_RCVTIMEO:
        case KELV_SO_NONBLOCK:
        case KELV_SO_TARGET_THROUGHPUT:
        case KELV_SO_PACE_CONTROL:
        case KELV_SO_RESERVED:
            return -1;
        default:
            errno = ENOPROTOOPT;
            return -1;
    }
}

int kelv_posix_getsockname(int number, struct sockaddr* address, socklen_t* length) {
    kelv_socket_handle* h;
    kelv_session* s = connected_session(number, &h);
    if (s == NULL) return -1;
    return address_out(s, s->local_addr, port_field(h, 0), address, length);
}

int kelv_posix_getpeername(int number, struct sockaddr* address, socklen_t* length) {
    kelv_socket_handle* h;
    kelv_session* s = connected_session(number, &h);
    if (s == NULL) return -1;
    return address_out(s, s->peer_addr, port_field(h, 1), address, length);
}

int kelv_get_socket_id(int number) {
    kelv_socket_handle* h = handle_or_einval(number);
    return h == NULL ? -1 : h->slot;
}

int kelv_get_udp_port(int number, uint16_t* port) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    if (port == NULL) {
        errno = EINVAL;
        return -1;
    }
    *port = h->instance->port;
    return 0;
}

int kelv_socket_is_closed(int number) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    return h->session != NULL && atomic_load(&h->session->state) == SESSION_STATE_CLOSED;
}

/* What ends a wait of a close's first step: the peer's answer or the
 * session's end, or, before the FIN went out, the send ring drained. */
static int close_may_go_on(kelv_session* s) {
    const int state = atomic_load(&s->state);
    if (state == SESSION_STATE_CLOSED || state == SESSION_STATE_CLOSING || state == SESSION_STATE_FIN_RECEIVED) {
        return 1;
    }
    if (state > SESSION_STATE_ESTABLISHED) return 0;
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    return head == write_head;
}

static int session_closed(kelv_session* s) {
    return atomic_load(&s->state) == SESSION_STATE_CLOSED;
}

/* Differs from the documented close, which looks again every 10 ms while it
 * waits for the peer's acknowledgements and answer and then for the session
 * thread to release the session, some 20 ms at every session's end: it
 * sleeps on the session's wait, which the acknowledgements and the changes
 * of state wake (the move to CLOSING too, while a close waits), within the
 * same bounds, and wakes the session thread to release the session. */
static void close_connected(kelv_socket_handle* h) {
    kelv_session* s = h->session;
    kelv_instance* instance = h->instance;
    int state = atomic_load(&s->state);
    if (state >= SESSION_STATE_SYN_SENT && state <= SESSION_STATE_FIN_RECEIVED) {
        atomic_fetch_add(&s->wait.closers, 1);
        pthread_mutex_lock(&s->mutex);
        state = atomic_load(&s->state);
        if (state != SESSION_STATE_CLOSED && state != SESSION_STATE_CLOSING) {
            kelv_send_control_single_packet(instance, NULL, s, 0);
        }
        pthread_mutex_unlock(&s->mutex);
        const uint64_t start = kelv_clock_usec();
        uint64_t last_fin = 0;
        int answered = 0;
        for (;;) {
            const uint64_t spent = kelv_clock_usec() - start;
            if (spent >= 10000000u) break;
            state = atomic_load(&s->state);
            if (state == SESSION_STATE_CLOSED || state == SESSION_STATE_CLOSING ||
                state == SESSION_STATE_FIN_RECEIVED) {
                answered = 1;
                break;
            }
            uint64_t head, readable, write_head;
            pthread_mutex_lock(&s->mutex);
            if (atomic_load(&s->state) != SESSION_STATE_CLOSED) {
                kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
                if (head == write_head) {
                    /* The session thread moves the state without this mutex:
                     * the move to FIN_SENT holds only when the peer's FIN has
                     * not been answered meanwhile, and once made, its FIN goes
                     * out even when the peer's FIN has already taken the
                     * session on to CLOSING, since the peer waits for it. */
                    const int seen = atomic_load(&s->state);
                    const int moved = seen <= SESSION_STATE_ESTABLISHED &&
                                      session_state_advance(instance, s, seen, SESSION_STATE_FIN_SENT);
                    const uint64_t now = kelv_clock_usec();
                    if (moved || (atomic_load(&s->state) == SESSION_STATE_FIN_SENT && now - last_fin >= 1000000u)) {
                        uint64_t rh, rr, rw;
                        kelv_data_buf_positions(&s->recv_buf, &rh, &rr, &rw);
                        kelv_send_signal_packet(instance, NULL, s, KELV_PKT_FIN, write_head, rr, 0);
                        last_fin = now;
                    }
                }
            }
            pthread_mutex_unlock(&s->mutex);
            /* Until the next FIN is due at the latest. */
            uint64_t step = 10000000u - spent;
            if (last_fin != 0) {
                const uint64_t since = kelv_clock_usec() - last_fin;
                const uint64_t due = since >= 1000000u ? 1 : 1000000u - since;
                if (due < step) step = due;
            }
            kelv_session_wait_app(instance, s, close_may_go_on, step);
        }
        if (!answered) atomic_fetch_add(&instance->closes_out_of_time, 1);
        pthread_mutex_lock(&s->mutex);
        if (atomic_load(&s->state) != SESSION_STATE_CLOSED && atomic_load(&s->state) != SESSION_STATE_CLOSING) {
            session_state_update(instance, s, SESSION_STATE_CLOSING);
        }
        pthread_mutex_unlock(&s->mutex);
        atomic_store(&s->held, 0);
        kelv_wake_thread(instance);
        const uint64_t wait = kelv_clock_usec();
        for (;;) {
            const uint64_t spent = kelv_clock_usec() - wait;
            if (session_closed(s) || spent >= 10000000u) break;
            kelv_session_wait_app(instance, s, session_closed, 10000000u - spent);
        }
        atomic_fetch_sub(&s->wait.closers, 1);
        if (atomic_load(&s->state) != SESSION_STATE_CLOSED) {
            atomic_fetch_add(&instance->closes_out_of_time, 1);
            kelv_log_printf("%s[L%d] Could not close session: id = %d\n", MOD, __LINE__, s->id);
        }
    } else {
        atomic_store(&s->held, 0);
    }
}

static void close_listening(kelv_socket_handle* h) {
    pthread_mutex_lock(&kelv_accept_mutex);
    kelv_listen_entry** listens = h->listens;
    const int count = h->listen_count;
    h->listens = NULL;
    h->listen_count = 0;
    pthread_cond_broadcast(&kelv_accept_changed);
    while (h->accepting > 0) pthread_cond_wait(&kelv_accept_changed, &kelv_accept_mutex);
    pthread_mutex_unlock(&kelv_accept_mutex);
    for (int i = 0; i < count; ++i) {
        kelv_listen_entry* entry = listens[i];
        kelv_instance* instance = h->instance;
        for (int k = 0; k < i && instance != NULL; ++k) instance = instance->next;
        if (instance == NULL) {
            kelv_log_printf("%s[L%d] unexpected error\n", MOD, __LINE__);
            break;
        }
        pthread_mutex_lock(&instance->listen_mutex);
        pthread_mutex_lock(&entry->mutex);
        /* Sessions nobody accepted are closed by the session thread. */
        for (int b = 0; b < entry->backlog_count; ++b) {
            atomic_store(&entry->backlog[b]->state, SESSION_STATE_CLOSING);
            atomic_store(&entry->backlog[b]->held, 0);
        }
        entry->backlog_count = 0;
        entry->in_use = 0;
        pthread_mutex_unlock(&entry->mutex);
        if (pthread_mutex_destroy(&entry->mutex) != 0) kelv_log_printf("%s[L%d] lock delete error\n", MOD, __LINE__);
        pthread_mutex_unlock(&instance->listen_mutex);
    }
    free(listens);
}

static void kelv_socket_close_exec(kelv_socket_handle* h) {
    if (h->kind == KELV_KIND_LISTENING) {
        close_listening(h);
    } else if (h->kind == KELV_KIND_CONNECTED && h->session != NULL) {
        close_connected(h);
    } else if (h->connect_entry >= 0) {
        kelv_instance* instance = h->instance;
        pthread_mutex_lock(&instance->connect_mutex);
        atomic_store(&instance->connects[h->connect_entry].state, KELV_CONNECT_ABANDONED);
        pthread_mutex_unlock(&instance->connect_mutex);
    }
    kelv_instance* instance = h->instance;
    pthread_mutex_lock(&instance->slot_mutex);
    instance->slot_flags[h->slot] = 0;
    instance->slot_handles[h->slot] = 0;
    pthread_mutex_unlock(&instance->slot_mutex);
    pthread_mutex_lock(&kelv_handle_mutex);
    atomic_store(&h->references, 0);
    pthread_mutex_unlock(&kelv_handle_mutex);
}

int kelv_socket_close(int number) {
    kelv_socket_handle* h = handle_or_einval(number);
    if (h == NULL) return -1;
    atomic_store(&h->open, 0);
    pthread_mutex_lock(&kelv_handle_mutex);
    const int left = atomic_fetch_sub(&h->references, 1) - 1;
    if (left > 0) {
        pthread_mutex_unlock(&kelv_handle_mutex);
        KELV_LOGV("%s[L%d] socket_handle_list del: sock = %p, ref = %d\n", MOD, __LINE__, (void*)h, left);
        return 0;
    }
    /* Kept in use while the close runs, so the entry is not handed out. */
    atomic_store(&h->references, 1);
    pthread_mutex_unlock(&kelv_handle_mutex);
    KELV_LOGV("%s[L%d] socket_handle_list del: remove sock = %p\n", MOD, __LINE__, (void*)h);
    kelv_socket_close_exec(h);
    return 0;
}

/* ---- select */

kelv_fd_set* kelv_FD_MALLOC(void) {
    return calloc(1, sizeof(kelv_fd_set));
}

void kelv_FD_COPY(const kelv_fd_set* from, kelv_fd_set* to) {
    memcpy(to, from, sizeof(*to));
}

void kelv_FD_ZERO(kelv_fd_set* set) {
    memset(set, 0, sizeof(*set));
}

static int slot_of(int number) {
    kelv_socket_handle* h = kelv_handle_get(number);
    return h == NULL ? -1 : h->slot;
}

void kelv_FD_SET(int number, kelv_fd_set* set) {
    const int slot = slot_of(number);
    if (slot > 0 && slot < KELV_FD_SET_BYTES * 8) set->bits[slot / 64] |= 1ull << (slot % 64);
}

void kelv_FD_CLR(int number, kelv_fd_set* set) {
    const int slot = slot_of(number);
    if (slot > 0 && slot < KELV_FD_SET_BYTES * 8) set->bits[slot / 64] &= ~(1ull << (slot % 64));
}

int kelv_FD_ISSET(int number, const kelv_fd_set* set) {
    const int slot = slot_of(number);
    if (slot <= 0 || slot >= KELV_FD_SET_BYTES * 8) return 0;
    return (set->bits[slot / 64] >> (slot % 64)) & 1;
}

/* The ready handles of set into out; -1 when the set holds a handle of
 * another kind. */
static int check_kelv_fd_set(kelv_instance* instance, const kelv_fd_set* set, kelv_fd_set* out, int writing) {
    int ready = 0;
    kelv_FD_ZERO(out);
    for (int slot = 1; slot <= KELV_MAX_SLOTS && slot < KELV_FD_SET_BYTES * 8; ++slot) {
        if (!((set->bits[slot / 64] >> (slot % 64)) & 1)) continue;
        kelv_socket_handle* h = kelv_handle_get(instance->slot_handles[slot]);
        if (h == NULL) return -1;
        int is_ready = 0;
        if (h->kind == KELV_KIND_LISTENING && !writing) {
            for (int i = 0; i < h->listen_count; ++i) {
                if (h->listens[i]->backlog_count > 0) is_ready = 1;
            }
        } else if (h->kind == KELV_KIND_CONNECTED && h->session != NULL) {
            kelv_session* s = h->session;
            if (atomic_load(&s->state) == SESSION_STATE_CLOSED || atomic_load(&s->error) != 0) {
                is_ready = 1;
            } else if (writing) {
                is_ready = !kelv_send_must_wait(s);
            } else {
                uint64_t head, readable, write_head;
                kelv_data_buf_positions(&s->recv_buf, &head, &readable, &write_head);
                is_ready = head < readable;
            }
        } else {
            return -1;
        }
        if (is_ready) {
            out->bits[slot / 64] |= 1ull << (slot % 64);
            ++ready;
        }
    }
    return ready;
}

int kelv_select(kelv_instance* instance, kelv_fd_set* read_set, kelv_fd_set* write_set, struct timeval* timeout) {
    if (instance == NULL) {
        errno = EINVAL;
        return -1;
    }
    const uint64_t start = kelv_clock_usec();
    const uint64_t limit =
        timeout == NULL ? UINT64_MAX : (uint64_t)timeout->tv_sec * 1000000u + (uint64_t)timeout->tv_usec;
    if (read_set == NULL && write_set == NULL) {
        if (timeout != NULL) sleep_usec((long)limit);
        return 0;
    }
    for (;;) {
        kelv_fd_set read_out, write_out;
        int ready = 0;
        if (read_set != NULL) {
            const int r = check_kelv_fd_set(instance, read_set, &read_out, 0);
            if (r < 0) return -1;
            ready += r;
        }
        if (write_set != NULL) {
            const int w = check_kelv_fd_set(instance, write_set, &write_out, 1);
            if (w < 0) return -1;
            ready += w;
        }
        if (ready > 0 || kelv_clock_usec() - start >= limit) {
            if (read_set != NULL) *read_set = ready > 0 ? read_out : (kelv_fd_set){{0}};
            if (write_set != NULL) *write_set = ready > 0 ? write_out : (kelv_fd_set){{0}};
            return ready;
        }
        /* Readiness changes on the session thread, which rings no one: the
         * select looks again every millisecond (the engine never selects). */
        sleep_usec(1000);
    }
}
