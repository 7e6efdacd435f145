#pragma once

#include <cstdint>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/protocol/framing/ZyrpMessageBodyChain.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg {

// A message made of a fixed part and a chain of extension bodies: HELLO,
// WELCOME, REQUEST, RESPONSE and the single forms of the file messages. The
// class describes its members once, in chain order; settling, linking,
// sizing, writing and reading them follow from that description. The fixed
// part opens with the code of the first body. The description is walked in
// place for each of these, so no message allocates for its chain. Base is
// ZyrpMessage or the abstract base of a message family, whose operations
// these fill in.
template <class Base>
class ZyrpBodyChainMessageOn : public Base {
public:
    uint8_t getNextMessageBody() const { return _nextBody; }
    void _set_next_message_header(uint8_t code) { _nextBody = code; }

    // The whole length in bytes, headers included; kept until the next
    // _fix2send or _reset_length_cache.
    uint32_t _length() {
        if (_lengthCache == 0) {
            _lengthCache = this->getHeader()->_length() + _fixed_length() + _chain().length() + _tail_length();
        }
        return _lengthCache;
    }
    void _reset_length_cache() { _lengthCache = 0; }
    // Settles every present member and links the chain, then hands the
    // length to the header. After the last change and before s_send.
    void _fix2send() {
        _wrapped(__LINE__, [&] { _fix_fixed(); });
        ZyrpMessageBodyChain chain = _chain();
        chain.fix2send();
        _nextBody = chain.link();
        this->getHeader()->_fix2send();
        _lengthCache = 0;
        _lengthCache = this->getHeader()->_fix_length2send(_length());
    }
    void _prepare_ext_chain() { _nextBody = _chain().link(); }
    void _validate4recv() {}
    // Header, fixed part, the chain from the fixed part's code, then what
    // follows the chain. A message that counts its payload writes it once.
    void s_send(filter::ZyrpMessageIOFilter* io) {
        this->getHeader()->s_send(io);
        if (_countsPayload && _payloadDone) return;
        io->msg_payload_start(this);
        _wrapped(__LINE__, [&] { _send_fixed(io); });
        _chain().send(io, _nextBody);
        _wrapped(__LINE__, [&] { _send_tail(io); });
        _payloadDone = _countsPayload;
        io->msg_payload_end();
        _trace();
    }
    // The fixed part, the chain and what follows it after the header,
    // within the length the header declared; a message that counts its
    // payload reads it once.
    void s_recv(filter::ZyrpMessageIOFilter* io) {
        if (_countsPayload && _payloadDone) return;
        io->msg_payload_start(this);
        ZyrpPayloadBudget budget(this->getHeader(), _clazz);
        _wrapped(__LINE__, [&] { _recv_fixed(io, budget); });
        _chain().recv(io, budget, _nextBody);
        _wrapped(__LINE__, [&] { _recv_tail(io, budget); });
        _payloadDone = _countsPayload;
        io->msg_payload_end();
        _trace();
    }

protected:
    // clazz names the message; unknownText refuses a code it does not carry;
    // countsPayload makes s_send and s_recv do the payload once.
    ZyrpBodyChainMessageOn(ZyrpMessageHeader* header, const char* clazz, const char* unknownText,
                           bool countsPayload = false)
        : Base(header), _clazz(clazz), _unknownText(unknownText), _countsPayload(countsPayload) {}

    // The members in chain order.
    virtual void _describe_chain(ZyrpMessageBodyChain& chain) = 0;
    // The fixed part's size, records carried in it included.
    virtual uint32_t _fixed_length() const = 0;
    // Settles the records carried in the fixed part.
    virtual void _fix_fixed() {}
    virtual void _send_fixed(filter::ZyrpMessageIOFilter* io) = 0;
    // Reads the fixed part, the first body code included.
    virtual void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) = 0;
    // What follows the chain, up to the end of the message.
    virtual uint32_t _tail_length() const { return 0; }
    virtual void _send_tail(filter::ZyrpMessageIOFilter*) {}
    virtual void _recv_tail(filter::ZyrpMessageIOFilter*, ZyrpPayloadBudget&) {}
    // The message's debug line after writing or reading.
    virtual void _trace() const = 0;

    const char* _clazz;
    uint8_t _nextBody = 0;

    // f(), with a structure's refusal passed on as the message's.
    template <class F>
    void _wrapped(int line, F&& f) {
        try {
            f();
        } catch (const _struct::ZyrpStructException& e) {
            throw ZyrpMessageException(_clazz, line, &e);
        }
    }

private:
    ZyrpMessageBodyChain _chain() {
        return ZyrpMessageBodyChain(
            _clazz, _unknownText,
            [](void* self, ZyrpMessageBodyChain& chain) {
                static_cast<ZyrpBodyChainMessageOn*>(self)->_describe_chain(chain);
            },
            this);
    }

    const char* _unknownText;
    bool _countsPayload;
    bool _payloadDone = false;
    uint32_t _lengthCache = 0;
};

using ZyrpBodyChainMessage = ZyrpBodyChainMessageOn<ZyrpMessage>;

}  // namespace _zyr::proto::msg
