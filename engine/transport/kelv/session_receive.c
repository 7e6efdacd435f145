/* The receiving half of reliable delivery: DATA into the receive ring with
 * its list of holes, and the acknowledgements and reports that come back. */
#define _GNU_SOURCE
#include <string.h>

#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/session_thread";

int kelv_loss_list_add(kelv_session* s, uint64_t start, uint64_t end) {
    kelv_data_buf* buf = &s->recv_buf;
    if (buf->loss_count >= KELV_LOSS_MAX) return 0;
    buf->loss[buf->loss_count].start = start;
    buf->loss[buf->loss_count].end = end;
    ++buf->loss_count;
    s->missing_bytes += end - start;
    s->holes_seen = 1;
    return 1;
}

void kelv_loss_list_fill(kelv_session* s, uint64_t f, uint64_t e) {
    kelv_data_buf* buf = &s->recv_buf;
    for (int i = 0; i < buf->loss_count; ++i) {
        kelv_range* r = &buf->loss[i];
        const uint64_t a = r->start, b = r->end;
        if (!(a <= e && b >= f)) continue;
        if (f == a && e >= b) {
            s->missing_bytes -= b - a;
            *r = buf->loss[--buf->loss_count];
            return;
        }
        if (f == a && e < b) {
            r->start = e;
            s->missing_bytes -= e - f;
            return;
        }
        if (a < f && e == b) {
            r->end = f;
            s->missing_bytes -= e - f;
            return;
        }
        if (a < f && e < b) {
            if (buf->loss_count < KELV_LOSS_MAX) {
                r->end = f;
                buf->loss[buf->loss_count].start = e;
                buf->loss[buf->loss_count].end = b;
                ++buf->loss_count;
                s->missing_bytes -= e - f;
            }
            return;
        }
    }
}

/* The readable position after a write that ended at e. */
static void update_readable(kelv_session* s, uint64_t e) {
    kelv_data_buf* buf = &s->recv_buf;
    pthread_mutex_lock(&buf->mutex);
    if (buf->loss_count == 0) {
        buf->readable_seq = buf->write_head_seq;
    } else if (e == buf->readable_seq) {
        uint64_t lowest = buf->loss[0].start;
        for (int i = 1; i < buf->loss_count; ++i) {
            if (buf->loss[i].start < lowest) lowest = buf->loss[i].start;
        }
        buf->readable_seq = lowest;
    }
    if (buf->readable_seq < buf->head_seq) {
        kelv_log_printf(
            "%s[L%d] unexpected: session->recv_buf.readable_seq = %llx, session->recv_buf.head_seq = %llx\n", MOD,
            __LINE__, (unsigned long long)buf->readable_seq, (unsigned long long)buf->head_seq);
    }
    pthread_mutex_unlock(&buf->mutex);
}

/* A report that states the room ahead of an acknowledgement that would let
 * the peer pass it (see kelv_ack_passes_room): the acknowledgement then
 * names the same position as the report and moves the peer's limit no
 * further, whichever of the two the peer's sender hears last. */
static void restate_room_if_passed(kelv_instance* instance, kelv_session* s) {
    if (!kelv_ack_passes_room(s)) return;
    kelv_send_control_main_packet(instance, &instance->tx, s);
    s->report_deadline = 0;
}

static void scan_nacks(kelv_instance* instance, kelv_session* s, uint64_t now) {
    const uint64_t readable = s->recv_buf.readable_seq;
    int kept = 0;
    for (int i = 0; i < s->nack_count; ++i) {
        kelv_nack* n = &s->nack[i];
        if (n->end > readable) {
            if (now - n->time > 5000u) {
                KELV_LOGV("%s[L%d] %llu: control loss packet: readable_seq = %llx, start_seq = %llx, end_seq = %llx\n",
                          MOD, __LINE__, (unsigned long long)now, (unsigned long long)readable,
                          (unsigned long long)n->start, (unsigned long long)n->end);
                restate_room_if_passed(instance, s);
                kelv_send_control_loss_packet(instance, &instance->tx, s, n->start, n->end);
                continue;
            }
            s->nack[kept++] = *n;
        } else {
            KELV_LOGV("%s[L%d] %llu: reorder: seq = %llx, len = %llu\n", MOD, __LINE__, (unsigned long long)now,
                      (unsigned long long)n->start, (unsigned long long)(n->end - n->start));
        }
    }
    s->nack_count = kept;
    s->nack_scan_time = now;
}

void kelv_received_data(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    const uint64_t n = pkt->body_len;
    const uint64_t seq = pkt->v1;
    const uint64_t now = atomic_load(&instance->clock);
    const uint64_t w = s->recv_buf.write_head_seq;
    instance->rx.last_data = s;
    if (s->report_deadline == 0) s->report_deadline = now + s->ack_interval;
    s->bytes_since_report += n;
    /* The peak window runs on arrival times: a batch read at once came in
     * over a while. */
    const uint64_t arrived = instance->arrival != 0 ? instance->arrival : now;
    if (arrived > s->win_start + 1000u) {
        if (s->win_bytes > s->peak_bytes) s->peak_bytes = s->win_bytes;
        s->win_start = arrived;
        s->win_bytes = 0;
    }
    s->win_bytes += n;

    /* A write beyond the write head opens a hole; it is taken only when the
     * hole can be recorded, so no byte that never arrived becomes readable. */
    if (w < seq && s->recv_buf.loss_count >= KELV_LOSS_MAX) {
        kelv_log_printf("%s[L%d] retransmit request buffer full\n", MOD, __LINE__);
        goto report;
    }
    /* Bytes already readable are not written again: the application may be
     * copying them out at this moment. */
    const uint64_t readable = s->recv_buf.readable_seq;
    uint64_t skip = 0;
    if (seq < readable) skip = readable - seq < n ? readable - seq : n;
    const int err =
        skip == n ? 0
                  : kelv_write_data_buf(&s->recv_buf, &instance->budget, pkt->body + skip, seq + skip, n - skip, now);
    if (err != 0) {
        KELV_LOGV(
            "%s[L%d] kelv_write_data_buf failed: err = %d, kelvh->seq = %llx, session->recv_buf.head_seq = %llx\n", MOD,
            __LINE__, err, (unsigned long long)seq, (unsigned long long)s->recv_buf.head_seq);
        goto report;
    }
    if (w < seq) {
        if (s->nack_count < KELV_NACK_MAX) {
            s->nack[s->nack_count].start = w;
            s->nack[s->nack_count].end = seq;
            s->nack[s->nack_count].time = now;
            ++s->nack_count;
            KELV_LOGV("%s[L%d] %llu: control loss packet enqueue: start_seq = %llx, end_seq = %llx\n", MOD, __LINE__,
                      (unsigned long long)now, (unsigned long long)w, (unsigned long long)seq);
        } else {
            KELV_LOGV("%s[L%d] control loss packet list full\n", MOD, __LINE__);
        }
        kelv_loss_list_add(s, w, seq);
    } else if (seq < w && s->recv_buf.loss_count > 0) {
        /* Only data behind the write head can fall into a hole. */
        pthread_mutex_lock(&s->recv_buf.mutex);
        kelv_loss_list_fill(s, seq, seq + n);
        pthread_mutex_unlock(&s->recv_buf.mutex);
    }
    update_readable(s, seq + n);
    if (s->recv_buf.readable_seq != readable) s->notify = 1;

    s->bytes_since_single += n;
    if (kelv_ack_passes_room(s)) {
        /* A report in place of the acknowledgement: it gives the peer the
         * room there is. */
        s->report_deadline = now;
        s->bytes_since_single = 0;
    } else {
        const uint64_t t = atomic_load(&s->meas_recv_thp);
        const uint64_t m = (uint64_t)s->mss;
        const uint64_t jitter = s->rtt_max_usec > s->rtt_min_usec ? s->rtt_max_usec - s->rtt_min_usec : 0;
        uint64_t threshold = t * jitter / 10000000u;
        if (threshold > 50 * m) threshold = 50 * m;
        const uint64_t scaled = t * m >> 21;
        const uint64_t floor = scaled > m ? scaled : m;
        if (threshold > floor) threshold = floor;
        if (s->bytes_since_single >= threshold) {
            kelv_send_control_single_packet(instance, &instance->tx, s, 0);
            s->bytes_since_single = 0;
        }
    }
    if (s->nack_count > 0 && now - s->nack_scan_time > 1000u) scan_nacks(instance, s, now);
report:
    if (s->report_deadline != 0 && s->report_deadline <= now) {
        kelv_send_control_main_packet(instance, &instance->tx, s);
        s->report_deadline = 0;
    }
}

/* Differs from the documented reports, which are due only when DATA
 * arrives and then one ack interval later: a peer that the last report left
 * without room sends no DATA, so the room the application makes by reading
 * is offered by a report of its own, once it is worth a quarter of the ring;
 * and a ring that grew is offered at once, not at the next report, which is
 * up to two round trips away: until then the peer is held to the first
 * ring's room, and one hole early in a session stopped a sender at 200 ms
 * for a whole round trip. */
/* The end of the room this side offers now, the offered part of the ring
 * and the ring's readable position and write head, read together. */
typedef struct offered_room {
    uint64_t end, ring, readable, write_head;
} offered_room;

static offered_room room_now(kelv_session* s) {
    kelv_data_buf* buf = &s->recv_buf;
    pthread_mutex_lock(&buf->mutex);
    offered_room r;
    r.ring = kelv_offered_ring(s, buf->buf_size);
    r.end = buf->head_seq + r.ring;
    r.readable = buf->readable_seq;
    r.write_head = buf->write_head_seq;
    pthread_mutex_unlock(&buf->mutex);
    return r;
}

int kelv_window_reopened(kelv_session* s) {
    const offered_room room = room_now(s);
    const uint64_t ring = room.ring, offered = room.end, write_head = room.write_head;
    if (offered < s->last_adv_limit + ring / 4) return 0;
    return ring > s->last_adv_ring || write_head + (uint64_t)s->mss > s->last_adv_limit;
}

/* Differs from the documented acknowledgements, which a receiver sends as
 * CONTROL_SINGLE (or CONTROL_LOSS) whatever its window: the peer's limit is
 * its last acknowledgement plus the window of the last CONTROL_MAIN, so each
 * acknowledgement moved it on by what had arrived, read or not. Under a
 * receive limit the application reads slowly, and the peer took megabytes
 * beyond the room offered between two reports (3.8 MB at 1 MiB/s, where an
 * eighth of a second was offered): every other message of the session waited
 * seconds behind them. Without the limit, a reader that fell behind let the
 * peer past the ring's end (see kelv_offered_ring). An acknowledgement that
 * would pass the room by more than a quarter, or by KELV_ACK_PASS_MOST, is a
 * CONTROL_MAIN, which states the room anew: a peer that held its unsent bytes
 * to its limit (KELV_SO_NOTSENT_PAST_WINDOW) had a quarter of a grown ring,
 * megabytes, written and unsent once its application stopped reading, each
 * byte of it read at a limit the application had just set. */
int kelv_ack_passes_room(kelv_session* s) {
    const offered_room room = room_now(s);
    const uint64_t window = s->last_adv_limit > s->last_adv_ack ? s->last_adv_limit - s->last_adv_ack : 0;
    const uint64_t pass = room.ring / 4 < KELV_ACK_PASS_MOST ? room.ring / 4 : KELV_ACK_PASS_MOST;
    return room.readable + window > room.end + pass;
}

/* The acknowledgement step common to every report. */
static void received_control_packet_common(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt,
                                           uint64_t window_base) {
    const uint64_t cwnd = atomic_load(&s->cwnd);
    kelv_rate_control_on_ack(instance, s, pkt);
    /* What a blocked send waits for: freed room, a wider window. */
    if (atomic_load(&s->cwnd) > cwnd || window_base > s->window_base || pkt->ack > s->send_buf.head_seq) {
        s->notify = 1;
    }
    s->window_base = window_base;
    s->peer_write_head = pkt->write_head;
    s->peer_ack = pkt->ack;
    if (pkt->ack > s->send_buf.head_seq) {
        const int err = kelv_send_buf_release(instance, s, pkt->ack);
        if (err != 0) {
            kelv_log_printf(
                "%s[L%d] kelv_free_data_buf failed: err = %d, kelvh->ack_seq = %llx, send_buf.head_seq = %llx, "
                "send_buf.write_head_seq = %llx\n",
                MOD, __LINE__, err, (unsigned long long)pkt->ack, (unsigned long long)s->send_buf.head_seq,
                (unsigned long long)s->send_buf.write_head_seq);
        }
    }
}

/* A round trip longer than any session runs over is not taken: the estimate,
 * the ack interval and the pacer keep what they had. */
static void take_rtt(kelv_session* s, uint64_t rtt) {
    if (rtt > KELV_RTT_MAX_USEC) return;
    atomic_store(&s->rtt_usec, rtt);
    s->ack_interval = 2 * rtt < 5002 ? 5000 : 2 * rtt;
    if (s->rtt_min_usec == 0 || s->rtt_min_usec > rtt) s->rtt_min_usec = rtt;
    if (rtt > s->rtt_max_usec) s->rtt_max_usec = rtt;
}

void kelv_received_control_main(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    const int k = (int)(pkt->body_len / KELV_RANGE_LEN);
    const uint64_t now = atomic_load(&instance->clock);
    KELV_LOGV(
        "%s[L%d] %llu: received_control_main_packet: retrans[num/id] = %d/%d, total_loss = %d, ack_seq = %llx, "
        "write_head_seq = %llx, rtt_usec = %llu\n",
        MOD, __LINE__, (unsigned long long)now, k, pkt->fragment, (int)pkt->total_loss, (unsigned long long)pkt->ack,
        (unsigned long long)pkt->write_head, (unsigned long long)atomic_load(&s->rtt_usec));
    if (!s->report_seen || pkt->counter != (uint8_t)s->last_report_seen) {
        s->report_seen = 1;
        const uint64_t limit = kelv_send_limit(s);
        received_control_packet_common(instance, s, pkt, pkt->write_head);
        const uint64_t loss_input = (uint64_t)pkt->total_loss * 1000000u / (s->ack_interval ? s->ack_interval : 1);
        s->send_buf.loss_count = 0;
        s->retrans_pos = 0;
        s->last_report_seen = pkt->counter;
        s->carried = 0;
        s->peer_window = pkt->window;
        /* A wider window lets a send held to it go on. */
        if (kelv_send_limit(s) > limit) s->notify = 1;
        const int mss_cap = s->discovered_mss > 0 ? s->discovered_mss : KELV_MAX_MSS;
        if (pkt->mss > s->mss && s->mss < mss_cap) {
            s->mss = pkt->mss > mss_cap ? mss_cap : pkt->mss;
            KELV_LOGV("%s[L%d] update mss = %d\n", MOD, __LINE__, s->mss);
        }
        const uint64_t rtt = atomic_load(&s->rtt_usec);
        if (rtt != 0) s->rtt_ave_usec = s->rtt_ave_usec == 0 ? rtt : (rtt + s->rtt_ave_usec) / 2;
        atomic_store(&s->meas_send_thp, pkt->throughput);
        if (pkt->throughput > atomic_load(&s->max_thp)) atomic_store(&s->max_thp, pkt->throughput);
        if (now - s->lw_start > 1000000u) {
            s->lw_acked /= 2;
            s->lw_loss /= 2;
            s->lw_start = now;
        }
        s->lw_loss += s->loss_since_report;
        const uint64_t acked = pkt->ack > s->last_ack ? pkt->ack - s->last_ack : 0;
        s->lw_acked += acked;
        if (s->lw_acked > 10 * (uint64_t)s->mss) s->loss_rate_ave = s->lw_loss * 10000u / (s->lw_acked + 1);
        KELV_LOGV("%s[L%d] total_loss = %llu, total_bytes = %llu, loss_rate_ave = %llu\n", MOD, __LINE__,
                  (unsigned long long)s->lw_loss, (unsigned long long)s->lw_acked,
                  (unsigned long long)s->loss_rate_ave);
        s->acked_by_last_report = acked;
        if (pkt->ack > s->last_ack) s->last_ack = pkt->ack;
        s->loss_since_report = 0;
        /* The loss classifier weighs the losses of one report interval
         * against what that interval acknowledged. */
        s->last_check_loss_byte = 0;
        uint64_t a;
        if (s->mode == AGGRESSIVE) {
            const uint64_t quarter = atomic_load(&s->max_thp) / 4;
            a = atomic_load(&s->meas_send_thp) > quarter ? atomic_load(&s->meas_send_thp) : quarter;
        } else {
            a = atomic_load(&s->cwnd) * 1000000u / (rtt + 1);
        }
        const uint64_t r = a < loss_input ? a : loss_input;
        s->retrans_thp = r > 1024 ? r : 1024;
    }
    if (k > 0) {
        if (s->send_buf.loss_count + k <= KELV_LOSS_MAX) {
            /* A hole lies between the peer's readable position and its write
             * head; a range elsewhere names nothing this side could resend. */
            for (int i = 0; i < k; ++i) {
                const uint64_t start = kelv_get64(pkt->body + 16 * (size_t)i);
                const uint64_t end = kelv_get64(pkt->body + 16 * (size_t)i + 8);
                if (start < pkt->ack || start >= end || end > pkt->write_head) continue;
                kelv_range* r = &s->send_buf.loss[s->send_buf.loss_count++];
                r->start = start;
                r->end = end;
            }
        } else {
            kelv_log_printf("%s[L%d] retransmit send buffer full\n", MOD, __LINE__);
        }
    }
}

void kelv_received_control_single(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    const uint64_t now = atomic_load(&instance->clock);
    /* An echo measures a round trip only when it names a PING this side
     * sent, none of which is later than the last one. */
    if (pkt->v1 != 0 && pkt->v1 <= s->last_ping && pkt->v1 <= now) take_rtt(s, now - pkt->v1);
    received_control_packet_common(instance, s, pkt, pkt->write_head);
}

void kelv_received_control_loss(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    received_control_packet_common(instance, s, pkt, pkt->v1);
}

void kelv_received_ping(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    take_rtt(s, pkt->v1);
    /* The echo acknowledges too. */
    restate_room_if_passed(instance, s);
    kelv_send_control_single_packet(instance, &instance->tx, s, pkt->v2);
}
