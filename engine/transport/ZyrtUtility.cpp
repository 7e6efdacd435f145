/*
 * Turns IPv4 and IPv6 socket addresses into text and port numbers, and works out per-call
 * time-outs from a connection's time-out. The calls that take a sockaddr_storage pick the concrete
 * type by its family; the text ones then build on the per-family helpers, which end in
 * addressText. No state is kept between calls.
 */
#include "engine/transport/ZyrtUtility.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>

#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

constexpr const char* kClazz = "_zyr::transport::ZyrtUtility";

std::string addressText(int family, const void* address) {
    // The IPv6 length, terminator included, also has room for any IPv4 text.
    char text[INET6_ADDRSTRLEN];
    if (inet_ntop(family, address, text, sizeof(text)) == nullptr) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno);
    }
    return text;
}

}  // namespace

ZyrtUtility::~ZyrtUtility() = default;

std::string ZyrtUtility::getInetAddressAsString(in_addr address) {
    return addressText(AF_INET, &address);
}

std::string ZyrtUtility::getInet6AddressAsString(in6_addr address) {
    return addressText(AF_INET6, &address);
}

std::string ZyrtUtility::getInetAddressAndPortAsString(const sockaddr_in* address) {
    if (address == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    }
    // Ports are stored in network byte order; without ntohs, port 22 would print as 5632 on a
    // little-endian machine.
    return getInetAddressAsString(address->sin_addr) + ":" + std::to_string(ntohs(address->sin_port));
}

std::string ZyrtUtility::getInet6AddressAndPortAsString(const sockaddr_in6* address) {
    if (address == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    }
    return getInet6AddressAsString(address->sin6_addr) + ":" + std::to_string(ntohs(address->sin6_port));
}

unsigned int ZyrtUtility::getTransportIOTimeout(unsigned int timeout, unsigned int specified) {
    // A specified value can only shorten the time-out: 60 with 10 specified gives 10, 5 with 10
    // gives 5.
    if (specified != 0) {
        return std::min(timeout, specified);
    }
    // Raising to 8 first keeps the division from reaching 0: 60 gives 7, 3 gives 1, and 0 also
    // gives 1.
    return std::max(timeout, 8U) / 8;
}

unsigned int ZyrtUtility::_getTransportIOInteractTimeout(unsigned int timeout, unsigned int specified) {
    // Here a specified value of 0 is not a special case: the result is then 0, not an eighth of
    // the time-out.
    return std::min(timeout, specified);
}

std::string ZyrtUtility::getSocketAddressAndPortAsString(const sockaddr_storage& address) {
    switch (address.ss_family) {
        case AF_INET6:
            return getInet6AddressAndPortAsString(reinterpret_cast<const sockaddr_in6*>(&address));
        case AF_INET:
            return getInetAddressAndPortAsString(reinterpret_cast<const sockaddr_in*>(&address));
        default:
            throw sefo::_rt::SefoStdException("_zyr::transport::ZyrtUtility", __LINE__, "Unsupported address family.");
    }
}

unsigned short ZyrtUtility::getSocketAddressPort(const sockaddr_storage& address) {
    switch (address.ss_family) {
        case AF_INET6:
            return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
        case AF_INET:
            return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
        default:
            throw sefo::_rt::SefoStdException("_zyr::transport::ZyrtUtility", __LINE__, "Unsupported address family.");
    }
}

}  // namespace _zyr::transport
