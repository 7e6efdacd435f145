#include "engine/transport/ws/ws_data_rx.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/transport/ws/ws_internal.h"

namespace {

using mode = ws_data_rx::mode;
using event = ws_frame_reader::event;

constexpr size_t SCRATCH = 256 * 1024;
// What one read of the socket takes in at most once we read the TLS session.
constexpr int SOCKET_READ = 256 * 1024;
// The most one turn reads before the service thread sees to its other work.
constexpr size_t TURN_BUDGET = 4 * 1024 * 1024;
// Message ends at which the library was found holding bytes before it keeps
// reading for good.
constexpr int MAX_ATTEMPTS = 64;

enum class outcome { bytes, would_block, wants_write, ended };

// Reads up to length bytes that are there without waiting; got says how many.
outcome readSome(ws_connection* c, uint8_t* out, size_t length, size_t& got) {
    got = 0;
    SSL* ssl = lws_get_ssl(c->wsi);
    while (got < length) {
        if (ssl != nullptr) {
            // SSL_get_error wants the queue empty before the call. A read
            // takes one record, and clearing the queue visits all of its
            // slots (two releases each) even when it is empty: it is
            // cleared only when something is queued.
            if (ERR_peek_error() != 0) ERR_clear_error();
            const int n = SSL_read(ssl, out + got, static_cast<int>(std::min<size_t>(length - got, INT_MAX)));
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            const int error = SSL_get_error(ssl, n);
            if (got > 0) return outcome::bytes;
            if (error == SSL_ERROR_WANT_READ) return outcome::would_block;
            if (error == SSL_ERROR_WANT_WRITE) return outcome::wants_write;
            return outcome::ended;
        }
        const ssize_t n = recv(lws_get_socket_fd(c->wsi), out + got, length - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (got > 0) return outcome::bytes;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? outcome::would_block : outcome::ended;
    }
    return outcome::bytes;
}

// Puts a buffer between the TLS session and its socket: each read of the
// socket takes in as much as it holds, and TLS takes its records from the
// buffer one by one. TLS's own read-ahead would do the one, but moves the
// unread rest of its buffer to the front before each record, which copies
// the stream many times over. False (the session unchanged) when the buffer
// cannot be had.
bool bufferSocketReads(SSL* ssl) {
    BIO* socket = SSL_get_rbio(ssl);
    BIO* buffer = socket != nullptr ? BIO_new(BIO_f_buffer()) : nullptr;
    if (buffer == nullptr) return false;
    if (BIO_set_read_buffer_size(buffer, SOCKET_READ) != 1) {
        BIO_free(buffer);
        return false;
    }
    // The buffer's chain holds the socket's BIO from here on; the session
    // lets go of its own hold on it as a reader when it takes the chain.
    BIO_up_ref(socket);
    BIO_push(buffer, socket);
    SSL_set0_rbio(ssl, buffer);
    return true;
}

// Whether TLS, or the buffer under it, holds received bytes already, which
// do not make the socket readable.
bool tlsHoldsBytes(ws_connection* c) {
    SSL* ssl = lws_get_ssl(c->wsi);
    return ssl != nullptr && (SSL_has_pending(ssl) == 1 || BIO_pending(SSL_get_rbio(ssl)) > 0);
}

// Notes for the reader what TLS, or the buffer under it, holds of what was
// read from the socket (see WS_SO_UNREAD).
void noteHeldIn(ws_connection* c) {
    SSL* ssl = lws_get_ssl(c->wsi);
    if (ssl == nullptr) return;
    const long buffered = static_cast<long>(BIO_pending(SSL_get_rbio(ssl)));
    const long decrypted = SSL_pending(ssl);
    c->held_in.store(static_cast<uint64_t>(std::max(buffered, 0L) + std::max(decrypted, 0L)),
                     std::memory_order_relaxed);
}

// The library reads the socket again; the raw descriptor is closed by the
// caller.
void handBack(ws_connection* c) {
    ws_data_rx& rx = c->rx;
    rx.state = mode::handed_back;
    rx.paused = false;
    c->rx_paused = false;
    lws_rx_flow_control(c->wsi, 1);
}

// Well-formed UTF-8 (RFC 3629): no overlong form, no surrogate, nothing
// beyond U+10FFFF, no sequence cut short.
bool validUtf8(const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length;) {
        const uint8_t lead = bytes[i];
        size_t more = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (length - i - 1 < more) return false;
        for (size_t k = 1; k <= more; ++k) {
            const uint8_t next = bytes[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += more + 1;
    }
    return true;
}

void closeWatch(ws_connection* c) {
    if (c->rx.watch != nullptr) lws_set_timeout(c->rx.watch, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
}

// The close that answers the peer's: without a status, 1000; with one a
// peer may send, that status and reason echoed; a body of one byte or a
// status no peer may send fails the connection as a protocol error, a
// reason that is not UTF-8 as inconsistent data (1007), without a reason.
void answerPeerClose(ws_data_rx& rx, const uint8_t* payload, size_t length) {
    rx.close_due = true;
    rx.close_reason_length = 0;
    if (length == 0) {
        rx.close_status = LWS_CLOSE_STATUS_NORMAL;
        return;
    }
    if (const uint16_t failure = ws_close_answer_failure(payload, length); failure != 0) {
        lwsl_user("a close no peer may send received: closing with %u\n", failure);
        rx.close_status = failure;
        return;
    }
    rx.close_status = static_cast<uint16_t>(payload[0] << 8 | payload[1]);
    rx.close_reason_length = length - 2;
    std::memcpy(rx.close_reason, payload + 2, rx.close_reason_length);
}

// Notes the next length bytes read as a piece of payload or to skip.
void addPiece(ws_data_rx& rx, size_t length, const ws_frame_reader::step* data) {
    if (length == 0) return;
    ws_rx_piece piece;
    piece.length = length;
    if (data != nullptr) {
        piece.payload = true;
        piece.masked = data->key != nullptr;
        if (piece.masked) std::memcpy(piece.key, data->key, 4);
        piece.key_offset = data->key_offset;
    }
    rx.pieces.push_back(piece);
}

// Handles the frames of one read and asks the library for what they need;
// false when the socket goes back to the library.
bool consume(ws_connection* c, const uint8_t* bytes, size_t got) {
    const ws_rx_consumed done = ws_data_rx_consume(c->rx, c->close_sent, bytes, got);
    if (done.close_acknowledged) lws_set_timeout(c->wsi, PENDING_TIMEOUT_CLOSE_ACK, LWS_TO_KILL_ASYNC);
    if (done.writable) lws_callback_on_writable(c->wsi);
    // The frames are read here, not by the library: it learns from us that
    // the peer answers, or its idle check pings a silent connection and then
    // hangs up on it although the pong came.
    if (done.peer_heard) lws_validity_confirmed(c->wsi);
    return done.more;
}

// Reads what is there straight into the receive ring; -1 when the socket
// went back to the library and the raw descriptor is to close.
int pumpTurn(ws_connection* c) {
    ws_data_rx& rx = c->rx;
    for (size_t turn = 0; turn < TURN_BUDGET;) {
        size_t length = SCRATCH;
        uint8_t* into = ws_session_rx_space(c, &length);
        if (into != nullptr && length == 0) {
            rx.paused = true;
            lws_rx_flow_control(rx.watch, 0);
            return 0;
        }
        if (into == nullptr) {
            // Nobody reads what arrives: it is read to be dropped.
            if (!rx.scratch) rx.scratch.reset(new uint8_t[SCRATCH]);
            into = rx.scratch.get();
            length = SCRATCH;
        }
        size_t got = 0;
        switch (readSome(c, into, length, got)) {
            case outcome::would_block:
                return 0;
            case outcome::wants_write:
                rx.read_wants_write = true;
                lws_callback_on_writable(c->wsi);
                return 0;
            case outcome::ended:
                handBack(c);
                return -1;
            case outcome::bytes:
                break;
        }
        turn += got;
        const bool more = consume(c, into, got);
        ws_session_rx_commit(c, rx.pieces);
        if (!more) {
            handBack(c);
            return -1;
        }
    }
    if (tlsHoldsBytes(c)) lws_cancel_service(c->context);
    return 0;
}

// A turn of reading, after which a waiting receiver gets what was read even
// when it asked for more.
int pump(ws_connection* c) {
    const int result = pumpTurn(c);
    if (result == 0) noteHeldIn(c);
    ws_session_rx_wake(c);
    return result;
}

}  // namespace

bool ws_close_status_sendable(uint16_t status) {
    return (status >= 1000 && status <= 1003) || (status >= 1007 && status <= 1014) ||
           (status >= 3000 && status <= 4999);
}

bool ws_close_body_sendable(const uint8_t* payload, size_t length) {
    if (length == 0) return true;
    return length >= 2 && ws_close_status_sendable(static_cast<uint16_t>(payload[0] << 8 | payload[1]));
}

uint16_t ws_close_answer_failure(const uint8_t* payload, size_t length) {
    if (!ws_close_body_sendable(payload, length)) return LWS_CLOSE_STATUS_PROTOCOL_ERR;
    if (length > 2 && !validUtf8(payload + 2, length - 2)) return LWS_CLOSE_STATUS_INVALID_PAYLOAD;
    return 0;
}

ws_rx_consumed ws_data_rx_consume(ws_data_rx& rx, bool close_sent, const uint8_t* bytes, size_t got) {
    ws_rx_consumed done;
    rx.pieces.clear();
    size_t used = 0;
    while (done.more && used < got) {
        const ws_frame_reader::step s = rx.reader.next(bytes + used, got - used);
        // The payload ends a data step; what comes before it is header.
        const size_t header = s.what == event::data ? static_cast<size_t>(s.payload - (bytes + used)) : s.consumed;
        addPiece(rx, header, nullptr);
        if (s.what == event::data) addPiece(rx, s.length, &s);
        used += s.consumed;
        switch (s.what) {
            case event::data:
            case event::pong:
                done.peer_heard = true;
                break;
            case event::ping:
                done.peer_heard = true;
                std::memcpy(rx.pong + LWS_PRE, s.payload, s.length);
                rx.pong_length = s.length;
                rx.pong_due = true;
                done.writable = true;
                break;
            case event::close:
                done.more = false;
                if (close_sent) {
                    done.close_acknowledged = true;
                    break;
                }
                answerPeerClose(rx, s.payload, s.length);
                done.writable = true;
                break;
            case event::error:
                done.more = false;
                lwsl_user("forbidden frame received: closing with %u\n", rx.reader.error_status());
                rx.close_due = true;
                rx.close_status = rx.reader.error_status();
                done.writable = true;
                break;
            case event::need_more:
                if (s.consumed == 0) {
                    // Nothing more is taken: what is left is not read.
                    addPiece(rx, got - used, nullptr);
                    return done;
                }
                break;
        }
    }
    // After a close or a forbidden frame nothing more is read.
    addPiece(rx, got - used, nullptr);
    return done;
}

void ws_data_rx_established(ws_connection* c) {
    ws_data_rx& rx = c->rx;
    rx.reader = ws_frame_reader(c->server_side);
    rx.wanted = true;
    // What came with the handshake may hold part of a frame, which the
    // library would take into its own buffer unseen: stopped here, it keeps
    // those bytes buffered, where the check after this turn sees them.
    lws_rx_flow_control(c->wsi, 0);
    rx.at_boundary = true;
}

void ws_data_rx_library_received(ws_connection* c, size_t remaining) {
    ws_data_rx& rx = c->rx;
    if (rx.state != mode::library || !rx.wanted) return;
    rx.at_boundary = false;
    // Our reader starts outside any message: a continuation may not follow.
    if (remaining != 0 || !lws_is_final_fragment(c->wsi) || !c->pending_rx.empty()) return;
    // Stops the library's parser right after this frame: what it has read
    // beyond it stays buffered, where the check after this turn sees it.
    lws_rx_flow_control(c->wsi, 0);
    rx.at_boundary = true;
}

void ws_data_rx_after_service(ws_connection* c) {
    ws_data_rx& rx = c->rx;
    if (rx.state != mode::library || !rx.at_boundary || c->wsi == nullptr || !c->pending_rx.empty()) return;
    rx.at_boundary = false;
    // Reading allowed, the library says whether it holds bytes to parse.
    lws_rx_flow_control(c->wsi, 1);
    if (lws_service_adjust_timeout(c->context, 1, 0) == 0) {
        if (++rx.attempts >= MAX_ATTEMPTS) rx.wanted = false;
        return;
    }
    lws_sock_file_fd_type descriptor;
    descriptor.filefd = fcntl(lws_get_socket_fd(c->wsi), F_DUPFD_CLOEXEC, 0);
    if (descriptor.filefd < 0) {
        rx.wanted = false;
        return;
    }
    lws_rx_flow_control(c->wsi, 0);
    rx.state = mode::ours;
    // No child of the connection: our own close would close a child at once
    // and hand the socket back wherever our reader stands in the peer's
    // frame; the library, failing to parse from there, would drop the
    // connection with the peer's bytes unread, and the reset that makes
    // discards what of ours is still on its way. We read on until the peer
    // answers our close; it goes with the context when the connection ends.
    rx.watch =
        lws_adopt_descriptor_vhost(lws_get_vhost(c->wsi), LWS_ADOPT_RAW_FILE_DESC, descriptor, "ws_api", nullptr);
    if (rx.watch == nullptr) {
        rx.state = mode::library;
        rx.wanted = false;
        lws_rx_flow_control(c->wsi, 1);
        return;
    }
    // From here on only we read the TLS session, in large reads of the
    // socket (record by record when the buffer cannot be had).
    SSL* ssl = lws_get_ssl(c->wsi);
    if (ssl != nullptr && !bufferSocketReads(ssl)) {
        lwsl_user("TLS records are read one by one: wsi = %p\n", static_cast<void*>(c->wsi));
    }
    // The TLS session may hold bytes already.
    if (pump(c) < 0) closeWatch(c);
}

int ws_data_rx_readable(ws_connection* c) {
    if (c->rx.state != mode::ours || c->wsi == nullptr) return -1;
    return pump(c);
}

void ws_data_rx_watch_closed(ws_connection* c, lws* wsi) {
    ws_data_rx& rx = c->rx;
    if (wsi != rx.watch) return;
    rx.watch = nullptr;
    if (rx.state == mode::ours && c->wsi != nullptr) handBack(c);
}

void ws_data_rx_resume(ws_connection* c) {
    ws_data_rx& rx = c->rx;
    if (rx.state != mode::ours) return;
    if (!rx.paused && !tlsHoldsBytes(c)) return;
    if (rx.paused) {
        if (ws_session_rx_room(c) == 0) return;
        rx.paused = false;
        c->rx_paused = false;
        lws_rx_flow_control(rx.watch, 1);
    }
    if (pump(c) < 0) closeWatch(c);
}

int ws_data_rx_writeable(ws_connection* c) {
    ws_data_rx& rx = c->rx;
    if (rx.close_due) {
        lws_close_reason(c->wsi, static_cast<lws_close_status>(rx.close_status), rx.close_reason,
                         rx.close_reason_length);
        return -1;
    }
    if (rx.pong_due) {
        rx.pong_due = false;
        if (lws_write(c->wsi, rx.pong + LWS_PRE, rx.pong_length, LWS_WRITE_PONG) < 0) return -1;
        lws_callback_on_writable(c->wsi);
        return 1;
    }
    if (rx.read_wants_write && rx.state == mode::ours) {
        rx.read_wants_write = false;
        if (pump(c) < 0) closeWatch(c);
    }
    return 0;
}
