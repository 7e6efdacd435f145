#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"

namespace _zyr::proto::msg {

// A message that asks nothing of the peer: a keep-alive, a request to pause
// (0x80) or resume (0x40) the session, or a carrier of the message sequence
// extension header. After the headers: the next-body code (126 when an abort
// body follows), the flags and 16 reserved bits, then the optional abort.
class ZyrpNopMessage : public ZyrpMessage,
                       public ZyrpMessageFactory<ZyrpNopMessage>,
                       public _struct::body::ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_NOP_;
    static constexpr uint8_t FLAGS_PAUSE_ = 0x80;
    static constexpr uint8_t FLAGS_RESUME_ = 0x40;
    static constexpr size_t FIXED_BYTES_ = 4;

    // A new NOP to send, owned by the caller.
    static ZyrpNopMessage* createInstance(bool sessionLayer) { return _create_to_send(sessionLayer); }
    // A NOP around a received header, which it owns from then on.
    using ZyrpMessageFactory<ZyrpNopMessage>::createInstance;

    void _set_next_message_header(uint8_t code) { _nextBody = code; }
    uint8_t getNextMessageBody() const { return _nextBody; }
    uint16_t getReserved() const { return _reserved; }

    uint32_t _length() override;
    void _reset_length_cache() { _lengthCache = 0; }
    void _prepare_ext_chain();
    void _fix2send();
    void _validate4recv() {}

    void s_send(filter::ZyrpMessageIOFilter* io);
    // Reads the fixed part and the bodies; the headers were read before the
    // message was made. Nothing is read beyond the declared message length.
    void s_recv(filter::ZyrpMessageIOFilter* io);

private:
    friend ZyrpMessageFactory<ZyrpNopMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpNopMessage";
    explicit ZyrpNopMessage(ZyrpMessageHeader* header);

    uint8_t _nextBody = 0;
    uint16_t _reserved = 0;
    uint32_t _lengthCache = 0;
};

}  // namespace _zyr::proto::msg
