#pragma once

// The receiving half of a connection's data phase. The library parses frames
// a byte at a time; once a connection is established and the library's parser
// stands between two messages with nothing buffered, the service thread stops
// the library reading the socket and reads the frames itself: a duplicate of
// the socket, adopted by the library as a raw descriptor, tells it when bytes
// are there, and it takes them from the TLS session (or the socket) in large
// pieces straight into the receive ring. The library keeps the handshake, TLS
// and the sending of every control frame: a ping is answered through it, and
// at the peer's close frame, the end of the stream or a forbidden frame the
// socket is handed back to it, which closes the connection as usual. Our own
// close goes out through the library while we read on until the peer's
// answer, so that the socket is never handed back inside a frame.

#include <libwebsockets.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/transport/ws/ws_frame_reader.h"

struct ws_connection;

// A run of the bytes read into the receive ring: payload (masked with key
// from its position key_offset when masked) or bytes the session's reader
// skips (frame headers, control frames).
struct ws_rx_piece {
    size_t length = 0;
    bool payload = false;
    bool masked = false;
    uint8_t key[4] = {};
    size_t key_offset = 0;
};

struct ws_data_rx {
    enum class mode { library, ours, handed_back };

    mode state = mode::library;
    // Set once established; cleared when taking over is given up.
    bool wanted = false;
    // The library's parser is known to stand between two messages: just
    // established, or stopped after the last frame of a message; in both it
    // was stopped there, keeping what came after buffered.
    bool at_boundary = false;
    // Receiving waits for room in the receive ring.
    bool paused = false;
    // A read wants the socket writable (TLS); retried on the next writable.
    bool read_wants_write = false;
    // The raw descriptor that reports the socket readable.
    lws* watch = nullptr;
    // Made for the connection's side once established.
    ws_frame_reader reader{false};
    // What the last read holds, in order.
    std::vector<ws_rx_piece> pieces;
    // Where bytes nobody will read are read to be dropped.
    std::unique_ptr<uint8_t[]> scratch;
    // A ping's payload, to be answered.
    bool pong_due = false;
    uint8_t pong[LWS_PRE + 125] = {};
    size_t pong_length = 0;
    // The close to send (due once set): the peer's status and reason, or
    // ours after a forbidden frame or a peer's close no peer may send.
    bool close_due = false;
    uint16_t close_status = 0;
    uint8_t close_reason[123] = {};
    size_t close_reason_length = 0;
    // Failed attempts to take over; after enough the library keeps reading.
    int attempts = 0;
};

// Whether a peer may send the status in a close (RFC 6455 7.4): the defined
// ones but 1004 (reserved), 1005 and 1006 (never sent), those the IANA
// registry added up to 1014, and those of libraries and applications.
bool ws_close_status_sendable(uint16_t status);
// Whether a peer's close body (status and reason, or nothing) is one a peer
// may send: not of one byte, and with a status a peer may send.
bool ws_close_body_sendable(const uint8_t* payload, size_t length);
// The status that answers a peer's close body: 0 when the close is echoed
// (a status a peer may send and a reason of valid UTF-8, or no body);
// 1002, the protocol error, for a body no peer may send; 1007, data
// inconsistent with its type, for a reason that is not valid UTF-8
// (RFC 6455 5.5.1, 8.1). Neither failure is answered with a reason.
uint16_t ws_close_answer_failure(const uint8_t* payload, size_t length);

// What handling the frames of one read asks of the connection.
struct ws_rx_consumed {
    // False after a close or a forbidden frame: the socket goes back to the
    // library and nothing more is read.
    bool more = true;
    // A control frame is owed to the peer (a pong, our close).
    bool writable = false;
    // The peer answered our close: the closing handshake is done.
    bool close_acknowledged = false;
    // A data frame, a ping or a pong came: the peer is there.
    bool peer_heard = false;
};
// Handles the frames in the got bytes read (rx.pieces, which cover all got
// bytes, note which are payload); close_sent tells whether our close went
// out first.
ws_rx_consumed ws_data_rx_consume(ws_data_rx& rx, bool close_sent, const uint8_t* bytes, size_t got);

// The connection is established: take over its receiving when possible.
void ws_data_rx_established(ws_connection* c);
// The library delivered received payload; remaining is what its frame still
// has to come. At a message's end the library is held, to see whether it
// holds further bytes.
void ws_data_rx_library_received(ws_connection* c, size_t remaining);
// Between two turns of the service loop: takes over when the library's parser
// is between two messages with nothing buffered.
void ws_data_rx_after_service(ws_connection* c);
// The raw descriptor's callbacks; -1 closes it.
int ws_data_rx_readable(ws_connection* c);
void ws_data_rx_watch_closed(ws_connection* c, lws* wsi);
// A reader made room in the receive ring, or the service thread was woken.
void ws_data_rx_resume(ws_connection* c);
// At a writable callback: 1 when it wrote a control frame (the data waits for
// the next callback), -1 when the connection is to close now (the close
// status is set), 0 otherwise.
int ws_data_rx_writeable(ws_connection* c);
