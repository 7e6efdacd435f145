#include "engine/transport/zyrt_tcp_window.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>

static int tells(socklen_t length, size_t offset, size_t size) {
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
