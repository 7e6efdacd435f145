#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::header {

// The 4-byte protocol header that opens every message: magic 0x13, the
// version byte (number << 3 | revision), a zero byte and the flags (0x80: a
// message of the session layer itself).
class ZyrpStructProtocolHeader {
public:
    static constexpr uint8_t MAGIC_ = 0x13;
    static constexpr uint8_t VERSION_3_1_ = 0x19;
    static constexpr uint8_t FLAGS_SESSION_LAYER_ = 0x80;

    virtual ~ZyrpStructProtocolHeader() = default;

    static uint8_t getMagic() { return MAGIC_; }

    void setVersion(uint8_t version) { _version = version; }
    uint8_t getVersion() const { return _version; }
    void setVersionNumber(uint8_t number);
    uint8_t getVersionNumber() const;
    void setVersionRevised(uint8_t revision);
    uint8_t getVersionRevised() const;

    bool hasFlags(uint8_t f) const { return (_flags & f) == f; }
    void setFlags(uint8_t f) { _flags = static_cast<uint8_t>(_flags | f); }
    void clearFlags(uint8_t f) { _flags = static_cast<uint8_t>(_flags & ~f); }

    void _fix2send() {}
    static constexpr uint32_t _length() { return 4; }

    // Both act once: a header already written or read is left alone.
    void s_send(filter::ZyrpMessageIOFilter* io);
    // The count read: 4, or 0 when the stream ended cleanly before it.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    uint8_t _version = VERSION_3_1_;
    uint8_t _flags = 0;
    uint32_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::header
