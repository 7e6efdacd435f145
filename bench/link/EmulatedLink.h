#pragma once
// Two network namespaces joined by an emulated link: in each a TUN device
// with a point-to-point address, and between them a TunRelay that applies
// the link's rate, queue, delay and loss to every IP packet. Whatever
// crosses from side A (10.77.0.1) to side B (10.77.0.2), TCP or UDP, meets
// the very same link. Needs root, TUN and "ip netns"; without them the
// constructor throws LinkUnavailable with the reason.
#include <netinet/in.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/link/LinkSettings.h"
#include "bench/link/NetNamespace.h"
#include "bench/link/TunRelay.h"

namespace zyrbench::link {

class LinkUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EmulatedLink {
public:
    explicit EmulatedLink(const LinkSettings& settings);
    ~EmulatedLink();
    EmulatedLink(const EmulatedLink&) = delete;
    EmulatedLink& operator=(const EmulatedLink&) = delete;

    // Empty when this machine can build a link, else why not.
    static std::string unavailableReason();

    const NetNamespace& sideA() const { return *_a; }
    const NetNamespace& sideB() const { return *_b; }
    // The IPv4 socket address of each side with the given port.
    static sockaddr_in addressA(uint16_t port);
    static sockaddr_in addressB(uint16_t port);

    RelayStats aToB() const { return _relay->aToB(); }
    RelayStats bToA() const { return _relay->bToA(); }

private:
    std::unique_ptr<NetNamespace> _a;
    std::unique_ptr<NetNamespace> _b;
    // Declared last, so it stops (and closes the devices) before the
    // namespaces go.
    std::unique_ptr<TunRelay> _relay;
};

}  // namespace zyrbench::link
