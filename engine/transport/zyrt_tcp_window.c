/*
 * Asks the Linux kernel about one TCP socket and turns the answers into plain byte counts. Because
 * kernels differ in how much of struct tcp_info they fill, each reader checks the length
 * getsockopt hands back before it trusts a field. Nothing is kept between calls, and the caller's
 * outputs are written only once the checks that can fail have passed.
 */
#include "engine/transport/zyrt_tcp_window.h"

#include <linux/sock_diag.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <stddef.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

static int tells(socklen_t length, size_t offset, size_t size) {
    /* The field must lie wholly inside what was filled: 4 bytes at offset 8 need a length of 12,
       and 11 is refused. */
    return length >= offset + size;
}

static int read_info(int sock, struct tcp_info* info, socklen_t* length) {
    *length = sizeof(*info);
    memset(info, 0, sizeof(*info));
    return getsockopt(sock, IPPROTO_TCP, TCP_INFO, info, length);
}

int zyrt_tcp_peer_window(int sock, uint64_t* unsent, uint64_t* room) {
    struct tcp_info info;
    socklen_t length;
    if (read_info(sock, &info, &length) != 0) return -1;
    if (!tells(length, offsetof(struct tcp_info, tcpi_notsent_bytes), sizeof(info.tcpi_notsent_bytes))) return -1;
    *unsent = info.tcpi_notsent_bytes;
    *room = tells(length, offsetof(struct tcp_info, tcpi_snd_wnd), sizeof(info.tcpi_snd_wnd)) ? info.tcpi_snd_wnd : 0;
    return 0;
}

int zyrt_tcp_received_segment(int sock, uint64_t* segment) {
    struct tcp_info info;
    socklen_t length;
    if (read_info(sock, &info, &length) != 0) return -1;
    if (!tells(length, offsetof(struct tcp_info, tcpi_rcv_mss), sizeof(info.tcpi_rcv_mss))) return -1;
    *segment = info.tcpi_rcv_mss;
    return 0;
}

/* Where the window this side last offered follows the peer's in the
 * system's description (it grows only at its end); older descriptions end
 * before it. */
#define RECEIVE_WINDOW_AT (offsetof(struct tcp_info, tcpi_snd_wnd) + sizeof(((struct tcp_info*)0)->tcpi_snd_wnd))

int zyrt_tcp_received_hold(int sock, struct zyrt_tcp_hold* hold) {
    uint32_t memory[SK_MEMINFO_VARS];
    socklen_t length = sizeof(memory);
    int unread = 0;
    /* RMEM_ALLOC has index 0 and RCVBUF index 1, so the 8 bytes demanded here cover both. */
    if (getsockopt(sock, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
        length < sizeof(uint32_t) * (SK_MEMINFO_RCVBUF + 1) || ioctl(sock, SIOCINQ, &unread) != 0)
        return -1;
    union {
        struct tcp_info info;
        /* Makes room for the offered window even where the header's struct tcp_info ends before
           it, so the code builds with either header. */
        unsigned char bytes[RECEIVE_WINDOW_AT + sizeof(uint32_t)];
    } wide;
    uint32_t window = 0;
    length = sizeof(wide);
    memset(&wide, 0, sizeof(wide));
    if (getsockopt(sock, IPPROTO_TCP, TCP_INFO, &wide, &length) != 0 ||
        !tells(length, RECEIVE_WINDOW_AT, sizeof(window)))
        return -1;
    memcpy(&window, wide.bytes + RECEIVE_WINDOW_AT, sizeof(window));
    hold->memory = memory[SK_MEMINFO_RMEM_ALLOC];
    hold->buffer = memory[SK_MEMINFO_RCVBUF];
    hold->queued = unread > 0 ? (uint64_t)unread : 0;
    hold->offered = window;
    return 0;
}
