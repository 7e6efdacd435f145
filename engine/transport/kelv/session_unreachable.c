/* A peer whose UDP port is gone. Differs from the documented session
 * thread, which takes no notice of the ICMP errors that answer its
 * datagrams: nothing there ends an established session whose peer was
 * killed, since the peer sends neither FIN nor RESET, and the session lived
 * on until its application's time-out (an idle engine session three
 * minutes and more) while the peer's host answered every datagram with a
 * port-unreachable. The socket queues those answers on its error queue; the
 * session thread reads them here and ends the session of the datagram
 * answered, its application's calls failing with ECONNREFUSED as a
 * connected UDP socket's do on the same answer. Only a port-unreachable
 * from the peer's own address counts: a host or network reported
 * unreachable may come back, and a peer that is gone without a word (its
 * host down) is still given up by the application's time-out alone. */
#define _GNU_SOURCE
#include <errno.h>
#include <time.h>
/* After time.h: it uses struct timespec. */
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>

#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/session_thread";

/* The error queue's entries read at one time: a flood of them cannot keep
 * the thread from its sessions. */
#define KELV_ERRORS_AT_ONCE 64

void kelv_unreachable_enable(kelv_instance* instance) {
    const int one = 1;
    /* A dual-stack socket hears of its IPv4 peers through the IPv4 option;
     * an IPv6-only one refuses it. */
    const int v4 = setsockopt(instance->udp, IPPROTO_IP, IP_RECVERR, &one, sizeof(one));
    const int v6 = instance->ipv6 ? setsockopt(instance->udp, IPPROTO_IPV6, IPV6_RECVERR, &one, sizeof(one)) : -1;
    if (v4 != 0 && v6 != 0) kelv_log_printf("%s[L%d] setsockopt failed: errno = %d\n", MOD, __LINE__, errno);
}

int kelv_reported_error(int error) {
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN ||
           error == EPROTO;
}

void kelv_note_error(kelv_instance* instance, int error) {
    if (kelv_reported_error(error)) atomic_store(&instance->errors_pending, 1);
}

/* The 16 address bytes of an address as the instance keeps its peers':
 * an IPv4 address of a dual-stack socket in its mapped form. */
static int peer_bytes(const kelv_instance* instance, const struct sockaddr* address, uint8_t out[16], uint16_t* port) {
    const int kind = kelv_address_bytes(address, out, port);
    if (kind == 4 && instance->ipv6) {
        memmove(out + 12, out, 4);
        memset(out, 0, 10);
        out[10] = out[11] = 0xFF;
        return 6;
    }
    return kind;
}

static void peer_gone(kelv_instance* instance, kelv_session* s) {
    kelv_log_printf("%s[L%d] port unreachable: id = %d\n", MOD, __LINE__, s->id);
    atomic_store(&s->error, ECONNREFUSED);
    session_state_update(instance, s, SESSION_STATE_CLOSING);
    /* The move to CLOSING wakes only closes; the calls waiting fail now. */
    kelv_session_wake_app(s);
}

/* Only an answer to a datagram sent after the peer was last heard ends the
 * session: one that answers an earlier datagram (an ICMP error delayed, or
 * forged, while the peer talks on) is contradicted by what came since. The
 * PING carries its send time, so its answer is judged; every other datagram
 * is passed by, since a session that sends to its peer with data
 * unacknowledged sends PINGs too, and so does one whose peer has fallen
 * silent (a side that only receives). The datagram answered must name the session by its key, as
 * the peer's RESET, which ends it unchecked, must. */
void kelv_port_unreachable(kelv_instance* instance, const struct sockaddr* to, const struct sockaddr* offender,
                           const uint8_t* quote, size_t length) {
    uint8_t peer[16], sender[16];
    uint16_t udp_port = 0, unused = 0;
    const int kind = instance->ipv6 ? 6 : 4;
    if (length < KELV_PING_LEN || kelv_get32(quote) != KELV_PKT_PING) return;
    if (peer_bytes(instance, to, peer, &udp_port) != kind || peer_bytes(instance, offender, sender, &unused) != kind ||
        memcmp(peer, sender, 16) != 0) {
        return;
    }
    kelv_session_key key;
    kelv_session_key_make(&key, peer, kelv_get16(quote + 4), kelv_get16(quote + 6), udp_port);
    int record;
    if (kelv_hash_table_search(&instance->table, &key, &record) != 0) return;
    kelv_session* s = instance->sessions[record];
    const int state = atomic_load(&s->state);
    if (state < SESSION_STATE_ESTABLISHED || state > SESSION_STATE_FIN_RECEIVED) return;
    const uint64_t sent = kelv_get64(quote + 16);
    if (sent > s->heard_at && sent <= s->last_ping) peer_gone(instance, s);
}

void kelv_read_socket_errors(kelv_instance* instance) {
    atomic_store(&instance->errors_pending, 0);
    for (int n = 0; n < KELV_ERRORS_AT_ONCE; ++n) {
        uint8_t quote[KELV_SIGNAL_LEN];
        struct sockaddr_in6 to;
        union {
            struct cmsghdr align;
            uint8_t bytes[256];
        } control;
        struct iovec iov = {quote, sizeof(quote)};
        struct msghdr m;
        memset(&m, 0, sizeof(m));
        m.msg_name = &to;
        m.msg_namelen = sizeof(to);
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = control.bytes;
        m.msg_controllen = sizeof(control.bytes);
        const ssize_t got = recvmsg(instance->udp, &m, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (struct cmsghdr* c = CMSG_FIRSTHDR(&m); c != NULL; c = CMSG_NXTHDR(&m, c)) {
            const int is_error = (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_RECVERR) ||
                                 (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_RECVERR);
            if (!is_error || c->cmsg_len < CMSG_LEN(sizeof(struct sock_extended_err))) continue;
            struct sock_extended_err ee;
            memcpy(&ee, CMSG_DATA(c), sizeof(ee));
            const int from_icmp = ee.ee_origin == SO_EE_ORIGIN_ICMP || ee.ee_origin == SO_EE_ORIGIN_ICMP6;
            if (!from_icmp || ee.ee_errno != ECONNREFUSED) continue;
            /* The address of the host that sent the ICMP error follows. */
            struct sockaddr_in6 offender;
            memset(&offender, 0, sizeof(offender));
            const size_t room = c->cmsg_len - CMSG_LEN(sizeof(ee));
            memcpy(&offender, CMSG_DATA(c) + sizeof(ee), room < sizeof(offender) ? room : sizeof(offender));
            kelv_port_unreachable(instance, (const struct sockaddr*)&to, (const struct sockaddr*)&offender, quote,
                                  (size_t)got);
        }
    }
    /* More wait: the next pass reads on. */
    atomic_store(&instance->errors_pending, 1);
}
