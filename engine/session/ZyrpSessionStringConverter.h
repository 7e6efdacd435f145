#pragma once

#include <string>

namespace _zyr::proto {

class ZyrpString;

// The conversion of names between the host's encoding and the transfer
// encoding negotiated for the session, as the data plane and the operation
// handlers use it. The drivers' string converter implements it.
class ZyrpSessionStringConverter {
public:
    ZyrpSessionStringConverter() = default;
    ZyrpSessionStringConverter(const ZyrpSessionStringConverter&) = default;
    ZyrpSessionStringConverter& operator=(const ZyrpSessionStringConverter&) = default;
    virtual ~ZyrpSessionStringConverter() = default;

    // A host string in the transfer encoding; the caller owns it.
    virtual ZyrpString* convert(const std::string& host) const = 0;
    virtual std::string invert(const ZyrpString& transfer) const = 0;
};

}  // namespace _zyr::proto
