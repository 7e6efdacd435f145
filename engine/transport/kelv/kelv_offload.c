/* The kernel's segmentation offload for the session thread's datagrams: on
 * send, runs of equal datagrams to one peer leave as one super-datagram that
 * the kernel cuts into exactly those datagrams; on receive, the kernel hands
 * over the datagrams of one flow coalesced, with their size, and the session
 * thread cuts them apart again. Datagrams on the wire stay as they are. */
#define _GNU_SOURCE
#include <errno.h>
#include <netinet/udp.h>
#include <string.h>

#include "engine/transport/kelv/kelv_internal.h"

/* A kernel without the offload refuses the option: a cmsg it does not know
 * would be ignored and the super-datagram sent whole, so the offload is used
 * only where the option is taken. */
int kelv_gso_enable(int udp) {
    const int none = 0;
    return setsockopt(udp, SOL_UDP, UDP_SEGMENT, &none, sizeof(none)) == 0;
}

int kelv_gro_enable(int udp) {
    const int one = 1;
    return setsockopt(udp, SOL_UDP, UDP_GRO, &one, sizeof(one)) == 0;
}

static int same_peer(const kelv_tx* tx, int a, int b) {
    const socklen_t length = tx->msgs[a].msg_hdr.msg_namelen;
    return length == tx->msgs[b].msg_hdr.msg_namelen && memcmp(&tx->dest[a], &tx->dest[b], length) == 0;
}

int kelv_gso_run(const kelv_tx* tx, int from) {
    const size_t size = tx->length[from];
    size_t total = size;
    int n = 1;
    while (from + n < tx->count && n < KELV_GSO_MAX_SEGMENTS) {
        /* A shorter datagram is the last of its run. */
        if (tx->length[from + n - 1] < size) break;
        const size_t next = tx->length[from + n];
        if (next > size || next == 0 || total + next > KELV_GSO_MAX_BYTES || !same_peer(tx, from, from + n)) break;
        total += next;
        ++n;
    }
    return n;
}

int kelv_gso_messages(kelv_tx* tx) {
    int k = 0;
    for (int i = 0; i < tx->count; ++k) {
        const int n = kelv_gso_run(tx, i);
        struct msghdr* m = &tx->gso_msgs[k].msg_hdr;
        *m = tx->msgs[i].msg_hdr;
        m->msg_iov = &tx->iov[tx->iov_first[i]];
        m->msg_iovlen = (size_t)(tx->iov_first[i + n] - tx->iov_first[i]);
        if (n > 1) {
            /* The kernel cuts the payload every segment bytes; the datagrams
             * lie in separate slots and rings, gathered by the iovecs. */
            memset(&tx->gso_control[k], 0, sizeof(tx->gso_control[k]));
            m->msg_control = tx->gso_control[k].bytes;
            m->msg_controllen = sizeof(tx->gso_control[k].bytes);
            struct cmsghdr* c = CMSG_FIRSTHDR(m);
            c->cmsg_level = SOL_UDP;
            c->cmsg_type = UDP_SEGMENT;
            c->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            const uint16_t segment = (uint16_t)tx->length[i];
            memcpy(CMSG_DATA(c), &segment, sizeof(segment));
        }
        tx->gso_first[k] = i;
        i += n;
    }
    tx->gso_first[k] = tx->count;
    return k;
}

/* EIO: the route's device cannot checksum the segments; EINVAL: a segment
 * larger than the path's MTU, or checksums switched off on the socket. */
int kelv_gso_refused(int error) {
    return error == EIO || error == EINVAL;
}

size_t kelv_gro_segment(const struct msghdr* msg) {
    for (struct cmsghdr* c = CMSG_FIRSTHDR((struct msghdr*)msg); c != NULL; c = CMSG_NXTHDR((struct msghdr*)msg, c)) {
        if (c->cmsg_level == SOL_UDP && c->cmsg_type == UDP_GRO && c->cmsg_len >= CMSG_LEN(sizeof(int))) {
            int segment;
            memcpy(&segment, CMSG_DATA(c), sizeof(segment));
            return segment > 0 ? (size_t)segment : 0;
        }
    }
    return 0;
}
