#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/ZyrpMessageBodyChain.h"

namespace _zyr::proto::msg {

class ZyrpPayloadBudget;

// A message made of a fixed part and a chain of extension bodies: HELLO,
// WELCOME, REQUEST and RESPONSE. The class describes its members once, in
// chain order; settling, linking, sizing, writing and reading them follow
// from that description. The fixed part opens with the code of the first
// body.
class ZyrpBodyChainMessage : public ZyrpMessage {
public:
    uint8_t getNextMessageBody() const { return _nextBody; }
    void _set_next_message_header(uint8_t code) { _nextBody = code; }

    // The whole length in bytes, headers included; kept until the next
    // _fix2send or _reset_length_cache.
    uint32_t _length() override;
    void _reset_length_cache() { _lengthCache = 0; }
    // Settles every present member and links the chain, then hands the
    // length to the header. After the last change and before s_send.
    void _fix2send();
    void _prepare_ext_chain();
    void _validate4recv() {}
    // Header, fixed part, then the chain from the fixed part's code.
    void s_send(filter::ZyrpMessageIOFilter* io);
    // The fixed part and the chain after the header, within the length the
    // header declared.
    void s_recv(filter::ZyrpMessageIOFilter* io);

protected:
    // clazz names the message; unknownText refuses a code it does not carry.
    ZyrpBodyChainMessage(ZyrpMessageHeader* header, const char* clazz, const char* unknownText)
        : ZyrpMessage(header), _clazz(clazz), _unknownText(unknownText) {}

    // The members in chain order.
    virtual void _describe_chain(ZyrpMessageBodyChain& chain) = 0;
    // The fixed part's size, records carried in it included.
    virtual uint32_t _fixed_length() const = 0;
    // Settles the records carried in the fixed part.
    virtual void _fix_fixed() {}
    virtual void _send_fixed(filter::ZyrpMessageIOFilter* io) = 0;
    // Reads the fixed part, the first body code included.
    virtual void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) = 0;
    // The message's debug line after writing or reading.
    virtual void _trace() const = 0;

    const char* _clazz;
    uint8_t _nextBody = 0;

private:
    ZyrpMessageBodyChain _chain();

    const char* _unknownText;
    uint32_t _lengthCache = 0;
};

}  // namespace _zyr::proto::msg
