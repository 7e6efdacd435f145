#ifndef KELV_INTERNAL_H
#define KELV_INTERNAL_H
/* The records shared by the Kelv modules: instances, sessions, handles. */

#include <netinet/in.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>

#include "engine/transport/kelv/data_buf.h"
#include "engine/transport/kelv/kelv_api.h"
#include "engine/transport/kelv/kelv_hash_table.h"
#include "engine/transport/kelv/kelv_wire.h"

/* The records are shared with the C++ tests: the same atomics in both. */
#ifdef __cplusplus
#include <atomic>
#define _Atomic(T) std::atomic<T>
using std::atomic_exchange;
using std::atomic_fetch_add;
using std::atomic_load;
using std::atomic_store;
#else
#include <stdatomic.h>
#endif
#define KELV_ATOMIC_INT _Atomic(int)

#ifdef __cplusplus
extern "C" {
#endif

#define KELV_MAX_INSTANCES 64
#define KELV_MAX_HANDLES 65536
#define KELV_MAX_SLOTS 1280
#define KELV_MAX_CONNECTS 1024
#define KELV_MAX_LISTENS 8
#define KELV_MAX_BACKLOG 1024
#define KELV_NACK_MAX 16
#define KELV_RX_BATCH 64
#define KELV_TX_BATCH 64
#define KELV_DEFAULT_MSS 1236
/* The largest payload a peer's session thread can take in. */
#define KELV_MAX_MSS (KELV_MAX_DATAGRAM - KELV_DATA_HEAD_LEN)
/* Segmentation offload: a super-datagram carries at most this many
 * datagrams and payload bytes (what a UDP datagram over IPv4 holds). */
#define KELV_GSO_MAX_SEGMENTS 64
#define KELV_GSO_MAX_BYTES 65507
/* A receive slot holds one datagram, or with receive offload the datagrams
 * of one flow that the kernel coalesced (at most a UDP datagram's size). */
#define KELV_RX_SLOT 65536
#define KELV_SOCKET_RCVBUF 0x6400000
#define KELV_SOCKET_SNDBUF 0x200000
/* A receive ring's first growth: what a writer past the growth mark (a
 * reader that fell behind) finds it grown to, and the least a ring grown for
 * a long fast path takes (see kelv_receive_ring_wanted). A reader that falls
 * behind only holds the peer back sooner in a smaller ring: at 16 MiB a
 * loop-back upload's server held 51-53 MiB, at 8 MiB it holds 41-43 as
 * fast; at 2 or 4 MiB it took 10-30% longer, the reader running dry
 * between the peer's bursts. */
#define KELV_RECV_RING_FIRST_STEP 0x800000u
#define KELV_RECV_RING_PATH_LEAST 0x1000000u
/* The most an acknowledgement lets the peer past the room offered before a
 * CONTROL_MAIN states it anew (see kelv_ack_passes_room). */
#define KELV_ACK_PASS_MOST 0x10000u
/* The longest round trip a session takes: the listening side answers a SYN
 * 20 times a second apart, so no session establishes over a longer one. */
#define KELV_RTT_MAX_USEC 20000000u

typedef struct kelv_socket_options {
    int32_t congestion_mode;
    int32_t mss;
    int32_t nonblock;
    int32_t reserved;
    int32_t pace_control;
    int32_t spare;
    int64_t sndbuf;
    int64_t rcvbuf;
    int64_t sndtimeo_us;
    int64_t rcvtimeo_us;
    int64_t target_throughput;
} kelv_socket_options;

typedef struct kelv_nack {
    uint64_t start, end, time;
} kelv_nack;

/* Burst-test state of one side. */
typedef struct kelv_probe_state {
    uint64_t start;     /* test start, or burst start on the answering side */
    uint64_t last_time; /* last probe or echo */
    uint64_t first_send_offset;
    uint64_t echo_count;
    uint64_t first_echo_offset, last_echo_offset;
    int64_t prev_index;
    uint64_t run, longest_run, run_sum;
    uint64_t max_elapsed, max_delay;
    uint64_t* delays; /* n + 1 entries, while a test runs */
    uint8_t* received;
    uint64_t n;
} kelv_probe_state;

/* Where application threads blocked in a send or a receive wait for the
 * session thread to report that room, data or a new state appeared. */
typedef struct kelv_app_wait {
    pthread_mutex_t mutex;
    pthread_cond_t cond; /* on the monotonic clock */
    KELV_ATOMIC_INT waiters;
    /* Closes of the session's handle waiting: they are woken for the move
     * to CLOSING too. */
    KELV_ATOMIC_INT closers;
} kelv_app_wait;

typedef struct kelv_session {
    uint8_t peer_addr[16];
    uint16_t port;
    uint16_t id;
    uint16_t peer_udp_port;
    /* The record's mutex and wait live as long as the table. */
    pthread_mutex_t mutex;
    kelv_app_wait wait;
    KELV_ATOMIC_INT state;
    int family;
    int record;
    KELV_ATOMIC_INT handle;
    uint8_t local_addr[16];
    uint64_t syn_sent_time, syn_arrival, peer_syn_time;
    uint64_t local_isn, remote_isn;
    uint32_t report_counter, last_report_seen;
    int report_seen;
    uint64_t send_buf_size, recv_buf_size;
    kelv_data_buf send_buf, recv_buf;
    int retrans_pos;
    int mss;
    /* The largest payload that MSS discovery found to reach the peer (0: not
     * run); a larger MSS reported by the peer does not raise mss above it. */
    int discovered_mss;
    uint64_t ack_interval;
    uint64_t last_ping, last_single, report_deadline, last_retrans_pass, last_send_data_time;
    _Atomic(uint64_t) target_throughput;
    /* KELV_SO_NOTSENT_LOWAT, KELV_SO_NOTSENT_PAST_WINDOW and KELV_SO_RCVWND;
     * 0: none. */
    _Atomic(uint64_t) notsent_lowat;
    _Atomic(uint64_t) notsent_past_window;
    _Atomic(uint64_t) recv_window_cap;
    int mode;
    KELV_ATOMIC_INT pending_mode;
    int no_pacing;
    uint64_t pace_mult;
    int reserved_flag;

    /* delivery */
    uint64_t send_next_seq, window_base, peer_write_head, peer_ack, peer_window;
    uint64_t missing_bytes;
    /* 1 once a hole has opened in the receive ring (see kelv_receive_ring_wanted). */
    int holes_seen;
    kelv_nack nack[KELV_NACK_MAX];
    int nack_count;
    uint64_t nack_scan_time;
    uint64_t bytes_since_report, last_report_time, bytes_since_single;
    /* What arrived since the receive ring's size was last weighed, and when
     * (see kelv_receive_ring_wanted). */
    uint64_t ring_sample_bytes, ring_sample_start;
    uint64_t win_bytes, win_start, peak_bytes;
    /* The same 1 ms windows over the DATA this side sends. */
    uint64_t send_win_bytes, send_win_start, send_peak_bytes;
    uint64_t last_adv_write_head;
    /* One past the last position the last CONTROL_MAIN let the peer send,
     * and the receive ring's size when it was sent. */
    uint64_t last_adv_limit, last_adv_ring;
    /* The acknowledgement that CONTROL_MAIN carried. */
    uint64_t last_adv_ack;
    _Atomic(uint64_t) rtt_usec;
    uint64_t rtt_min_usec, rtt_max_usec, rtt_ave_usec;
    _Atomic(uint64_t) meas_send_thp, meas_recv_thp, max_thp;
    uint64_t lw_acked, lw_loss, lw_start, loss_rate_ave;
    uint64_t last_ack, loss_since_report, acked_by_last_report;
    uint64_t retrans_thp;
    uint64_t tokens, carried, overflow, debt;
    _Atomic(uint64_t) retrans_bytes;

    /* rate control */
    _Atomic(uint64_t) cwnd;
    uint64_t eff_window, rate, throughput_ave;
    int in_hystart, initial_epoch, first_burst, reports_seen;
    uint64_t last_cong_rtt_min, cong_rtt_ave;
    uint64_t last_max_cwnd, k, origin_point, epoch_start_ms, mss_at_cong;
    uint64_t cnt, ack_cnt, tcp_cwnd;
    uint64_t round_end, last_round_len, round_num, max_inflight;
    uint64_t round_loss_bytes, round_loss_hist[16], round_loss_rate_ave;
    int half_cwnd, check_pending, half_cwnd_round_num;
    uint64_t saved_cwnd, half_cwnd_total_round_bytes;
    int hystart_samples;
    uint64_t round_min_rtt;
    /* FAIR: the highest receive rates the peer reported in the current span
     * of round trips (since bw_span_start) and in the last span the window
     * was full at some time (bw_span_full) or that measured more. */
    uint64_t bw_span_start, bw_this_span, bw_last_span;
    int bw_span_full;
    uint64_t modest_threshold;
    uint64_t last_check_loss_byte;
    int tmp_count1;
    _Atomic(uint64_t) cong;

    uint64_t close_start;
    kelv_probe_state probe;
    KELV_ATOMIC_INT held;
    /* kelv_socket_shutdown was called on the session's handle. */
    KELV_ATOMIC_INT shut;
    /* What the application's calls fail with once the peer is known gone
     * (ECONNREFUSED); 0 while it is not. */
    KELV_ATOMIC_INT error;
    /* The instance clock when a datagram of the session last came. */
    uint64_t heard_at;
    int accepted;
    int synack_retries;
    KELV_ATOMIC_INT mss_answers[10];
    int active_index; /* place in the instance's list of established sessions, -1 */
    int kick;         /* sender to run after this batch */
    int tx_pins;      /* datagrams of the instance's batch gathered from the send ring */
    int notify;       /* waiting application threads to wake after this batch */
} kelv_session;

typedef struct kelv_listen_entry {
    int in_use;
    int backlog_limit;
    int backlog_count;
    kelv_session* backlog[KELV_MAX_BACKLOG];
    uint16_t port;
    uint8_t address[32];
    int address_len;
    kelv_socket_options options;
    pthread_mutex_t mutex;
} kelv_listen_entry;

#define KELV_CONNECT_FREE 0
#define KELV_CONNECT_FILLING 1
#define KELV_CONNECT_REQUESTED 2
#define KELV_CONNECT_CONNECTED 3

typedef struct kelv_connect_entry {
    KELV_ATOMIC_INT state;
    int family;
    uint8_t address[16];
    uint16_t port;
    uint16_t id;
    kelv_socket_options options;
    kelv_session* session;
} kelv_connect_entry;

/* The segment size of one super-datagram, as its control message. */
typedef union kelv_gso_control {
    struct cmsghdr align;
    uint8_t bytes[CMSG_SPACE(sizeof(uint16_t))];
} kelv_gso_control;

/* The pieces of one datagram: its head or whole body in its slot, and the
 * payload of a DATA datagram where it lies in the send ring (two pieces
 * where the ring wraps). */
#define KELV_TX_PIECES 3

/* Outgoing datagrams gathered for one sendmmsg. */
typedef struct kelv_tx {
    int count;
    uint8_t* area;                      /* KELV_TX_BATCH * KELV_MAX_DATAGRAM */
    struct mmsghdr msgs[KELV_TX_BATCH]; /* one per datagram */
    /* Datagram k is gathered from iov[iov_first[k]] to iov[iov_first[k + 1]
     * - 1] and is length[k] bytes long. */
    struct iovec iov[KELV_TX_BATCH * KELV_TX_PIECES];
    int iov_first[KELV_TX_BATCH + 1];
    size_t length[KELV_TX_BATCH];
    /* The session from whose send ring a DATA datagram's payload is
     * gathered, its ring held against moving until the batch is out; NULL
     * where the bytes lie in the slot. */
    kelv_session* pinned[KELV_TX_BATCH];
    struct sockaddr_in6 dest[KELV_TX_BATCH];
    kelv_session* owner[KELV_TX_BATCH]; /* set for new DATA */
    uint64_t seq[KELV_TX_BATCH];
    /* With segmentation offload: message k carries the datagrams from
     * gso_first[k] to gso_first[k + 1] - 1. */
    struct mmsghdr gso_msgs[KELV_TX_BATCH];
    int gso_first[KELV_TX_BATCH + 1];
    kelv_gso_control gso_control[KELV_TX_BATCH];
} kelv_tx;

typedef struct kelv_rx {
    uint8_t* area; /* KELV_RX_BATCH * KELV_RX_SLOT */
    struct mmsghdr msgs[KELV_RX_BATCH];
    struct iovec iov[KELV_RX_BATCH];
    struct sockaddr_in6 from[KELV_RX_BATCH];
    uint8_t control[KELV_RX_BATCH][128];
    /* A message received into the receive ring of the session the last
     * coalesced DATA was for (see receive_in_place): each datagram's head in
     * the first slot, where it would lie in a plain receive, its payload in
     * the ring where its position expects it, the rest in the slot. */
    struct iovec place_iov[2 * KELV_GSO_MAX_SEGMENTS + 1];
    int placed[KELV_GSO_MAX_SEGMENTS];
    /* That session (NULL: none), the payload size of its datagrams, and the
     * session that the last DATA handled was for. */
    kelv_session* hot;
    size_t hot_payload;
    kelv_session* last_data;
} kelv_rx;

struct kelv_instance {
    int index;
    int udp;
    KELV_ATOMIC_INT stop;
    KELV_ATOMIC_INT running;
    int bound;
    int ipv6;
    uint16_t next_id;
    uint16_t port;
    uint64_t last_1ms, last_10ms;
    _Atomic(uint64_t) clock;
    /* When the datagram being handled arrived, on the clock's scale; 0:
     * the clock. A batch is read at once, its datagrams came one by one. */
    uint64_t arrival;
    kelv_hash_table table;
    /* One record per slot of the table, allocated (with its mutex) when the
     * slot is first taken and kept until the instance ends. */
    kelv_session* sessions[KELV_MAX_SLOTS];
    uint8_t slot_flags[KELV_MAX_SLOTS + 1];
    int slot_handles[KELV_MAX_SLOTS + 1];
    pthread_mutex_t slot_mutex;
    kelv_listen_entry listens[KELV_MAX_LISTENS];
    kelv_connect_entry* connects; /* KELV_MAX_CONNECTS */
    pthread_mutex_t listen_mutex, connect_mutex;
    /* Broadcast under the connect mutex when the session thread has
     * connected a requested connect (CLOCK_MONOTONIC). */
    pthread_cond_t connect_decided;
    /* MSS probes in flight with don't-fragment set on the socket. */
    pthread_mutex_t dont_fragment_mutex;
    int dont_fragment_users;
    /* The kernel's segmentation offload on send (cleared for good when a
     * super-datagram is refused) and its coalescing on receive. */
    int gso;
    int gro;
    pthread_t thread;
    int thread_started;
    int cpu_id;
    kelv_budget budget;
    KELV_ATOMIC_INT rcv_mode;
    KELV_ATOMIC_INT rcv_timeout_ms;
    kelv_instance* next;
    kelv_session* active[KELV_MAX_SLOTS];
    int active_count;
    kelv_tx tx;
    kelv_rx rx;
    /* Tests feed datagrams by hand: the thread is not started and datagrams
     * the instance would send are counted, not sent. */
    int detached;
    /* The socket has reported an ICMP error, or may have, and its error
     * queue is to be read (session_unreachable.c). */
    KELV_ATOMIC_INT errors_pending;
    /* Application calls that hand the thread work wake it from an idle
     * wait through this event descriptor. */
    int wake_fd;
    KELV_ATOMIC_INT wake_pending;
    void (*capture)(void* context, const uint8_t* datagram, size_t length);
    void* capture_context;
    _Atomic(unsigned long long) dropped;
    _Atomic(unsigned long long) sent_while_detached;
    /* Closes of a connected socket that waited out their limit for the
     * peer's end of the closing exchange. */
    _Atomic(unsigned long long) closes_out_of_time;
    /* Times an application thread blocked in a send or a receive went to
     * sleep waiting for room or data. */
    _Atomic(unsigned long long) app_waits;
    /* DATA datagrams received straight into a session's receive ring. */
    _Atomic(unsigned long long) received_in_place;
};

typedef struct kelv_socket_handle {
    int number;
    KELV_ATOMIC_INT references;
    int kind; /* 0 new, 1 listening, 2 connected */
    int slot;
    uint8_t bound_address[32];
    int bound_len;
    KELV_ATOMIC_INT open;
    int listen_count;
    kelv_socket_options options;
    kelv_instance* instance;
    kelv_session* session;
    int connect_entry; /* -1 none */
    int connect_given_up;
    kelv_listen_entry** listens;
    /* Accepts blocked on a listening handle (under the accept mutex). */
    int accepting;
    /* The room kelv_send_reserve holds in the send ring until
     * kelv_send_commit; reserved_session is NULL while none is held. */
    kelv_session* reserved_session;
    uint8_t* reserved_at;
    uint64_t reserved_seq;
    uint64_t reserved_size;
} kelv_socket_handle;

#define KELV_KIND_NEW 0
#define KELV_KIND_LISTENING 1
#define KELV_KIND_CONNECTED 2

/* kelv_api.c: wakes the accepts blocked on any listener, once the session
 * thread has queued a session in a backlog. */
void kelv_accept_wake(void);

/* kelv_socket.c */
kelv_instance* kelv_instance_init_internal(uint16_t port, const struct sockaddr* address, int v6only, int bind_flag,
                                           uint64_t buffer_limit, int start_thread);
void kelv_options_default(kelv_socket_options* options);
/* The address kind and 16 address bytes of a socket address; -1 for another
 * family. */
int kelv_address_bytes(const struct sockaddr* address, uint8_t out[16], uint16_t* port);

/* kelv_offload.c */
/* Switches the kernel's segmentation offload on for the socket: 1 when it
 * has it, else 0 (the plain path). */
int kelv_gso_enable(int udp);
int kelv_gro_enable(int udp);
/* How many datagrams of the batch from index from on go out as one
 * super-datagram: consecutive ones to the same peer of the first one's
 * size, the last possibly shorter, within the segment and byte limits. */
int kelv_gso_run(const kelv_tx* tx, int from);
/* Builds the batch's super-datagrams in gso_msgs; their count. */
int kelv_gso_messages(kelv_tx* tx);
/* 1 when a send error of a super-datagram means the path takes none. */
int kelv_gso_refused(int error);
/* The size of the datagrams the kernel coalesced into a received message,
 * 0 when it holds one datagram. */
size_t kelv_gro_segment(const struct msghdr* msg);

/* kelv_api.c */
kelv_socket_handle* kelv_handle_get(int number);
/* Wakes the session thread when it waits longer than a pacing step. */
void kelv_wake_thread(kelv_instance* instance);
/* Wakes the session thread whatever it waits for. */
void kelv_wake_thread_now(kelv_instance* instance);

/* send_packet.c: tx NULL sends at once (application threads); otherwise the
 * datagram joins the session thread's batch. */
long kelv_send_signal_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint32_t type, uint64_t v1,
                             uint64_t v2, uint64_t v3);
/* RESET for a session this side does not know, to the address and UDP
 * port a datagram of it came from. */
long kelv_send_reset_to(kelv_instance* instance, kelv_tx* tx, const uint8_t* address, uint16_t udp_port, uint16_t port,
                        uint16_t id);
long kelv_send_data_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint64_t seq, int length,
                           int new_data);
long kelv_send_control_main_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session);
long kelv_send_control_single_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint64_t echo);
long kelv_send_control_loss_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session, uint64_t start,
                                   uint64_t end);
long kelv_send_ping_packet(kelv_instance* instance, kelv_tx* tx, kelv_session* session);
long kelv_send_mss_discovery_packet(kelv_instance* instance, kelv_session* session, int payload_len, int index,
                                    int echo);
long kelv_send_probe_packet(kelv_instance* instance, kelv_session* session, int payload_len, int64_t index, uint64_t v2,
                            uint64_t v3, int echo);
/* Sends the batch; new DATA that did not go out is taken back. */
void kelv_tx_flush(kelv_instance* instance, kelv_tx* tx);
/* Releases the send ring up to seq, once no datagram of the batch gathers
 * from it any more (kelv_free_data_buf's results). */
int kelv_send_buf_release(kelv_instance* instance, kelv_session* session, uint64_t seq);
/* The part of a receive ring of that size that this side offers the peer:
 * three quarters of it, or KELV_SO_RCVWND where that is less. The rest takes
 * what the acknowledgements let the peer send beyond the offered room before
 * a report restates it (see kelv_ack_passes_room). */
uint64_t kelv_offered_ring(kelv_session* session, uint64_t ring);
/* Grows the receive ring as a report's measured throughput asks. */
void kelv_receive_ring_wanted(kelv_instance* instance, kelv_session* session, uint64_t throughput, uint64_t now);
/* The window this side may advertise: what the offered part of the receive
 * ring can still hold beyond its readable position; that part's size goes
 * to *ring. */
uint64_t kelv_advertised_window(kelv_session* session, uint64_t* ring);

/* session_thread.c */
void* session_thread_wrapper(void* instance);
/* Handles one received datagram as the session thread does. local is the
 * datagram's destination address (16 bytes) or NULL. */
void kelv_receive_datagram(kelv_instance* instance, const struct sockaddr* from, const uint8_t* data, size_t length,
                           const uint8_t* local);
/* The same for a datagram whose head lies at data and, for a DATA datagram,
 * whose payload lies at body (NULL: after the head), counted in length. */
void kelv_receive_datagram_body(kelv_instance* instance, const struct sockaddr* from, const uint8_t* data,
                                size_t length, const uint8_t* body, const uint8_t* local);
/* The arrival time of a received datagram on the instance clock's scale
 * (which read now when the system clock read realtime), from its kernel
 * time stamp; now when it has none. */
uint64_t kelv_datagram_arrival(const struct msghdr* msg, uint64_t now, uint64_t realtime);
/* The periodic housekeeping passes and the senders that are due. */
void kelv_session_thread_pass(kelv_instance* instance);
void session_state_update(kelv_instance* instance, kelv_session* session, int state);
/* Makes a session record's mutex and wait: -1 when they cannot be made. */
int kelv_session_record_init(kelv_session* session);
void kelv_session_record_destroy(kelv_session* session);
/* Wakes the application threads waiting on the session, if any. */
void kelv_session_wake_app(kelv_session* session);
/* Sleeps until the session thread reports a change or usec pass, unless
 * ready(session) holds already; ready is read under the wait's mutex, so a
 * report made after it returned false is not missed. */
void kelv_session_wait_app(kelv_instance* instance, kelv_session* session, int (*ready)(kelv_session*), uint64_t usec);
/* The change from one state to another, made only while the session is
 * still in the first: 1 when it was made. For the application's side, which
 * the session thread may overtake. */
int session_state_advance(kelv_instance* instance, kelv_session* session, int from, int to);
void close_session(kelv_instance* instance, kelv_session* session, kelv_tx* tx);
/* Frees a closed session's record once no handle holds it. */
void kelv_release_record(kelv_instance* instance, kelv_session* session);

/* session_unreachable.c: the ICMP errors that answer the datagrams sent. */
/* Asks the kernel to queue them on the socket's error queue. */
void kelv_unreachable_enable(kelv_instance* instance);
/* 1 for an errno that a call on the socket returns in place of a queued
 * ICMP error (which it takes off the socket). */
int kelv_reported_error(int error);
/* Marks the error queue to be read when error is such an errno. */
void kelv_note_error(kelv_instance* instance, int error);
/* Reads the error queue and ends the sessions whose peer is gone. */
void kelv_read_socket_errors(kelv_instance* instance);
/* A port-unreachable from offender for the datagram sent to to, of which
 * quote holds the first length bytes. */
void kelv_port_unreachable(kelv_instance* instance, const struct sockaddr* to, const struct sockaddr* offender,
                           const uint8_t* quote, size_t length);

/* session_receive.c, session_sender.c (reliable delivery) */
void kelv_received_data(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);
void kelv_received_control_main(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);
void kelv_received_control_single(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);
void kelv_received_control_loss(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);
void kelv_received_ping(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);
void session_periodic_sender(kelv_instance* instance, kelv_session* session);
/* Records the hole [start, end) in the receive loss list, or 0 when full. */
int kelv_loss_list_add(kelv_session* session, uint64_t start, uint64_t end);
/* Removes [f, e) from the loss list as far as one range allows. */
void kelv_loss_list_fill(kelv_session* session, uint64_t f, uint64_t e);
/* 1 when the room this side offers has passed the last report's limit by a
 * quarter of the ring, because the ring grew since that report or because the
 * peer had no room left for a datagram and the application has taken the
 * room out. */
int kelv_window_reopened(kelv_session* session);
/* 1 when an acknowledgement of what has arrived would let the peer send
 * beyond the room this side offers: the peer's limit moves on with every
 * acknowledgement by the window of the last CONTROL_MAIN, and the
 * application has read so much less than arrived since that the peer would
 * pass the room by more than a quarter of it, or by KELV_ACK_PASS_MOST. A
 * CONTROL_MAIN, which states the room anew, then goes in place of the
 * acknowledgement or ahead of it. */
int kelv_ack_passes_room(kelv_session* session);
/* Microseconds until this session's sender has something to do, 0 = now,
 * UINT64_MAX = nothing pending. */
uint64_t kelv_sender_next_due(kelv_instance* instance, kelv_session* session);
/* One past the last position the peer's receive window takes. */
uint64_t kelv_send_limit(const kelv_session* session);
/* 1 while a send on the session has to wait: its queue, its ring's room or
 * its marks of unsent bytes hold it (kelv_api.c). */
int kelv_send_must_wait(kelv_session* session);
/* The bytes the send ring may hold unsent now under KELV_SO_NOTSENT_LOWAT
 * and KELV_SO_NOTSENT_PAST_WINDOW; UINT64_MAX under neither. */
uint64_t kelv_unsent_most(const kelv_session* session);

/* auto_rate_control.c */
void reset_auto_rate_control(kelv_session* session);
void kelv_rate_control_on_loss(kelv_instance* instance, kelv_session* session, uint64_t size, uint64_t write_head);
void kelv_rate_control_on_ack(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);
void cubic_congestion(uint64_t now, kelv_session* session, int flag);
uint32_t kelv_cubic_root(uint64_t a);

/* kelv_network_test.c */
void kelv_probe_received(kelv_instance* instance, kelv_session* session, const kelv_pkt* pkt);

#ifdef __cplusplus
}
#endif

#endif
