#pragma once

// What the client and the server half of the WebSocket transport share:
// instances, session slots, the per-connection record and the service thread.

#include <libwebsockets.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/ws/ws_api.h"
#include "engine/transport/ws/ws_client_tls.h"
#include "engine/transport/ws/ws_data_frame.h"
#include "engine/transport/ws/ws_data_buf.h"
#include "engine/transport/ws/ws_data_rx.h"
#include "engine/transport/ws/ws_proxy_tunnel.h"
#include "engine/transport/ws/ws_relay.h"

constexpr int WS_MAX_INSTANCES = 128;
constexpr int WS_MAX_SESSIONS = 1024;
constexpr uint64_t WS_DATA_BUF_SIZE = 10485760;
// The longest payload of a data frame we send: a longer send goes in frames
// of this many bytes.
constexpr size_t WS_FRAME_PAYLOAD_MAX = 524288;
// The whole frames the service thread hands TLS in one batch, at most this
// many bytes (one frame at least): one message of the session's, with its
// header, as a rule.
constexpr size_t WS_TX_BATCH = WS_FRAME_PAYLOAD_MAX + 4096;
// What a TLS connection gathers of one batch's records before it writes:
// the batch whole, with room for the records' own bytes.
constexpr size_t WS_TLS_GATHER = WS_TX_BATCH + 65536;
// What one writable callback writes at most, batch after batch, while the
// socket takes each whole: the service thread polls once for several.
constexpr size_t WS_TX_TURN = 4 * WS_TX_BATCH;
// A sender waiting for room in the send ring, or the service thread waiting
// for room in the receive ring, is woken once this much is free, not for
// every piece freed: each wakes the other a few times per ring, not once
// per frame or read. Any frame fits into it.
constexpr uint64_t WS_RING_WAKE_ROOM = WS_DATA_BUF_SIZE / 4;
static_assert(WS_RING_WAKE_ROOM >= WS_FRAME_PAYLOAD_MAX + WS_DATA_FRAME_HEADER_MAX,
              "a waiting sender's frame fits the room it is woken for");
constexpr int WS_ACCEPTED_QUEUE = 32;

struct ws_instance {
    int index = 0;
    uint16_t in_use = 0;  // 1 client, else the listening port
    int non_blocking = 0;
    int v6only = 0;
    int use_tls = 0;
    std::atomic<int> listener_status{0};
    std::string proxy;
    std::string proxy_bypass_list;
    int direct = 0;
    std::string listen_address;
    // A client's TLS settings and the context all its connections share; a
    // TLS listener's connections share one that is never used, so that the
    // library makes none of its own (see ws_server_instance_init).
    ws_client_tls_settings client_tls;
    ws_ssl_ctx_ptr client_tls_context;
    // Strings the context settings of a listener point at.
    std::string cipher_list;
    std::string tls13_ciphersuites;
    std::string cert_file;
    std::string private_key_file;
    lws_context_creation_info info{};
    // Handles of sessions established on a listener.
    std::mutex accepted_lock;
    std::condition_variable accepted_ready;
    std::deque<int> accepted_queue;
    ws_proxy_auth_cache proxy_auth_cache;
    // The listening socket while a listener's thread accepts on it (-1
    // otherwise); the creator's release shuts it down to end that thread.
    std::mutex listener_lock;
    int listener_fd = -1;
    // True from the listener thread's first accept until it has closed its
    // socket; the release waits for it to turn false.
    bool listener_running = false;
    std::condition_variable listener_ended;
    // The creator's hold, a listener thread's, and one per live connection
    // (guarded by the table lock).
    int holds = 0;
};

struct session_data;

// One connection: its library context and service thread, and what the
// protocol callback needs to find its session.
struct ws_connection : std::enable_shared_from_this<ws_connection> {
    ws_connection() = default;
    ws_connection(const ws_connection&) = delete;
    ws_connection& operator=(const ws_connection&) = delete;
    // Threads nobody waited for (a connection that ended before it was
    // taken) end on their own.
    ~ws_connection();
    ws_instance* instance = nullptr;
    lws_context* context = nullptr;
    lws* wsi = nullptr;
    bool server_side = false;
    std::atomic<int> stop{0};
    // The host a client connects to, which its server certificate must name.
    std::string host;
    // The TCP descriptor under a connection that runs through a proxy tunnel.
    std::shared_ptr<ws_relay_tunnel> tunnel;
    // The outcome of a client connect: 0 pending, 1 established, -1 failed.
    std::mutex state_lock;
    std::condition_variable state_changed;
    int state = 0;
    // The service thread and the relay thread of a proxy tunnel, for the one
    // who ends the connection to wait for (see ws_connection_end), and the
    // service thread's last step (all three under the state lock).
    std::thread service;
    std::thread relay;
    bool service_ended = false;
    // Bytes handed to the library (service thread only writes).
    std::atomic<uint64_t> sent{0};
    // Bytes the last writable callback left held above the socket (TLS
    // records gathered, what the library keeps of a partial write: at least
    // 1 while it keeps any); service thread only writes.
    std::atomic<uint64_t> held_out{0};
    // Bytes received that TLS, or the buffer beneath it, held when the last
    // turn of reading ended: read from the socket, not yet in the receive
    // ring (service thread only writes).
    std::atomic<uint64_t> held_in{0};
    // The library's words for a failed client connect.
    std::string failure;
    bool abandoned = false;
    // Cleared by the service thread before it destroys the context.
    std::atomic<bool> context_alive{true};
    int handle = -1;
    // Received bytes that did not fit the receive ring (service thread only).
    std::vector<uint8_t> pending_rx;
    size_t pending_rx_offset = 0;
    std::atomic<bool> rx_paused{false};
    // Set once our close frame is queued (service thread only).
    bool close_sent = false;
    // Receiving in the data phase (service thread only).
    ws_data_rx rx;
    // The per-connection data a client hands the library.
    std::unique_ptr<session_data> client_data;
    // The negotiated cipher, written once before cipher_known is set.
    char cipher_name[32] = {};
    char cipher_description[128] = {};
    std::atomic<bool> cipher_known{false};
};

// The per-connection data of the protocol "ws_api".
struct session_data {
    ws_connection* connection;
};

// The protocol table: "ws_api" and its terminator.
extern const lws_protocols wsapi_protocols[];

// The process-wide lock around the instance table.
std::mutex& ws_g_data_init_lock();
// Takes a free instance (in_use set); null with EMFILE when none is left.
ws_instance* ws_take_instance(uint16_t in_use);
// The listening instance on address and port, if any (under the table lock).
ws_instance* ws_find_server_instance(const std::string& address, uint16_t port);
// Adds or drops a hold on an instance; the last one frees it.
void ws_instance_hold(ws_instance* instance);
void ws_instance_unhold(ws_instance* instance);
// Creates a library context under the context lock; null on failure.
lws_context* ws_create_context(lws_context_creation_info& info);
// Serves a socket the listener accepted in a library context of its own,
// with its service thread; false when it cannot, the socket then closed.
bool ws_adopt_accepted(ws_instance* instance, int fd);
// Starts the service thread of a connection, which owns it from then on;
// false when the thread cannot start.
bool ws_start_service_thread(const std::shared_ptr<ws_connection>& connection);
// Ends a connection's threads and waits for them, so that nothing the
// connection made (its library context with the TLS session, the OpenSSL
// state of its thread, the relay of its proxy tunnel) outlives the call. A
// graceful end lets the connection send what was written and finish its
// closing handshake as long as it makes progress; otherwise, or once it
// stalls, it is stopped at once. The first call takes the threads, later
// ones return at once; not for the service thread itself.
void ws_connection_end(ws_connection& connection, bool graceful);
// Allocates a session slot to an established connection; -1 when all are used.
int ws_session_established(ws_connection* connection, int fd);
// The room in the receive ring of a connection's session; when there is
// none, marks its receiving paused (under the slot's lock, so that the reader
// who makes room sees the mark and wakes the service thread). A session being
// closed has room for everything: nobody reads it any more.
uint64_t ws_session_rx_room(ws_connection* c);
// Puts received payload into the session's receive ring, as much as fits,
// and returns how much it took (all, when dropped by a closing session); when
// not all fit, marks receiving paused as ws_session_rx_room does.
size_t ws_session_deliver(ws_connection* c, const uint8_t* bytes, size_t length);
// Where the service thread reads the stream next, straight into the
// session's receive ring: the free bytes there that lie in one piece, at most
// *length of them (none when the ring is full, and receiving is marked paused
// as ws_session_rx_room does). Null when nobody will read what arrives (the
// session is closing or gone): the caller reads into a buffer of its own.
uint8_t* ws_session_rx_space(ws_connection* c, size_t* length);
// Makes the bytes read into that space readable, the pieces telling which
// are payload; nothing when the session began closing meanwhile. A waiting
// receiver is woken once the payload it asked for is there.
void ws_session_rx_commit(ws_connection* c, const std::vector<ws_rx_piece>& pieces);
// Wakes a waiting receiver for whatever payload there is: the service thread
// has read all that was there for now.
void ws_session_rx_wake(ws_connection* c);
// Frees the slot of a session nobody will take.
void ws_session_abandon(int handle);
// Marks a session as taken by ws_accept and reads its peer address (both
// optional); -1 when the slot is not in use or the address cannot be read.
int ws_session_take_accepted(int handle, sockaddr* address, socklen_t* length);
