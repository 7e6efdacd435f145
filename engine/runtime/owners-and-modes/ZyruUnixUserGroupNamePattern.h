#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <netinet/in.h>

#include <boost/regex.hpp>

namespace _zyr::util {

// A shell-style wildcard for a user or group name, with an optional host
// part (an IPv4 or IPv6 address with an optional "/" prefix length) that the
// client's address must fall in.
class ZyruUnixUserGroupNamePattern {
public:
    ZyruUnixUserGroupNamePattern();
    ZyruUnixUserGroupNamePattern(const ZyruUnixUserGroupNamePattern& other);
    ZyruUnixUserGroupNamePattern& operator=(const ZyruUnixUserGroupNamePattern& other);
    virtual ~ZyruUnixUserGroupNamePattern() = default;

    // Stores both parts, then sets up the network and compiles the name
    // pattern; a bad host part or pattern throws SefoIllegalArgumentException.
    void setPattern(const std::string& namePattern, const std::string& hostNetwork);
    const std::string& getNamePattern() const { return _namePattern; }
    const std::string& getHostNetwork() const { return _hostNetwork; }

    // address: the client's address in network byte order (4 or 16 bytes), or
    // null with length 0 for none.
    bool matches(const std::string& name, const uint8_t* address, size_t addressLength) const;

    std::string toString() const;
    void _print() const;

private:
    // Both forms in network byte order; length 0 (none), 4 or 16.
    struct Address {
        in_addr v4 = {};
        in6_addr v6 = {};
        size_t length = 0;
    };

    void _setupRegex();
    void _setupNetmask();
    void _setupCidrMask(const std::string& prefix);
    bool _matches(const std::string& name, const uint8_t* address, size_t addressLength) const;

    std::string _namePattern;
    std::string _hostNetwork;
    boost::regex _expression;
    Address _network;
    Address _mask;
};

}  // namespace _zyr::util
