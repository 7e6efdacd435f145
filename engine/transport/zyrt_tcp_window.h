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

#ifdef __cplusplus
}
#endif
