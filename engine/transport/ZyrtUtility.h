#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

namespace _zyr::transport {

// Static helpers the transports share: address texts and per-call socket
// time-outs.
class ZyrtUtility {
public:
    ZyrtUtility() = default;
    virtual ~ZyrtUtility();

    // Dotted-decimal / standard IPv6 text; a refused conversion throws
    // SefoStdException.
    static std::string getInetAddressAsString(in_addr address);
    static std::string getInet6AddressAsString(in6_addr address);
    // "<address>:<port>" (no brackets around an IPv6 address, so ::1 port 22
    // gives "::1:22"); a null argument throws SefoNullPointerException.
    static std::string getInetAddressAndPortAsString(const sockaddr_in* address);
    static std::string getInet6AddressAndPortAsString(const sockaddr_in6* address);
    // The same for an IPv4 or IPv6 socket address, and its port; any other
    // family throws SefoStdException "Unsupported address family.".
    static std::string getSocketAddressAndPortAsString(const sockaddr_storage& address);
    static unsigned short getSocketAddressPort(const sockaddr_storage& address);

    // Per-call socket time-out in seconds for a connection's I/O time-out:
    // min(timeout, specified) when specified is not 0, else max(timeout, 8) / 8.
    static unsigned int getTransportIOTimeout(unsigned int timeout, unsigned int specified);
    static unsigned int _getTransportIOInteractTimeout(unsigned int timeout, unsigned int specified);
};

}  // namespace _zyr::transport
