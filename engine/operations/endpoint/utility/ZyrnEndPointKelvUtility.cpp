#include "engine/operations/endpoint/utility/ZyrnEndPointKelvUtility.h"

#include <netdb.h>

#include <cerrno>
#include <memory>

#include "engine/operations/endpoint/ZyrnConnectLoop.h"
#include "engine/operations/endpoint/ZyrnConnectionEventSteps.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnOwnedHandle.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/kelv/kelv_api.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

using _zyr::proto::interaction::ZyrpConnectionEvent;
using _zyr::proto::interaction::listener::ZyrpConnectionEventListener;
using _zyr::transport::ZyrtKelvUtil;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointKelvUtility";
const ZyrnConnectTexts KELV_CONNECT_TEXTS = {
    CLAZZ, "Error in connecting on a Kelv socket (sock=%d, errno=%d).",
    "Stop connecting on a Kelv socket by a signal (sock=%d, signum=%d).",
    "A transport on a Kelv socket connecting was timed out (sock=%d, elapsed=%lld sec)."};

using AddressList = std::unique_ptr<struct addrinfo, void (*)(struct addrinfo*)>;

AddressList resolve(const std::string& host, uint16_t port,
                    _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* listener,
                    const char* failure) {
    struct addrinfo* found = nullptr;
    const int resolved = ZyrnEndPointUtility::getAddrinfo(host, port, &found, listener);
    AddressList list(found, ::freeaddrinfo);
    if (resolved != 0 || found == nullptr) ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, failure);
    return list;
}

// A Kelv connect: waits for the instance's session thread to decide it.
struct KelvConnect {
    int start() { return kelv_posix_connect(sock, address, addressLength); }
    int wait(int msec) { return kelv_connect_wait(sock, msec); }
    int outcome() {
        if (kelv_posix_connect(sock, address, addressLength) == 0 || errno == EISCONN) return 0;
        return errno;
    }
    int sock;
    const struct sockaddr* address;
    socklen_t addressLength;
};

int setNonBlocking(int sock, bool on) {
    const int32_t value = on ? 1 : 0;
    return kelv_posix_setsockopt(sock, 0, KELV_SO_NONBLOCK, &value, sizeof value);
}

void closeInstance(kelv_instance* instance) {
    kelv_instance_close(instance);
}

}  // namespace

int ZyrnEndPointKelvUtility::_connect(
    const std::string& host, uint16_t port, uint32_t timeoutSeconds, uint16_t kelvPort, const std::string& congControl,
    int64_t sendBufferSize, int64_t receiveBufferSize, int mss, bool paceControl, uint64_t extensionBufferSize,
    int64_t targetThroughput,
    _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener* resolutionListener,
    ZyrpConnectionEventListener* connectionListener) {
    const AddressList udp = resolve(host, kelvPort, resolutionListener, "getaddrinfo to retrieve address failed.");
    const AddressList logical =
        resolve(host, port, resolutionListener, "getaddrinfo to retrieve logical address failed.");
    // The stream's address must be of the instance's family.
    const struct addrinfo* target = logical.get();
    while (target != nullptr && target->ai_family != udp->ai_family) target = target->ai_next;
    if (target == nullptr) target = logical.get();

    std::unique_ptr<kelv_instance, void (*)(kelv_instance*)> instance(
        kelv_client_instance_init2(udp->ai_addr, 1, extensionBufferSize), closeInstance);
    if (!instance) ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "Kelv instance failed.");
    if (_setup(instance.get()) != 0) {
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "Setting Kelv instance up failed.");
    }

    ZyrpConnectionEvent event;
    event.setHostname(ZyrnEndPointUtility::getInetAddressAsString(udp.get(), host));
    event.setPortNumber(port);
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onCreating, event);
    ZyrnOwnedHandle<kelv_socket_close> sock(kelv_new_socket(instance.get()));
    if (sock.get() < 0) {
        event.setErrno(errno);
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "Kelv session failed.");
    }
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onCreated, event);
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onSettingUp, event);
    int err = 0;
    if (__setup(sock.get(), timeoutSeconds, congControl, sendBufferSize, receiveBufferSize, mss, paceControl,
                targetThroughput, &err) != 0) {
        event.setErrno(err);
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "socket setup failed.");
    }
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onSetUp, event);
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnecting, event);
    if (__connect(sock.get(), target->ai_addr, target->ai_addrlen, timeoutSeconds, mss, &err) != 0) {
        event.setErrno(err);
        tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnectFailed, event);
        ZyrnEndPointUtility::_throwConnectionFailure(CLAZZ, __LINE__, "connect failed.");
    }
    tellConnectionStep(connectionListener, &ZyrpConnectionEventListener::onConnected, event);
    instance.release();  // lives on under its connected socket
    return sock.release();
}

int ZyrnEndPointKelvUtility::__setup(int sock, uint32_t timeoutSeconds, const std::string& congControl,
                                     int64_t sendBufferSize, int64_t receiveBufferSize, int mss, bool paceControl,
                                     int64_t targetThroughput, int* err) {
    if (targetThroughput >= 0 && ZyrtKelvUtil::_set_target_throughput(
                                     sock, static_cast<unsigned long long>(targetThroughput), CONNECT_LABEL) != 0) {
        *err = errno;
        return -1;
    }
    if (ZyrtKelvUtil::_set_timeout(sock, timeoutSeconds, 3, CONNECT_LABEL, err) != 0 ||
        ZyrtKelvUtil::_set_congctrl(sock, congControl, CONNECT_LABEL, err) != 0 ||
        ZyrtKelvUtil::_set_sndbuf(sock, sendBufferSize, CONNECT_LABEL, err) != 0 ||
        ZyrtKelvUtil::_set_rcvbuf(sock, receiveBufferSize, CONNECT_LABEL, err) != 0 ||
        (mss >= 0 && ZyrtKelvUtil::_set_mss(sock, mss, CONNECT_LABEL, err) != 0)) {
        return -1;
    }
    const int result = ZyrtKelvUtil::_set_pace_ctrl(sock, paceControl, CONNECT_LABEL, err);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup (Kelv congctrl=%s, sndbuf=%lld, rcvbuf=%lld, mss=%d, pctrl=%d).",
                  congControl.c_str(), static_cast<long long>(sendBufferSize),
                  static_cast<long long>(receiveBufferSize), mss, paceControl ? 1 : 0);
    return result;
}

int ZyrnEndPointKelvUtility::__connect(int sock, const struct sockaddr* address, socklen_t addressLength,
                                       uint32_t timeoutSeconds, int /*mss*/, int* err) {
    if (setNonBlocking(sock, true) != 0) {
        *err = errno;
        return -1;
    }
    KelvConnect connect{sock, address, addressLength};
    const int result = connectWithin(connect, sock, timeoutSeconds, CONNECT_SLICE_MSEC_, KELV_CONNECT_TEXTS, err);
    if (setNonBlocking(sock, false) != 0 && result == 0) {
        *err = errno;
        return -1;
    }
    return result;
}

uint16_t ZyrnEndPointKelvUtility::_get_congctrl_as_ZYRP_flags(const std::string& name) {
    return ZyrtKelvUtil::_get_congctrl_as_ZYRP_flags(name);
}

int ZyrnEndPointKelvUtility::_setup(kelv_instance* instance) {
    if (!_zyr::_rt::ZyrSystem::hasNextKelvAffinityIndex()) return 0;
    int cpu = -1;
    if (kelv_get_cpu_id(instance, &cpu) != 0) return -1;
    if (cpu != -1) return 0;
    const int index = _zyr::_rt::ZyrSystem::getNextKelvAffinityIndex();
    if (kelv_set_cpu_id(instance, index) != 0) return -1;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Kelv affinity for a CPU core (#%d) was set.", index);
    return 0;
}

}  // namespace _zyr::node
