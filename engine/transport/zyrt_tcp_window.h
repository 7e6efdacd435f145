#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a TCP socket tells of its peer's window: the bytes it holds unsent,
 * and the room the peer last offered beyond what it has acknowledged (0
 * where the system does not say); -1 where the system cannot tell even the
 * unsent bytes, else 0. The peer's application has taken what was
 * acknowledged less what waits unread in its receive buffer, by which the
 * room shrinks: the room's far edge (acknowledged plus room) moves on as
 * the application reads, not as the buffer fills. In C, compiled on its
 * own: the system's description of the TCP state, which holds the peer's
 * window where the C library's does not, cannot be included beside the C
 * library's. */
int zyrt_tcp_peer_window(int sock, uint64_t* unsent, uint64_t* room);

/* The largest segment the system has seen the peer send of late (it falls
 * once the peer sends smaller ones); -1 where the system does not tell, else
 * 0. */
int zyrt_tcp_received_segment(int sock, uint64_t* segment);

/* What a TCP socket's receiving side holds and has let the peer send, in
 * the system's own measures: memory is what its queued segments take
 * (weighed against the buffer), queued their bytes the application has yet
 * to read, offered the window it last offered, buffer the buffer's size as
 * the system counts it (twice what SO_RCVBUF asked). */
struct zyrt_tcp_hold {
    uint64_t memory;
    uint64_t queued;
    uint64_t offered;
    uint64_t buffer;
};

/* -1 where the system does not tell all of it, else 0. */
int zyrt_tcp_received_hold(int sock, struct zyrt_tcp_hold* hold);

#ifdef __cplusplus
}
#endif
