#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// The character encodings (code pages) of WELCOME and HELLO: a 16-bit count,
// then the ids, no padding.
class ZyrpStructEncoding {
public:
    static constexpr uint16_t US_ASCII_ = 1;
    static constexpr uint16_t UTF_16LE_ = 1200;
    static constexpr uint16_t UTF_16BE_ = 1201;
    static constexpr uint16_t UTF_32LE_ = 12000;
    static constexpr uint16_t UTF_32BE_ = 12001;
    static constexpr uint16_t UTF_8_ = 65001;
    static constexpr uint16_t SUPPORTED_[] = {UTF_8_, UTF_32LE_, UTF_16LE_, US_ASCII_, UTF_32BE_, UTF_16BE_};

    virtual ~ZyrpStructEncoding() = default;

    static bool supportedEncoding(uint16_t id);
    // Appends without a check; the new count.
    uint16_t addEncoding(uint16_t id);
    uint16_t getNumberOfEncodings() const { return static_cast<uint16_t>(_ids.size()); }
    // An index at or beyond the count: ZyrpStructException.
    uint16_t getEncoding(uint16_t index) const;

    // What the messages count for the list in their length: 2 or 4 bytes
    // more than is written (2 + 2N), a sum the peers have always used.
    uint32_t _length() const;
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Refuses a list longer than limit bytes with ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);

private:
    std::vector<uint16_t> _ids;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
