#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>

#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/send_packet";

static socklen_t make_destination(const kelv_instance* instance, const uint8_t* address, uint16_t udp_port,
                                  struct sockaddr_in6* out) {
    memset(out, 0, sizeof(*out));
    if (instance->ipv6) {
        out->sin6_family = AF_INET6;
        memcpy(&out->sin6_addr, address, 16);
        out->sin6_port = htons(udp_port);
        return sizeof(struct sockaddr_in6);
    }
    struct sockaddr_in* v4 = (struct sockaddr_in*)out;
    v4->sin_family = AF_INET;
    memcpy(&v4->sin_addr, address, 4);
    v4->sin_port = htons(udp_port);
    return sizeof(struct sockaddr_in);
}

/* Where the next datagram of the batch is built; flushes a full batch. */
static uint8_t* tx_slot(kelv_instance* instance, kelv_tx* tx) {
    if (tx->count == KELV_TX_BATCH) kelv_tx_flush(instance, tx);
    return tx->area + (size_t)tx->count * KELV_MAX_DATAGRAM;
}

/* Queues (tx) or sends (no tx) the datagram built at data to the peer's
 * address and UDP port. */
static long emit_to(kelv_instance* instance, kelv_tx* tx, const uint8_t* address, uint16_t udp_port, uint8_t* data,
                    size_t length, int flags, kelv_session* new_data_owner, uint64_t seq) {
    if (instance->detached) {
        atomic_fetch_add(&instance->sent_while_detached, 1);
        if (instance->capture != NULL) instance->capture(instance->capture_context, data, length);
        return (long)length;
    }
    if (tx == NULL) {
        struct sockaddr_in6 dest;
        const socklen_t dest_len = make_destination(instance, address, udp_port, &dest);
        long sent = (long)sendto(instance->udp, data, length, flags | MSG_NOSIGNAL, (struct sockaddr*)&dest, dest_len);
        /* The call took an ICMP error of some datagram sent before (see
         * send_messages). */
        if (sent < 0 && kelv_reported_error(errno)) {
            kelv_note_error(instance, errno);
            sent = (long)sendto(instance->udp, data, length, flags | MSG_NOSIGNAL, (struct sockaddr*)&dest, dest_len);
        }
        return sent;
    }
    const int i = tx->count;
    const int first = tx->iov_first[i];
    tx->iov[first].iov_base = data;
    tx->iov[first].iov_len = length;
    tx->iov_first[i + 1] = first + 1;
    tx->length[i] = length;
    tx->pinned[i] = NULL;
    memset(&tx->msgs[i].msg_hdr, 0, sizeof(tx->msgs[i].msg_hdr));
    tx->msgs[i].msg_hdr.msg_name = &tx->dest[i];
    tx->msgs[i].msg_hdr.msg_namelen = make_destination(instance, address, udp_port, &tx->dest[i]);
    tx->msgs[i].msg_hdr.msg_iov = &tx->iov[first];
    tx->msgs[i].msg_hdr.msg_iovlen = 1;
    tx->owner[i] = new_data_owner;
    tx->seq[i] = seq;
    tx->count = i + 1;
    return (long)length;
}

/* Queues (tx) or sends (no tx) the datagram built at data to the session's
 * peer. */
static long emit(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint8_t* data, size_t length, int flags,
                 kelv_session* new_data_owner, uint64_t seq) {
    return emit_to(instance, tx, session->peer_addr, session->peer_udp_port, data, length, flags, new_data_owner, seq);
}

/* Queues a DATA datagram whose head is built at head and whose payload is
 * gathered from the send ring at seq, without copying it: the kernel reads
 * it from the ring when the batch goes out. The payload's length, or the
 * ring's refusal. */
static long long emit_from_ring(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint8_t* head,
                                uint64_t seq, int length, int new_data) {
    const int i = tx->count;
    const int first = tx->iov_first[i];
    int pieces = 0;
    const long long payload =
        kelv_data_buf_pin(&session->send_buf, seq, (uint64_t)length, &tx->iov[first + 1], &pieces);
    if (payload <= 0) return payload;
    emit(instance, tx, session, head, KELV_DATA_HEAD_LEN, MSG_DONTWAIT, new_data ? session : NULL, seq);
    tx->iov_first[i + 1] = first + 1 + pieces;
    tx->length[i] = KELV_DATA_HEAD_LEN + (size_t)payload;
    tx->msgs[i].msg_hdr.msg_iovlen = (size_t)(1 + pieces);
    tx->pinned[i] = session;
    ++session->tx_pins;
    return payload;
}

/* Lets go of the send rings the batch's datagrams were gathered from, one
 * call per run of datagrams from the same ring. */
static void unpin_batch(kelv_tx* tx) {
    for (int i = 0; i < tx->count;) {
        kelv_session* owner = tx->pinned[i];
        int n = 1;
        while (i + n < tx->count && tx->pinned[i + n] == owner) ++n;
        if (owner != NULL) {
            kelv_data_buf_unpin(&owner->send_buf, n);
            owner->tx_pins = 0;
        }
        i += n;
    }
}

/* Sends n messages; message k carries the datagrams from first[k] (NULL:
 * one datagram each). The datagrams done, sent or refused: a full socket
 * buffer is waited for once, briefly, then the rest waits for the next
 * flush. A super-datagram the path refuses switches the instance to the
 * plain path for good and is left for it. */
static int send_messages(kelv_instance* instance, struct mmsghdr* msgs, const int* first, int n) {
    int done = 0;
    int waited = 0;
    int retried = -1;
    while (done < n) {
        const int sent = sendmmsg(instance->udp, msgs + done, (unsigned int)(n - done), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent == 0) break;
        if (errno == EINTR) continue;
        /* Differs from the documented send, which retries nothing: the
         * socket handed this call an ICMP error that answered an earlier
         * datagram, to any peer, in place of sending this one. The error is
         * read from the error queue, and the datagram goes again once, so
         * that one peer's dead port costs the others no datagram. */
        if (kelv_reported_error(errno) && retried != done) {
            kelv_note_error(instance, errno);
            retried = done;
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (waited) break;
            struct pollfd pfd = {instance->udp, POLLOUT, 0};
            poll(&pfd, 1, 1);
            waited = 1;
            continue;
        }
        if (first != NULL && first[done + 1] - first[done] > 1 && kelv_gso_refused(errno)) {
            kelv_log_printf("%s[L%d] segmentation offload refused: errno = %d, plain datagrams from now on\n", MOD,
                            __LINE__, errno);
            instance->gso = 0;
            break;
        }
        KELV_LOGV("%s[L%d] sendmmsg failed: errno = %d\n", MOD, __LINE__, errno);
        ++done; /* skip what the kernel refused */
    }
    return first != NULL ? first[done] : done;
}

void kelv_tx_flush(kelv_instance* instance, kelv_tx* tx) {
    int done = 0;
    if (instance->gso && tx->count > 0) {
        const int messages = kelv_gso_messages(tx);
        done = send_messages(instance, tx->gso_msgs, tx->gso_first, messages);
    }
    if (!instance->gso) done += send_messages(instance, tx->msgs + done, NULL, tx->count - done);
    /* New data that did not go out is sent again later. */
    for (int i = done; i < tx->count; ++i) {
        kelv_session* owner = tx->owner[i];
        if (owner != NULL && tx->seq[i] < owner->send_next_seq) owner->send_next_seq = tx->seq[i];
    }
    unpin_batch(tx);
    tx->count = 0;
}

int kelv_send_buf_release(kelv_instance* instance, kelv_session* session, uint64_t seq) {
    /* Once released, the bytes may be written over by the application: the
     * datagrams gathered from them leave first. */
    if (session->tx_pins > 0) kelv_tx_flush(instance, &instance->tx);
    return kelv_free_data_buf(&session->send_buf, seq);
}

static void log_failure(long result, const char* what, int line) {
    if (result < 0) kelv_log_printf("%s[L%d] %s failed: errno = %d\n", MOD, line, what, errno);
}

static long send_signal_to(kelv_instance* instance, kelv_tx* tx, const uint8_t* address, uint16_t udp_port,
                           const kelv_pkt* pkt) {
    uint8_t local[KELV_SIGNAL_LEN];
    uint8_t* out = tx != NULL ? tx_slot(instance, tx) : local;
    const size_t length = kelv_pkt_build_head(pkt, out);
    const long result = emit_to(instance, tx, address, udp_port, out, length, 0, NULL, 0);
    log_failure(result, "send_signal_packet", __LINE__);
    return result;
}

long kelv_send_signal_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint32_t type, uint64_t v1,
                             uint64_t v2, uint64_t v3) {
    const kelv_pkt pkt = {.type = type, .port = session->port, .id = session->id, .v1 = v1, .v2 = v2, .v3 = v3};
    return send_signal_to(instance, tx, session->peer_addr, session->peer_udp_port, &pkt);
}

long kelv_send_reset_to(kelv_instance* instance, kelv_tx* tx, const uint8_t* address, uint16_t udp_port, uint16_t port,
                        uint16_t id) {
    const kelv_pkt pkt = {.type = KELV_PKT_RESET, .port = port, .id = id};
    return send_signal_to(instance, tx, address, udp_port, &pkt);
}

/* The most DATA sent within a millisecond, counted as the receiver counts
 * its peak. */
static void count_sent(kelv_session* session, uint64_t now, uint64_t n) {
    if (now - session->send_win_start > 1000u) {
        if (session->send_win_bytes > session->send_peak_bytes) session->send_peak_bytes = session->send_win_bytes;
        session->send_win_start = now;
        session->send_win_bytes = 0;
    }
    session->send_win_bytes += n;
}

long kelv_send_data_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint64_t seq, int length,
                           int new_data) {
    if (length <= 0) return -1;
    if (length > session->mss) length = session->mss;
    if (tx->count == KELV_TX_BATCH) {
        kelv_tx_flush(instance, tx);
        /* New data that did not go out was taken back: the caller starts
         * again from there. */
        if (new_data && seq != session->send_next_seq) return -1;
    }
    uint8_t* out = tx_slot(instance, tx);
    const kelv_pkt pkt = {.type = KELV_PKT_DATA, .port = session->port, .id = session->id, .v1 = seq};
    kelv_pkt_build_head(&pkt, out);
    /* A detached instance hands its datagrams over whole, so their bytes
     * are copied. */
    if (!instance->detached) {
        const long long payload = emit_from_ring(instance, tx, session, out, seq, length, new_data);
        if (payload <= 0) return -1;
        count_sent(session, atomic_load(&instance->clock), (uint64_t)payload);
        return KELV_DATA_HEAD_LEN + (long)payload;
    }
    const long long copied = kelv_read_data_buf(&session->send_buf, out + KELV_DATA_HEAD_LEN, seq, (uint64_t)length);
    if (copied <= 0) return -1;
    count_sent(session, atomic_load(&instance->clock), (uint64_t)copied);
    return emit(instance, tx, session, out, KELV_DATA_HEAD_LEN + (size_t)copied, MSG_DONTWAIT,
                new_data ? session : NULL, seq);
}

/* The round trips' bytes a ring on a long fast path is grown to hold, before
 * and after a hole has opened in it. Behind a hole the part offered (three
 * quarters) has to take what is in flight and what arrives until the resend
 * fills it: the hole is reported within a report interval of two round
 * trips, the resend crosses in one, and a resend lost again takes as long
 * once more. At four round trips (16 MiB at 100 Mbit/s and 200 ms) the
 * sender ran out of room behind the holes of 0.1% loss and sent what the
 * next report let through in bursts, which queued at the bottleneck and
 * made the round trips it paced by longer: FAIR carried 82-88 Mbit/s where
 * BBR carried 91-92. A stream that has lost nothing keeps four, so that a
 * loop-back session, whose round trip a busy machine stretches to a
 * millisecond, does not walk a ring of tens of megabytes. */
#define KELV_RECV_RING_ROUNDS 4u
#define KELV_RECV_RING_ROUNDS_BEHIND_HOLES 16u

/* Differs from the documented ring, which is as large as the receive
 * buffer asked for from the start: it grows as the link needs it. A peer
 * that delivers half the first ring or more within a round trip is held to
 * that ring's room, which grew only once data piled up behind a hole while
 * the application kept up: the ring grows now, to KELV_RECV_RING_ROUNDS
 * times what arrives in the path's round trip (KELV_RECV_RING_ROUNDS_BEHIND_HOLES
 * once a hole has opened, or twice its size, if that is more, and at least
 * KELV_RECV_RING_PATH_LEAST), and this report offers its room. A writer past
 * the growth mark (a reader that fell behind) grows it to
 * KELV_RECV_RING_FIRST_STEP only. Grown at once to its
 * largest (100 MiB), a loop-back session offered the peer 75 MiB, which a
 * reader a few milliseconds behind let it fill: the ring then ran through
 * its whole size, every page of it made and zeroed afresh in each session
 * (a sixth of the receiving session thread's time, and up to a fifth of a
 * second a GiB where the memory was new to the machine), the bytes came to
 * the reader cold from memory, and the process held 100 MiB where TCP holds
 * a few. */
void kelv_receive_ring_wanted(kelv_instance* instance, kelv_session* session, uint64_t throughput, uint64_t now) {
    /* The path's own round trip: one sample taken while a busy machine kept
     * a session thread from the processor reads milliseconds on loop-back.
     * The shortest seen stays 1 s until a round trip is measured. */
    const uint64_t last = atomic_load(&session->rtt_usec);
    const uint64_t rtt = session->rtt_min_usec < last ? session->rtt_min_usec : last;
    const unsigned __int128 in_flight = (unsigned __int128)throughput * rtt / 1000000u;
    if (in_flight < KELV_BUF_GROW_MARK) return;
    const uint64_t rounds = session->holes_seen ? KELV_RECV_RING_ROUNDS_BEHIND_HOLES : KELV_RECV_RING_ROUNDS;
    const uint64_t wanted = in_flight >= UINT64_MAX / rounds ? UINT64_MAX : (uint64_t)in_flight * rounds;
    kelv_data_buf_want_size(&session->recv_buf, &instance->budget, now,
                            wanted > KELV_RECV_RING_PATH_LEAST ? wanted : KELV_RECV_RING_PATH_LEAST);
}

/* Differs from the documented window, which offers the whole ring: the
 * peer's limit is its last acknowledgement plus the window of the last
 * CONTROL_MAIN, so every acknowledgement of bytes the application had not
 * read yet let it run on past the ring's end, and the datagrams beyond it
 * had no place and were dropped (on loop-back, a reader a few milliseconds
 * behind cost thousands of datagrams a GiB, each sent again once the peer
 * heard of the hole, the window cut as for congestion, and a lost tail
 * waited out the send time-out). The quarter kept back takes what the
 * acknowledgements let the peer send beyond the offered room before a
 * CONTROL_MAIN restates it (kelv_ack_passes_room), with a sixteenth of the
 * ring to spare for a datagram that starts just inside the limit. */
uint64_t kelv_offered_ring(kelv_session* session, uint64_t ring) {
    const uint64_t cap = atomic_load(&session->recv_window_cap);
    const uint64_t most = ring - ring / 4;
    return cap != 0 && cap < most ? cap : most;
}

uint64_t kelv_advertised_window(kelv_session* session, uint64_t* ring) {
    kelv_data_buf* buf = &session->recv_buf;
    pthread_mutex_lock(&buf->mutex);
    const uint64_t offered = kelv_offered_ring(session, buf->buf_size);
    const uint64_t limit = buf->head_seq + offered;
    *ring = offered;
    /* Growth is possible while the ring is at its first size: the mark at
     * which a write grows it lies inside the first ring, so the peer may
     * fill that far and the next report offers the grown room. */
    const uint64_t window = limit > buf->readable_seq ? limit - buf->readable_seq : 0;
    pthread_mutex_unlock(&buf->mutex);
    return window;
}

static void control_positions(kelv_session* session, uint64_t* ack, uint64_t* write_head) {
    uint64_t head;
    kelv_data_buf_positions(&session->recv_buf, &head, ack, write_head);
}

static int compare_ranges(const void* a, const void* b) {
    const kelv_range* x = a;
    const kelv_range* y = b;
    return x->start < y->start ? -1 : x->start > y->start;
}

long kelv_send_control_main_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session) {
    const uint64_t now = atomic_load(&instance->clock);
    ++session->report_counter;
    const uint64_t elapsed = now - session->last_report_time;
    const uint64_t throughput = elapsed == 0 ? 0 : session->bytes_since_report * 1000000u / elapsed;
    atomic_store(&session->meas_recv_thp, throughput);
    session->ring_sample_bytes += session->bytes_since_report;
    session->bytes_since_report = 0;
    session->last_report_time = now;
    /* The ring is sized on what arrived over an ack interval at least, not
     * on this report's own span: a report sent early (room restated or
     * reopened) follows the last one by microseconds, and on a loaded
     * machine the datagrams the kernel had queued while the session thread
     * waited for a core are taken within that span. Such a burst read as
     * 16.7 GB/s, and on loop-back at a 38 us round trip grew the ring of a
     * server whose writer fell behind to 16 MiB, where it holds 8. */
    const uint64_t span = now - session->ring_sample_start;
    if (span >= session->ack_interval) {
        kelv_receive_ring_wanted(instance, session, session->ring_sample_bytes * 1000000u / span, now);
        session->ring_sample_bytes = 0;
        session->ring_sample_start = now;
    }
    kelv_pkt pkt = {.type = KELV_PKT_CONTROL_MAIN, .port = session->port, .id = session->id};
    control_positions(session, &pkt.ack, &pkt.write_head);
    session->last_adv_write_head = pkt.write_head;
    pkt.window = kelv_advertised_window(session, &session->last_adv_ring);
    session->last_adv_limit = pkt.ack + pkt.window;
    session->last_adv_ack = pkt.ack;
    pkt.throughput = throughput > UINT32_MAX ? UINT32_MAX : (uint32_t)throughput;
    pkt.total_loss = session->missing_bytes > UINT32_MAX ? UINT32_MAX : (uint32_t)session->missing_bytes;
    pkt.counter = (uint8_t)session->report_counter;
    pkt.mss = (uint16_t)session->mss;

    kelv_range* ranges = session->recv_buf.loss;
    const int count = session->recv_buf.loss_count;
    if (count > 1) qsort(ranges, (size_t)count, sizeof(kelv_range), compare_ranges);
    int per = (session->mss - KELV_CONTROL_MAIN_LEN) / KELV_RANGE_LEN;
    if (per > KELV_MAX_RANGES_PER_REPORT) per = KELV_MAX_RANGES_PER_REPORT;
    if (per < 1) per = 1;
    int sent = 0;
    long result = 0;
    do {
        const int k = count - sent < per ? count - sent : per;
        uint8_t local[KELV_CONTROL_MAIN_LEN + KELV_MAX_RANGES_PER_REPORT * KELV_RANGE_LEN];
        uint8_t* out = tx != NULL ? tx_slot(instance, tx) : local;
        const size_t head = kelv_pkt_build_head(&pkt, out);
        for (int i = 0; i < k; ++i) {
            kelv_put64(out + head + 16 * (size_t)i, ranges[sent + i].start);
            kelv_put64(out + head + 16 * (size_t)i + 8, ranges[sent + i].end);
        }
        result = emit(instance, tx, session, out, head + 16 * (size_t)k, 0, NULL, 0);
        if (result < 0) {
            if (count == 0) {
                kelv_log_printf("%s[L%d] kelv_send_control_main_packet failed: errno = %d\n", MOD, __LINE__, errno);
            } else {
                kelv_log_printf("%s[L%d] kelv_send_control_main_packet failed: errno = %d, len = %d\n", MOD, __LINE__,
                                errno, (int)(head + 16 * (size_t)k));
            }
            return result;
        }
        sent += k;
        ++pkt.fragment;
    } while (sent < count);
    return result;
}

long kelv_send_control_single_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint64_t echo) {
    kelv_pkt pkt = {.type = KELV_PKT_CONTROL_SINGLE, .port = session->port, .id = session->id, .v1 = echo};
    control_positions(session, &pkt.ack, &pkt.write_head);
    if (echo == 0 && pkt.write_head == session->last_adv_write_head) return 0;
    session->last_adv_write_head = pkt.write_head;
    const uint64_t peak = session->peak_bytes > session->win_bytes ? session->peak_bytes : session->win_bytes;
    pkt.peak = (uint32_t)(peak * 8000u / 1000000u);
    uint8_t local[KELV_CONTROL_SINGLE_LEN];
    uint8_t* out = tx != NULL ? tx_slot(instance, tx) : local;
    const size_t length = kelv_pkt_build_head(&pkt, out);
    const long result = emit(instance, tx, session, out, length, 0, NULL, 0);
    if (result < 0) {
        kelv_log_printf("%s[L%d] kelv_send_control_single_packet failed: errno = %d\n", MOD, __LINE__, errno);
        return result;
    }
    session->last_single = atomic_load(&instance->clock);
    session->peak_bytes = 0;
    return result;
}

long kelv_send_control_loss_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint64_t start,
                                   uint64_t end) {
    kelv_pkt pkt = {.type = KELV_PKT_CONTROL_LOSS, .port = session->port, .id = session->id, .v1 = start, .v2 = end};
    control_positions(session, &pkt.ack, &pkt.write_head);
    uint8_t local[KELV_CONTROL_LOSS_LEN];
    uint8_t* out = tx != NULL ? tx_slot(instance, tx) : local;
    const size_t length = kelv_pkt_build_head(&pkt, out);
    const long result = emit(instance, tx, session, out, length, 0, NULL, 0);
    if (result < 0) {
        kelv_log_printf("%s[L%d] kelv_send_control_single_packet failed: errno = %d\n", MOD, __LINE__, errno);
    }
    return result;
}

long kelv_send_ping_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session) {
    const kelv_pkt pkt = {.type = KELV_PKT_PING,
                          .port = session->port,
                          .id = session->id,
                          .v1 = atomic_load(&session->rtt_usec),
                          .v2 = atomic_load(&instance->clock)};
    uint8_t local[KELV_PING_LEN];
    uint8_t* out = tx != NULL ? tx_slot(instance, tx) : local;
    const size_t length = kelv_pkt_build_head(&pkt, out);
    const long result = emit(instance, tx, session, out, length, MSG_DONTWAIT, NULL, 0);
    if (result < 0 && errno != EAGAIN) {
        kelv_log_printf("%s[L%d] kelv_send_ping_packet failed: errno = %d\n", MOD, __LINE__, errno);
    }
    return result;
}

/* Switches don't-fragment on the instance's socket for the first of the MSS
 * probes in flight and off after the last: a probe larger than the path then
 * fails instead of arriving in fragments. Other datagrams sent meanwhile carry
 * the flag too; one larger than the path is lost and sent again. */
static void dont_fragment(kelv_instance* instance, int on) {
    pthread_mutex_lock(&instance->dont_fragment_mutex);
    const int before = instance->dont_fragment_users;
    instance->dont_fragment_users += on ? 1 : -1;
    if ((before == 0) != (instance->dont_fragment_users == 0)) {
        const int v4 = on ? IP_PMTUDISC_PROBE : IP_PMTUDISC_WANT;
        const int v6 = on ? IPV6_PMTUDISC_PROBE : IPV6_PMTUDISC_WANT;
        /* A dual-stack socket sends IPv4 with the IPv4 setting. */
        if (setsockopt(instance->udp, IPPROTO_IP, IP_MTU_DISCOVER, &v4, sizeof(v4)) != 0 && !instance->ipv6) {
            kelv_log_printf("%s[L%d] setsockopt IP_MTU_DISCOVER failed: errno = %d\n", MOD, __LINE__, errno);
        }
        if (instance->ipv6 && setsockopt(instance->udp, IPPROTO_IPV6, IPV6_MTU_DISCOVER, &v6, sizeof(v6)) != 0) {
            kelv_log_printf("%s[L%d] setsockopt IPV6_MTU_DISCOVER failed: errno = %d\n", MOD, __LINE__, errno);
        }
    }
    pthread_mutex_unlock(&instance->dont_fragment_mutex);
}

/* Probes are sent from the calling thread, with filler up to payload_len. */
static long send_filled(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt, int payload_len) {
    if (atomic_load(&session->state) != SESSION_STATE_ESTABLISHED) return -1;
    const size_t head = kelv_pkt_head_len(pkt->type);
    if (payload_len < 0 || head + (size_t)payload_len > 65507) return -1;
    uint8_t* out = calloc(1, head + (size_t)payload_len);
    if (out == NULL) return -1;
    kelv_pkt_build_head(pkt, out);
    const int mss_probe = pkt->type == KELV_PKT_MSS_DISCOVERY || pkt->type == KELV_PKT_MSS_DISCOVERY_ECHO;
    if (mss_probe) dont_fragment(instance, 1);
    const long result = emit(instance, NULL, session, out, head + (size_t)payload_len, 0, NULL, 0);
    const int send_errno = errno;
    if (mss_probe) dont_fragment(instance, 0);
    errno = send_errno;
    if (result < 0 && errno != EMSGSIZE) {
        kelv_log_printf("%s[L%d] kelv_send_mss_discovery_packet failed: errno = %d\n", MOD, __LINE__, errno);
    }
    free(out);
    return result;
}

long kelv_send_mss_discovery_packet(kelv_instance* instance, kelv_session* session, int payload_len, int index,
                                    int echo) {
    const kelv_pkt pkt = {.type = echo ? KELV_PKT_MSS_DISCOVERY_ECHO : KELV_PKT_MSS_DISCOVERY,
                          .port = session->port,
                          .id = session->id,
                          .v1 = (uint64_t)(int64_t)index};
    return send_filled(instance, session, &pkt, payload_len);
}

long kelv_send_probe_packet(kelv_instance* instance, kelv_session* session, int payload_len, int64_t index, uint64_t v2,
                            uint64_t v3, int echo) {
    const kelv_pkt pkt = {.type = echo ? KELV_PKT_PROBE_ECHO : KELV_PKT_PROBE,
                          .port = session->port,
                          .id = session->id,
                          .v1 = (uint64_t)index,
                          .v2 = v2,
                          .v3 = v3};
    return send_filled(instance, session, &pkt, echo ? 0 : payload_len);
}
