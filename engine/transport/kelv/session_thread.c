#define _GNU_SOURCE
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/session_thread";

#define KELV_CONNECT_ABANDONED 4

static uint32_t ipv4_for_log(const kelv_session* session) {
    uint32_t v;
    memcpy(&v, session->peer_addr, 4);
    return ntohl(v);
}

static void log_invalid(const kelv_session* session, uint32_t type) {
    kelv_log_printf("%s[L%d] invalid packet: addr = %x, port = %d, id = %d, type = %x\n", MOD, __LINE__,
                    ipv4_for_log(session), session->port, session->id, type);
}

static void log_state_update(kelv_instance* instance, const kelv_session* session, int state) {
    kelv_log_printf("%s[L%d] %llu: state update: addr = %x, port = %d, id = %d, udp_port = %d, state = %d\n", MOD,
                    __LINE__, (unsigned long long)atomic_load(&instance->clock), ipv4_for_log(session), session->port,
                    session->id, session->peer_udp_port, state);
}

/* A waiting send or receive is not woken for CLOSING: a reset closes the
 * session right after, and a call that returned then would find it not yet
 * closed. A waiting close is, since CLOSING is the peer's answer to its FIN. */
static void wake_for_state(kelv_session* session, int state) {
    if (state != SESSION_STATE_CLOSING || atomic_load(&session->wait.closers) > 0) kelv_session_wake_app(session);
}

void session_state_update(kelv_instance* instance, kelv_session* session, int state) {
    atomic_store(&session->state, state);
    wake_for_state(session, state);
    log_state_update(instance, session, state);
}

int session_state_advance(kelv_instance* instance, kelv_session* session, int from, int to) {
    if (!atomic_compare_exchange_strong(&session->state, &from, to)) return 0;
    wake_for_state(session, to);
    log_state_update(instance, session, to);
    return 1;
}

/* A 63-bit initial sequence number from the CSPRNG. */
static uint64_t random_isn(void) {
    uint64_t v = 0;
    if (kelv_random_bytes(&v, sizeof(v)) != 0) v = kelv_clock_usec() * 0x9E3779B97F4A7C15ull;
    return v & 0x7FFFFFFFFFFFFFFFull;
}

static kelv_session* new_kelv_session(kelv_instance* instance, const uint8_t address[16], uint16_t port, uint16_t id,
                                      uint16_t udp_port, const kelv_socket_options* options) {
    kelv_session_key key;
    kelv_session_key_make(&key, address, port, id, udp_port);
    const int record = kelv_hash_table_add(&instance->table, &key);
    if (record < 0) {
        kelv_log_printf("%s[L%d] kelv_hash_table_add failed\n", MOD, __LINE__);
        return NULL;
    }
    if (instance->sessions[record] == NULL) {
        kelv_session* fresh = calloc(1, sizeof(kelv_session));
        if (fresh == NULL || kelv_session_record_init(fresh) != 0) {
            free(fresh);
            kelv_hash_table_remove(&instance->table, &key);
            kelv_log_printf("%s[L%d] session record allocation failed\n", MOD, __LINE__);
            return NULL;
        }
        instance->sessions[record] = fresh;
    }
    kelv_session* s = instance->sessions[record];
    /* Everything but the record's mutex and wait, which live as long as the
     * table. */
    const size_t kept_end = offsetof(kelv_session, wait) + sizeof(kelv_app_wait);
    memset(s, 0, offsetof(kelv_session, mutex));
    memset((uint8_t*)s + kept_end, 0, sizeof(*s) - kept_end);
    memcpy(s->peer_addr, address, 16);
    s->port = port;
    s->id = id;
    s->peer_udp_port = udp_port;
    s->local_isn = random_isn();
    s->family = instance->ipv6 ? 6 : 4;
    s->mode = options->congestion_mode;
    s->mss = options->mss < 1 ? KELV_DEFAULT_MSS : (options->mss > KELV_MAX_MSS ? KELV_MAX_MSS : options->mss);
    s->send_buf_size = (uint64_t)options->sndbuf;
    s->recv_buf_size = (uint64_t)options->rcvbuf;
    atomic_store(&s->target_throughput, (uint64_t)options->target_throughput);
    atomic_store(&s->notsent_lowat, 0);
    atomic_store(&s->notsent_past_window, 0);
    atomic_store(&s->recv_window_cap, 0);
    s->reserved_flag = options->reserved;
    if (options->pace_control == 2) {
        s->pace_mult = 9;
    } else if (options->pace_control == 1) {
        s->pace_mult = 16;
    } else {
        s->no_pacing = 1;
    }
    atomic_store(&s->pending_mode, -1);
    atomic_store(&s->handle, 0);
    s->record = record;
    s->active_index = -1;
    s->probe.prev_index = -1;
    return s;
}

static void active_remove(kelv_instance* instance, kelv_session* session) {
    const int i = session->active_index;
    if (i < 0) return;
    kelv_session* last = instance->active[--instance->active_count];
    instance->active[i] = last;
    last->active_index = i;
    session->active_index = -1;
}

static void release_if_free(kelv_instance* instance, kelv_session* session) {
    if (!atomic_load(&session->held) && instance->table.record_in_use[session->record] == 1) {
        instance->table.record_in_use[session->record] = 0;
    }
}

void close_session(kelv_instance* instance, kelv_session* session, kelv_tx* tx) {
    pthread_mutex_lock(&session->mutex);
    if (atomic_load(&session->state) != SESSION_STATE_CLOSING) {
        kelv_log_printf("%s[L%d] send reset: id = %d\n", MOD, __LINE__, session->id);
        kelv_send_signal_packet(instance, tx, session, KELV_PKT_RESET, 0, 0, 0);
    }
    /* Datagrams gathered from the session's send ring leave before the ring
     * goes; queued datagrams of this session must not name it afterwards. */
    if (tx != NULL && session->tx_pins > 0) kelv_tx_flush(instance, tx);
    if (tx != NULL) {
        for (int i = 0; i < tx->count; ++i) {
            if (tx->owner[i] == session) tx->owner[i] = NULL;
        }
    }
    session_state_update(instance, session, SESSION_STATE_CLOSED);
    /* A message being received into the ring names it no more. */
    if (instance->rx.hot == session) instance->rx.hot = NULL;
    if (instance->rx.last_data == session) instance->rx.last_data = NULL;
    kelv_data_buf_delete(&session->send_buf, &instance->budget);
    kelv_data_buf_delete(&session->recv_buf, &instance->budget);
    free(session->probe.delays);
    free(session->probe.received);
    session->probe.delays = NULL;
    session->probe.received = NULL;
    kelv_session_key key;
    kelv_session_key_make(&key, session->peer_addr, session->port, session->id, session->peer_udp_port);
    if (kelv_hash_table_remove(&instance->table, &key) != 0) {
        kelv_log_printf("%s[L%d] kelv_hash_table_remove failed\n", MOD, __LINE__);
    }
    active_remove(instance, session);
    pthread_mutex_unlock(&session->mutex);
    release_if_free(instance, session);
}

void kelv_release_record(kelv_instance* instance, kelv_session* session) {
    release_if_free(instance, session);
}

static int established_kelv_session(kelv_instance* instance, kelv_session* s, uint64_t rtt) {
    const uint64_t now = atomic_load(&instance->clock);
    KELV_LOGV("%s[L%d] established: local_seq = %llx, remote_seq = %llx, send_buf_max = %llu, recv_buf_max = %llu\n",
              MOD, __LINE__, (unsigned long long)s->local_isn, (unsigned long long)s->remote_isn,
              (unsigned long long)s->send_buf_size, (unsigned long long)s->recv_buf_size);
    if (kelv_data_buf_init(&s->send_buf, s->send_buf_size, s->local_isn, now) != 0 ||
        kelv_data_buf_init(&s->recv_buf, s->recv_buf_size, s->remote_isn, now) != 0) {
        goto failed;
    }
    kelv_data_buf_reuse_front(&s->send_buf);
    kelv_data_buf_grow_in_steps(&s->recv_buf, KELV_RECV_RING_FIRST_STEP);
    s->send_next_seq = s->window_base = s->peer_write_head = s->last_ack = s->round_end = s->local_isn;
    s->ack_interval = 5000;
    s->last_send_data_time = s->last_report_time = s->ring_sample_start = s->lw_start = now;
    s->last_adv_write_head = s->remote_isn;
    /* The room the peer starts with (its peer window). */
    s->last_adv_limit = s->remote_isn + KELV_BUF_INITIAL;
    s->last_adv_ring = KELV_BUF_INITIAL;
    s->last_adv_ack = s->remote_isn;
    /* A round trip no session runs over counts as not measured. */
    if (rtt > KELV_RTT_MAX_USEC) rtt = 0;
    atomic_store(&s->rtt_usec, rtt);
    if (rtt > 20) {
        KELV_LOGV("%s[L%d] connect rtt = %llu\n", MOD, __LINE__, (unsigned long long)rtt);
        s->rtt_min_usec = s->rtt_max_usec = s->last_cong_rtt_min = rtt;
    } else {
        s->rtt_min_usec = s->last_cong_rtt_min = 1000000;
        s->rtt_max_usec = 0;
    }
    s->ack_interval = rtt * 2 > 5000 ? rtt * 2 : 5000;
    s->mss_at_cong = (uint64_t)s->mss;
    s->modest_threshold = 20000;
    s->loss_rate_ave = 10000;
    s->tcp_cwnd = 0;
    reset_auto_rate_control(s);
    s->peer_window = 0x100000;
    s->peer_ack = s->local_isn;

    const int state = atomic_load(&s->state);
    if (state == SESSION_STATE_SYN_SENT) {
        pthread_mutex_lock(&instance->connect_mutex);
        kelv_connect_entry* found = NULL;
        for (int i = 0; i < KELV_MAX_CONNECTS; ++i) {
            kelv_connect_entry* e = &instance->connects[i];
            if (atomic_load(&e->state) == KELV_CONNECT_REQUESTED && e->session == s) {
                found = e;
                break;
            }
        }
        if (found == NULL) {
            pthread_mutex_unlock(&instance->connect_mutex);
            kelv_log_printf("%s[L%d] unexpected\n", MOD, __LINE__);
            goto failed;
        }
        /* Held on behalf of the waiting connect until its handle takes it. */
        atomic_store(&s->held, 1);
        session_state_update(instance, s, SESSION_STATE_ESTABLISHED);
        atomic_store(&found->state, KELV_CONNECT_CONNECTED);
        pthread_cond_broadcast(&instance->connect_decided);
        pthread_mutex_unlock(&instance->connect_mutex);
    } else {
        pthread_mutex_lock(&instance->listen_mutex);
        kelv_listen_entry* entry = NULL;
        for (int i = 0; i < KELV_MAX_LISTENS; ++i) {
            if (instance->listens[i].in_use && instance->listens[i].port == s->port) {
                entry = &instance->listens[i];
                break;
            }
        }
        int queued = 0;
        if (entry != NULL) {
            pthread_mutex_lock(&entry->mutex);
            if (entry->backlog_count < entry->backlog_limit) {
                /* Held by the backlog until accepted or the listener closes. */
                atomic_store(&s->held, 1);
                session_state_update(instance, s, SESSION_STATE_ESTABLISHED);
                entry->backlog[entry->backlog_count++] = s;
                queued = 1;
            } else {
                kelv_log_printf("%s[L%d] reach listen backlog limit = %d\n", MOD, __LINE__, entry->backlog_limit);
            }
            pthread_mutex_unlock(&entry->mutex);
        }
        pthread_mutex_unlock(&instance->listen_mutex);
        if (!queued) goto failed;
        kelv_accept_wake();
    }
    s->active_index = instance->active_count;
    instance->active[instance->active_count++] = s;
    return 0;
failed:
    kelv_log_printf("%s[L%d] established_kelv_session failed\n", MOD, __LINE__);
    close_session(instance, s, &instance->tx);
    return -1;
}

static void take_local_address(kelv_session* s, const uint8_t* local) {
    if (local == NULL) {
        kelv_log_printf("%s[L%d] pktinfo failed\n", MOD, __LINE__);
        return;
    }
    memcpy(s->local_addr, local, 16);
}

/* A FIN or its answers must name positions inside the session's streams:
 * the peer's send end between what we have received and what our ring could
 * hold, its acknowledgement between what we know is acknowledged and what we
 * have queued. */
static int fin_consistent(kelv_session* s, const kelv_pkt* pkt) {
    uint64_t rhead, rreadable, rwrite, shead, sreadable, swrite;
    kelv_data_buf_positions(&s->recv_buf, &rhead, &rreadable, &rwrite);
    kelv_data_buf_positions(&s->send_buf, &shead, &sreadable, &swrite);
    (void)rreadable;
    (void)sreadable;
    const int send_end_ok = pkt->v1 >= rhead && pkt->v1 >= rwrite && pkt->v1 <= rhead + s->recv_buf.buf_size_max;
    const int ack_ok = pkt->v2 >= shead && pkt->v2 <= swrite;
    return send_end_ok && ack_ok;
}

/* An acknowledgement names positions of the stream this side sends: from
 * its start up to what the application has queued, the peer's readable
 * position at or below its write head, a reported hole inside them. */
static int report_consistent(kelv_session* s, const kelv_pkt* pkt) {
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->send_buf, &head, &readable, &write_head);
    (void)head;
    (void)readable;
    const int positions_ok = s->local_isn <= pkt->ack && pkt->ack <= pkt->write_head && pkt->write_head <= write_head;
    const int hole_ok = pkt->type != KELV_PKT_CONTROL_LOSS ||
                        (s->local_isn <= pkt->v1 && pkt->v1 < pkt->v2 && pkt->v2 <= pkt->write_head);
    return positions_ok && hole_ok;
}

/* Initial sequence numbers have the top bit clear, so that no stream's
 * positions wrap. */
static int isn_valid(uint64_t isn) {
    return (isn >> 63) == 0;
}

static void send_fin_like(kelv_instance* instance, kelv_session* s, uint32_t type) {
    uint64_t head, readable, write_head;
    kelv_data_buf_positions(&s->recv_buf, &head, &readable, &write_head);
    kelv_send_signal_packet(instance, &instance->tx, s, type, s->send_buf.write_head_seq, readable, 0);
}

static void dispatch_established(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    kelv_tx* tx = &instance->tx;
    const int report = pkt->type == KELV_PKT_CONTROL_MAIN || pkt->type == KELV_PKT_CONTROL_SINGLE ||
                       pkt->type == KELV_PKT_CONTROL_LOSS;
    if (report && !report_consistent(s, pkt)) {
        log_invalid(s, pkt->type);
        return;
    }
    switch (pkt->type) {
        case KELV_PKT_SYN: {
            const uint64_t head = s->recv_buf.head_seq;
            kelv_log_printf(
                "%s[L%d] duplicate id: addr = %x, port = %d, id = %d, type = %x, seq = %llx, recv_buf.head_seq = "
                "%llx\n",
                MOD, __LINE__, ipv4_for_log(s), s->port, s->id, pkt->type, (unsigned long long)pkt->v1,
                (unsigned long long)head);
            if (pkt->v1 > head || head - pkt->v1 > 0xFFFFFFFFull) close_session(instance, s, tx);
            return;
        }
        case KELV_PKT_SYNACK:
            kelv_send_signal_packet(instance, tx, s, KELV_PKT_SYNACKACK, s->local_isn, pkt->v1,
                                    atomic_load(&s->rtt_usec));
            kelv_log_printf("%s[L%d] retransmit SYNACKACK\n", MOD, __LINE__);
            return;
        case KELV_PKT_FIN:
            if (!fin_consistent(s, pkt)) {
                log_invalid(s, pkt->type);
                return;
            }
            if (pkt->v2 > s->send_buf.head_seq) {
                const int err = kelv_send_buf_release(instance, s, pkt->v2);
                if (err != 0) {
                    kelv_log_printf(
                        "%s[L%d] kelv_free_data_buf failed: err = %d, kelvh->ack_seq = %llx, send_buf.head_seq = "
                        "%llx, send_buf.write_head_seq = %llx\n",
                        MOD, __LINE__, err, (unsigned long long)pkt->v2, (unsigned long long)s->send_buf.head_seq,
                        (unsigned long long)s->send_buf.write_head_seq);
                }
            }
            send_fin_like(instance, s, KELV_PKT_FINACK);
            session_state_update(instance, s, SESSION_STATE_FIN_RECEIVED);
            return;
        case KELV_PKT_DATA:
            kelv_received_data(instance, s, pkt);
            return;
        case KELV_PKT_CONTROL_MAIN:
            kelv_received_control_main(instance, s, pkt);
            break;
        case KELV_PKT_CONTROL_SINGLE:
            kelv_received_control_single(instance, s, pkt);
            break;
        case KELV_PKT_CONTROL_LOSS:
            kelv_received_control_loss(instance, s, pkt);
            break;
        case KELV_PKT_PING:
            kelv_received_ping(instance, s, pkt);
            break;
        case KELV_PKT_MSS_DISCOVERY:
        case KELV_PKT_MSS_DISCOVERY_ECHO:
        case KELV_PKT_PROBE:
        case KELV_PKT_PROBE_ECHO:
            kelv_probe_received(instance, s, pkt);
            break;
        default:
            log_invalid(s, pkt->type);
            return;
    }
    s->kick = 1;
}

static void dispatch(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt, const uint8_t* local) {
    kelv_tx* tx = &instance->tx;
    const uint64_t now = atomic_load(&instance->clock);
    switch (atomic_load(&s->state)) {
        case SESSION_STATE_SYN_SENT:
            if (pkt->type != KELV_PKT_SYNACK || pkt->v2 != s->local_isn || !isn_valid(pkt->v1)) {
                log_invalid(s, pkt->type);
                return;
            }
            {
                const uint64_t rtt = now > pkt->v3 ? now - pkt->v3 : 0;
                kelv_send_signal_packet(instance, tx, s, KELV_PKT_SYNACKACK, s->local_isn, pkt->v1, rtt);
                s->remote_isn = pkt->v1;
                take_local_address(s, local);
                established_kelv_session(instance, s, rtt);
            }
            return;
        case SESSION_STATE_SYNACK_SENT:
            if (pkt->type == KELV_PKT_SYN && isn_valid(pkt->v1)) {
                kelv_send_signal_packet(instance, tx, s, KELV_PKT_SYNACK, s->local_isn, pkt->v1, pkt->v3);
                s->syn_arrival = s->syn_sent_time = now;
                s->peer_syn_time = pkt->v3;
                s->remote_isn = pkt->v1;
            } else if (pkt->type == KELV_PKT_SYNACKACK && pkt->v1 == s->remote_isn && pkt->v2 == s->local_isn) {
                take_local_address(s, local);
                established_kelv_session(instance, s, pkt->v3);
            } else if (pkt->type == KELV_PKT_DATA || pkt->type == KELV_PKT_PING) {
                take_local_address(s, local);
                established_kelv_session(instance, s, now - s->syn_sent_time);
            } else {
                log_invalid(s, pkt->type);
            }
            return;
        case SESSION_STATE_ESTABLISHED:
            dispatch_established(instance, s, pkt);
            return;
        case SESSION_STATE_FIN_SENT:
            if (pkt->type == KELV_PKT_FIN || pkt->type == KELV_PKT_FINACK) {
                if (!fin_consistent(s, pkt)) {
                    log_invalid(s, pkt->type);
                    return;
                }
                if (pkt->type == KELV_PKT_FINACK) send_fin_like(instance, s, KELV_PKT_FINACKACK);
                session_state_update(instance, s, SESSION_STATE_CLOSING);
            } else if (pkt->type != KELV_PKT_DATA && pkt->type != KELV_PKT_CONTROL_MAIN &&
                       pkt->type != KELV_PKT_CONTROL_SINGLE && pkt->type != KELV_PKT_PING) {
                log_invalid(s, pkt->type);
            }
            return;
        case SESSION_STATE_FIN_RECEIVED:
            if (pkt->type == KELV_PKT_FINACKACK || pkt->type == KELV_PKT_FIN) {
                if (!fin_consistent(s, pkt)) {
                    log_invalid(s, pkt->type);
                    return;
                }
                if (pkt->type == KELV_PKT_FIN) {
                    send_fin_like(instance, s, KELV_PKT_FINACK);
                } else {
                    session_state_update(instance, s, SESSION_STATE_CLOSING);
                }
            } else {
                log_invalid(s, pkt->type);
            }
            return;
        default:
            return;
    }
}

void kelv_receive_datagram(kelv_instance* instance, const struct sockaddr* from, const uint8_t* data, size_t length,
                           const uint8_t* local) {
    kelv_receive_datagram_body(instance, from, data, length, NULL, local);
}

void kelv_receive_datagram_body(kelv_instance* instance, const struct sockaddr* from, const uint8_t* data,
                                size_t length, const uint8_t* body, const uint8_t* local) {
    if (length == 0) return;
    kelv_pkt pkt;
    if (kelv_pkt_parse(data, length, &pkt) != KELV_PARSE_OK) {
        atomic_fetch_add(&instance->dropped, 1);
        return;
    }
    if (body != NULL && pkt.type == KELV_PKT_DATA) pkt.body = body;
    uint8_t address[16];
    uint16_t udp_port;
    if (kelv_address_bytes(from, address, &udp_port) != (instance->ipv6 ? 6 : 4)) {
        atomic_fetch_add(&instance->dropped, 1);
        return;
    }
    kelv_session_key key;
    kelv_session_key_make(&key, address, pkt.port, pkt.id, udp_port);
    int record;
    kelv_session* s = NULL;
    if (kelv_hash_table_search(&instance->table, &key, &record) == 0) s = instance->sessions[record];
    if (s == NULL) {
        if (pkt.type == KELV_PKT_SYN && isn_valid(pkt.v1)) {
            const kelv_listen_entry* entry = NULL;
            for (int i = 0; i < KELV_MAX_LISTENS; ++i) {
                if (instance->listens[i].in_use && instance->listens[i].port == pkt.port) {
                    entry = &instance->listens[i];
                    break;
                }
            }
            if (entry != NULL) {
                s = new_kelv_session(instance, address, pkt.port, pkt.id, udp_port, &entry->options);
                if (s == NULL) {
                    kelv_log_printf("%s[L%d] new_kelv_session failed\n", MOD, __LINE__);
                    return;
                }
                session_state_update(instance, s, SESSION_STATE_SYNACK_SENT);
            }
        }
        if (s == NULL) {
            uint32_t v4;
            memcpy(&v4, address, 4);
            KELV_LOGV("%s[L%d] session not found: addr = %x, port = %d, id = %d, type = %x\n", MOD, __LINE__, ntohl(v4),
                      pkt.port, pkt.id, pkt.type);
            /* Differs from the documented receive, which drops whatever
             * names no session: a FIN is answered with RESET. This side's
             * session went once its close had the peer's FIN or FINACK, so
             * a FIN that comes again means its answer was lost; the peer
             * resends it once a second, and without an answer its close
             * waited out its 10 s. All it sent was acknowledged before its
             * FIN went, so the RESET ends its close and loses nothing. */
            if (pkt.type == KELV_PKT_FIN)
                kelv_send_reset_to(instance, &instance->tx, address, udp_port, pkt.port, pkt.id);
            return;
        }
    }
    s->heard_at = atomic_load(&instance->clock);
    const int pending = atomic_exchange(&s->pending_mode, -1);
    if (pending != -1) {
        if (pending != s->mode) {
            s->mode = pending;
            reset_auto_rate_control(s);
        }
        KELV_LOGV("%s[L%d] session->auto_rate_control_mode = %d\n", MOD, __LINE__, s->mode);
    }
    if (pkt.type == KELV_PKT_RESET) {
        const int state = atomic_load(&s->state);
        if (state == SESSION_STATE_CLOSED) return;
        kelv_log_printf("%s[L%d] received reset: id = %d\n", MOD, __LINE__, s->id);
        session_state_update(instance, s, SESSION_STATE_CLOSING);
        close_session(instance, s, &instance->tx);
        return;
    }
    dispatch(instance, s, &pkt, local);
}

/* ---- periodic passes */

static void connect_pass(kelv_instance* instance, uint64_t now) {
    pthread_mutex_lock(&instance->connect_mutex);
    for (int i = 0; i < KELV_MAX_CONNECTS; ++i) {
        kelv_connect_entry* e = &instance->connects[i];
        const int state = atomic_load(&e->state);
        if (state == KELV_CONNECT_ABANDONED) {
            /* The connecting call gave up: its session goes. */
            kelv_session* s = e->session;
            if (s != NULL) {
                atomic_store(&s->held, 0);
                const int st = atomic_load(&s->state);
                if (st != SESSION_STATE_CLOSED) {
                    if (st == SESSION_STATE_SYN_SENT) {
                        close_session(instance, s, &instance->tx);
                    } else {
                        session_state_update(instance, s, SESSION_STATE_CLOSING);
                    }
                } else {
                    kelv_release_record(instance, s);
                }
            }
            e->session = NULL;
            atomic_store(&e->state, KELV_CONNECT_FREE);
            continue;
        }
        if (state != KELV_CONNECT_REQUESTED) continue;
        kelv_session* s = e->session;
        if (s == NULL) {
            s = new_kelv_session(instance, e->address, e->port, e->id, instance->port, &e->options);
            if (s == NULL) {
                kelv_log_printf("%s[L%d] new_kelv_session failed\n", MOD, __LINE__);
                /* The random id may be taken by a session to the same peer:
                 * the next pass tries another. */
                uint16_t id = 0;
                if (kelv_random_bytes(&id, sizeof(id)) == 0 && id != 0) e->id = id;
                continue;
            }
            e->session = s;
            s->syn_sent_time = now;
            kelv_send_signal_packet(instance, &instance->tx, s, KELV_PKT_SYN, s->local_isn, 0, now);
            session_state_update(instance, s, SESSION_STATE_SYN_SENT);
        } else if (atomic_load(&s->state) == SESSION_STATE_SYN_SENT && now - s->syn_sent_time > 1000000u) {
            s->syn_sent_time = now;
            kelv_send_signal_packet(instance, &instance->tx, s, KELV_PKT_SYN, s->local_isn, 0, now);
            kelv_log_printf("%s[L%d] retransmit SYN: id = %d\n", MOD, __LINE__, s->id);
        }
    }
    pthread_mutex_unlock(&instance->connect_mutex);
}

static int buffers_empty(kelv_session* s) {
    if (!s->send_buf.initialised) return 1;
    uint64_t h, r, w, h2, r2, w2;
    kelv_data_buf_positions(&s->send_buf, &h, &r, &w);
    kelv_data_buf_positions(&s->recv_buf, &h2, &r2, &w2);
    return h == w && h2 == w2;
}

static void session_pass(kelv_instance* instance, uint64_t now) {
    int active = 0, busy = 0;
    for (int record = 0; record < KELV_MAX_SLOTS; ++record) {
        if (!instance->table.record_in_use[record]) continue;
        kelv_session* s = instance->sessions[record];
        const int state = atomic_load(&s->state);
        switch (state) {
            case SESSION_STATE_CLOSED:
                kelv_release_record(instance, s);
                continue;
            case SESSION_STATE_SYNACK_SENT:
                if (now - s->syn_sent_time > 1000000u) {
                    if (s->synack_retries++ >= 19) {
                        close_session(instance, s, &instance->tx);
                        continue;
                    }
                    s->syn_sent_time = now;
                    kelv_send_signal_packet(instance, &instance->tx, s, KELV_PKT_SYNACK, s->local_isn, s->remote_isn,
                                            s->peer_syn_time + (now - s->syn_arrival));
                    kelv_log_printf("%s[L%d] retransmit SYNACK: id = %d\n", MOD, __LINE__, s->id);
                }
                if (now - s->syn_arrival > 60000000u) {
                    kelv_log_printf("%s[L%d] connect timeout: id = %d\n", MOD, __LINE__, s->id);
                    close_session(instance, s, &instance->tx);
                    continue;
                }
                break;
            case SESSION_STATE_CLOSING:
                if (s->close_start == 0) s->close_start = now;
                /* Differs from the documented pass, which keeps a closing
                 * session with bytes in its rings for 100 s: one whose peer
                 * is gone has no one to send them to or take them from (a
                 * closing session sends nothing and takes no acknowledgement),
                 * and goes once its handle lets go (which may read what
                 * arrived first), so that the close waits for nothing: bytes
                 * its application never read (a last reply it had no use
                 * for) do not keep it, since nobody can read them now. */
                if (!atomic_load(&s->held)) {
                    close_session(instance, s, &instance->tx);
                    continue;
                }
                if (!buffers_empty(s) && atomic_load(&s->error) == 0 && now - s->close_start > 100000000u) {
                    kelv_log_printf(
                        "%s[L%d] close time out: send_buf.head_seq = %llx, send_buf.write_head_seq = %llx, "
                        "recv_buf.head_seq = %llx, recv_buf.write_head_seq = %llx\n",
                        MOD, __LINE__, (unsigned long long)s->send_buf.head_seq,
                        (unsigned long long)s->send_buf.write_head_seq, (unsigned long long)s->recv_buf.head_seq,
                        (unsigned long long)s->recv_buf.write_head_seq);
                    close_session(instance, s, &instance->tx);
                    continue;
                }
                break;
            case SESSION_STATE_ESTABLISHED:
                session_periodic_sender(instance, s);
                if (kelv_window_reopened(s)) s->report_deadline = now;
                if (s->report_deadline != 0 && s->report_deadline <= now) {
                    kelv_send_control_main_packet(instance, &instance->tx, s);
                    s->report_deadline = 0;
                }
                break;
            default:
                break;
        }
        if (state != SESSION_STATE_CLOSED && state != SESSION_STATE_ESTABLISHED) {
            ++active;
        } else if (state == SESSION_STATE_ESTABLISHED && !buffers_empty(s)) {
            ++active;
            if (atomic_load(&s->meas_send_thp) > 0x4000 || atomic_load(&s->meas_recv_thp) > 0x4000) ++busy;
        }
    }
    const int mode = active == 0 ? 2 : (busy ? 0 : 1);
    if (mode != atomic_load(&instance->rcv_mode)) {
        atomic_store(&instance->rcv_mode, mode);
        atomic_store(&instance->rcv_timeout_ms, mode == 0 ? 1 : (mode == 1 ? 10 : 100));
    }
}

void kelv_session_thread_pass(kelv_instance* instance) {
    const uint64_t now = atomic_load(&instance->clock);
    if (now - instance->last_10ms > 10000u) {
        instance->last_10ms = now;
        connect_pass(instance, now);
    }
    if (now - instance->last_1ms > 1000u) {
        instance->last_1ms = now;
        session_pass(instance, now);
    }
}

/* Runs the senders of the sessions that a datagram of this batch asked for,
 * and of those whose pacer is due. */
static void run_senders(kelv_instance* instance, uint64_t* next_due) {
    uint64_t due = UINT64_MAX;
    for (int i = 0; i < instance->active_count; ++i) {
        kelv_session* s = instance->active[i];
        if (atomic_load(&s->state) != SESSION_STATE_ESTABLISHED) continue;
        uint64_t d = kelv_sender_next_due(instance, s);
        if (s->kick || d == 0) {
            s->kick = 0;
            const uint64_t before = s->send_next_seq;
            session_periodic_sender(instance, s);
            d = kelv_sender_next_due(instance, s);
            /* A pacer that let nothing out waits a little before the next
             * try instead of spinning. */
            if (d < 50 && s->send_next_seq == before) d = 50;
        }
        if (d < due) due = d;
    }
    *next_due = due;
}

static const uint8_t* pktinfo_of(const struct msghdr* msg, uint8_t out[16]) {
    for (struct cmsghdr* c = CMSG_FIRSTHDR((struct msghdr*)msg); c != NULL; c = CMSG_NXTHDR((struct msghdr*)msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            struct in_pktinfo info;
            memcpy(&info, CMSG_DATA(c), sizeof(info));
            memset(out, 0, 16);
            memcpy(out, &info.ipi_spec_dst, 4);
            return out;
        }
        if (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_PKTINFO) {
            struct in6_pktinfo info;
            memcpy(&info, CMSG_DATA(c), sizeof(info));
            memcpy(out, &info.ipi6_addr, 16);
            return out;
        }
    }
    return NULL;
}

uint64_t kelv_datagram_arrival(const struct msghdr* msg, uint64_t now, uint64_t realtime) {
    for (struct cmsghdr* c = CMSG_FIRSTHDR((struct msghdr*)msg); c != NULL; c = CMSG_NXTHDR((struct msghdr*)msg, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            struct timespec stamp;
            memcpy(&stamp, CMSG_DATA(c), sizeof(stamp));
            const uint64_t at = (uint64_t)stamp.tv_sec * 1000000u + (uint64_t)stamp.tv_nsec / 1000u;
            const uint64_t ago = realtime > at ? realtime - at : 0;
            return now > ago ? now - ago : now;
        }
    }
    return now;
}

static uint64_t realtime_usec(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

/* One wake-up per batch for the application threads waiting on a session
 * that the batch brought data or freed room. */
static void wake_notified(kelv_instance* instance) {
    for (int i = 0; i < instance->active_count; ++i) {
        kelv_session* s = instance->active[i];
        if (!s->notify) continue;
        s->notify = 0;
        kelv_session_wake_app(s);
    }
}

/* Waits up to wait_usec for a datagram or a wake-up. */
static void wait_for_datagrams(kelv_instance* instance, uint64_t wait_usec) {
    struct pollfd pfd[2] = {{instance->udp, POLLIN, 0}, {instance->wake_fd, POLLIN, 0}};
    const struct timespec timeout = {(time_t)(wait_usec / 1000000u), (long)(wait_usec % 1000000u) * 1000};
    ppoll(pfd, 2, &timeout, NULL);
    if (pfd[0].revents & POLLERR) atomic_store(&instance->errors_pending, 1);
    if (pfd[1].revents & POLLIN) {
        uint64_t count;
        if (read(instance->wake_fd, &count, sizeof(count)) < 0) count = 0;
        atomic_store(&instance->wake_pending, 0);
        /* Whatever woke the thread wants the passes and senders now. */
        instance->last_1ms = instance->last_10ms = 0;
    }
}

static void prepare_message(kelv_rx* rx, int i, struct iovec* iov, size_t iov_count) {
    struct msghdr* m = &rx->msgs[i].msg_hdr;
    m->msg_name = &rx->from[i];
    m->msg_namelen = sizeof(rx->from[i]);
    m->msg_iov = iov;
    m->msg_iovlen = iov_count;
    m->msg_control = rx->control[i];
    m->msg_controllen = sizeof(rx->control[i]);
    m->msg_flags = 0;
}

/* Receives up to count messages into their slots: the number, 0 when none
 * waits. The clock is read after the call. */
static int receive_messages(kelv_instance* instance, int count) {
    kelv_rx* rx = &instance->rx;
    for (int i = 0; i < count; ++i) {
        rx->iov[i].iov_base = rx->area + (size_t)i * KELV_RX_SLOT;
        rx->iov[i].iov_len = instance->gro ? KELV_RX_SLOT : KELV_MAX_DATAGRAM;
        prepare_message(rx, i, &rx->iov[i], 1);
    }
    const int got = recvmmsg(instance->udp, rx->msgs, (unsigned int)count, MSG_DONTWAIT, NULL);
    atomic_store(&instance->clock, kelv_clock_usec());
    if (got < 0) {
        kelv_note_error(instance, errno);
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            KELV_LOGV("%s[L%d] recv error = %d\n", MOD, __LINE__, errno);
            KELV_LOGV("%s[L%d] current_time = %llu\n", MOD, __LINE__,
                      (unsigned long long)atomic_load(&instance->clock));
        }
        return 0;
    }
    return got;
}

/* Message i's datagrams: the kernel's coalescing size (0: one datagram),
 * and the time stamp and destination address that they share. */
typedef struct received_message {
    const struct sockaddr* from;
    const uint8_t* to;
    size_t total, segment;
    int truncated;
    uint8_t local[16];
} received_message;

static void open_message(kelv_instance* instance, int i, uint64_t realtime, received_message* r) {
    kelv_rx* rx = &instance->rx;
    const struct msghdr* m = &rx->msgs[i].msg_hdr;
    r->from = (const struct sockaddr*)&rx->from[i];
    r->to = pktinfo_of(m, r->local);
    r->total = rx->msgs[i].msg_len;
    r->segment = kelv_gro_segment(m);
    r->truncated = (m->msg_flags & MSG_TRUNC) != 0;
    instance->arrival = kelv_datagram_arrival(m, atomic_load(&instance->clock), realtime);
    rx->last_data = NULL;
}

/* After a coalesced message: its DATA names the session whose ring the next
 * message is received into, and its size their payload; a message without
 * DATA names none. */
static void learn_hot(kelv_rx* rx, const received_message* r) {
    if (r->segment == 0) return;
    rx->hot = r->segment > KELV_DATA_HEAD_LEN ? rx->last_data : NULL;
    if (rx->hot != NULL) rx->hot_payload = r->segment - KELV_DATA_HEAD_LEN;
}

static void handle_messages(kelv_instance* instance, int got) {
    kelv_rx* rx = &instance->rx;
    const uint64_t realtime = realtime_usec();
    for (int i = 0; i < got; ++i) {
        received_message r;
        open_message(instance, i, realtime, &r);
        const uint8_t* data = rx->area + (size_t)i * KELV_RX_SLOT;
        /* A datagram cut by the receive area is longer than any we accept. */
        if (r.truncated) {
            kelv_receive_datagram(instance, r.from, data, KELV_MAX_DATAGRAM + 1, r.to);
            continue;
        }
        for (size_t at = 0; at < r.total;) {
            const size_t length = r.segment == 0 || r.total - at < r.segment ? r.total - at : r.segment;
            kelv_receive_datagram(instance, r.from, data + at, length, r.to);
            at += length;
        }
        learn_hot(rx, &r);
    }
}

/* Differs from the documented receive, which takes every datagram into a
 * slot and copies a DATA payload from there into the receive ring: a bulk
 * stream arrives coalesced, in runs of DATA of one size at the positions
 * that follow the ring's write head, and one message at a time is received
 * with those payloads going straight to their place in the ring, so that
 * the bytes cross memory once between the kernel and the reader (the copy
 * was a tenth of the receiving session thread's time). Each datagram's head
 * lies in the slot where a plain receive puts it; a datagram that turns out
 * not to be the DATA expected there (another packet, a retransmission, a
 * different size) has its payload copied back behind its head before
 * anything of the message is handled, and is handled as before. The room is
 * held against moving while the message is handled. 1: a coalesced message
 * was handled; 2: a message of one datagram was; 0: none waited; -1: no
 * room to receive into. */
static int receive_in_place(kelv_instance* instance, kelv_session* s) {
    kelv_rx* rx = &instance->rx;
    const size_t payload = rx->hot_payload;
    const size_t stride = KELV_DATA_HEAD_LEN + payload;
    uint8_t* slot = rx->area;
    size_t planned = KELV_RX_SLOT / stride;
    if (planned > KELV_GSO_MAX_SEGMENTS) planned = KELV_GSO_MAX_SEGMENTS;
    uint64_t first = 0;
    uint8_t* room = NULL;
    const uint64_t held = kelv_data_buf_pin_room(&s->recv_buf, planned * payload, &first, &room);
    if (held / payload == 0) {
        if (held > 0) kelv_data_buf_unpin(&s->recv_buf, 1);
        return -1;
    }
    planned = held / payload;
    size_t n = 0;
    for (size_t j = 0; j < planned; ++j) {
        rx->place_iov[n].iov_base = slot + j * stride;
        rx->place_iov[n++].iov_len = KELV_DATA_HEAD_LEN;
        rx->place_iov[n].iov_base = room + j * payload;
        rx->place_iov[n++].iov_len = payload;
    }
    rx->place_iov[n].iov_base = slot + planned * stride;
    rx->place_iov[n++].iov_len = KELV_RX_SLOT - planned * stride;
    prepare_message(rx, 0, rx->place_iov, n);
    const ssize_t got = recvmsg(instance->udp, &rx->msgs[0].msg_hdr, MSG_DONTWAIT);
    atomic_store(&instance->clock, kelv_clock_usec());
    if (got < 0) {
        kelv_note_error(instance, errno);
        kelv_data_buf_unpin(&s->recv_buf, 1);
        return 0;
    }
    rx->msgs[0].msg_len = (unsigned int)got;
    received_message r;
    open_message(instance, 0, realtime_usec(), &r);
    const size_t each = r.segment == 0 ? r.total : r.segment;
    /* Which datagrams lie where they were expected. */
    const size_t count = r.truncated || each == 0 ? 0 : (r.total + each - 1) / each;
    for (size_t j = 0; j < planned; ++j) {
        const size_t at = j * stride;
        const size_t length = j < count ? (r.total - at < each ? r.total - at : each) : 0;
        rx->placed[j] = j < count && (each == stride || count == 1) && length > KELV_DATA_HEAD_LEN &&
                        length <= stride && kelv_get32(slot + at) == KELV_PKT_DATA &&
                        kelv_get64(slot + at + 8) == first + j * payload;
    }
    /* Every other byte goes back to where a plain receive puts it. */
    for (size_t j = 0; j < planned; ++j) {
        const size_t at = j * stride + KELV_DATA_HEAD_LEN;
        if (at >= r.total) break;
        if (!rx->placed[j]) memcpy(slot + at, room + j * payload, r.total - at < payload ? r.total - at : payload);
    }
    if (r.truncated) {
        kelv_receive_datagram(instance, r.from, slot, KELV_MAX_DATAGRAM + 1, r.to);
    } else {
        for (size_t j = 0, at = 0; at < r.total; ++j) {
            const size_t length = r.total - at < each ? r.total - at : each;
            if (j < planned && rx->placed[j]) {
                /* Its session was closed by a datagram before it: the room
                 * it lies in has gone. */
                if (rx->hot != s) {
                    atomic_fetch_add(&instance->dropped, 1);
                } else {
                    kelv_receive_datagram_body(instance, r.from, slot + at, length, room + j * payload, r.to);
                    atomic_fetch_add(&instance->received_in_place, 1);
                }
            } else {
                kelv_receive_datagram(instance, r.from, slot + at, length, r.to);
            }
            at += length;
        }
    }
    if (rx->hot == s) kelv_data_buf_unpin(&s->recv_buf, 1);
    learn_hot(rx, &r);
    return r.segment != 0 ? 1 : 2;
}

/* The session whose receive ring the next message goes into, if any. */
static kelv_session* in_place_target(kelv_instance* instance) {
    kelv_session* s = instance->rx.hot;
    if (s == NULL || !instance->gro || instance->rx.hot_payload == 0) return NULL;
    if (atomic_load(&s->state) != SESSION_STATE_ESTABLISHED || !s->recv_buf.initialised) return NULL;
    return s;
}

static void receive_batch(kelv_instance* instance, uint64_t wait_usec) {
    if (wait_usec > 0) wait_for_datagrams(instance, wait_usec);
    int left = KELV_RX_BATCH;
    int singles = 0;
    while (left > 0) {
        kelv_session* s = in_place_target(instance);
        const int got = s != NULL ? receive_in_place(instance, s) : -1;
        if (got == 0) break;
        if (got > 0) --left;
        /* Datagrams that come one by one are received a batch at a time; a
         * packet of another kind between the runs of a stream is not. */
        singles = got == 2 ? singles + 1 : 0;
        if (got < 0 || singles == 2) {
            if (left > 0) handle_messages(instance, receive_messages(instance, left));
            break;
        }
    }
    instance->arrival = 0;
    wake_notified(instance);
}

static void session_thread(kelv_instance* instance) {
    const int one = 1;
    if (instance->ipv6) {
        setsockopt(instance->udp, IPPROTO_IPV6, IPV6_RECVPKTINFO, &one, sizeof(one));
    } else {
        setsockopt(instance->udp, IPPROTO_IP, IP_PKTINFO, &one, sizeof(one));
    }
    setsockopt(instance->udp, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof(one));
    kelv_unreachable_enable(instance);
    atomic_store(&instance->clock, kelv_clock_usec());
    uint64_t next_due = UINT64_MAX;
    while (atomic_load(&instance->stop) == 0) {
        kelv_session_thread_pass(instance);
        kelv_tx_flush(instance, &instance->tx);
        uint64_t wait = (uint64_t)atomic_load(&instance->rcv_timeout_ms) * 1000u;
        if (next_due < wait) wait = next_due;
        receive_batch(instance, wait);
        if (atomic_load(&instance->errors_pending)) kelv_read_socket_errors(instance);
        run_senders(instance, &next_due);
        kelv_tx_flush(instance, &instance->tx);
    }
}

void* session_thread_wrapper(void* argument) {
    kelv_instance* instance = argument;
    pthread_setname_np(pthread_self(), "kelv_session");
    atomic_store(&instance->running, 1);
    session_thread(instance);
    atomic_store(&instance->running, 0);
    KELV_LOGV("%s[L%d] session_thread closed\n", MOD, __LINE__);
    atomic_store(&instance->stop, 2);
    return NULL;
}
