#ifndef KELV_DATA_BUF_H
#define KELV_DATA_BUF_H
/* A session's ring buffer of one direction, addressed by 64-bit stream
 * sequence numbers. The byte s (head_seq <= s < write_head_seq) lies at ring
 * offset (ring_start + s - head_seq) mod wrap_at, where wrap_at is the ring's
 * size unless the ring reuses its freed front (see kelv_data_buf_reuse_front).
 * Every call takes the
 * buffer's mutex for its checks and updates; the bytes themselves are copied
 * outside it (one writer and one reader per buffer touch disjoint ranges),
 * so neither side keeps the other off the ring for the length of a copy. */

#include <pthread.h>
#include <stdint.h>
#include <sys/uio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELV_BUF_INITIAL 0x100000u
#define KELV_BUF_GROW_MARK 0x80000u
#define KELV_LOSS_MAX 16384
/* A ring that reuses its freed front wraps to its beginning once that holds
 * what is queued and this much more. It holds about twice what is queued and
 * this much resident: with 16 MiB, a loop-back download's server held 50-52
 * MiB, with 4 MiB 40-44 as fast, now that a peer whose reader fell behind
 * offers 6 MiB (with 4 MiB against a peer offering 12, the writer waited
 * for acknowledgements more often, and a download took 4% longer). */
#define KELV_WRAP_MARGIN 0x400000u

typedef struct kelv_range {
    uint64_t start;
    uint64_t end;
} kelv_range;

/* What a buffer may grow into: an instance's total of grown buffers. */
typedef struct kelv_budget {
    pthread_mutex_t mutex;
    uint64_t limit; /* 0 = none */
    uint64_t grown;
} kelv_budget;

typedef struct kelv_data_buf {
    uint64_t buf_size;
    uint64_t buf_size_max;
    /* Where the bytes wrap to the ring's beginning: buf_size, or less in a
     * ring that reuses its freed front. Moved only while no live byte lies
     * beyond it, so that no byte's place changes. */
    uint64_t wrap_at;
    int reuse_front;
    uint64_t ring_start;
    uint64_t head_seq;
    uint64_t write_head_seq;
    uint64_t readable_seq;
    uint64_t last_grow_time;
    /* What the ring's growth holds of the budget (its size once grown, 0
     * before), and the size a write past KELV_BUF_GROW_MARK grows it to. */
    uint64_t grown;
    uint64_t first_step;
    int initialised;
    /* Copies in progress outside the mutex; the ring is not moved while
     * one runs. A growth wanted meanwhile (to grow_size) is made by the
     * copy that ends last, within this budget (NULL: none wanted). */
    int copying;
    kelv_budget* grow_budget;
    uint64_t grow_size;
    /* Receive buffer: the missing ranges; send buffer: the ranges the peer
     * asked to have resent. */
    kelv_range* loss;
    int loss_count;
    pthread_mutex_t mutex;
    uint8_t* ring;
} kelv_data_buf;

/* -1 when the ring or the range area cannot be allocated. */
int kelv_data_buf_init(kelv_data_buf* buf, uint64_t buf_size_max, uint64_t initial_seq, uint64_t now);
/* A ring written at its write head only (a send ring) wraps to its
 * beginning as soon as the freed front holds what is queued plus
 * KELV_WRAP_MARGIN, instead of running on through the whole allocation: a
 * stream then walks the first part of a grown ring only, however long it is. */
void kelv_data_buf_reuse_front(kelv_data_buf* buf);
/* A ring that grows in steps (a receive ring): a write past
 * KELV_BUF_GROW_MARK grows it to first (at most its largest), and only
 * kelv_data_buf_want_size grows it further. */
void kelv_data_buf_grow_in_steps(kelv_data_buf* buf, uint64_t first);
/* Copies up to n bytes from seq (not consuming): -1 below head_seq, -2 at
 * or beyond readable_seq, else the count. */
long long kelv_read_data_buf(kelv_data_buf* buf, void* destination, uint64_t seq, uint64_t n);
/* Where up to n bytes from seq lie in the ring, as one or two pieces (their
 * count in *pieces), held there: the ring is not moved (grown or shrunk)
 * until kelv_data_buf_unpin. The caller keeps the bytes from being released
 * while it holds them. The results of kelv_read_data_buf. */
long long kelv_data_buf_pin(kelv_data_buf* buf, uint64_t seq, uint64_t n, struct iovec piece[2], int* pieces);
/* The free room from the write head on, as far as it runs without wrapping
 * and at most n bytes: its length, its place in the ring (*at) and the
 * position of its first byte (*seq), held as kelv_data_buf_pin holds bytes;
 * 0, nothing held, when there is none. Bytes received straight into the room
 * are then written by kelv_write_data_buf from where they lie, uncopied. */
uint64_t kelv_data_buf_pin_room(kelv_data_buf* buf, uint64_t n, uint64_t* seq, uint8_t** at);
/* Lets go of count pins of kelv_data_buf_pin or kelv_data_buf_pin_room. */
void kelv_data_buf_unpin(kelv_data_buf* buf, int count);
/* Writes length bytes at seq: 0, -1 below head_seq, -2 when it does not fit,
 * -4 when growing failed. */
int kelv_write_data_buf(kelv_data_buf* buf, kelv_budget* budget, const void* source, uint64_t seq, uint64_t length,
                        uint64_t now);
/* Writes up to n bytes at the write head, as many as the ring holds now
 * (growing it as kelv_write_data_buf does): the count, 0 when the ring is
 * full, -4 when growing failed. */
long long kelv_data_buf_append(kelv_data_buf* buf, kelv_budget* budget, const void* source, uint64_t n, uint64_t now);
/* The ring is wanted larger than its first size, as a write past
 * KELV_BUF_GROW_MARK wants it: it grows to its largest, or to its first step
 * (within the budget), at once or when the copies in progress end, and a
 * grown ring is not shrunk for a while. -4 when it cannot grow. */
int kelv_data_buf_want_room(kelv_data_buf* buf, kelv_budget* budget, uint64_t now);
/* The ring is wanted at least size bytes large: a smaller ring grows, as
 * kelv_data_buf_want_room grows it, to size or twice its size, whichever is
 * more, and at most to its largest. */
int kelv_data_buf_want_size(kelv_data_buf* buf, kelv_budget* budget, uint64_t now, uint64_t size);
/* Releases everything before seq: 0, -1 not above head_seq, -2 above
 * write_head_seq. */
int kelv_free_data_buf(kelv_data_buf* buf, uint64_t seq);
/* Moves the live bytes into a ring of new_size; caller holds the mutex. */
int kelv_realloc_buf(kelv_data_buf* buf, uint64_t new_size);
/* Shrinks a grown ring that has been idle and nearly empty for 10 s. */
void kelv_check_shrink_buf(kelv_data_buf* buf, kelv_budget* budget, uint64_t now);
int kelv_data_buf_delete(kelv_data_buf* buf, kelv_budget* budget);

/* A consistent copy of the three positions. */
void kelv_data_buf_positions(kelv_data_buf* buf, uint64_t* head, uint64_t* readable, uint64_t* write_head);
/* The ring's size, which the thread at the other end may grow meanwhile. */
uint64_t kelv_data_buf_size(kelv_data_buf* buf);
/* The bytes a write at the write head may add now (growth aside). */
uint64_t kelv_data_buf_room(kelv_data_buf* buf);

#ifdef __cplusplus
}
#endif

#endif
