#include "engine/transport/kelv/data_buf.h"

#include <stdlib.h>
#include <sys/mman.h>
#include <string.h>
#include <time.h>

#include "engine/transport/kelv/kelv_env_func.h"

static const char MOD[] = "kelv/src/data_buf";

/* Rings are large and written once through before any byte is reused: huge
 * pages spare the first pass a page fault every 4 KiB. */
static uint8_t* ring_alloc(uint64_t size) {
    void* ring = NULL;
    if (size >= 0x200000 && posix_memalign(&ring, 0x200000, size) == 0) {
        madvise(ring, size, MADV_HUGEPAGE);
        return ring;
    }
    return malloc(size);
}

/* The instance's budget is only ever tried, 10 ms apart, never waited on:
 * a ring's growth never queues behind another's on the budget's mutex. */
static void budget_lock(kelv_budget* budget) {
    while (pthread_mutex_trylock(&budget->mutex) != 0) {
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
}

int kelv_data_buf_init(kelv_data_buf* buf, uint64_t buf_size_max, uint64_t initial_seq, uint64_t now) {
    memset(buf, 0, sizeof(*buf));
    buf->buf_size = KELV_BUF_INITIAL < buf_size_max ? KELV_BUF_INITIAL : buf_size_max;
    buf->buf_size_max = buf_size_max;
    buf->wrap_at = buf->buf_size;
    buf->ring = ring_alloc(buf->buf_size);
    buf->loss = malloc(sizeof(kelv_range) * KELV_LOSS_MAX);
    if (buf->ring == NULL || buf->loss == NULL || pthread_mutex_init(&buf->mutex, NULL) != 0) {
        free(buf->ring);
        free(buf->loss);
        buf->ring = NULL;
        buf->loss = NULL;
        kelv_log_printf("%s[L%d] data_buf init failed\n", MOD, __LINE__);
        return -1;
    }
    buf->head_seq = buf->readable_seq = buf->write_head_seq = initial_seq;
    buf->first_step = buf_size_max;
    buf->last_grow_time = now;
    buf->initialised = 1;
    return 0;
}

void kelv_data_buf_reuse_front(kelv_data_buf* buf) {
    pthread_mutex_lock(&buf->mutex);
    buf->reuse_front = 1;
    pthread_mutex_unlock(&buf->mutex);
}

void kelv_data_buf_grow_in_steps(kelv_data_buf* buf, uint64_t first) {
    pthread_mutex_lock(&buf->mutex);
    buf->first_step = first < buf->buf_size_max ? first : buf->buf_size_max;
    pthread_mutex_unlock(&buf->mutex);
}

/* The ring offset of byte seq; the caller holds the mutex. */
static uint64_t ring_offset(const kelv_data_buf* buf, uint64_t seq) {
    return (buf->ring_start + (seq - buf->head_seq)) % buf->wrap_at;
}

/* Where a write at the write head finds the bytes wrapping (caller holds
 * the mutex). Differs from the documented ring, whose bytes always wrap at
 * its size and whose send waits only when the whole ring is full: a send
 * ring wraps earlier, as below, and its send waits when the room up to that
 * wrap is taken. While the live bytes wrap, their end stays. Otherwise no live
 * byte lies beyond their end, which may move anywhere up to the ring's size:
 * a ring that reuses its front wraps there once the front holds what is
 * queued and a margin, else it runs on. A writer that stays ahead of a
 * steady reader then wraps within about twice what is queued: the pages of
 * a grown ring beyond that are never touched (their first touch, zeroing
 * each page, was a quarter of a sending thread's time) and the bytes in
 * flight stay warm in the cache. The writer then finds less room than the
 * whole ring, never less than what is queued and the margin, until the
 * reader passes the old end. */
static uint64_t wrap_for_write(const kelv_data_buf* buf) {
    const uint64_t live = buf->write_head_seq - buf->head_seq;
    const uint64_t end = buf->ring_start + live;
    if (end > buf->wrap_at) return buf->wrap_at;
    if (buf->reuse_front && buf->ring_start >= live + KELV_WRAP_MARGIN) return end;
    return buf->buf_size;
}

/* Differs from the documented ring, whose start only moves on: an empty
 * ring that no copy or pin holds starts again at its beginning (caller holds
 * the mutex). No byte lies in it, so none moves. A reader that keeps up then
 * walks the first part of the ring only, which stays in the cache, where a
 * grown ring was written through, each page made on its first touch, once
 * every 100 MiB. Both ends look: the reader as it releases and the writer
 * before it writes, since a release that empties a receive ring often finds
 * the session thread receiving into its room, which holds it. A ring that
 * never empties (a reader that stays behind) still runs through its size:
 * the first touch of its pages is then up to a quarter of the receiving
 * session thread's time in a fresh process. */
static void restart_if_empty(kelv_data_buf* buf) {
    if (buf->head_seq == buf->write_head_seq && buf->copying == 0) buf->ring_start = 0;
}

/* Moves the wrap where a write at the write head wants it. */
static void place_wrap(kelv_data_buf* buf) {
    restart_if_empty(buf);
    buf->wrap_at = wrap_for_write(buf);
    /* An empty ring whose front is reused starts at its beginning. */
    if (buf->ring_start >= buf->wrap_at) buf->ring_start -= buf->wrap_at;
}

/* Copies between the ring and flat memory for n bytes from ring offset
 * offset, in two pieces when the range wraps. */
static void ring_copy(uint8_t* ring, uint64_t size, uint64_t offset, uint8_t* flat, uint64_t n, int to_ring) {
    const uint64_t first = n < size - offset ? n : size - offset;
    if (to_ring) {
        memcpy(ring + offset, flat, first);
        memcpy(ring, flat + first, n - first);
    } else {
        memcpy(flat, ring + offset, first);
        memcpy(flat + first, ring, n - first);
    }
}

/* The budget holds what the grown rings hold: a ring that grows again
 * trades what it held for its new size. */
static int grow(kelv_data_buf* buf, kelv_budget* budget, uint64_t size) {
    int result = 0;
    budget_lock(budget);
    if (budget->limit == 0 || budget->grown - buf->grown + size < budget->limit) {
        if (kelv_realloc_buf(buf, size) != 0) {
            result = -4;
        } else {
            budget->grown += size - buf->grown;
            buf->grown = size;
            KELV_LOGV("%s[L%d] inc: instance->data_buf_limit_bytes = %llu\n", MOD, __LINE__,
                      (unsigned long long)budget->grown);
        }
    }
    pthread_mutex_unlock(&budget->mutex);
    return result;
}

/* The ring is wanted size bytes large (caller holds the mutex): a smaller
 * ring grows now, or when no copy runs any more, and a grown ring is kept. A
 * reader that never pauses keeps a copy running nearly all the time, so
 * waiting for a moment without one would keep the smaller ring. */
static int size_wanted(kelv_data_buf* buf, kelv_budget* budget, uint64_t now, uint64_t size) {
    buf->last_grow_time = now;
    if (size > buf->buf_size_max) size = buf->buf_size_max;
    if (size <= buf->buf_size || size <= KELV_BUF_INITIAL) return 0;
    if (buf->copying > 0) {
        buf->grow_budget = budget;
        if (size > buf->grow_size) buf->grow_size = size;
        return 0;
    }
    return grow(buf, budget, size);
}

static int room_wanted(kelv_data_buf* buf, kelv_budget* budget, uint64_t now) {
    return size_wanted(buf, budget, now, buf->first_step);
}

/* A copy ended (caller holds the mutex): the last one makes the growth
 * wanted while copies ran. */
static void copy_ended(kelv_data_buf* buf) {
    --buf->copying;
    if (buf->copying > 0 || buf->grow_budget == NULL) return;
    kelv_budget* budget = buf->grow_budget;
    const uint64_t size = buf->grow_size;
    buf->grow_budget = NULL;
    buf->grow_size = 0;
    if (size <= buf->buf_size) return;
    if (grow(buf, budget, size) != 0) kelv_log_printf("%s[L%d] data_buf growth failed\n", MOD, __LINE__);
}

long long kelv_read_data_buf(kelv_data_buf* buf, void* destination, uint64_t seq, uint64_t n) {
    pthread_mutex_lock(&buf->mutex);
    if (seq < buf->head_seq) {
        pthread_mutex_unlock(&buf->mutex);
        return -1;
    }
    if (seq >= buf->readable_seq) {
        pthread_mutex_unlock(&buf->mutex);
        return -2;
    }
    const uint64_t count = n < buf->readable_seq - seq ? n : buf->readable_seq - seq;
    const uint64_t offset = ring_offset(buf, seq);
    uint8_t* ring = buf->ring;
    const uint64_t size = buf->wrap_at;
    ++buf->copying;
    pthread_mutex_unlock(&buf->mutex);
    ring_copy(ring, size, offset, destination, count, 0);
    pthread_mutex_lock(&buf->mutex);
    copy_ended(buf);
    pthread_mutex_unlock(&buf->mutex);
    return (long long)count;
}

long long kelv_data_buf_pin(kelv_data_buf* buf, uint64_t seq, uint64_t n, struct iovec piece[2], int* pieces) {
    pthread_mutex_lock(&buf->mutex);
    if (seq < buf->head_seq || seq >= buf->readable_seq) {
        const int below = seq < buf->head_seq;
        pthread_mutex_unlock(&buf->mutex);
        return below ? -1 : -2;
    }
    const uint64_t count = n < buf->readable_seq - seq ? n : buf->readable_seq - seq;
    const uint64_t offset = ring_offset(buf, seq);
    const uint64_t first = count < buf->wrap_at - offset ? count : buf->wrap_at - offset;
    piece[0].iov_base = buf->ring + offset;
    piece[0].iov_len = first;
    piece[1].iov_base = buf->ring;
    piece[1].iov_len = count - first;
    *pieces = count > first ? 2 : 1;
    ++buf->copying;
    pthread_mutex_unlock(&buf->mutex);
    return (long long)count;
}

uint64_t kelv_data_buf_pin_room(kelv_data_buf* buf, uint64_t n, uint64_t* seq, uint8_t** at) {
    pthread_mutex_lock(&buf->mutex);
    place_wrap(buf);
    const uint64_t offset = ring_offset(buf, buf->write_head_seq);
    const uint64_t room = buf->head_seq + buf->wrap_at - buf->write_head_seq;
    uint64_t count = room < buf->wrap_at - offset ? room : buf->wrap_at - offset;
    if (count > n) count = n;
    if (count > 0) {
        *seq = buf->write_head_seq;
        *at = buf->ring + offset;
        ++buf->copying;
    }
    pthread_mutex_unlock(&buf->mutex);
    return count;
}

void kelv_data_buf_unpin(kelv_data_buf* buf, int count) {
    if (count <= 0) return;
    pthread_mutex_lock(&buf->mutex);
    buf->copying -= count - 1;
    copy_ended(buf);
    pthread_mutex_unlock(&buf->mutex);
}

int kelv_data_buf_want_room(kelv_data_buf* buf, kelv_budget* budget, uint64_t now) {
    pthread_mutex_lock(&buf->mutex);
    const int result = room_wanted(buf, budget, now);
    pthread_mutex_unlock(&buf->mutex);
    return result;
}

int kelv_data_buf_want_size(kelv_data_buf* buf, kelv_budget* budget, uint64_t now, uint64_t size) {
    pthread_mutex_lock(&buf->mutex);
    const uint64_t twice = 2 * buf->buf_size;
    const int result = size <= buf->buf_size ? 0 : size_wanted(buf, budget, now, size > twice ? size : twice);
    pthread_mutex_unlock(&buf->mutex);
    return result;
}

/* Copies length bytes in at seq, which the ring holds, and moves the
 * positions; the caller holds the mutex, which is let go during the copy.
 * Bytes that already lie at their place (received into the room that
 * kelv_data_buf_pin_room held) are not copied. */
static void copy_in(kelv_data_buf* buf, const void* source, uint64_t seq, uint64_t length) {
    const uint64_t offset = ring_offset(buf, seq);
    uint8_t* ring = buf->ring;
    const uint64_t size = buf->wrap_at;
    ++buf->copying;
    if (source != ring + offset) {
        pthread_mutex_unlock(&buf->mutex);
        ring_copy(ring, size, offset, (uint8_t*)source, length, 1);
        pthread_mutex_lock(&buf->mutex);
    }
    if (seq == buf->readable_seq) buf->readable_seq = seq + length;
    if (seq + length > buf->write_head_seq) buf->write_head_seq = seq + length;
    /* After the positions: a growth moves the bytes up to the write head. */
    copy_ended(buf);
}

int kelv_write_data_buf(kelv_data_buf* buf, kelv_budget* budget, const void* source, uint64_t seq, uint64_t length,
                        uint64_t now) {
    pthread_mutex_lock(&buf->mutex);
    int result = 0;
    if (seq < buf->head_seq) {
        result = -1;
        goto out;
    }
    /* Measured from the head, so that no end wraps past the last position;
     * a write that no ring size would take does not grow the ring. */
    const uint64_t from_head = seq - buf->head_seq;
    if (length > buf->buf_size_max || from_head > buf->buf_size_max - length) {
        result = -2;
        goto out;
    }
    if (length > KELV_BUF_GROW_MARK || from_head > KELV_BUF_GROW_MARK - length) {
        result = room_wanted(buf, budget, now);
        if (result != 0) goto out;
    }
    if (length > buf->wrap_at || from_head > buf->wrap_at - length) {
        result = -2;
        goto out;
    }
    restart_if_empty(buf);
    copy_in(buf, source, seq, length);
out:
    pthread_mutex_unlock(&buf->mutex);
    return result;
}

long long kelv_data_buf_append(kelv_data_buf* buf, kelv_budget* budget, const void* source, uint64_t n, uint64_t now) {
    pthread_mutex_lock(&buf->mutex);
    const uint64_t queued = buf->write_head_seq - buf->head_seq;
    uint64_t count = n < buf->buf_size_max - queued ? n : buf->buf_size_max - queued;
    long long result = 0;
    if (count > 0 && queued + count > KELV_BUF_GROW_MARK) result = room_wanted(buf, budget, now);
    if (result == 0) {
        /* The room is measured here, under the mutex: the session thread
         * may have grown or shrunk the ring since the caller last looked. */
        place_wrap(buf);
        if (count > buf->wrap_at - queued) count = buf->wrap_at - queued;
        if (count > 0) copy_in(buf, source, buf->write_head_seq, count);
        result = (long long)count;
    }
    pthread_mutex_unlock(&buf->mutex);
    return result;
}

int kelv_free_data_buf(kelv_data_buf* buf, uint64_t seq) {
    pthread_mutex_lock(&buf->mutex);
    int result = 0;
    if (seq <= buf->head_seq) {
        result = -1;
    } else if (seq > buf->write_head_seq) {
        result = -2;
    } else {
        buf->ring_start = (buf->ring_start + (seq - buf->head_seq)) % buf->wrap_at;
        buf->head_seq = seq;
        if (buf->readable_seq < seq) buf->readable_seq = seq;
        restart_if_empty(buf);
    }
    pthread_mutex_unlock(&buf->mutex);
    return result;
}

int kelv_realloc_buf(kelv_data_buf* buf, uint64_t new_size) {
    const uint64_t live = buf->write_head_seq - buf->head_seq;
    if (new_size < live) return -1;
    uint8_t* ring = ring_alloc(new_size);
    if (ring == NULL) return -1;
    const uint64_t offset = buf->ring_start;
    const uint64_t first = live < buf->wrap_at - offset ? live : buf->wrap_at - offset;
    memcpy(ring, buf->ring + offset, first);
    memcpy(ring + first, buf->ring, live - first);
    KELV_LOGV("%s[L%d] kelv_realloc_buf: new_buf_size = %llu, len = %llu\n", MOD, __LINE__,
              (unsigned long long)new_size, (unsigned long long)live);
    free(buf->ring);
    buf->ring = ring;
    buf->ring_start = 0;
    buf->buf_size = new_size;
    buf->wrap_at = new_size;
    return 0;
}

void kelv_check_shrink_buf(kelv_data_buf* buf, kelv_budget* budget, uint64_t now) {
    /* Everything is read under the mutex: the thread at the other end grows
     * the ring meanwhile (a send or a read that wants room). */
    pthread_mutex_lock(&buf->mutex);
    uint64_t shrunk = 0;
    if (buf->grown && buf->buf_size > KELV_BUF_INITIAL && buf->copying == 0 &&
        buf->write_head_seq - buf->head_seq <= KELV_BUF_INITIAL && now - buf->last_grow_time >= 10000000u &&
        kelv_realloc_buf(buf, KELV_BUF_INITIAL) == 0) {
        shrunk = buf->grown;
        buf->grown = 0;
    }
    pthread_mutex_unlock(&buf->mutex);
    if (shrunk) {
        budget_lock(budget);
        budget->grown -= shrunk;
        KELV_LOGV("%s[L%d] dec: instance->data_buf_limit_bytes = %llu\n", MOD, __LINE__,
                  (unsigned long long)budget->grown);
        pthread_mutex_unlock(&budget->mutex);
    }
}

int kelv_data_buf_delete(kelv_data_buf* buf, kelv_budget* budget) {
    if (!buf->initialised) return 0;
    pthread_mutex_lock(&buf->mutex);
    free(buf->loss);
    free(buf->ring);
    buf->loss = NULL;
    buf->ring = NULL;
    buf->initialised = 0;
    const uint64_t grown = buf->grown;
    buf->grown = 0;
    pthread_mutex_unlock(&buf->mutex);
    if (grown) {
        budget_lock(budget);
        budget->grown -= grown;
        pthread_mutex_unlock(&budget->mutex);
    }
    if (pthread_mutex_destroy(&buf->mutex) != 0) {
        kelv_log_printf("%s[L%d] lock delete error\n", MOD, __LINE__);
        return -1;
    }
    return 0;
}

void kelv_data_buf_positions(kelv_data_buf* buf, uint64_t* head, uint64_t* readable, uint64_t* write_head) {
    pthread_mutex_lock(&buf->mutex);
    *head = buf->head_seq;
    *readable = buf->readable_seq;
    *write_head = buf->write_head_seq;
    pthread_mutex_unlock(&buf->mutex);
}

uint64_t kelv_data_buf_size(kelv_data_buf* buf) {
    pthread_mutex_lock(&buf->mutex);
    const uint64_t size = buf->buf_size;
    pthread_mutex_unlock(&buf->mutex);
    return size;
}

uint64_t kelv_data_buf_room(kelv_data_buf* buf) {
    pthread_mutex_lock(&buf->mutex);
    const uint64_t room = wrap_for_write(buf) - (buf->write_head_seq - buf->head_seq);
    pthread_mutex_unlock(&buf->mutex);
    return room;
}
