#include "testsupport/server/TestListeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "engine/session/ZyrpServerSession.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transport/kelv/kelv_api.h"
#include "engine/transport/ws/ws_api.h"
#include "testsupport/FreePort.h"
#include "testsupport/ProgramOption.h"

namespace zyrtest {

using _zyr::proto::ZyrpServerSession;

namespace {

// A port of 0 is looked for anew on each of a few tries, in case another
// process takes the free port first.
constexpr int TRIES = 5;

bool isPort(const char* word, const char* prefix, int& port) {
    uint32_t value = 0;
    if (!isNumber(word, prefix, value) || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

// False for an address that is not IPv4 dotted text.
bool addressOf(const char* address, int port, sockaddr_in& a) {
    a = sockaddr_in{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    return ::inet_pton(AF_INET, address, &a.sin_addr) == 1;
}

int listenOnTcp(const char* address, int port) {
    sockaddr_in a;
    if (!addressOf(address, port, a)) return -1;
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return -1;
    const int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Clients that arrive together wait in the backlog until the accept
    // thread takes them to the admission.
    if (::bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(sock, SOMAXCONN) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// A connection reset before it was taken, a signal, or running out of
// descriptors for a moment ends no listener: the next accept may succeed.
bool acceptFailureIsPassing(int error) {
    if (error == EMFILE || error == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return error == EINTR || error == ECONNABORTED || error == EMFILE || error == ENFILE || error == EPROTO;
}

// The address of a peer as text, empty for an address of another family.
std::string addressText(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    } else if (peer.ss_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    }
    return text;
}

int boundPort(int sock) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

// Opens a listener on the port asked for, or on a free one of the socket
// type for 0; the port it listens on, or 0.
template <class Listener>
int openOnPort(const char* address, int asked, int type, Listener&& listen) {
    for (int attempt = 0; attempt < (asked == 0 ? TRIES : 1); ++attempt) {
        const int port = asked != 0 ? asked : freePort(type, address);
        if (port != 0 && listen(port)) return port;
    }
    return 0;
}

}  // namespace

bool parseListenerOption(const char* word, ListenerPorts& ports) {
    return isPort(word, "ws", ports.ws) || isPort(word, "wss", ports.wss) || isPort(word, "kelv", ports.kelv);
}

TestListeners::TestListeners(const AdmissionSettings& admission, std::function<void(const char*)> tell)
    : _admission(admission, [tell = std::move(tell)](const Connection& connection, const char* line) {
          close(connection);
          tell(line);
      }) {}

// Accepts until the listener fails; the thread lives as long as the process.
template <class Accept>
void TestListeners::acceptOn(Transport transport, Accept accept) {
    std::thread([this, transport, accept] {
        for (;;) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            const int handle = accept(reinterpret_cast<sockaddr*>(&peer), &length);
            if (handle < 0 && transport == Transport::TCP && acceptFailureIsPassing(errno)) continue;
            if (handle >= 0 || transport == Transport::TCP) _admission.arrive({transport, handle, addressText(peer)});
            if (handle < 0) return;
        }
    }).detach();
}

uint16_t TestListeners::portOf(Transport transport) const {
    switch (transport) {
        case Transport::WS:
            return _wsPort;
        case Transport::WSS:
            return _wssPort;
        case Transport::KELV:
            return _kelvPort;
        case Transport::TCP:
            break;
    }
    return _tcpPort;
}

Connection TestListeners::next() {
    return _admission.next();
}

bool TestListeners::open(const char* address, int tcpPort, const ListenerPorts& ports, const char* keyFile,
                         const char* certFile) {
    const int tcp = listenOnTcp(address, tcpPort);
    if (tcp < 0) {
        std::perror("listen");
        return false;
    }
    for (const bool tls : {false, true}) {
        const int asked = tls ? ports.wss : ports.ws;
        if (asked < 0) continue;
        ws_instance* instance = nullptr;
        const int port = openOnPort(address, asked, SOCK_STREAM, [&](int p) {
            instance = ws_server_instance_init(address, 0, static_cast<uint16_t>(p), tls ? 1 : 0, 0, nullptr, nullptr,
                                               tls ? certFile : nullptr, tls ? keyFile : nullptr, 0);
            return instance != nullptr;
        });
        if (port == 0) {
            std::fprintf(stderr, "cannot listen on WebSocket%s\n", tls ? " over TLS" : "");
            return false;
        }
        (tls ? _wssPort : _wsPort) = static_cast<uint16_t>(port);
        std::printf("listening-%s %d\n", tls ? "wss" : "ws", port);
        acceptOn(tls ? Transport::WSS : Transport::WS,
                 [instance](sockaddr* peer, socklen_t* length) { return ws_accept(instance, peer, length); });
    }
    if (ports.kelv >= 0) {
        // The Kelv stream listens on the logical port of the same number as
        // the UDP port of its instance.
        int listener = -1;
        const int port = openOnPort(address, ports.kelv, SOCK_DGRAM, [&](int p) {
            sockaddr_in a;
            if (!addressOf(address, p, a)) return false;
            kelv_instance* instance = kelv_server_instance_init2(reinterpret_cast<const sockaddr*>(&a), 0, 0, 1);
            if (instance == nullptr) return false;
            listener = kelv_new_socket(instance);
            if (listener >= 0 && kelv_listen(listener, static_cast<uint16_t>(p)) == 0) return true;
            kelv_instance_close(instance);
            return false;
        });
        if (port == 0) {
            std::fprintf(stderr, "cannot listen on Kelv\n");
            return false;
        }
        _kelvPort = static_cast<uint16_t>(port);
        std::printf("listening-kelv %d\n", port);
        acceptOn(Transport::KELV,
                 [listener](sockaddr* peer, socklen_t* length) { return kelv_posix_accept(listener, peer, length); });
    }
    _tcpPort = static_cast<uint16_t>(boundPort(tcp));
    std::printf("listening %d\n", _tcpPort);
    std::fflush(stdout);
    acceptOn(Transport::TCP,
             [tcp](sockaddr* peer, socklen_t* length) { return ::accept4(tcp, peer, length, SOCK_CLOEXEC); });
    return true;
}

ZyrpServerSession* TestListeners::build(const Connection& connection,
                                        _zyr::proto::ZyrpSessionChannelHandler* channelHandler,
                                        _zyr::proto::ZyrpSessionProperties* properties,
                                        _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter,
                                        _zyr::proto::security::ZyrpServerAuthHandler* backEnd) {
    switch (connection.transport) {
        case Transport::WS:
        case Transport::WSS:
            properties->setWebSocketNoSecure(connection.transport == Transport::WS);
            return ZyrpServerSession::buildInWebSocket(connection.handle, channelHandler, properties, intercepter,
                                                       backEnd);
        case Transport::KELV:
            return ZyrpServerSession::buildInKelv(connection.handle, channelHandler, properties, intercepter, backEnd);
        case Transport::TCP:
            break;
    }
    return ZyrpServerSession::buildInSocket(connection.handle, channelHandler, properties, intercepter, backEnd);
}

void TestListeners::close(const Connection& connection) {
    switch (connection.transport) {
        case Transport::WS:
        case Transport::WSS:
            ws_close(connection.handle);
            return;
        case Transport::KELV:
            kelv_socket_close(connection.handle);
            return;
        case Transport::TCP:
            ::shutdown(connection.handle, SHUT_RDWR);
            ::close(connection.handle);
            return;
    }
}

}  // namespace zyrtest
