#pragma once
// The test server's listeners: loop-back TCP always, and WebSocket,
// WebSocket over TLS and Kelv when an option word asks for them, each on its
// own port. One accept thread per listener hands what it accepts to the
// admission, from which the server takes its connections in turn.
#include <cstdint>
#include <functional>

#include "testsupport/server/Admission.h"

namespace _zyr::proto {
class ZyrpServerSession;
class ZyrpSessionChannelHandler;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionProperties;
namespace security {
class ZyrpServerAuthHandler;
}
}  // namespace _zyr::proto

namespace zyrtest {

// The ports asked for with ws=PORT, wss=PORT and kelv=PORT (0: a free one);
// -1 for a listener not asked for.
struct ListenerPorts {
    int ws = -1;
    int wss = -1;
    int kelv = -1;
};

// False for a word that is not one of those options (or a port above 65535).
bool parseListenerOption(const char* word, ListenerPorts& ports);

class TestListeners {
public:
    // tell writes a line of the server's output: each connection the
    // admission turns away is closed and told with its line.
    TestListeners(const AdmissionSettings& admission, std::function<void(const char*)> tell);
    // Opens every listener on address and prints "listening-ws PORT",
    // "listening-wss PORT" and "listening-kelv PORT" for those asked for,
    // then "listening PORT" for TCP, last, so that a reader has the others
    // once it has that line. WebSocket over TLS uses the server's key and
    // certificate files. False, with the reason on standard error, when one
    // cannot be opened.
    bool open(const char* address, int tcpPort, const ListenerPorts& ports, const char* keyFile, const char* certFile);
    // The next accepted connection whose handshake may start, waiting for
    // one; a handle of -1 when the TCP listener failed.
    Connection next();
    // The handshake of a connection that next gave has ended.
    void handshakeEnded(const Connection& connection) { _admission.ended(connection); }
    // The port of the TCP listener, once open.
    uint16_t tcpPort() const { return _tcpPort; }
    // The port a connection of that transport came to (0 for a listener
    // not open).
    uint16_t portOf(Transport transport) const;

    // The accepting side's session over a connection: the properties learn
    // whether a WebSocket runs over TLS. The builder leaves the handle open.
    static _zyr::proto::ZyrpServerSession* build(const Connection& connection,
                                                 _zyr::proto::ZyrpSessionChannelHandler* channelHandler,
                                                 _zyr::proto::ZyrpSessionProperties* properties,
                                                 _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter,
                                                 _zyr::proto::security::ZyrpServerAuthHandler* backEnd);
    static void close(const Connection& connection);

private:
    template <class Accept>
    void acceptOn(Transport transport, Accept accept);

    Admission _admission;
    uint16_t _tcpPort = 0;
    uint16_t _wsPort = 0;
    uint16_t _wssPort = 0;
    uint16_t _kelvPort = 0;
};

}  // namespace zyrtest
