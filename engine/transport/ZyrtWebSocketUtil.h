#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/transport/ZyrtSocketUtil.h"

namespace _zyr::transport {

// The byte stream of a message endpoint over one WebSocket session of the
// WebSocket transport (engine/transport/ws): the TCP byte stream's buffering,
// bandwidth control, time-out monitor and orderly close, with the session's
// send and receive calls and time-out options in place of the socket's. It
// also holds the process-wide table that turns OpenSSL option names into the
// option bits of WebSocket TLS settings.
class ZyrtWebSocketUtil : public ZyrtSocketUtil {
public:
    // Takes over a session handle from ws_connect; secure: it runs over TLS.
    ZyrtWebSocketUtil(int sock, bool secure);
    ~ZyrtWebSocketUtil() override;

    bool isSecure() const noexcept { return _secure; }
    // The session's TCP descriptor, asked for at each use: the library closes
    // it when the connection ends (-1 from then on), and a number kept would
    // name whatever file the system gives it next.
    int getTcpSock() const;
    std::string getSSLCipherName() const { return _get_ssl_cipher_name(getSock()); }
    std::string getSSLCipherDescription() const { return _get_ssl_cipher_description(getSock()); }

    // Session options 1001 and 1002 for the I/O time-out (none when timeout is
    // 0); -1 with errno in *error when an option is refused.
    static int _set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                            int* error);
    static int _set_short_recv_timeout(int sock, int unused, unsigned int timeout, const std::string& label);
    static std::string _get_protoname(bool secure) { return secure ? "WSS" : "WS"; }
    // Address texts of the TCP descriptor under a session: empty for a
    // descriptor that is not a socket; any other failure throws.
    static std::string _get_sockname_via_tcp(int tcpSock);
    static std::string _get_peername_via_tcp(int tcpSock);
    static unsigned short _get_sockport(int sock);
    static unsigned short _get_peerport(int sock);
    // Empty for the handle -1 or a session without a known cipher.
    static std::string _get_ssl_cipher_name(int sock);
    static std::string _get_ssl_cipher_description(int sock);

    // Fills the option-name table (a name already present keeps its bits).
    // Called once at start-up, before any connection: the table is read
    // afterwards without a lock.
    static void _init_openssl_options();
    // The bits of exactly that name (case as in <openssl/ssl.h>), 0 for a
    // name not in the table.
    static uint32_t _get_openssl_option(const std::string& name);
    // The OR of the bits of every ":"-separated name; empty tokens and
    // unknown names add nothing.
    static uint32_t _get_openssl_options(const std::string& names);

protected:
    ssize_t _sys_send(int sock, const uint8_t* data, size_t count, int flags) override;
    ssize_t _sys_recv(int sock, uint8_t* data, size_t count, int flags) override;
    void _sys_shutdown(int sock) override;
    int _sys_close(int sock) override;
    int _sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error) override;
    int _sys_set_short_recv_timeout(int sock, unsigned int timeout) override;
    unsigned short _sys_sockport(int sock) const override;
    void _loadTransportEndPointDescription() override;
    // The session's send ring holds a sixteenth of a second of what the
    // connection drains, and little beyond what the peer's window takes,
    // the TCP socket under it as a plain one does.
    void _sys_hold_unsent(int sock, int64_t bytesPerSecond) override;
    // What the TCP socket under the session has had acknowledged, what the
    // session and the socket still hold unsent.
    bool _sys_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting) override;
    // Under a receive limit the session's receive ring holds an eighth of a
    // second of it, the TCP socket under it as a plain one does.
    void _sys_hold_received(int sock, long long limit) override;
    // What the receive ring holds unread, and what the TCP socket under the
    // session holds and offers.
    bool _sys_received_ahead(int sock, ZyrtReceivedAhead& ahead) override;
    // The receive ring reads no more than the new limit's mark.
    void _sys_stop_reading_ahead(int sock, long long limit) override;

private:
    static void _set_receive_mark(int sock, unsigned long long mark);
    static std::map<std::string, uint32_t> definedSSLOptions_;
    bool _secure = false;
    // The send ring's fill mark now; 0 before it is set.
    unsigned long long _sendMark = 0;
    // The most one write of the service thread hands the TCP socket now; 0
    // for no bound.
    unsigned long long _sendSegment = 0;
    // The far edge of the peer's window, in the bytes sent, at the last look
    // at the drain; no bound before the first.
    unsigned long long _windowEdge = ~0ULL >> 1;
};

}  // namespace _zyr::transport
