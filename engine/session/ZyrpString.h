#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace _zyr::proto {

// A length-counted byte string of the protocol layer, in the session's
// character encoding: at most 65,535 bytes, copied in, with no terminating
// zero assumed. It may hold a user name read back from its protected form,
// so its bytes are wiped with it.
class ZyrpString {
public:
    ZyrpString() = default;
    // A length of 0 or a null pointer gives the empty string. Running out of
    // memory is SefoStdException.
    ZyrpString(uint16_t length, const uint8_t* bytes);
    virtual ~ZyrpString();
    ZyrpString(const ZyrpString& other);
    ZyrpString& operator=(const ZyrpString& other);

    // Null when empty.
    const uint8_t* getBytesPtr() const noexcept { return _bytes.empty() ? nullptr : _bytes.data(); }
    uint16_t getLength() const noexcept { return static_cast<uint16_t>(_bytes.size()); }

private:
    void _assign(const uint8_t* bytes, size_t length);
    void _wipe() noexcept;

    std::vector<uint8_t> _bytes;
};

}  // namespace _zyr::proto
