#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <system_error>
#include <thread>

#include "engine/transport/ws/ws_data_frame.h"
#include "engine/transport/ws/ws_internal.h"
#include "engine/transport/ws/ws_log.h"
#include "engine/transport/ws/ws_proxy_select.h"
#include "engine/transport/ws/ws_relay.h"
#include "engine/transport/ws/ws_tls_gather.h"

namespace {

// One session slot.
struct ws_session {
    std::mutex lock;
    // Signalled for senders (room made, a sender done copying) and for
    // receivers (payload arrived, a receiver done copying), and both at the
    // close and at a change of the time-outs: neither side wakes for the
    // other's traffic.
    std::condition_variable send_changed;
    std::condition_variable recv_changed;
    bool in_use = false;
    int fd = -1;
    int closing = 0;
    int closed = 0;
    // Shut down (see ws_shutdown): nobody waits on the session any more.
    bool shut = false;
    int ref_count = 0;
    int accepted = 0;
    int non_blocking = 0;
    uint64_t send_timeout_usec = 0;
    uint64_t recv_timeout_usec = 0;
    std::shared_ptr<ws_connection> connection;
    // A client masks its frames, a server does not.
    bool masks = false;
    // The send ring holds finished frames, of these lengths in order; a
    // sender puts its frame in with the lock released, while writing is set.
    data_buf send_buf;
    std::deque<size_t> send_frames;
    bool writing = false;
    // The batch at the head of the ring that the library or TLS still holds
    // part of, the socket having refused it (0 for none): it keeps its room
    // against the fill mark until it has left (see holdBatch).
    size_t send_held = 0;
    // What the socket has yet to be handed of the held batch, its end
    // (see writeSegments).
    size_t send_unwritten = 0;
    // The fill marks (see WS_SO_SNDMARK); 0 for the whole ring.
    uint64_t send_mark = 0;
    // The most one write hands the socket (see WS_SO_SNDSEGMENT); 0 for no
    // bound.
    uint64_t send_segment = 0;
    uint64_t recv_mark = 0;
    // The receive ring holds the stream as read (see ws_rx_piece), in these
    // pieces in order; a reader unmasks the payload as it copies it out, with
    // the lock released while reading is set, and passes over the rest.
    // payload counts the payload bytes among them.
    data_buf recv_buf;
    std::deque<ws_rx_piece> recv_pieces;
    uint64_t recv_payload = 0;
    bool reading = false;
    // What the last receiver to wait asked for: the service thread wakes it
    // once that much payload is there, or when it has read all there was.
    uint64_t recv_wanted = 1;
};

struct ws_g_data_t {
    std::unique_ptr<ws_instance> instances[WS_MAX_INSTANCES];
    ws_session socket_handle_list[WS_MAX_SESSIONS];
    int last_session = 0;
    std::mutex sessions_lock;
};

std::mutex g_init_lock;
std::mutex ws_g_context_init_lock;

ws_g_data_t& ws_g_data() {
    static ws_g_data_t* data = new ws_g_data_t();  // lives as long as the process
    return *data;
}

ws_session* sessionOf(int handle) {
    if (handle < 0 || handle >= WS_MAX_SESSIONS) return nullptr;
    return &ws_g_data().socket_handle_list[handle];
}

using Clock = std::chrono::steady_clock;

// How long a closing connection may hand the library nothing before it is
// stopped at once, and how long a stopped one may take to end.
constexpr auto kCloseStall = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(5);
// How much later than a connect's time-out the library's own limits end it.
constexpr uint32_t kLibraryLimitMargin = 2;

// Why this thread's last ws_connect failed (see ws_connect_failure).
thread_local std::string t_connect_failure;

// Fails a connect with errno and the words for the user.
int failConnect(int error, std::string why) {
    if (!why.empty()) lwsl_user("ws connect failed: %s\n", why.c_str());
    t_connect_failure = std::move(why);
    errno = error;
    return -1;
}

// Frees a slot whose connection has closed and whose last reference is gone.
void releaseSlotLocked(ws_session& s) {
    ws_data_buf_delete(&s.send_buf);
    s.send_frames.clear();
    s.send_held = 0;
    s.send_unwritten = 0;
    ws_data_buf_delete(&s.recv_buf);
    s.recv_pieces.clear();
    s.recv_payload = 0;
    s.connection.reset();
    s.fd = -1;
    s.in_use = false;
}

// Wakes every sender and receiver waiting on the slot (caller holds its lock).
void notifyBoth(ws_session& s) {
    s.send_changed.notify_all();
    s.recv_changed.notify_all();
}

// The bytes the service thread may still read into the receive ring, below
// its fill mark (caller holds the slot lock).
uint64_t rxRoomLocked(const ws_session& s) {
    const uint64_t room = ws_data_buf_room(&s.recv_buf);
    if (s.recv_mark == 0) return room;
    const uint64_t used = ws_data_buf_used(&s.recv_buf);
    return used >= s.recv_mark ? 0 : std::min(room, s.recv_mark - used);
}

// Whether paused receiving has room enough to go on: several reads' worth
// (see WS_RING_WAKE_ROOM), or half of a lower fill mark.
bool rxResumesLocked(const ws_session& s) {
    const uint64_t wanted = s.recv_mark == 0 ? WS_RING_WAKE_ROOM : std::min(WS_RING_WAKE_ROOM, s.recv_mark / 2 + 1);
    return rxRoomLocked(s) >= wanted;
}

// Wakes the service loop of the session's connection (caller holds the slot lock).
void wakeService(ws_session& s) {
    if (s.connection && !s.closed && s.connection->context_alive) lws_cancel_service(s.connection->context);
}

// Adds a piece after the others (caller holds the slot lock), joined to the
// last where the two run on as one.
void appendPieceLocked(ws_session& s, const ws_rx_piece& piece) {
    if (piece.length == 0) return;
    if (piece.payload) s.recv_payload += piece.length;
    if (!s.recv_pieces.empty()) {
        ws_rx_piece& last = s.recv_pieces.back();
        const bool runsOn = last.payload == piece.payload && last.masked == piece.masked &&
                            (!piece.masked || (std::memcmp(last.key, piece.key, 4) == 0 &&
                                               last.key_offset + last.length == piece.key_offset));
        if (runsOn) {
            last.length += piece.length;
            return;
        }
    }
    s.recv_pieces.push_back(piece);
}

// Frees the bytes to skip at the head of the receive ring (caller holds the
// slot lock), so that they hold no room.
void dropSkippedLocked(ws_session& s) {
    while (!s.recv_pieces.empty() && !s.recv_pieces.front().payload) {
        ws_data_buf_drop(&s.recv_buf, s.recv_pieces.front().length);
        s.recv_pieces.pop_front();
    }
}

// Puts plain payload into the receive ring, as much as fits (caller holds
// the slot lock); returns how much.
size_t putPayloadLocked(ws_session& s, const uint8_t* bytes, size_t length) {
    ws_rx_piece piece;
    piece.payload = true;
    const size_t fits = static_cast<size_t>(std::min<uint64_t>(length, rxRoomLocked(s)));
    piece.length = static_cast<size_t>(ws_write_data_buf(&s.recv_buf, bytes, fits, false));
    appendPieceLocked(s, piece);
    if (piece.length > 0) s.recv_changed.notify_all();
    return piece.length;
}

// Moves received bytes that did not fit into the ring; resumes reading once
// all are in.
void drainPendingRx(ws_connection* c) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr || c->pending_rx.empty()) return;
    {
        std::lock_guard<std::mutex> held(s->lock);
        if (!s->in_use || s->connection.get() != c) return;
        const size_t left = c->pending_rx.size() - c->pending_rx_offset;
        const size_t taken = putPayloadLocked(*s, c->pending_rx.data() + c->pending_rx_offset, left);
        c->pending_rx_offset += taken;
        // Still paused: the reader who makes room next wakes us again.
        if (taken < left) c->rx_paused = true;
    }
    if (c->pending_rx_offset == c->pending_rx.size()) {
        c->pending_rx.clear();
        c->pending_rx_offset = 0;
        c->rx_paused = false;
        lws_rx_flow_control(c->wsi, 1);
    }
}

int onReceive(ws_connection* c, const void* in, size_t len) {
    const uint8_t* bytes = static_cast<const uint8_t*>(in);
    const size_t taken = c->pending_rx.empty() ? ws_session_deliver(c, bytes, len) : 0;
    if (taken < len) {
        // The reader is behind: keep the rest and stop reading the socket until
        // the ring has room (the reader wakes us).
        c->pending_rx.insert(c->pending_rx.end(), bytes + taken, bytes + len);
        lws_rx_flow_control(c->wsi, 0);
    }
    ws_data_rx_library_received(c, lws_remaining_packet_payload(c->wsi));
    return 0;
}

// Whether a closing session has sent everything; then the connection ends.
bool closeDue(ws_connection* c, ws_session& s) {
    std::lock_guard<std::mutex> held(s.lock);
    return s.closing && !s.writing && ws_data_buf_used(&s.send_buf) == 0 && !lws_partial_buffered(c->wsi);
}

// What one writable callback writes at most: a turn, or under a send fill
// mark the mark. The socket is writable while it holds less than half its
// own mark unsent (TCP_NOTSENT_LOWAT, which follows the same drain), and a
// write adds whatever it is given to that, the library keeping what the
// socket refuses: behind a peer that reads 100 kB/s a whole turn left 40 to
// 110 KiB waiting there, a second ahead of every other message.
size_t turnOf(ws_session& s) {
    std::lock_guard<std::mutex> held(s.lock);
    return s.send_mark == 0 ? WS_TX_TURN : static_cast<size_t>(std::min<uint64_t>(s.send_mark, WS_TX_TURN));
}

// The most one write of the connection hands its socket; 0 for no bound,
// and for a connection through a proxy tunnel, whose relay does the writes
// to the TCP socket.
size_t segmentOf(ws_connection* c, ws_session& s) {
    std::lock_guard<std::mutex> held(s.lock);
    return c->tunnel ? 0 : static_cast<size_t>(std::min<uint64_t>(s.send_segment, SIZE_MAX));
}

// Takes the whole frames at the head of the send ring that make one batch
// of at most most bytes (one frame at least); 0 when none are queued. The
// bytes taken stay in the ring, where no sender touches them, until
// releaseBatch.
size_t takeBatch(ws_session& s, size_t most) {
    std::lock_guard<std::mutex> held(s.lock);
    most = std::min(most, WS_TX_BATCH);
    size_t batch = 0;
    while (!s.send_frames.empty() && (batch == 0 || batch + s.send_frames.front() <= most)) {
        batch += s.send_frames.front();
        s.send_frames.pop_front();
    }
    return batch;
}

// Frees a written batch, and the held one before it; senders waiting for
// room are woken once there is room for several frames (see
// WS_RING_WAKE_ROOM), after the lock is let go.
void releaseBatch(ws_session& s, size_t batch) {
    bool wake;
    {
        std::lock_guard<std::mutex> held(s.lock);
        if (s.send_held + batch == 0) return;
        ws_data_buf_drop(&s.send_buf, s.send_held + batch);
        s.send_held = 0;
        wake = ws_data_buf_room(&s.send_buf) >= WS_RING_WAKE_ROOM;
    }
    if (wake) s.send_changed.notify_all();
}

// What the socket has yet to be handed of the held batch.
size_t unwrittenOf(ws_session& s) {
    std::lock_guard<std::mutex> held(s.lock);
    return s.send_unwritten;
}

// A written batch that the socket did not take whole stays in the ring
// until what the library or TLS holds of it has left (releaseBatch at the
// next writable callback, which the library makes only once its own part
// is out). Freed at once, its room let a sender put the next frame into a
// ring that had just emptied, whatever the mark: behind a peer that reads
// 100 kB/s a frame of 64 KiB then waited above the socket, 0.65 s ahead of
// every later message, and the drain measure could not tell the link held
// it.
void holdBatch(ws_session& s, size_t batch, size_t unwritten) {
    std::lock_guard<std::mutex> held(s.lock);
    s.send_held = batch;
    s.send_unwritten = unwritten;
}

// Hands the socket the bytes of the ring's head from written to end, in
// writes of at most segment bytes, each ending a segment of its own: the
// system grows its last unsent segment with every write made while it
// waits, up to half the largest window the peer ever offered, and one
// larger than the window a peer reading at a limit offers left only by the
// system's probes, which what the peer sent meanwhile kept putting off (a
// download beside uploads stood still for as long as they ran). Only the
// writes are cut: the stream's bytes, and so its frames, stay as they are.
// The bytes written, fewer when the socket is full; -1 when writing failed.
ssize_t writeSegments(ws_connection* c, ws_session& s, size_t written, size_t end, size_t segment) {
    const int fd = lws_get_socket_fd(c->wsi);
    const size_t from = written;
    while (written < end) {
        size_t length = std::min(end - written, segment);
        const uint8_t* piece = ws_data_buf_peek(&s.send_buf, written, &length);
        const ssize_t n = ::send(fd, piece, length, MSG_NOSIGNAL | MSG_DONTWAIT | MSG_EOR);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        if (n > 0) written += static_cast<size_t>(n);
        if (n < static_cast<ssize_t>(length)) break;
    }
    return static_cast<ssize_t>(written - from);
}

// Hands the socket what it has yet to take of the held batch: 1 when it
// took all, 0 when some is left, -1 when writing failed.
int writeUnwritten(ws_connection* c, ws_session& s, size_t segment) {
    size_t held;
    size_t unwritten;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        held = s.send_held;
        unwritten = s.send_unwritten;
    }
    if (unwritten == 0) return 1;
    const ssize_t n = writeSegments(c, s, held - unwritten, held, segment == 0 ? SIZE_MAX : segment);
    if (n < 0) return -1;
    holdBatch(s, held, unwritten - static_cast<size_t>(n));
    return static_cast<size_t>(n) == unwritten ? 1 : 0;
}

// Hands TLS (or the socket) one batch straight from the ring: senders framed
// and masked the frames as they put them in, so they go as they lie. 1 when
// the socket took it all, 0 when bytes are left held (by our TLS filter or
// the library), -1 when writing failed. Under a segment bound the socket
// is written directly, and unwritten takes what it did not take.
int writeBatch(ws_connection* c, ws_session& s, BIO* gather, size_t batch, size_t segment, size_t& unwritten) {
    unwritten = 0;
    if (gather == nullptr && segment != 0) {
        const ssize_t n = writeSegments(c, s, 0, batch, segment);
        if (n < 0) {
            lwsl_user("ERROR writing to ws socket\n");
            return -1;
        }
        unwritten = batch - static_cast<size_t>(n);
        return unwritten == 0 ? 1 : 0;
    }
    // TLS writes a batch as records of 16 KiB: gathered, they leave in one
    // system call.
    if (gather != nullptr) ws_tls_gather_begin(gather);
    bool failed = false;
    for (size_t written = 0; written < batch && !failed;) {
        // The ring's wrap parts a batch in two at most.
        size_t length = batch - written;
        uint8_t* piece = const_cast<uint8_t*>(ws_data_buf_peek(&s.send_buf, written, &length));
        const int n = lws_write(c->wsi, piece, length, LWS_WRITE_RAW);
        failed = n < 0;
        if (!failed && static_cast<size_t>(n) < length) lwsl_user("incomplete send: %d(%zu)\n", n, length);
        written += length;
    }
    const int ended = gather != nullptr ? ws_tls_gather_end(gather) : 1;
    if (ended < 0 || failed) {
        lwsl_user("ERROR writing to ws socket\n");
        return -1;
    }
    return ended == 1 && !lws_partial_buffered(c->wsi) ? 1 : 0;
}

// Writes the frames at the head of the send ring, batch after batch while
// the socket takes them whole, up to a turn's worth; control frames only
// ever come between them.
int onWriteable(ws_connection* c) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr) return 0;
    // What the socket did not take of the last batch goes before anything new.
    BIO* gather = c->instance->use_tls ? ws_tls_gather_of(lws_get_ssl(c->wsi)) : nullptr;
    // Over TLS the filter beneath cuts the records' writes to the bound;
    // the ring's bytes are never written to the socket past TLS.
    const size_t bound = segmentOf(c, *s);
    if (gather != nullptr) ws_tls_gather_set_segment(gather, bound);
    const size_t segment = c->instance->use_tls ? 0 : bound;
    const int flushed = gather != nullptr ? ws_tls_gather_flush(gather) : 1;
    if (flushed < 0) return -1;
    if (flushed == 0) {
        c->held_out.store(ws_tls_gather_held(gather), std::memory_order_relaxed);
        lws_callback_on_writable(c->wsi);
        return 0;
    }
    if (lws_partial_buffered(c->wsi)) {
        c->held_out.store(1, std::memory_order_relaxed);
        lws_callback_on_writable(c->wsi);
        return 0;
    }
    const int resumed = writeUnwritten(c, *s, segment);
    if (resumed < 0) return -1;
    if (resumed == 0) {
        c->held_out.store(unwrittenOf(*s), std::memory_order_relaxed);
        lws_callback_on_writable(c->wsi);
        return 0;
    }
    // The batch the socket refused in part has left.
    releaseBatch(*s, 0);
    // Control frames owed to the peer go first, one per callback.
    const int control = ws_data_rx_writeable(c);
    if (control != 0) return control < 0 ? -1 : 0;
    size_t turn = 0;
    const size_t most = turnOf(*s);
    for (int taken = 1; taken == 1 && turn < most;) {
        const size_t batch = takeBatch(*s, most - turn);
        if (batch == 0) break;
        size_t unwritten = 0;
        taken = writeBatch(c, *s, gather, batch, segment, unwritten);
        if (taken < 0) return -1;
        if (taken == 1) {
            releaseBatch(*s, batch);
        } else {
            holdBatch(*s, batch, unwritten);
        }
        c->sent.fetch_add(batch, std::memory_order_relaxed);
        turn += batch;
    }
    c->held_out.store(
        (gather != nullptr ? ws_tls_gather_held(gather) : 0) + (lws_partial_buffered(c->wsi) ? 1 : 0) + unwrittenOf(*s),
        std::memory_order_relaxed);
    if (turn == 0) {
        // The close frame is out: the library waits for the peer's answer.
        if (c->close_sent) return 0;
        if (closeDue(c, *s)) {
            c->close_sent = true;
            lwsl_user("session closing: sock = %d, wsi = %p\n", c->handle, static_cast<void*>(c->wsi));
            lws_close_reason(c->wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
            return -1;
        }
        return 0;
    }
    // What is left, or held for a full socket, goes at the next callback.
    lws_callback_on_writable(c->wsi);
    return 0;
}

void onClosed(ws_connection* c) {
    ws_session* s = sessionOf(c->handle);
    c->stop = 1;
    if (s == nullptr) return;
    std::unique_lock<std::mutex> held(s->lock);
    if (!s->in_use || s->connection.get() != c) return;
    s->closed = 1;
    // A sender or reader copying finishes first (no other sender starts on a
    // closed session, and the slot's release waits for the reader).
    s->send_changed.wait(held, [&] { return !s->writing; });
    s->recv_changed.wait(held, [&] { return !s->reading; });
    ws_data_buf_delete(&s->send_buf);
    s->send_frames.clear();
    s->send_held = 0;
    s->send_unwritten = 0;
    // Received bytes stay until the application has read them.
    if (s->ref_count <= 0) releaseSlotLocked(*s);
    notifyBoth(*s);
}

void onClientFailed(ws_connection* c, const char* text, size_t length) {
    const std::string said = text != nullptr ? std::string(text, strnlen(text, length)) : std::string();
    lwsl_user("LWS_CALLBACK_CLIENT_CONNECTION_ERROR: %s\n", text != nullptr ? said.c_str() : "(null)");
    // Our own verification knows better than the library's TLS error text.
    const std::string& why = ws_client_tls_refusal().empty() ? said : ws_client_tls_refusal();
    c->stop = 1;
    std::lock_guard<std::mutex> held(c->state_lock);
    c->state = -1;
    c->failure = why;
    c->state_changed.notify_all();
}

// The library closed a client connection before it was established without
// telling a connection error: its own time-out ended a wait for the server
// (the connect, the TLS handshake, the answer to the upgrade), or the server
// closed the connection during the upgrade. The connect fails instead of
// waiting on a connection that is gone.
void onClientClosedEarly(ws_connection* c) {
    {
        std::lock_guard<std::mutex> held(c->state_lock);
        if (c->state != 0) return;
    }
    onClientFailed(c, "the server did not complete the WebSocket handshake in time", SIZE_MAX);
}

// Notes the cipher of an established TLS session.
void captureCipher(ws_connection* c, lws* wsi) {
    SSL* ssl = lws_get_ssl(wsi);
    const SSL_CIPHER* cipher = ssl != nullptr ? SSL_get_current_cipher(ssl) : nullptr;
    if (cipher == nullptr) return;
    char description[256] = {};
    SSL_CIPHER_description(cipher, description, sizeof(description));
    size_t length = std::strlen(description);
    if (length > 0) description[length - 1] = '\0';
    std::snprintf(c->cipher_description, sizeof(c->cipher_description), "%s", description);
    std::snprintf(c->cipher_name, sizeof(c->cipher_name), "%s", SSL_CIPHER_get_name(cipher));
    c->cipher_known = true;
}

// The upgrade done, on either side: the connection's session made and
// handed to its accepting or connecting caller, and the reading begun.
int onEstablished(ws_connection* c, lws* wsi, session_data* data) {
    c->wsi = wsi;
    if (data != nullptr) data->connection = c;
    const int fd = c->tunnel ? c->tunnel->fd() : lws_get_socket_fd(wsi);
    if (c->instance->use_tls) {
        captureCipher(c, wsi);
        // The library has an accepted session give back its record buffers
        // whenever they run empty, which in the data phase is after nearly
        // every record: each 16 KiB record read or written then costs an
        // allocation and a release. The two buffers stay for the
        // connection's life instead.
        SSL_clear_mode(lws_get_ssl(wsi), SSL_MODE_RELEASE_BUFFERS);
        if (!ws_tls_gather_install(lws_get_ssl(wsi), WS_TLS_GATHER)) {
            lwsl_user("TLS records are written one by one: wsi = %p\n", static_cast<void*>(wsi));
        }
    }
    lwsl_user("LWS_CALLBACK_ESTABLISHED: wsi = %p, fd = %d\n", static_cast<void*>(wsi), fd);
    if (c->server_side) {
        const int handle = ws_session_established(c, fd);
        if (handle < 0) return -1;
        ws_instance* instance = c->instance;
        std::lock_guard<std::mutex> held(instance->accepted_lock);
        if (instance->accepted_queue.size() >= WS_ACCEPTED_QUEUE - 2) {
            lwsl_user("accepted_enqueue failed\n");
            ws_session_abandon(handle);
            return -1;
        }
        instance->accepted_queue.push_back(handle);
        instance->accepted_ready.notify_all();
    } else {
        // The connecting caller either takes the session or has gone.
        std::lock_guard<std::mutex> held(c->state_lock);
        if (c->abandoned || ws_session_established(c, fd) < 0) return -1;
        c->state = 1;
        c->state_changed.notify_all();
    }
    ws_data_rx_established(c);
    lws_set_timer_usecs(wsi, 100000);
    lws_callback_on_writable(wsi);
    return 0;
}

// A close the peer sent, which the library read: it echoes one a peer may
// send; one without a status is answered 1000, as our reader answers it,
// where the library would answer without one; one no peer may send fails
// the connection as a protocol error, where the library would echo a
// one-byte body or a status from 5000 up, and one whose reason is not UTF-8
// as inconsistent data, where the library would echo the bytes. The
// library's own check comes first and turns 1012 to 1015 into 1002 before
// we see the close, so 1012 to 1014 are answered 1002 on this path: what
// came with the answer to the upgrade stays in the library's own buffer,
// which our reader cannot take over.
int onPeerInitiatedClose(lws* wsi, void* in, size_t len) {
    if (len == 0) {
        lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
    }
    if (const uint16_t failure = ws_close_answer_failure(static_cast<const uint8_t*>(in), len); failure != 0) {
        lwsl_user("a close no peer may send received: closing with %u\n", failure);
        lws_close_reason(wsi, static_cast<lws_close_status>(failure), nullptr, 0);
        return -1;
    }
    return 0;
}

int callback_server(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    lws_context* context = lws_get_context(wsi);
    ws_connection* c = context != nullptr ? static_cast<ws_connection*>(lws_context_user(context)) : nullptr;
    session_data* data = static_cast<session_data*>(user);
    switch (reason) {
        case LWS_CALLBACK_ESTABLISHED:
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            return c != nullptr ? onEstablished(c, wsi, data) : -1;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            if (c != nullptr) onClientFailed(c, static_cast<const char*>(in), len);
            return 0;
        case LWS_CALLBACK_CLOSED_CLIENT_HTTP:
            if (c != nullptr && !c->server_side) onClientClosedEarly(c);
            return 0;
        case LWS_CALLBACK_CLOSED:
        case LWS_CALLBACK_CLIENT_CLOSED:
            lwsl_user("LWS_CALLBACK_CLOSED: wsi = %p\n", static_cast<void*>(wsi));
            if (c != nullptr && c->wsi == wsi) {
                onClosed(c);
                c->wsi = nullptr;
                // A close from the library's timers comes before its wait:
                // the wait ends at once, and the service loop with it.
                lws_cancel_service(c->context);
            }
            return 0;
        case LWS_CALLBACK_RECEIVE:
        case LWS_CALLBACK_CLIENT_RECEIVE:
            if (c == nullptr || data == nullptr || c->wsi != wsi) {
                lwsl_user("invalid: LWS_CALLBACK_RECEIVE: wsi = %p\n", static_cast<void*>(wsi));
                return 0;
            }
            return onReceive(c, in, len);
        case LWS_CALLBACK_CLIENT_WRITEABLE:
        case LWS_CALLBACK_SERVER_WRITEABLE:
            if (c == nullptr || data == nullptr || c->wsi != wsi) {
                lwsl_user("invalid: LWS_CALLBACK_WRITEABLE: wsi = %p\n", static_cast<void*>(wsi));
                return 0;
            }
            return onWriteable(c);
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            return onPeerInitiatedClose(wsi, in, len);
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            // A reader made room or a writer added bytes.
            if (c != nullptr && c->wsi != nullptr && c->handle >= 0) {
                drainPendingRx(c);
                ws_data_rx_resume(c);
                lws_callback_on_writable(c->wsi);
            }
            return 0;
        case LWS_CALLBACK_TIMER:
            if (c != nullptr && c->wsi == wsi) {
                ws_data_rx_resume(c);
                lws_callback_on_writable(wsi);
                lws_set_timer_usecs(wsi, 100000);
            }
            return 0;
        case LWS_CALLBACK_RAW_RX_FILE:
            return c != nullptr && wsi == c->rx.watch ? ws_data_rx_readable(c) : 0;
        case LWS_CALLBACK_RAW_CLOSE_FILE:
            if (c != nullptr) ws_data_rx_watch_closed(c, wsi);
            return 0;
        default:
            return 0;
    }
}

void ws_thread_service(std::shared_ptr<ws_connection> c) {
    lwsl_user("start thread_service: id = %d\n", c->handle);
    ws_client_tls_verify_host(&c->host);
    while (!c->stop && lws_service(c->context, 0) >= 0) ws_data_rx_after_service(c.get());
    lws_context* context = c->context;
    {
        // From here on nobody wakes the context any more.
        std::lock_guard<std::mutex> held(c->state_lock);
        c->context_alive = false;
    }
    {
        std::lock_guard<std::mutex> held(ws_g_context_init_lock);
        lws_context_destroy(context);
    }
    ws_client_tls_verify_host(nullptr);
    lwsl_user("exit thread_service: id = %d\n", c->handle);
    ws_instance_unhold(c->instance);
    std::lock_guard<std::mutex> held(c->state_lock);
    c->service_ended = true;
    c->state_changed.notify_all();
}

// Waits on a slot's condition (the sending or the receiving one) until
// ready() holds, the session closes or is shut down, or the wait ends
// (non-blocking, time-out); the lock is held on return. -1 with EAGAIN when
// the wait ended, 0 when ready, closed or shut down.
template <class Ready>
int waitOn(ws_session& s, std::condition_variable& changed, std::unique_lock<std::mutex>& held, int flags,
           uint64_t timeoutUsec, Ready ready) {
    const auto over = [&] { return ready() || s.closed || s.shut; };
    if (over()) return 0;
    if ((flags & MSG_DONTWAIT) != 0 || s.non_blocking) {
        errno = EAGAIN;
        return -1;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(timeoutUsec);
    while (!over()) {
        if (timeoutUsec == 0) {
            changed.wait(held);
        } else if (changed.wait_until(held, deadline) == std::cv_status::timeout && !over()) {
            errno = EAGAIN;
            return -1;
        }
    }
    return 0;
}

}  // namespace

const lws_protocols wsapi_protocols[] = {
    {"ws_api", callback_server, sizeof(session_data), WS_DATA_BUF_SIZE, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

std::mutex& ws_g_data_init_lock() {
    return g_init_lock;
}

ws_instance* ws_take_instance(uint16_t in_use) {
    ws_log_through_facade();
    ws_g_data_t& g = ws_g_data();
    for (int i = 0; i < WS_MAX_INSTANCES; ++i) {
        if (g.instances[i]) continue;
        g.instances[i] = std::make_unique<ws_instance>();
        g.instances[i]->index = i;
        g.instances[i]->in_use = in_use;
        g.instances[i]->holds = 1;
        return g.instances[i].get();
    }
    lwsl_err("ws instances exhausted (%d in use)\n", WS_MAX_INSTANCES);
    errno = EMFILE;
    return nullptr;
}

ws_instance* ws_find_server_instance(const std::string& address, uint16_t port) {
    for (const auto& instance : ws_g_data().instances) {
        if (!instance || instance->in_use != port || port <= 1 || instance->listen_address != address) continue;
        // One that its creator released lives on only for its connections.
        std::lock_guard<std::mutex> held(instance->listener_lock);
        if (instance->listener_fd >= 0) return instance.get();
    }
    return nullptr;
}

void ws_instance_hold(ws_instance* instance) {
    std::lock_guard<std::mutex> held(g_init_lock);
    ++instance->holds;
}

void ws_instance_unhold(ws_instance* instance) {
    std::lock_guard<std::mutex> held(g_init_lock);
    if (--instance->holds > 0) return;
    ws_g_data().instances[instance->index].reset();
}

void ws_instance_release(ws_instance* instance) {
    if (instance == nullptr) return;
    {
        // A listener stops with its creator's release: its accept ends, its
        // thread closes the socket and gives back its own hold. An adoption
        // under way ends first, so that none of it runs after the creator
        // let go (at the process's exit, while the TLS library is torn down).
        std::unique_lock<std::mutex> held(instance->listener_lock);
        if (instance->listener_fd >= 0) ::shutdown(instance->listener_fd, SHUT_RDWR);
        instance->listener_fd = -1;
        instance->listener_ended.wait_for(held, std::chrono::seconds(5), [&] { return !instance->listener_running; });
    }
    ws_instance_unhold(instance);
}

namespace {
// The library's idle check of the contexts made from now on; guarded by
// ws_g_context_init_lock.
uint16_t g_idle_ping_seconds = 300, g_idle_hangup_seconds = 310;

// A context keeps the policy it was made with for its whole life: each
// policy set is kept for the process (there are as many as settings made).
const lws_retry_bo_t* idlePolicy() {
    static auto* kept = new std::list<lws_retry_bo_t>();
    for (const lws_retry_bo_t& policy : *kept) {
        if (policy.secs_since_valid_ping == g_idle_ping_seconds &&
            policy.secs_since_valid_hangup == g_idle_hangup_seconds)
            return &policy;
    }
    lws_retry_bo_t policy{};
    policy.secs_since_valid_ping = g_idle_ping_seconds;
    policy.secs_since_valid_hangup = g_idle_hangup_seconds;
    return &kept->emplace_back(policy);
}
}  // namespace

void ws_set_idle_policy(uint16_t ping_seconds, uint16_t hangup_seconds) {
    std::lock_guard<std::mutex> held(ws_g_context_init_lock);
    g_idle_ping_seconds = ping_seconds;
    g_idle_hangup_seconds = hangup_seconds;
}

lws_context* ws_create_context(lws_context_creation_info& info) {
    std::lock_guard<std::mutex> held(ws_g_context_init_lock);
    info.retry_and_idle_policy = idlePolicy();
    return lws_create_context(&info);
}

ws_connection::~ws_connection() {
    if (service.joinable()) service.detach();
    if (relay.joinable()) relay.detach();
}

bool ws_start_service_thread(const std::shared_ptr<ws_connection>& connection) {
    std::lock_guard<std::mutex> held(connection->state_lock);
    try {
        connection->service = std::thread(ws_thread_service, connection);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void ws_connection_end(ws_connection& c, bool graceful) {
    std::unique_lock<std::mutex> held(c.state_lock);
    std::thread service = std::move(c.service);
    std::thread relay = std::move(c.relay);
    const auto ended = [&] { return c.service_ended; };
    if (service.joinable()) {
        for (uint64_t seen = c.sent; graceful && !c.state_changed.wait_for(held, kCloseStall, ended);) {
            const uint64_t now = c.sent;
            if (now == seen) break;
            seen = now;
        }
        if (!c.service_ended) {
            c.stop = 1;
            if (c.context_alive) lws_cancel_service(c.context);
            c.state_changed.wait_for(held, kStopWait, ended);
        }
        const bool gone = c.service_ended;
        held.unlock();
        if (!gone) {
            lwsl_err("ws connection: its service thread did not end\n");
            service.detach();
            if (relay.joinable()) relay.detach();
            return;
        }
        service.join();
    } else {
        held.unlock();
    }
    // The library's end of the relay went with its context.
    if (relay.joinable()) {
        c.tunnel->stop();
        relay.join();
    }
}

int ws_session_established(ws_connection* c, int fd) {
    ws_g_data_t& g = ws_g_data();
    std::lock_guard<std::mutex> allocating(g.sessions_lock);
    for (int step = 1; step < WS_MAX_SESSIONS; ++step) {
        const int i = (g.last_session + step) % WS_MAX_SESSIONS;
        ws_session& s = g.socket_handle_list[i];
        std::lock_guard<std::mutex> held(s.lock);
        if (s.in_use) continue;
        if (ws_data_buf_init(&s.send_buf, WS_DATA_BUF_SIZE) != 0 ||
            ws_data_buf_init(&s.recv_buf, WS_DATA_BUF_SIZE) != 0) {
            lwsl_err("data_buf init failed\n");
            ws_data_buf_delete(&s.send_buf);
            ws_data_buf_delete(&s.recv_buf);
            return -1;
        }
        g.last_session = i;
        s.in_use = true;
        s.fd = fd;
        s.closing = 0;
        s.closed = 0;
        s.shut = false;
        s.ref_count = 1;
        s.accepted = 0;
        s.non_blocking = 0;
        s.send_timeout_usec = 0;
        s.recv_timeout_usec = 0;
        s.connection = c->shared_from_this();
        s.masks = !c->server_side;
        s.writing = false;
        s.send_frames.clear();
        s.send_held = 0;
        s.send_unwritten = 0;
        s.recv_pieces.clear();
        s.recv_payload = 0;
        s.recv_wanted = 1;
        s.send_mark = 0;
        s.recv_mark = 0;
        s.send_segment = 0;
        c->handle = i;
        return i;
    }
    lwsl_err("get_new_ws_sock failed\n");
    return -1;
}

void ws_session_abandon(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return;
    std::lock_guard<std::mutex> held(s->lock);
    if (s->in_use) releaseSlotLocked(*s);
}

uint64_t ws_session_rx_room(ws_connection* c) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr) return 0;
    std::lock_guard<std::mutex> held(s->lock);
    // Nobody reads a closing session: what arrives is dropped.
    if (!s->in_use || s->connection.get() != c || s->closing) return WS_DATA_BUF_SIZE;
    const uint64_t room = rxRoomLocked(*s);
    if (room == 0) c->rx_paused = true;
    return room;
}

size_t ws_session_deliver(ws_connection* c, const uint8_t* bytes, size_t length) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr) return length;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use || s->connection.get() != c || s->closing) return length;
    const size_t taken = putPayloadLocked(*s, bytes, length);
    // Marked under the lock: the reader who makes room next sees it.
    if (taken < length) c->rx_paused = true;
    return taken;
}

uint8_t* ws_session_rx_space(ws_connection* c, size_t* length) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr) return nullptr;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use || s->connection.get() != c || s->closing) return nullptr;
    *length = static_cast<size_t>(std::min<uint64_t>(*length, rxRoomLocked(*s)));
    uint8_t* space = ws_data_buf_space(&s->recv_buf, length);
    if (*length == 0) c->rx_paused = true;
    return space;
}

void ws_session_rx_commit(ws_connection* c, const std::vector<ws_rx_piece>& pieces) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr) return;
    bool wake;
    {
        std::lock_guard<std::mutex> held(s->lock);
        // A close reset the ring meanwhile: what was read is dropped.
        if (!s->in_use || s->connection.get() != c || s->closing) return;
        const uint64_t before = s->recv_payload;
        for (const ws_rx_piece& piece : pieces) {
            ws_data_buf_commit(&s->recv_buf, piece.length);
            appendPieceLocked(*s, piece);
        }
        // A reader frees what it passes over itself.
        if (!s->reading) dropSkippedLocked(*s);
        wake = s->recv_payload > before && s->recv_payload >= s->recv_wanted;
    }
    if (wake) s->recv_changed.notify_all();
}

void ws_session_rx_wake(ws_connection* c) {
    ws_session* s = sessionOf(c->handle);
    if (s == nullptr) return;
    bool wake;
    {
        std::lock_guard<std::mutex> held(s->lock);
        wake = s->in_use && s->connection.get() == c && s->recv_payload > 0;
    }
    if (wake) s->recv_changed.notify_all();
}

int ws_session_take_accepted(int handle, sockaddr* address, socklen_t* length) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return -1;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use) return -1;
    s->accepted = 1;
    if (address != nullptr && length != nullptr && getpeername(s->fd, address, length) != 0) return -1;
    return 0;
}

ws_instance* ws_client_instance_init(int use_tls, long ssl_options, int allow_self_signed, int allow_insecure,
                                     int skip_hostname_check, int allow_expired, const char* cipher_list,
                                     const char* tls13_ciphersuites, const char* ca_file, const char* proxy,
                                     const char* proxy_bypass_list, int direct, int non_blocking) {
    std::lock_guard<std::mutex> held(g_init_lock);
    ws_instance* w = ws_take_instance(1);
    if (w == nullptr) return nullptr;
    w->use_tls = use_tls;
    w->proxy = proxy != nullptr ? proxy : "";
    w->proxy_bypass_list = proxy_bypass_list != nullptr ? proxy_bypass_list : "";
    w->direct = direct;
    w->non_blocking = non_blocking;
    lws_context_creation_info& info = w->info;
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = wsapi_protocols;
    info.pt_serv_buf_size = 0x20000;
    if (use_tls) {
        ws_client_tls_settings& t = w->client_tls;
        t.ssl_options = ssl_options;
        t.allow_self_signed = allow_self_signed != 0;
        t.allow_insecure = allow_insecure != 0;
        t.skip_hostname_check = skip_hostname_check != 0;
        t.allow_expired = allow_expired != 0;
        if (cipher_list != nullptr) t.cipher_list = cipher_list;
        if (tls13_ciphersuites != nullptr) t.tls13_ciphersuites = tls13_ciphersuites;
        if (ca_file != nullptr) t.ca_file = ca_file;
        w->client_tls_context = ws_client_tls_context(t);
        if (!w->client_tls_context) {
            ws_g_data().instances[w->index].reset();
            errno = EINVAL;
            return nullptr;
        }
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.provided_client_ssl_ctx = w->client_tls_context.get();
        const char* relaxed[] = {allow_self_signed ? "self-signed certificates" : nullptr,
                                 allow_insecure ? "certificates without a trusted chain" : nullptr,
                                 skip_hostname_check ? "certificates for another host name" : nullptr,
                                 allow_expired ? "expired certificates" : nullptr};
        for (const char* what : relaxed) {
            if (what != nullptr) lwsl_warn("WebSocket TLS accepts %s: the server is not fully verified\n", what);
        }
    }
    return w;
}

namespace {

// The connection's own library context, made from the instance's settings;
// false when the library could not be set up.
bool makeClientContext(ws_connection& c, uint32_t timeout_seconds) {
    lws_context_creation_info info = c.instance->info;
    info.user = &c;
    // The library would otherwise take a proxy from the environment itself;
    // a proxy port of 0 is one it accepts without a word and never uses.
    info.http_proxy_address = "noproxy:0";
    // Each of the library's own waits for the server may last a little
    // longer than the whole connect, which ends first and says why.
    if (timeout_seconds != 0)
        info.timeout_secs = std::min(timeout_seconds, UINT32_MAX - kLibraryLimitMargin) + kLibraryLimitMargin;
    c.context = ws_create_context(info);
    if (c.context != nullptr) return true;
    lwsl_err("lws init failed\n");
    ws_connection_end(c, false);
    return false;
}

// Asks the library to connect to address and port (the target, or the
// relay of a proxy tunnel), the host header naming the target; a connect
// the library refuses at once marks the connection failed.
void startClientConnect(ws_connection& c, const std::string& address, uint16_t addressPort, const char* host_header,
                        uint16_t port) {
    c.client_data = std::make_unique<session_data>();
    c.client_data->connection = &c;
    // The certificate check is the instance context's own (see
    // ws_client_tls.h); the library's host name check would see only what
    // comes before the first colon of the host.
    const int flags = c.instance->use_tls ? LCCSCF_USE_SSL | LCCSCF_SKIP_SERVER_CERT_HOSTNAME_CHECK : 0;
    lws_client_connect_info ci{};
    ci.context = c.context;
    ci.address = address.c_str();
    ci.port = addressPort;
    ci.ssl_connection = flags;
    ci.path = "/";
    ci.host = host_header;
    ci.origin = host_header;
    ci.protocol = "ws_api";
    ci.userdata = c.client_data.get();
    ci.pwsi = &c.wsi;
    lwsl_user("connecting to %s:%d/%s\n", c.host.c_str(), port, "/");
    ws_instance_hold(c.instance);
    // A connection the library makes at once (the relay of a proxy tunnel,
    // a loop-back peer) starts its handshake on this thread, which may then
    // see the server's certificate: it checks the same host as the service
    // thread.
    ws_client_tls_verify_host(&c.host);
    const lws* made = lws_client_connect_via_info(&ci);
    ws_client_tls_verify_host(nullptr);
    if (made == nullptr) {
        lwsl_user("connect failed\n");
        std::lock_guard<std::mutex> held(c.state_lock);
        if (c.state == 0) c.state = -1;
    }
}

// The connection's handle once its handshake is done; a blocking instance
// waits for that until the deadline (none without a time-out).
int awaitConnected(const std::shared_ptr<ws_connection>& c, uint32_t timeout_seconds, Clock::time_point deadline) {
    std::unique_lock<std::mutex> held(c->state_lock);
    const auto settled = [&] { return c->state != 0 || c->service_ended; };
    bool timedOut = false;
    if (!c->instance->non_blocking && timeout_seconds == 0) c->state_changed.wait(held, settled);
    if (!c->instance->non_blocking && timeout_seconds != 0)
        timedOut = !c->state_changed.wait_until(held, deadline, settled);
    if (c->state == 1) return c->handle;
    c->abandoned = true;
    const bool pending = c->state == 0 && !c->service_ended;
    const std::string why = c->failure;
    held.unlock();
    // Whatever the connection made is gone before the caller hears of the
    // failure, who may end the program right after.
    ws_connection_end(*c, false);
    if (timedOut) {
        return failConnect(ETIMEDOUT, "The WebSocket connection timed out: the server did not answer within " +
                                          std::to_string(timeout_seconds) + " s.");
    }
    if (pending) return failConnect(EAGAIN, std::string());
    return failConnect(EINVAL, "The WebSocket connection failed" + (why.empty() ? std::string(".") : ": " + why));
}

}  // namespace

int ws_connect(ws_instance* instance, const char* host, uint16_t port, ws_set_id_pw_callback callback,
               void* callback_context, uint32_t timeout_seconds) {
    t_connect_failure.clear();
    if (instance == nullptr || host == nullptr || instance->in_use != 1) return failConnect(EINVAL, std::string());
    char host_header[256];
    std::snprintf(host_header, sizeof(host_header), std::strchr(host, ':') != nullptr ? "[%s]:%u" : "%s:%u", host,
                  static_cast<unsigned int>(port));
    auto c = std::make_shared<ws_connection>();
    c->instance = instance;
    c->host = host;
    const std::string proxy =
        ws_choose_proxy(instance->proxy.c_str(), instance->proxy_bypass_list.c_str(), instance->direct != 0, host);
    if (proxy.empty() && !instance->proxy.empty()) lwsl_user("%s matched proxy bypass list\n", host);
    // The library connects to the target, or through the tunnel's relay.
    std::string address = host;
    uint16_t addressPort = port;
    if (!proxy.empty()) {
        std::string reason;
        const int tunnel = ws_proxy_open_tunnel(proxy, host, port, timeout_seconds, instance->proxy_auth_cache,
                                                callback, callback_context, reason);
        if (tunnel == -1) return failConnect(errno == ETIMEDOUT ? ETIMEDOUT : EINVAL, reason);
        c->tunnel = std::make_shared<ws_relay_tunnel>(tunnel);
        std::string relay;
        c->relay = ws_relay_start(c->tunnel, relay);
        if (!c->relay.joinable()) return failConnect(EINVAL, "The relay of the proxy tunnel could not be started.");
        address = "+" + relay;
        addressPort = 0;
    }
    if (!makeClientContext(*c, timeout_seconds))
        return failConnect(EINVAL, "The WebSocket library could not be set up.");
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
    startClientConnect(*c, address, addressPort, host_header, port);
    if (!ws_start_service_thread(c)) {
        lwsl_user("Failed to start service thread\n");
        lws_context_destroy(c->context);
        ws_instance_unhold(instance);
        ws_connection_end(*c, false);
        return failConnect(EINVAL, "The WebSocket connection's thread could not be started.");
    }
    return awaitConnected(c, timeout_seconds, deadline);
}

int ws_send(int handle, const void* buffer, int length, int flags) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr || length < 0) {
        errno = EINVAL;
        return -1;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    std::unique_lock<std::mutex> held(s->lock);
    if (!s->in_use || s->closed || s->closing || s->shut) {
        errno = EPIPE;
        return -1;
    }
    const uint64_t timeout = s->send_timeout_usec;
    const Clock::time_point start = Clock::now();
    size_t done = 0;
    while (done < static_cast<size_t>(length)) {
        // Each piece becomes one frame, which goes into the ring whole.
        const size_t piece = std::min<size_t>(static_cast<size_t>(length) - done, WS_FRAME_PAYLOAD_MAX);
        uint8_t key[4];
        if (s->masks && !ws_data_frame_key(key)) {
            errno = EIO;
            return done > 0 ? static_cast<int>(done) : -1;
        }
        const uint8_t* mask = s->masks ? key : nullptr;
        uint8_t header[WS_DATA_FRAME_HEADER_MAX];
        const size_t headerLength = ws_data_frame_header(header, piece, mask);
        const size_t frame = headerLength + piece;
        uint64_t left = 0;
        if (timeout != 0) {
            const uint64_t spent = static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
            left = spent >= timeout ? 1 : timeout - spent;
        }
        const auto ready = [&] {
            if (s->writing || ws_data_buf_room(&s->send_buf) < frame) return false;
            const uint64_t used = ws_data_buf_used(&s->send_buf);
            return s->send_mark == 0 || used == 0 || used + frame <= s->send_mark;
        };
        if (waitOn(*s, s->send_changed, held, flags, left, ready) != 0) {
            if (done > 0) break;
            return -1;
        }
        if (s->closed || s->shut) {
            errno = EPIPE;
            return -1;
        }
        // The frame is framed and masked as it is copied in, with the lock
        // released: the service thread goes on writing what is before it.
        s->writing = true;
        held.unlock();
        ws_data_buf_put(&s->send_buf, 0, header, headerLength);
        ws_data_buf_put(&s->send_buf, headerLength, bytes + done, piece, mask);
        held.lock();
        s->writing = false;
        ws_data_buf_commit(&s->send_buf, frame);
        // The service thread asks for the next write itself while frames
        // are queued; it needs waking only when none were.
        const bool wasEmpty = s->send_frames.empty();
        s->send_frames.push_back(frame);
        s->send_changed.notify_all();
        done += piece;
        if (wasEmpty) wakeService(*s);
    }
    return static_cast<int>(done);
}

int ws_recv(int handle, void* buffer, int length, int flags) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr || length < 0) {
        errno = EINVAL;
        return -1;
    }
    std::unique_lock<std::mutex> held(s->lock);
    if (!s->in_use) return 0;
    const auto ready = [&] { return !s->reading && s->recv_payload > 0; };
    s->recv_wanted = std::max(length, 1);
    if (waitOn(*s, s->recv_changed, held, flags, s->recv_timeout_usec, ready) != 0) return -1;
    // A close ends the wait while another receiver may still be copying.
    s->recv_changed.wait(held, [&] { return !s->reading; });
    // Payload is unmasked as it is copied out, with the lock released: the
    // service thread goes on reading into the ring meanwhile. What lies
    // between is passed over.
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t count = 0;
    while (count < static_cast<size_t>(length) && s->recv_payload > 0) {
        dropSkippedLocked(*s);
        const ws_rx_piece piece = s->recv_pieces.front();
        const size_t n = std::min(piece.length, static_cast<size_t>(length) - count);
        s->reading = true;
        held.unlock();
        ws_data_buf_get(&s->recv_buf, 0, out + count, n, piece.masked ? piece.key : nullptr, piece.key_offset);
        held.lock();
        s->reading = false;
        s->recv_changed.notify_all();
        count += n;
        ws_data_buf_drop(&s->recv_buf, n);
        s->recv_payload -= n;
        ws_rx_piece& front = s->recv_pieces.front();
        front.length -= n;
        front.key_offset += n;
        if (front.length == 0) s->recv_pieces.pop_front();
    }
    dropSkippedLocked(*s);
    // Receiving waits for room: it is woken once, when there is room for
    // several reads (see WS_RING_WAKE_ROOM).
    if (count > 0 && s->connection && s->connection->rx_paused && rxResumesLocked(*s)) {
        s->connection->rx_paused = false;
        wakeService(*s);
    }
    return static_cast<int>(count);
}

int ws_shutdown(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use) {
        errno = EINVAL;
        return -1;
    }
    s->shut = true;
    notifyBoth(*s);
    return 0;
}

int ws_close(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return 0;
    std::shared_ptr<ws_connection> connection;
    {
        std::unique_lock<std::mutex> held(s->lock);
        if (!s->in_use || --s->ref_count > 0) return 0;
        connection = s->connection;
        // A reader still copying out of the receive ring finishes first.
        s->recv_changed.wait(held, [&] { return !s->reading; });
        if (s->closed) {
            releaseSlotLocked(*s);
        } else {
            // No reader is left: what was received is dropped, what was
            // written still goes out before the connection closes.
            s->closing = 1;
            s->recv_buf.read_pos = s->recv_buf.write_pos;
            s->recv_buf.free_size = s->recv_buf.size;
            s->recv_pieces.clear();
            s->recv_payload = 0;
            wakeService(*s);
        }
        notifyBoth(*s);
    }
    // The connection's threads have ended when the caller goes on, who may
    // end the program right after.
    if (connection) ws_connection_end(*connection, true);
    return 0;
}

int ws_inc_sock_ref_count(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return -1;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use) return -1;
    ++s->ref_count;
    return 0;
}

int ws_getsockopt(int handle, int option, void* value, socklen_t* length) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr || value == nullptr || length == nullptr) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> held(s->lock);
    if (option == WS_SO_SNDTIMEO || option == WS_SO_RCVTIMEO) {
        if (*length < sizeof(timeval)) return -1;
        const uint64_t usec = option == WS_SO_SNDTIMEO ? s->send_timeout_usec : s->recv_timeout_usec;
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(usec / 1000000);
        tv.tv_usec = static_cast<suseconds_t>(usec % 1000000);
        std::memcpy(value, &tv, sizeof(tv));
        *length = sizeof(timeval);
        return 0;
    }
    if (option == WS_SO_NONBLOCK) {
        if (*length < sizeof(int)) return -1;
        std::memcpy(value, &s->non_blocking, sizeof(int));
        *length = sizeof(int);
        return 0;
    }
    if (option == WS_SO_UNSENT) {
        if (*length < sizeof(ws_unsent) || !s->in_use || s->closed || !s->connection) return -1;
        ws_unsent unsent;
        unsent.queued = ws_data_buf_used(&s->send_buf) - s->send_held;
        unsent.held = s->connection->held_out.load(std::memory_order_relaxed);
        std::memcpy(value, &unsent, sizeof(unsent));
        *length = sizeof(ws_unsent);
        return 0;
    }
    if (option == WS_SO_UNREAD) {
        if (*length < sizeof(uint64_t) || !s->in_use) return -1;
        const uint64_t unread =
            s->recv_payload + (s->connection ? s->connection->held_in.load(std::memory_order_relaxed) : 0);
        std::memcpy(value, &unread, sizeof(uint64_t));
        *length = sizeof(uint64_t);
        return 0;
    }
    errno = ENOPROTOOPT;
    return -1;
}

int ws_setsockopt(int handle, int option, const void* value, socklen_t length) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr || value == nullptr) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> held(s->lock);
    if (option == WS_SO_SNDTIMEO || option == WS_SO_RCVTIMEO) {
        if (length != sizeof(timeval)) return -1;
        timeval tv{};
        std::memcpy(&tv, value, sizeof(tv));
        if (tv.tv_sec < 0 || tv.tv_usec < 0) {
            errno = EINVAL;
            return -1;
        }
        const uint64_t usec = static_cast<uint64_t>(tv.tv_sec) * 1000000 + static_cast<uint64_t>(tv.tv_usec);
        (option == WS_SO_SNDTIMEO ? s->send_timeout_usec : s->recv_timeout_usec) = usec;
        notifyBoth(*s);
        return 0;
    }
    if (option == WS_SO_NONBLOCK) {
        if (length != sizeof(int)) return -1;
        std::memcpy(&s->non_blocking, value, sizeof(int));
        notifyBoth(*s);
        return 0;
    }
    if (option == WS_SO_SNDSEGMENT) {
        if (length != sizeof(unsigned long long)) return -1;
        unsigned long long bytes = 0;
        std::memcpy(&bytes, value, sizeof(bytes));
        s->send_segment = bytes;
        return 0;
    }
    if (option == WS_SO_SNDMARK || option == WS_SO_RCVMARK) {
        if (length != sizeof(unsigned long long)) return -1;
        unsigned long long bytes = 0;
        std::memcpy(&bytes, value, sizeof(bytes));
        (option == WS_SO_SNDMARK ? s->send_mark : s->recv_mark) = bytes >= WS_DATA_BUF_SIZE ? 0 : bytes;
        // A higher mark lets a waiting sender, or paused receiving, go on.
        notifyBoth(*s);
        if (option == WS_SO_RCVMARK && s->connection && s->connection->rx_paused && rxResumesLocked(*s)) {
            s->connection->rx_paused = false;
            wakeService(*s);
        }
        return 0;
    }
    errno = ENOPROTOOPT;
    return -1;
}

int ws_get_tcp_sock(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return -1;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use || s->closed) return -1;
    // A relayed session's tunnel is gone once its relay has closed it.
    if (s->connection && s->connection->tunnel) return s->connection->tunnel->fd();
    return s->fd;
}

const char* ws_get_ssl_cipher_name(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return nullptr;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use || !s->connection || !s->connection->cipher_known) return nullptr;
    return s->connection->cipher_name;
}

const char* ws_get_ssl_cipher_description(int handle) {
    ws_session* s = sessionOf(handle);
    if (s == nullptr) return nullptr;
    std::lock_guard<std::mutex> held(s->lock);
    if (!s->in_use || !s->connection || !s->connection->cipher_known) return nullptr;
    return s->connection->cipher_description;
}

const char* libwebsockets_version() {
    static char version[64];
    std::snprintf(version, sizeof(version), "%s", lws_get_library_version());
    return version;
}

const char* ws_connect_failure() {
    return t_connect_failure.c_str();
}
