#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBodyChainElement.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct::body {

// Base of every single extension body. On the wire a body is a 4-byte head
// (head byte, pad length, length in 8-byte units big-endian), its content,
// then pad zero bytes up to a multiple of 8. The base keeps the head, the
// lengths and the count of bytes done, which guards against a second write
// or read; the kinds add their content.
class ZyrpStructExtensionBody : public ZyrpStructExtensionBodyChainElement, public ZyrpStructRecvLimit {
public:
    static constexpr uint8_t MUST_UNDERSTAND_ = 0x80;
    static constexpr size_t HEAD_BYTES_ = 4;
    // The most a body may hold, head included, so that its padded size
    // still fits the 16-bit count of the messages.
    static constexpr size_t MAX_MEAN_LEN_ = 65528;

    ~ZyrpStructExtensionBody() override;

    // Refuses a code with bit 7 set with ZyrpStructException "Invalid next
    // message body type." and leaves the head byte as it was.
    bool setNextMessageBody(uint8_t code) override;
    uint8_t getNextMessageBody() const override { return static_cast<uint8_t>(_head & ~MUST_UNDERSTAND_); }
    bool isMustUnderstand() const override { return (_head & MUST_UNDERSTAND_) != 0; }
    void setMustUnderstand() override { _set_must_understand(true); }
    void clearMustUnderstand() override { _set_must_understand(false); }
    void _set_nmb(uint8_t code) { _head = static_cast<uint8_t>((_head & MUST_UNDERSTAND_) | (code & 0x7F)); }
    void _set_must_understand(bool on);

    void setLength(uint16_t units) { _units = units; }
    uint16_t getLength() const { return _units; }
    size_t getLengthInBytes() const { return static_cast<size_t>(_units) * 8; }

    static uint16_t _body_length(uint16_t n) { return static_cast<uint16_t>(n + _pad_length(n)); }
    static uint16_t _pad_length(uint16_t n) { return static_cast<uint16_t>((8 - n % 8) % 8); }
    void _reset_mean_length();
    void _set_mean_length(uint16_t n);
    uint16_t _get_mean_length() const { return _meanLength; }
    uint8_t _get_pad_length() const { return _padLength; }
    uint16_t _get_netio_performed() const { return _netio; }
    void _update_netio_performed(uint16_t n) { _netio = static_cast<uint16_t>(_netio + n); }

    // The body contract: padded size, settling before sending, checks after
    // receipt, writing and reading (each once), size before padding.
    virtual uint16_t _length() const { return _body_length(_mean_length()); }
    virtual void _fix2send();
    virtual void _validate4recv() {}
    virtual void s_send(filter::ZyrpMessageIOFilter* io) = 0;
    virtual size_t s_recv(filter::ZyrpMessageIOFilter* io) = 0;
    virtual uint16_t _mean_length() const = 0;

protected:
    ZyrpStructExtensionBody() = default;

    // The 4 head bytes at out.
    void _put_head(uint8_t* out) const;
    // Writes the head alone.
    void _s_send(filter::ZyrpMessageIOFilter* io);
    void _s_send_padding(filter::ZyrpMessageIOFilter* io);
    // Writes the head, the content block and the padding in one piece and
    // counts them; content is at most 56 bytes.
    void _s_send_block(filter::ZyrpMessageIOFilter* io, const uint8_t* content, size_t length);
    // Reads the head alone; the count read.
    size_t _s_recv(filter::ZyrpMessageIOFilter* io);
    // Takes the head from the first 4 bytes of a larger read and returns the
    // bytes behind it; the caller counts the read.
    const uint8_t* _s_recv4parse(const uint8_t* buffer);

    // Bodies of variable content: the head, then the content fields through
    // the writer, then (counting them) the padding.
    ZyrpStructFieldWriter _s_send_head(filter::ZyrpMessageIOFilter* io);
    void _s_send_tail(filter::ZyrpMessageIOFilter* io, const ZyrpStructFieldWriter& content);
    // Reads the head, then the rest of the body (content and padding) in one
    // block, counted. A length of less than one unit, or more than the
    // message has left, is refused with ZyrpStructException naming clazz.
    ZyrpStructFieldReader _s_recv_rest(filter::ZyrpMessageIOFilter* io, const char* clazz, int line);
    // What the content left of the block must be padding: below 8 bytes and,
    // when exact, the pad length the head announced.
    void _check_padding(const ZyrpStructFieldReader& in, bool exact, const char* clazz, int line) const;

    // How a body of fixed content takes a head that announces more.
    enum class FixedLength { EXACT, SKIP_LONGER, UNCHECKED };
    // Bodies of a fixed content size: reads the head, then size content
    // bytes into content (at most 56). A head that announces less than head
    // and content is refused with ZyrpStructException before the content is
    // read, unless UNCHECKED, which reads the content all the same; one that
    // announces more is refused too when EXACT (after "Internal error." at
    // the unexpected level), else read to its announced end with the surplus
    // dropped, so that trailing bytes never pass for the next body. Nothing
    // beyond what the message holds is read. The count read.
    size_t _s_recv_fixed(filter::ZyrpMessageIOFilter* io, uint8_t* content, size_t size, FixedLength policy,
                         const char* clazz, int line);
    // Reads and drops n bytes of this body, counted.
    void _s_recv_skip(filter::ZyrpMessageIOFilter* io, size_t n, const char* clazz, int line);

private:
    uint8_t _head = 0;
    uint16_t _units = 0;
    uint16_t _meanLength = 0;
    uint8_t _padLength = 0;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
