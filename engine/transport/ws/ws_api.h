#pragma once

#include <sys/socket.h>

#include <cstdint>

// A socket-like byte stream over WebSocket connections (binary frames,
// optional TLS, optional HTTP proxy), one libwebsockets context and service
// thread per connection. Failures return -1 with errno (EINVAL, EPIPE,
// EAGAIN, ENOPROTOOPT) unless said otherwise. Log lines go through the
// library's logger; no credential is ever logged.

struct ws_instance;

// Asked for proxy credentials after a 407 answer: fills user and password
// (256 bytes each, zero-terminated) for the proxy (its host and port, never
// credentials) and realm; returns 0 or more, or a negative value when it has
// none. Runs on the connecting thread and may block.
typedef int (*ws_set_id_pw_callback)(char* user, char* password, const char* proxy, const char* realm, void* context);

// Socket options (no level).
constexpr int WS_SO_SNDTIMEO = 1001;  // struct timeval
constexpr int WS_SO_RCVTIMEO = 1002;  // struct timeval
constexpr int WS_SO_NONBLOCK = 1003;  // int
// Fill marks (unsigned long long bytes, 0 for the whole ring): a send waits
// while the send ring holds this much unsent (one frame goes into an empty
// ring whatever its length), and the service thread reads the socket only
// while the receive ring holds less than this much unread, so that the
// rest waits in the peer's buffers, where its other messages can still go
// first, not in ours behind a slow reader. A mark of a ring's size or more
// is the whole ring.
constexpr int WS_SO_SNDMARK = 1004;
constexpr int WS_SO_RCVMARK = 1005;
// What the session holds of the sent stream above its TCP socket
// (ws_unsent, getsockopt only).
constexpr int WS_SO_UNSENT = 1006;
struct ws_unsent {
    // Frames in the send ring, which the service thread hands on as soon as
    // it runs: a send's own frame is there right after it returns.
    uint64_t queued = 0;
    // Bytes the socket refused that wait above it (TLS records gathered,
    // what the library keeps of a partial write: 1 at least while it keeps
    // any), as of the service thread's last write.
    uint64_t held = 0;
};
// The payload the receive ring holds that no receive has taken yet, and
// what TLS holds beneath it of the stream read from the socket (uint64_t
// bytes, getsockopt only).
constexpr int WS_SO_UNREAD = 1008;
// The most one write of the service thread hands the TCP socket, each write
// ending a segment of its own (unsigned long long bytes, 0 for no bound):
// the socket then never holds a segment larger than the peer's window can
// take. The stream's bytes and frames stay as they are.
constexpr int WS_SO_SNDSEGMENT = 1007;

// A client instance holding TLS and proxy settings. Certificates are always
// verified (chain, host name, dates) unless a relaxation is switched on, which
// logs a warning. The TLS strings are used only with use_tls. Null with
// EMFILE when the 128 instances are all in use.
ws_instance* ws_client_instance_init(int use_tls, long ssl_options, int allow_self_signed, int allow_insecure,
                                     int skip_hostname_check, int allow_expired, const char* cipher_list,
                                     const char* tls13_ciphersuites, const char* ca_file, const char* proxy,
                                     const char* proxy_bypass_list, int direct, int non_blocking);
// Gives up the creator's hold on an instance; it is freed once its last
// connection has ended.
void ws_instance_release(ws_instance* instance);

// A session handle (0 to 1023) once the WebSocket connection is established.
// A connect not established within timeout_seconds (the proxy's answer, then
// the connection and its handshake, each) fails with ETIMEDOUT; 0 leaves it to
// the library's own limits. The time-out and its error number are ours: the
// library's limit alone would end a silent server's connect after its own
// default whatever the user asked for (its close of the half-made connection
// is no connection error, and went unseen), and EINVAL would not let the
// caller tell the user that the server did not answer in time.
int ws_connect(ws_instance* instance, const char* host, uint16_t port, ws_set_id_pw_callback callback,
               void* callback_context, uint32_t timeout_seconds = 0);
// Why the calling thread's last ws_connect failed, in words for the user:
// the proxy's refusal with its status and realm, a proxy that cannot be
// reached, the library's reason for a failed connection or handshake. Empty
// after a success, and when errno says all.
const char* ws_connect_failure();
// All of length into the send ring (MSG_DONTWAIT: all or EAGAIN); returns the
// count taken, which is less than length only when a time-out ended a send
// larger than the ring.
int ws_send(int handle, const void* buffer, int length, int flags);
// 1 to length bytes; 0 once the session has closed and everything received
// was read.
int ws_recv(int handle, void* buffer, int length, int flags);
// Wakes the calls that wait on the session and keeps later ones from
// waiting, as a socket's shutdown does: a receive returns what was received
// and then 0, a send fails with EPIPE. What was sent still goes out at the
// close.
int ws_shutdown(int handle);
// Releases one reference. The last one closes the connection once everything
// written has been sent and the peer has answered the close, and returns when
// the connection's threads have ended; a connection that hands the library
// nothing for 10 s is stopped at once.
int ws_close(int handle);
int ws_getsockopt(int handle, int option, void* value, socklen_t* length);
int ws_setsockopt(int handle, int option, const void* value, socklen_t length);
// The TCP descriptor under the session (-1 once closed).
int ws_get_tcp_sock(int handle);
// Null when the session has no TLS or the cipher is not yet known.
const char* ws_get_ssl_cipher_name(int handle);
const char* ws_get_ssl_cipher_description(int handle);
const char* libwebsockets_version();
// How long a connection may stay silent before the library pings its peer,
// and before it gives up on one that does not answer, for the connections
// made from now on (the library's own defaults, 300 and 310 s, until set):
// an idle connection whose peer answers the pings lives on. The test server
// and the tests set them short.
void ws_set_idle_policy(uint16_t ping_seconds, uint16_t hangup_seconds);

// The accepting side: a listening instance (listen address "::" when null).
ws_instance* ws_server_instance_init(const char* listen_address, int v6only, uint16_t port, int use_tls,
                                     long ssl_options, const char* cipher_list, const char* tls13_ciphersuites,
                                     const char* cert_file, const char* private_key_file, int non_blocking);
// The next session established on the listener; peer address optional.
int ws_accept(ws_instance* instance, struct sockaddr* address, socklen_t* length);
int ws_fork();
// Sessions cannot be shared with a child process here: -1 with ENOSYS.
int ws_fork_ex(int handle);
int ws_child_process_init();
uint64_t get_ws_id();
int ws_inc_sock_ref_count(int handle);
