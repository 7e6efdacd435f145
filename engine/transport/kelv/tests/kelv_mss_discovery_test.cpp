#include <gtest/gtest.h>
#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/transport/kelv/kelv_api.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace {

// The IP layer's count of fragments created, from this network namespace's
// /proc/net/snmp (a line of names, then a line of values).
long fragCreates() {
    std::ifstream snmp("/proc/net/snmp");
    std::string names;
    std::string values;
    while (std::getline(snmp, names) && std::getline(snmp, values)) {
        if (names.rfind("Ip:", 0) != 0) continue;
        std::istringstream n(names);
        std::istringstream v(values);
        std::string name;
        std::string value;
        while (n >> name && v >> value) {
            if (name == "FragCreates") return std::stol(value);
        }
    }
    return -1;
}

// Brings the loopback up with the given MTU; false when it cannot.
bool loopbackUp(int mtu) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof(request.ifr_name), "lo");
    bool ok = ioctl(s, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ok = ok && ioctl(s, SIOCSIFFLAGS, &request) == 0;
    request.ifr_mtu = mtu;
    ok = ok && ioctl(s, SIOCSIFMTU, &request) == 0;
    close(s);
    return ok;
}

// In a network namespace of its own whose loopback has the given MTU: the
// MSS discovery finds between two instances, then the fragments created
// while 1 MiB goes from one to the other. "skip" without the rights for a
// namespace.
std::string discoverInNamespace(int mtu) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string report = "skip";
        if (unshare(CLONE_NEWNET) == 0) {
            report = "no loopback";
            if (loopbackUp(mtu)) {
                kelvtest::KelvPair pair(FAIR, "127.0.0.2");
                report = "not connected";
                if (pair.connected()) {
                    const int mss = kelv_mss_discovery(pair.client);
                    const long before = fragCreates();
                    const std::string data = kelvtest::randomBytes(1 << 20, 7);
                    std::string got;
                    std::thread receiver([&] { got = kelvtest::recvExactly(pair.server, data.size()); });
                    kelvtest::sendAll(pair.client, data);
                    receiver.join();
                    report = "mss " + std::to_string(mss) + " fragments " + std::to_string(fragCreates() - before) +
                             (got == data ? " delivered" : " lost");
                }
            }
        }
        const ssize_t written = write(out[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string report;
    char buffer[256];
    pollfd p{out[0], POLLIN, 0};
    // Discovery waits a few hundred milliseconds per round and attempt.
    while (poll(&p, 1, 90000) == 1) {
        const ssize_t n = read(out[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        report.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    if (report.empty()) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

}  // namespace

TEST(KelvMssDiscovery, FindsThePathMtuAndDataIsNotFragmentedAfterwards) {
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace needs root";
    // 44 bytes go to the IPv4 and UDP headers and the probe's own head.
    for (const auto& [mtu, mss] : {std::pair{1200, 1156}, std::pair{1500, 1456}}) {
        SCOPED_TRACE(mtu);
        const std::string report = discoverInNamespace(mtu);
        if (report == "skip") GTEST_SKIP() << "no network namespace";
        EXPECT_EQ(report, "mss " + std::to_string(mss) + " fragments 0 delivered");
    }
}
