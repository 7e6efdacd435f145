#pragma once

#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <cstddef>

// A filter that gathers the TLS records of one batch into as few socket
// writes as possible. TLS writes a frame as records of 16 KiB, one write
// each; inside a batch the filter keeps them, up to its capacity, and writes
// them at the batch's end in one go. Outside a batch every write passes
// straight on, after whatever is still held, so that the bytes keep their
// order. What the socket does not take at the end of a batch stays held
// until the next flush or write; it never waits for a batch of its own.
// Reads and every other request pass through to the socket below.

// The filter with nothing below it yet (BIO_push it onto the socket's BIO);
// null when the memory cannot be had.
BIO* ws_tls_gather_new(size_t capacity);

// Puts the filter between an established TLS session and its socket; false
// (the session unchanged) when it cannot be made.
bool ws_tls_gather_install(SSL* ssl, size_t capacity);

// The filter over the session's socket, if one is installed.
BIO* ws_tls_gather_of(SSL* ssl);

// Opens a batch: writes are kept from here on.
void ws_tls_gather_begin(BIO* gather);

// Closes the batch and writes what is held: 1 when all is written, 0 when
// the socket is full and bytes stay held, -1 when the socket failed.
int ws_tls_gather_end(BIO* gather);

// Writes what is held, with the same answers as ws_tls_gather_end.
int ws_tls_gather_flush(BIO* gather);

// Bounds each write to the socket to segment bytes, each ending a segment
// of its own (0: no bound, the socket's BIO writes).
void ws_tls_gather_set_segment(BIO* gather, size_t segment);

// Bytes held, not yet written to the socket.
size_t ws_tls_gather_held(BIO* gather);
