#ifndef KELV_API_H
#define KELV_API_H
/* Kelv: a reliable, congestion-controlled byte-stream transport over UDP.
 *
 * An instance owns one UDP socket and one session thread that does all the
 * network work. Socket handles are small integers (1 to 65535) created on an
 * instance; they connect, or listen and accept, then send and receive bytes.
 * Every call returns 0 (or a count) on success and -1 with errno on failure,
 * as the POSIX socket calls do. */

#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

#include "engine/transport/kelv/kelv_env_func.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kelv_instance kelv_instance;

/* Socket options (kelv_posix_setsockopt / kelv_posix_getsockopt; the level
 * argument is not looked at). */
#define KELV_SO_CONGESTION_MODE 1000
#define KELV_SO_MSS 1001
#define KELV_SO_SNDBUF 1002
#define KELV_SO_RCVBUF 1003
#define KELV_SO_SNDTIMEO 1004
#define KELV_SO_RCVTIMEO 1005
#define KELV_SO_NONBLOCK 1006
#define KELV_SO_TARGET_THROUGHPUT 1007
#define KELV_SO_STATISTICS 1008
#define KELV_SO_PACE_CONTROL 1009
#define KELV_SO_RESERVED 1010
/* On a connected handle, an int64 of bytes (0 = none): the bytes written and
 * not yet sent at most before a send waits, as TCP_NOTSENT_LOWAT; and the
 * receive window offered at most, as a smaller receive ring. */
#define KELV_SO_NOTSENT_LOWAT 1011
#define KELV_SO_RCVWND 1012
/* On a connected handle, an int64 of bytes (0 = none): the bytes written
 * beyond what the peer's receive window takes at most before a send waits.
 * Under it the send ring holds no more unsent than the room the peer's last
 * report left past what was sent, and these bytes besides. */
#define KELV_SO_NOTSENT_PAST_WINDOW 1013

/* Values of KELV_SO_CONGESTION_MODE. */
#define MODEST 0
#define FAIR 1
#define FAIR_FAST_START 2
#define AGGRESSIVE 3

/* Session states, as kelv_statistics.state reports them. */
#define SESSION_STATE_CLOSED 0
#define SESSION_STATE_SYN_SENT 1
#define SESSION_STATE_SYNACK_SENT 2
#define SESSION_STATE_ESTABLISHED 3
#define SESSION_STATE_FIN_SENT 4
#define SESSION_STATE_FIN_RECEIVED 5
#define SESSION_STATE_CLOSING 6

/* The time value of KELV_SO_SNDTIMEO and KELV_SO_RCVTIMEO. */
typedef struct kelv_timeval {
    int64_t tv_sec;
    int32_t tv_usec;
} kelv_timeval;

/* KELV_SO_STATISTICS: 14 unsigned 64-bit fields, 112 bytes. */
typedef struct kelv_statistics {
    uint64_t cwnd;
    uint64_t rtt;
    uint64_t retrans;
    uint64_t sndbufUsedInBytes;
    uint64_t rcvbufUsedInBytes;
    uint64_t cong;
    uint64_t measuredSendThpInBytes;
    uint64_t measuredRecvThpInBytes;
    uint64_t maxThpInBytes;
    uint64_t mss;
    uint64_t notifiedRecvBufSizeInBytes;
    uint64_t sendCompletedSeq;
    uint64_t state;
    uint64_t longCtxWait;
} kelv_statistics;

/* A set of handles for kelv_select: one bit per session slot of an instance. */
#define KELV_FD_SET_BYTES 160
typedef struct kelv_fd_set {
    uint64_t bits[KELV_FD_SET_BYTES / 8];
} kelv_fd_set;

/* Process-wide settings. */
void kelv_global_set_single_process_mode(void);
void kelv_global_set_debug_val1(int value);
void kelv_global_set_debug_val2(int value);
/* Log lines go to path (opened for appending) instead of the system log. */
int kelv_global_set_logging_file(const char* path);
const char* kelv_get_version(void);
uint64_t get_kelv_id(void);
/* Attaching a child process is not available: always -1. */
int kelv_child_process_init(uint64_t id);

/* Instances. A client instance sends its sessions to the UDP port of address
 * (or port); a server instance binds it. buffer_limit caps the bytes of grown
 * session buffers (0 = none). The server calls create count instances on one
 * port. Null on failure. */
kelv_instance* kelv_client_instance_init2(const struct sockaddr* address, int v6only, uint64_t buffer_limit);
kelv_instance* kelv_client_instance_init(uint16_t port, uint64_t buffer_limit);
kelv_instance* kelv_server_instance_init2(const struct sockaddr* address, int v6only, uint64_t buffer_limit, int count);
kelv_instance* kelv_server_instance_init(uint16_t port, uint64_t buffer_limit, int count);
/* Stops the session thread and releases the instance (and its chain). */
void kelv_instance_close(kelv_instance* instance);
int kelv_set_cpu_id(kelv_instance* instance, int cpu);
int kelv_get_cpu_id(kelv_instance* instance, int* cpu);
/* Datagrams refused before a field was read (too short, too long, unknown
 * type) since the instance was created. */
uint64_t kelv_get_dropped_datagrams(kelv_instance* instance);

/* Handles. */
int kelv_new_socket(kelv_instance* instance);
int kelv_posix_bind(int handle, const struct sockaddr* address, socklen_t length);
int kelv_posix_listen(int handle, int backlog);
int kelv_listen(int handle, uint16_t port);
int kelv_posix_accept(int handle, struct sockaddr* address, socklen_t* length);
int kelv_accept(int handle);
/* Connects to the listening port in address (an IPv4 or IPv6 socket address)
 * through the handle's instance. A non-blocking handle returns -1 with
 * EINPROGRESS while pending; the connect time-out (KELV_SO_SNDTIMEO, else 30
 * seconds) ends it with ETIMEDOUT. */
int kelv_posix_connect(int handle, const struct sockaddr* address, socklen_t length);
/* Waits at most msec for the pending connect of a non-blocking handle to be
 * decided, as poll does for a socket's connect: 1 once it is (the next
 * kelv_posix_connect tells how), 0 when the time passed, -1 with EINVAL
 * when no connect is pending. */
int kelv_connect_wait(int handle, int msec);
int kelv_connect(int handle, const char* ipv4, uint16_t port);
/* flags: MSG_DONTWAIT makes the one call non-blocking. */
ssize_t kelv_posix_send(int handle, const void* data, size_t length, int flags);
ssize_t kelv_send(int handle, const void* data, size_t length);
/* A send whose bytes the caller writes where they will lie: waits as a send
 * does until it may write, then holds the room at the end of the send ring
 * for up to length bytes, as far as it runs without wrapping and as the low
 * mark of unsent bytes lets it. Its size (at least 1), where it lies in *at;
 * -1 with errno as kelv_posix_send sets it. The session is held (its close
 * waits) until kelv_send_commit, which ends every reservation that
 * succeeded; one reservation at a time per handle. */
ssize_t kelv_send_reserve(int handle, size_t length, int flags, void** at);
/* Sends the first length bytes of the held room (length at most its size;
 * 0 sends nothing) and lets the session go: 0, or -1 with EINVAL when no
 * room is held or length passes it. */
int kelv_send_commit(int handle, size_t length);
/* 0 at the end of the stream. */
ssize_t kelv_posix_recv(int handle, void* buffer, size_t length, int flags);
ssize_t kelv_recv(int handle, void* buffer, size_t length);
int kelv_posix_getsockopt(int handle, int level, int option, void* value, socklen_t* length);
int kelv_posix_setsockopt(int handle, int level, int option, const void* value, socklen_t length);
int kelv_posix_getsockname(int handle, struct sockaddr* address, socklen_t* length);
int kelv_posix_getpeername(int handle, struct sockaddr* address, socklen_t* length);
/* Ends the application's use of a connected handle, as a socket's shutdown
 * of both directions does: calls blocked in a send or a receive on it return
 * at once (a receive with nothing left to read: 0; a send: -1, EPIPE), and so
 * do later ones. The session goes on: what was queued is still sent, and
 * kelv_socket_close ends it as before. */
int kelv_socket_shutdown(int handle);
int kelv_get_socket_id(int handle);
int kelv_get_udp_port(int handle, uint16_t* port);
int kelv_socket_is_closed(int handle);
int kelv_socket_close(int handle);

int kelv_select(kelv_instance* instance, kelv_fd_set* read_set, kelv_fd_set* write_set, struct timeval* timeout);
kelv_fd_set* kelv_FD_MALLOC(void);
void kelv_FD_COPY(const kelv_fd_set* from, kelv_fd_set* to);
void kelv_FD_ZERO(kelv_fd_set* set);
void kelv_FD_SET(int handle, kelv_fd_set* set);
void kelv_FD_CLR(int handle, kelv_fd_set* set);
int kelv_FD_ISSET(int handle, const kelv_fd_set* set);

/* Diagnostics over an established session. */
int kelv_mss_discovery(int handle);
int kelv_network_test(int handle, int unused, int print, int interval, int tests);
/* "1234567" -> "1,234,567" in a static buffer. */
const char* toString_DigitGrouping(long long value);

#ifdef __cplusplus
}
#endif

#endif
