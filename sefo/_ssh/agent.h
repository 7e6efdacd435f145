#pragma once
// A client of a running SSH agent, found through "SSH_AUTH_SOCK". A request
// is a big-endian uint32 length and that many bytes (the message type
// first); the reply has the same form and is handed back with its length
// field. Failures never end the process: they leave a null reply of length 0.
// Replies above AGENT_MAX_REPLY bytes are refused, and a query gives up when
// the agent has not answered within the time limit.
#include "sefo/_ssh/strbuf.h"

extern "C" {

enum {
    AGENT_MAX_REPLY = 256 * 1024,         // bytes, length field included
    AGENT_DEFAULT_TIMEOUT_MS = 30 * 1000  // connect, send and reply together
};

typedef void (*agent_query_callback)(void* ctx, void* reply, int replylen);
struct agent_pending_query;

// True when "SSH_AUTH_SOCK" is set and not empty; does not connect.
bool agent_exists(void);
// A new buffer whose first four bytes are reserved for the length field.
ptty_strbuf* strbuf_new_for_agent_query(void);
// Writes the length (buffer length minus 4) into the reserved bytes.
void strbuf_finalise_agent_query(ptty_strbuf* query);

// Sends the request (finalised in place; it stays the caller's). Without a
// callback it waits for the reply, stores it (malloc'ed, the caller frees it)
// in *out and *outlen, and answers null; on failure *out is null and *outlen
// 0. With a callback it answers a pending-query handle, or null with the
// failure out-parameters when the request cannot be sent, and hands the reply
// to the callback later through agent_select_result.
agent_pending_query* agent_query(ptty_strbuf* query, void** out, int* outlen, agent_query_callback callback,
                                 void* callback_ctx);
void agent_cancel_query(agent_pending_query* pending);
// The registry callback of a pending query's descriptor (event 1: readable).
void agent_select_result(int fd, int event);
void* agent_connect(void);

// The time limit of a query in milliseconds (at least 1); answers the old one.
int agent_set_timeout(int milliseconds);

}  // extern "C"
