/* The sending half of reliable delivery: resends what the peer reported
 * missing and sends new data under the pacer, the congestion window (or
 * rate) and the peer's receive window. */
#define _GNU_SOURCE
#include <string.h>

#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/session_thread";

static uint64_t max64(uint64_t a, uint64_t b) {
    return a > b ? a : b;
}
static uint64_t min64(uint64_t a, uint64_t b) {
    return a < b ? a : b;
}

/* The burst cap G. */
static uint64_t burst_cap(const kelv_session* s) {
    const uint64_t m = (uint64_t)s->mss;
    const uint64_t thp = atomic_load(&s->meas_send_thp);
    const uint64_t jitter = s->rtt_max_usec > s->rtt_min_usec ? s->rtt_max_usec - s->rtt_min_usec : 0;
    const uint64_t inner = min64(min64(50 * m, max64(m, thp * m >> 21)), thp * jitter / 10000000u);
    return max64(max64((s->in_hystart ? 100 : 20) * m, atomic_load(&s->max_thp) / 4096), 2 * inner);
}

/* The rate at which the pacer lets debt run off, bytes per second. */
static uint64_t decay_rate(const kelv_session* s) {
    const uint64_t max_thp = atomic_load(&s->max_thp);
    if (s->in_hystart) return max64(0x8000000u, 2 * max_thp);
    return max_thp * s->pace_mult > 0x63FFFFFu ? max_thp * s->pace_mult / 8 : 0xC80000u;
}

/* The window the pacer spreads over one round trip. Differs from the
 * documented pacer, which spreads the window itself in slow start too: there
 * the window doubles within the round, so a pace of one window per round trip
 * let what is in flight trail the window by a third and the round trip rise
 * before the path was full; slow start is paced at twice the window, as TCP
 * paces it. */
static uint64_t paced_window(const kelv_session* s) {
    return s->in_hystart ? 2 * s->eff_window : s->eff_window;
}

uint64_t kelv_send_limit(const kelv_session* s) {
    return s->peer_window > UINT64_MAX - s->peer_ack ? UINT64_MAX : s->peer_ack + s->peer_window;
}

uint64_t kelv_unsent_most(const kelv_session* s) {
    const uint64_t lowat = atomic_load(&s->notsent_lowat);
    const uint64_t past = atomic_load(&s->notsent_past_window);
    uint64_t most = lowat == 0 ? UINT64_MAX : lowat;
    if (past != 0) {
        const uint64_t end = kelv_send_limit(s);
        const uint64_t left = end > s->send_next_seq ? end - s->send_next_seq : 0;
        const uint64_t within = left > UINT64_MAX - past ? UINT64_MAX : left + past;
        if (within < most) most = within;
    }
    return most;
}

static uint64_t since(uint64_t now, uint64_t then) {
    const uint64_t d = now > then ? now - then : 0;
    return d > 1000000u ? 1000000u : d;
}

static void retransmission_pass(kelv_instance* instance, kelv_session* s, uint64_t now, uint64_t p) {
    const uint64_t m = (uint64_t)s->mss;
    int64_t budget = (int64_t)min64(p, since(now, s->last_retrans_pass) * s->retrans_thp / 1000000u);
    if (!((uint64_t)budget >= m || (uint64_t)budget >= s->lw_loss)) return;
    s->last_retrans_pass = now;
    kelv_data_buf* buf = &s->send_buf;
    while (s->retrans_pos < buf->loss_count) {
        kelv_range* r = &buf->loss[s->retrans_pos];
        if (r->start < buf->head_seq) r->start = buf->head_seq;
        if (r->start >= r->end) {
            ++s->retrans_pos;
            continue;
        }
        const uint64_t length = min64(r->end - r->start, m);
        /* The pacer pays for every resent byte: a piece the tokens left do
         * not cover waits for a later pass. */
        if (length > s->tokens) return;
        const long sent = kelv_send_data_packet(instance, &instance->tx, s, r->start, (int)length, 0);
        if (sent < KELV_DATA_HEAD_LEN + 1) return;
        const uint64_t payload = (uint64_t)sent - KELV_DATA_HEAD_LEN;
        s->tokens = s->tokens > payload ? s->tokens - payload : 0;
        r->start += payload;
        atomic_fetch_add(&s->retrans_bytes, payload);
        budget -= (int64_t)payload;
        if (budget <= 0) return;
    }
}

static void send_new_data(kelv_instance* instance, kelv_session* s, uint64_t readable) {
    const uint64_t m = (uint64_t)s->mss;
    const uint64_t limit = kelv_send_limit(s);
    if (s->mode == AGGRESSIVE && s->first_burst) {
        const uint64_t burst = atomic_load(&s->target_throughput) / 500;
        if (burst < readable - s->send_next_seq) {
            s->tokens = burst;
            s->first_burst = 0;
            KELV_LOGV("%s[L%d] burst_probe = %llu bytes\n", MOD, __LINE__, (unsigned long long)burst);
        }
    }
    while (s->send_next_seq < readable && s->tokens >= m) {
        if (s->mode != AGGRESSIVE && s->send_next_seq + m > s->window_base + s->eff_window) break;
        if (s->send_next_seq >= limit) {
            KELV_LOGV("%s[L%d] reach limit: send_seq = %llx, send_limit_seq = %llx\n", MOD, __LINE__,
                      (unsigned long long)s->send_next_seq, (unsigned long long)limit);
            break;
        }
        const long sent = kelv_send_data_packet(instance, &instance->tx, s, s->send_next_seq, (int)m, 1);
        if (sent < KELV_DATA_HEAD_LEN + 1) break;
        const uint64_t payload = (uint64_t)sent - KELV_DATA_HEAD_LEN;
        s->send_next_seq += payload;
        s->tokens = s->tokens > payload ? s->tokens - payload : 0;
    }
}

static void send_timeout(kelv_instance* instance, kelv_session* s, uint64_t now, uint64_t head, uint64_t readable) {
    const uint64_t m = (uint64_t)s->mss;
    const uint64_t rtt = atomic_load(&s->rtt_usec);
    const uint64_t limit = kelv_send_limit(s);
    /* Differs from the documented time-out, which resends only while data is
     * unacknowledged: when everything sent is acknowledged and the peer's
     * last report left no room, a lost report that offers room again would
     * leave both sides waiting, so the time-out also sends the next piece,
     * whose arrival brings a report with the room the peer has. */
    const int unacknowledged = head < s->send_next_seq;
    const int shut_out = s->send_next_seq < readable && s->send_next_seq >= limit;
    if (!(unacknowledged || shut_out) || !(s->last_send_data_time + 4 * rtt + 100000u < now)) return;
    uint64_t start = s->send_next_seq >= m ? s->send_next_seq - m : 0;
    if (start >= limit) start = limit >= m ? limit - m : 0;
    if (start < head) start = head;
    if (start >= readable) return;
    /* What the peer acknowledges of a piece sent past its room moves its
     * limit on by as much, as the window of its last report still counts
     * from there: a whole datagram each time, let in by a reader that keeps
     * its room full (at a receive limit it always does), added to what waited
     * in its ring every time-out, and every message behind them waited a
     * little longer than the last (at 10 KiB/s a print of the working
     * directory 15 s, then 20, 28, 39, 54). One byte past the room, as a TCP
     * window probe, brings the same report. */
    const uint64_t length = start >= limit ? 1 : min64(m, readable - start);
    KELV_LOGV(
        "%s[L%d] send timeout: seq = %llx, port = %d, id = %d, send_buf.head_seq = %llx, send_buf.readable_seq "
        "= %llx, session->last_send_data_time = %llu, session->rtt_usec = %llu, n = %d\n",
        MOD, __LINE__, (unsigned long long)start, s->port, s->id, (unsigned long long)head,
        (unsigned long long)readable, (unsigned long long)s->last_send_data_time, (unsigned long long)rtt, (int)length);
    const long result = kelv_send_data_packet(instance, &instance->tx, s, start, (int)length, 0);
    if (result > KELV_DATA_HEAD_LEN) {
        s->last_send_data_time = now;
        /* A batch flushed on the way may have taken new data back below
         * start: that data is sent again from there. */
        if (s->send_next_seq >= start) s->send_next_seq = start + (uint64_t)result - KELV_DATA_HEAD_LEN;
    } else {
        kelv_log_printf(
            "%s[L%d] kelv_send_data_packet failed: result = %d, start_seq = %llx, len = %d, "
            "send_buf.head_seq = %llx, send_buf.readable_seq = %llx\n",
            MOD, __LINE__, (int)result, (unsigned long long)start, (int)length, (unsigned long long)head,
            (unsigned long long)readable);
    }
}

/* A send waiting under a mark of unsent bytes goes on once the sender has
 * taken out half of what the mark lets the ring hold, as a TCP socket wakes
 * its writer under TCP_NOTSENT_LOWAT. Woken only by acknowledgements, which
 * come in the batch before the sender's pass, it found the ring still at
 * its mark, slept until the next one or its 20 ms step, and the ring ran
 * empty in between. */
static void wake_unsent_writers(kelv_session* s) {
    if (atomic_load(&s->wait.waiters) == 0) return;
    const uint64_t most = kelv_unsent_most(s);
    if (most == UINT64_MAX) return;
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    const uint64_t unsent = write_head > s->send_next_seq ? write_head - s->send_next_seq : 0;
    if (unsent <= most / 2 && !kelv_send_must_wait(s)) kelv_session_wake_app(s);
}

/* A side whose peer has fallen silent PINGs it too, its send ring empty or
 * not. Differs from the documented sender, which PINGs only with data
 * unacknowledged: a side that only receives (a download's) then sent
 * nothing its peer's host could answer with a port-unreachable quoting a
 * PING, so a peer killed part-way went unnoticed until the application's
 * time-out, and its close then waited out the answer to its FIN. A live
 * peer answers the PING, which is all it costs: one PING a second at most
 * while it is silent. */
#define KELV_SILENCE_USEC 1000000u

static int peer_silent(const kelv_session* s, uint64_t now, uint64_t rtt) {
    const uint64_t quiet = max64(KELV_SILENCE_USEC, 4 * rtt);
    return now > s->heard_at + quiet && now > s->last_ping + quiet;
}

void session_periodic_sender(kelv_instance* instance, kelv_session* s) {
    const uint64_t now = atomic_load(&instance->clock);
    const uint64_t sent_before = s->send_next_seq;
    const uint64_t g = burst_cap(s);
    const uint64_t rtt = atomic_load(&s->rtt_usec);
    const uint64_t elapsed = since(now, s->last_send_data_time);
    uint64_t r = 0;
    if (s->mode == AGGRESSIVE) {
        s->tokens = elapsed * s->rate / 1000000u + s->carried;
    } else {
        r = s->debt;
        if (s->last_send_data_time < now) {
            const uint64_t paid = elapsed * decay_rate(s) / 1000000u;
            r = r > paid ? r - paid : 0;
        }
        s->tokens = elapsed * paced_window(s) / (rtt + 1) + s->carried + s->overflow;
        s->overflow = 0;
        if (s->tokens > g) {
            s->overflow = min64(s->tokens - g, g);
            s->tokens = g;
        }
        if (r > 0) {
            if (s->tokens > r) {
                s->tokens -= r;
                s->overflow += r;
            } else {
                s->overflow += s->tokens;
                s->tokens = 0;
            }
        }
        if (s->no_pacing) s->tokens = 0x40000000u;
    }
    const uint64_t p = s->tokens;

    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    /* The PING goes ahead of this pass's DATA. Differs from the documented
     * sender, which sends it after them: there it waited at the bottleneck
     * behind the burst it followed (the first window of a session, 89,560
     * bytes, is 7 ms at 100 Mbit/s), and that queue of our own read as a
     * rise of the round trip: the loss rules took a single random loss in
     * slow start for congestion, and the slow-start exit took the queue for a
     * full path, both far below the path's capacity. */
    if ((head < readable && now - s->last_ping > rtt) || peer_silent(s, now, rtt)) {
        kelv_send_ping_packet(instance, &instance->tx, s);
        s->last_ping = now;
    }
    retransmission_pass(instance, s, now, p);
    if (s->send_next_seq < head) s->send_next_seq = head;
    if (s->send_next_seq < readable) send_new_data(instance, s, readable);

    if (s->tokens < p) {
        s->carried = s->tokens;
        if (s->tokens + s->overflow > g) {
            s->carried = g;
            s->overflow = 0;
        }
        s->last_send_data_time = now;
        s->debt = p + r - s->tokens;
    }
    send_timeout(instance, s, now, head, readable);
    if (s->send_next_seq != sent_before) wake_unsent_writers(s);
    kelv_check_shrink_buf(&s->send_buf, &instance->budget, now);
    kelv_check_shrink_buf(&s->recv_buf, &instance->budget, now);
}

uint64_t kelv_sender_next_due(kelv_instance* instance, kelv_session* s) {
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    const uint64_t m = (uint64_t)s->mss;
    const int resend = s->retrans_pos < s->send_buf.loss_count;
    int fresh = s->send_next_seq < readable && s->send_next_seq < kelv_send_limit(s);
    if (fresh && s->mode != AGGRESSIVE && s->send_next_seq + m > s->window_base + s->eff_window) fresh = 0;
    if (!resend && !fresh) return UINT64_MAX;
    if (s->no_pacing) return 0;
    uint64_t rate;
    if (s->mode == AGGRESSIVE) {
        rate = s->rate;
    } else {
        rate = min64(paced_window(s) * 1000000u / (atomic_load(&s->rtt_usec) + 1), decay_rate(s));
    }
    if (rate == 0) return 1000;
    /* The time a datagram's worth of tokens takes, less what has passed. */
    const uint64_t need = m * 1000000u / rate;
    const uint64_t now = atomic_load(&instance->clock);
    const uint64_t passed = now - s->last_send_data_time;
    const uint64_t due = passed >= need ? 0 : need - passed;
    return due > 1000 ? 1000 : due;
}
