#pragma once
// The test server's listeners: loop-back TCP always, and WebSocket,
// WebSocket over TLS and Kelv when an option word asks for them, each on its
// own port. One accept thread per listener hands what it accepts to one
// queue, from which the server takes its connections in turn.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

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

enum class Transport { TCP, WS, WSS, KELV };

// An accepted connection: a descriptor, a WebSocket handle or a Kelv socket.
struct Connection {
    Transport transport = Transport::TCP;
    int handle = -1;
};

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
    // Opens every listener on address and prints "listening-ws PORT",
    // "listening-wss PORT" and "listening-kelv PORT" for those asked for,
    // then "listening PORT" for TCP, last, so that a reader has the others
    // once it has that line. WebSocket over TLS uses the server's key and
    // certificate files. False, with the reason on standard error, when one
    // cannot be opened.
    bool open(const char* address, int tcpPort, const ListenerPorts& ports, const char* keyFile, const char* certFile);
    // The next accepted connection, waiting for one; a handle of -1 when the
    // TCP listener failed.
    Connection next();
    // The port of the TCP listener, once open.
    uint16_t tcpPort() const { return _tcpPort; }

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
    void put(const Connection& connection);

    std::mutex _lock;
    std::condition_variable _ready;
    std::deque<Connection> _accepted;
    uint16_t _tcpPort = 0;
};

}  // namespace zyrtest
