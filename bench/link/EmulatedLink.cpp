/*
 * Builds a link between two network namespaces from a TUN device in each and a relay between them.
 * The constructor checks that the host can do this, then the MTU, and only then creates anything.
 * Each namespace must exist before its device is opened inside it, and both sides are fully
 * configured before the relay receives the two descriptors and the settings. While the sides are
 * being set up, scope guards close the descriptors if a step throws.
 */
#include "bench/link/EmulatedLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "bench/link/Command.h"
#include "testsupport/RunCommand.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace zyrbench::link {

namespace {

constexpr const char* kAddressA = "10.77.0.1";
constexpr const char* kAddressB = "10.77.0.2";
constexpr const char* kDeviceA = "zyrla";
constexpr const char* kDeviceB = "zyrlb";

// A non-blocking TUN device without packet information, made in the
// namespace of the calling thread; it lives as long as the descriptor.
int openTun(const char* name) {
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw std::runtime_error(std::string("cannot open /dev/net/tun: ") + std::strerror(errno));
    ifreq ifr{};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    // Copies at most 15 characters into the zeroed structure, so the name stays terminated.
    std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
    if (::ioctl(fd, TUNSETIFF, &ifr) != 0) {
        // Saved first, because close may overwrite errno.
        const int e = errno;
        ::close(fd);
        throw std::runtime_error(std::string("TUNSETIFF: ") + std::strerror(e));
    }
    return fd;
}

void ip(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    runOrThrow(argv);
}

// The device up with its address towards the peer, loopback up, and TCP
// buffers large enough for a long fat link; no cached path metrics, so that
// one run does not start from the end state of the one before.
int prepareSide(const NetNamespace& ns, const char* device, const char* self, const char* peer, unsigned mtu) {
    int fd = -1;
    // The device belongs to the namespace of the thread that creates it, so the opening has to run
    // inside ns; the descriptor remains usable outside it.
    ns.run([&] { fd = openTun(device); });
    // Each later step can throw, and closing the descriptor removes the device. Dismissing the
    // guard at the end hands the descriptor to the caller.
    sefo::_rt::SefoScopeGuard undo([&] { ::close(fd); });
    ip({"-n", ns.name(), "link", "set", "lo", "up"});
    ip({"-n", ns.name(), "link", "set", device, "mtu", std::to_string(mtu), "txqueuelen", "10000", "up"});
    // Naming the peer makes this a point-to-point address, which also gives the route to the other
    // side.
    ip({"-n", ns.name(), "addr", "add", self, "peer", peer, "dev", device});
    ns.setSysctl("net/ipv4/tcp_rmem", "4096 131072 67108864");
    ns.setSysctl("net/ipv4/tcp_wmem", "4096 65536 67108864");
    ns.setSysctl("net/ipv4/tcp_no_metrics_save", "1");
    undo.dismiss();
    return fd;
}

std::string freshName(char side) {
    static std::atomic<unsigned> serial{0};
    // Namespace names are shared by the whole host: the process id separates processes, the atomic
    // counter separates calls. In process 4242 a first link uses zyrlink4242-0p for the probe,
    // then zyrlink4242-1a and zyrlink4242-2b.
    return "zyrlink" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + side;
}

sockaddr_in socketAddress(const char* text, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, text, &a.sin_addr);
    return a;
}

}  // namespace

std::string EmulatedLink::unavailableReason() {
    if (::geteuid() != 0) return "the emulated link needs root (network namespaces and TUN devices)";
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("no TUN devices: /dev/net/tun: ") + std::strerror(errno);
    ::close(fd);
    if (!zyrtest::haveProgram("ip")) return "the \"ip\" program (iproute2) is missing";
    // Even root may be denied namespaces, in a container for instance, so one is really created
    // and deleted again. An empty result means the link can be built.
    const std::string probe = freshName('p');
    const zyrtest::CommandResult r = zyrtest::runCommand({"ip", "netns", "add", probe});
    if (r.status != 0) return "network namespaces are not available: " + r.err;
    zyrtest::runCommand({"ip", "netns", "delete", probe});
    return "";
}

EmulatedLink::EmulatedLink(const LinkSettings& settings) {
    const std::string reason = unavailableReason();
    if (!reason.empty()) throw LinkUnavailable(reason);
    // Both limits are themselves allowed.
    if (settings.mtu < 576 || settings.mtu > LinkSettings::kMaxPacket)
        throw std::invalid_argument("link MTU must lie between 576 and " + std::to_string(LinkSettings::kMaxPacket));
    _a = std::make_unique<NetNamespace>(freshName('a'));
    _b = std::make_unique<NetNamespace>(freshName('b'));
    const int tunA = prepareSide(*_a, kDeviceA, kAddressA, kAddressB, settings.mtu);
    int tunB = -1;
    // Side A's descriptor is already out of its own guard here, so a failure while preparing side
    // B would otherwise leak it.
    sefo::_rt::SefoScopeGuard undo([&] { ::close(tunA); });
    tunB = prepareSide(*_b, kDeviceB, kAddressB, kAddressA, settings.mtu);
    undo.dismiss();
    _relay = std::make_unique<TunRelay>(tunA, tunB, settings);
}

EmulatedLink::~EmulatedLink() = default;

sockaddr_in EmulatedLink::addressA(uint16_t port) {
    return socketAddress(kAddressA, port);
}
sockaddr_in EmulatedLink::addressB(uint16_t port) {
    return socketAddress(kAddressB, port);
}

}  // namespace zyrbench::link
