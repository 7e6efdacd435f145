#pragma once

#include <cstdint>
#include <vector>

namespace _zyr::proto {

// A length-counted byte string of the protocol layer, in the session's
// character encoding: at most 65,535 bytes, copied in. It may hold a user
// name read back from its protected form, so its bytes are wiped with it.
class ZyrpString {
public:
    ZyrpString(uint16_t length, const uint8_t* bytes);
    ~ZyrpString();
    ZyrpString(const ZyrpString&) = default;
    ZyrpString& operator=(const ZyrpString&) = default;

    const uint8_t* getBytesPtr() const noexcept { return _bytes.data(); }
    uint16_t getLength() const noexcept { return static_cast<uint16_t>(_bytes.size()); }

private:
    std::vector<uint8_t> _bytes;
};

}  // namespace _zyr::proto
