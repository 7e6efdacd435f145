#include "engine/operations/endpoint/utility/ZyrnEndPointSocketUtility.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/operations/endpoint/ZyrnConnectLoop.h"
#include "engine/operations/endpoint/ZyrnConnectionEventSteps.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnOwnedHandle.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

using _zyr::proto::interaction::ZyrpConnectionEvent;
using _zyr::proto::interaction::listener::ZyrpConnectionEventListener;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointSocketUtility";

const ZyrnConnectTexts SOCKET_CONNECT_TEXTS = {
    CLAZZ, "Error in connecting on a socket (sock=%d, errno=%d).",
    "Stop connecting on a socket by a signal (sock=%d, signum=%d).",
    "A transport on a socket connecting was timed out (sock=%d, elapsed=%lld sec)."};

// A TCP connect: poll for writability, then SO_ERROR.
struct TcpConnect {
    int start() { return ::connect(sock, address, addressLength); }
    int wait(int msec) {
        struct pollfd ready = {sock, POLLOUT, 0};
        return ::poll(&ready, 1, msec);
    }
    int outcome() {
        int error = 0;
        socklen_t length = sizeof error;
        return ::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : -1;
    }
    int sock;
    const struct sockaddr* address;
    socklen_t addressLength;
};

}  // namespace

int ZyrnEndPointSocketUtility::_connect(
    const std::string& host, uint16_t port, uint32_t timeoutSeconds, const std::string& tcpCongControl,
    uint64_t sendBufferSize,
    _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* resolutionListener,
    ZyrpConnectionEventListener* connectionListener) {
    struct addrinfo* found = nullptr;
    const int resolved = ZyrnEndPointUtility::getAddrinfo(host, port, &found, resolutionListener);
    std::unique_ptr<struct addrinfo, void (*)(struct addrinfo*)> addresses(found, ::freeaddrinfo);
    if (resolved != 0 || found == nullptr) {
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "getaddrinfo to retrieve address failed.");
    }
    return _connectAny(found, host, port, timeoutSeconds, tcpCongControl, sendBufferSize, connectionListener);
}

int ZyrnEndPointSocketUtility::_connectAny(const struct addrinfo* addresses, const std::string& host, uint16_t port,
                                           uint32_t timeoutSeconds, const std::string& tcpCongControl,
                                           uint64_t sendBufferSize, ZyrpConnectionEventListener* connectionListener) {
    const char* failure = "connect failed.";
    for (const struct addrinfo* ai = addresses; ai != nullptr; ai = ai->ai_next) {
        ZyrpConnectionEvent event;
        event.setHostname(ZyrnEndPointUtility::getInetAddressAsString(ai, host));
        event.setPortNumber(port);
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onCreating, event);
        ZyrnOwnedHandle<::close> sock(::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
        if (sock.get() < 0) {
            event.setErrno(errno);
            failure = "socket failed.";
            continue;
        }
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onCreated, event);
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onSettingUp, event);
        int err = 0;
        if (__setup(sock.get(), timeoutSeconds, tcpCongControl, sendBufferSize, &err) != 0) {
            event.setErrno(err);
            failure = "socket setup failed.";
            continue;
        }
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onSetUp, event);
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnecting, event);
        if (__connect(sock.get(), ai->ai_addr, ai->ai_addrlen, timeoutSeconds, &err) != 0) {
            event.setErrno(err);
            tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnectFailed, event);
            failure = "connect failed.";
            if (err == 0) break;  // stopped by a signal: no further address
            continue;
        }
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnected, event);
        return sock.release();
    }
    ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, failure);
}

int ZyrnEndPointSocketUtility::__setup(int sock, uint32_t timeoutSeconds, const std::string& tcpCongControl,
                                       uint64_t sendBufferSize, int* err) {
    // The session's congestion-control setting is asked for on every TCP
    // channel, this one and the secondary ones, rather than carried and left
    // unused: a setting the user made does what it says.
    _zyr::transport::ZyrtSocketUtil::_set_congestion_control(sock, tcpCongControl, CONNECT_LABEL);
    if (sendBufferSize != 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup SO_SNDBUF %llu.", static_cast<unsigned long long>(sendBufferSize));
        if (_zyr::transport::ZyrtSocketUtil::_set_sndbuf(sock, static_cast<long long>(sendBufferSize), CONNECT_LABEL) !=
            0) {
            *err = errno;
            return -1;
        }
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup No SO_SNDBUF.");
    }
    return _zyr::transport::ZyrtSocketUtil::_set_timeout(sock, timeoutSeconds, 3, CONNECT_LABEL, err);
}

int ZyrnEndPointSocketUtility::__connect(int sock, const struct sockaddr* address, socklen_t addressLength,
                                         uint32_t timeoutSeconds, int* err) {
    const int flags = ::fcntl(sock, F_GETFL);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0) {
        *err = errno;
        return -1;
    }
    TcpConnect connect{sock, address, addressLength};
    const int result = connectWithin(connect, sock, timeoutSeconds, POLL_SLICE_MSEC_, SOCKET_CONNECT_TEXTS, err);
    if (::fcntl(sock, F_SETFL, flags) != 0 && result == 0) {
        *err = errno;
        return -1;
    }
    return result;
}

}  // namespace _zyr::node
