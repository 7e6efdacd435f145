#include "engine/operations/endpoint/utility/ZyrnEndPointSocketUtility.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/protocol/interaction/notices/ZyrpConnectionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpConnectionEventListener.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEventListener.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/process/signal_manager.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::node::ZyrnEndPointSocketUtility;
using _zyr::node::ZyrnEndPointUtility;
using _zyr::node::ZyrnException;
using _zyr::proto::interaction::ZyrpConnectionEvent;
using _zyr::proto::interaction::ZyrpHostnameResolutionEvent;

namespace zyrn_end_point_socket_utility_test {

// Records every step as "name" or "name errno".
struct Steps : _zyr::proto::interaction::listener::ZyrpConnectionEventListener {
    void onCreating(const ZyrpConnectionEvent& e) override { add("creating " + e.getHostname(), 0); }
    void onCreated(const ZyrpConnectionEvent&) override { add("created", 0); }
    void onSettingUp(const ZyrpConnectionEvent&) override { add("settingUp", 0); }
    void onSetUp(const ZyrpConnectionEvent&) override { add("setUp", 0); }
    void onConnecting(const ZyrpConnectionEvent&) override { add("connecting", 0); }
    void onConnected(const ZyrpConnectionEvent&) override { add("connected", 0); }
    void onConnectFailed(const ZyrpConnectionEvent& e) override { add("connectFailed", e.getErrno()); }
    void onClosed(const ZyrpConnectionEvent&) override {}
    void onAborted(const ZyrpConnectionEvent&) override {}
    void onInputShutdown(const ZyrpConnectionEvent&) override {}
    void onOutputShutdown(const ZyrpConnectionEvent&) override {}
    void add(const std::string& step, int error) {
        seen.push_back(error == 0 ? step : step + " " + std::to_string(error));
    }
    std::vector<std::string> seen;
};

struct Resolutions : _zyr::proto::interaction::listener::ZyrpHostnameResolutionEventListener {
    void onPerforming(const ZyrpHostnameResolutionEvent& e) override {
        seen.push_back("performing " + e.getHostname() + ":" + std::to_string(e.getPortNumber()));
    }
    void onPerformed(const ZyrpHostnameResolutionEvent& e) override {
        seen.push_back("performed " + std::to_string(e.getErrno()));
    }
    std::vector<std::string> seen;
};

sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

uint16_t portOf(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
}

// A loopback listener; with backlog 0 and one connection waiting, further
// connects get no answer.
int listener(int backlog = 8) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0) {
        return -1;
    }
    return fd;
}

// A loopback port that nothing listens on.
uint16_t refusingPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    const uint16_t port = portOf(fd);
    ::close(fd);
    return port;
}

double threadCpuSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void expectConnectionFailure(const ZyrnException& e, const std::string& message) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    const auto* cause = dynamic_cast<const _zyr::proto::ZyrpException*>(&e.getCause());
    ASSERT_NE(cause, nullptr) << e.what();
    EXPECT_EQ(cause->getReason(), 0xB002);
}

TEST(ZyrnEndPointSocketUtilityTest, ConnectsABlockingSocketWithItsTimeOutsAndTellsEachStep) {
    const int server = listener();
    ASSERT_GE(server, 0);
    Steps steps;
    Resolutions resolutions;
    const int sock =
        ZyrnEndPointSocketUtility::_connect("127.0.0.1", portOf(server), 7, "cubic", 65536, &resolutions, &steps);
    ASSERT_GE(sock, 0);
    EXPECT_EQ(::fcntl(sock, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(sock, F_GETFD) & FD_CLOEXEC, 0);
    struct timeval sendTimeout {};
    socklen_t length = sizeof sendTimeout;
    ASSERT_EQ(::getsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, &length), 0);
    EXPECT_GT(sendTimeout.tv_sec, 0);
    EXPECT_EQ(steps.seen, (std::vector<std::string>{"creating 127.0.0.1", "created", "settingUp", "setUp", "connecting",
                                                    "connected"}));
    EXPECT_EQ(resolutions.seen,
              (std::vector<std::string>{"performing 127.0.0.1:" + std::to_string(portOf(server)), "performed 0"}));
    ::close(sock);
    ::close(server);
}

TEST(ZyrnEndPointSocketUtilityTest, ARefusedPortEndsInTheConnectionFailureReason) {
    Steps steps;
    try {
        ZyrnEndPointSocketUtility::_connect("127.0.0.1", refusingPort(), 30, "", 0, nullptr, &steps);
        FAIL() << "connected";
    } catch (const ZyrnException& e) {
        expectConnectionFailure(e, "connect failed.");
    }
    EXPECT_EQ(steps.seen.back(), "connectFailed " + std::to_string(ECONNREFUSED));
    try {
        ZyrnEndPointSocketUtility::_connect("", 22, 30, "", 0, nullptr, &steps);
        FAIL() << "resolved";
    } catch (const ZyrnException& e) {
        expectConnectionFailure(e, "getaddrinfo to retrieve address failed.");
    }
}

TEST(ZyrnEndPointSocketUtilityTest, EveryAddressIsTriedUntilOneAccepts) {
    const int server = listener();
    ASSERT_GE(server, 0);
    sockaddr_in refusing = loopback(refusingPort());
    sockaddr_in accepting = loopback(portOf(server));
    addrinfo second{};
    second.ai_family = AF_INET;
    second.ai_socktype = SOCK_STREAM;
    second.ai_addr = reinterpret_cast<sockaddr*>(&accepting);
    second.ai_addrlen = sizeof accepting;
    addrinfo first = second;
    first.ai_addr = reinterpret_cast<sockaddr*>(&refusing);
    first.ai_next = &second;
    Steps steps;
    const int sock = ZyrnEndPointSocketUtility::_connectAny(&first, "h", 1, 30, "", 0, &steps);
    ASSERT_GE(sock, 0);
    const std::vector<std::string> expected = {"creating 127.0.0.1", "created",
                                               "settingUp",          "setUp",
                                               "connecting",         "connectFailed " + std::to_string(ECONNREFUSED),
                                               "creating 127.0.0.1", "created",
                                               "settingUp",          "setUp",
                                               "connecting",         "connected"};
    EXPECT_EQ(steps.seen, expected);
    ::close(sock);
    ::close(server);
}

TEST(ZyrnEndPointSocketUtilityTest, AConnectWithoutAnswerEndsAtItsTimeOutOrAStopSignalWithoutSpinning) {
    const int server = listener(0);
    ASSERT_GE(server, 0);
    const sockaddr_in target = loopback(portOf(server));
    const int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(queued, reinterpret_cast<const sockaddr*>(&target), sizeof target), 0);

    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int err = -1;
    const double cpuBefore = threadCpuSeconds();
    EXPECT_EQ(
        ZyrnEndPointSocketUtility::__connect(sock, reinterpret_cast<const sockaddr*>(&target), sizeof target, 1, &err),
        -1);
    EXPECT_EQ(err, ETIMEDOUT);
    EXPECT_LT(threadCpuSeconds() - cpuBefore, 0.5);  // a spinning loop burns the whole second
    ::close(sock);

    const int stopped = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    _ZYR__STD_SIGNUM = SIGINT;
    err = -1;
    const int result = ZyrnEndPointSocketUtility::__connect(stopped, reinterpret_cast<const sockaddr*>(&target),
                                                            sizeof target, 0, &err);
    _ZYR__STD_SIGNUM = 0;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(err, 0);
    ::close(stopped);
    ::close(queued);
    ::close(server);
}

TEST(ZyrnEndPointSocketUtilityTest, AddressTextsAndPortNumbers) {
    addrinfo* found = nullptr;
    ASSERT_EQ(ZyrnEndPointUtility::getAddrinfo("::1", 22, &found, nullptr), 0);
    EXPECT_EQ(ZyrnEndPointUtility::getInetAddressAsString(found, ""), "::1");
    ::freeaddrinfo(found);
    addrinfo other{};
    other.ai_family = AF_UNIX;
    EXPECT_EQ(ZyrnEndPointUtility::getInetAddressAsString(&other, "fallback"), "fallback");
    EXPECT_THROW(ZyrnEndPointUtility::getInetAddressAsString(&other, ""), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(ZyrnEndPointUtility::getInetAddressAsString(nullptr, "h"), "h");
    EXPECT_THROW(ZyrnEndPointUtility::getInetAddressAsString(nullptr, ""), sefo::_rt::SefoNullPointerException);
    EXPECT_EQ(ZyrnEndPointUtility::nextPortNumber(7), 8);
    EXPECT_EQ(ZyrnEndPointUtility::nextPortNumber(65535), 1);
}

}  // namespace zyrn_end_point_socket_utility_test
