/*
 * Settles, sizes, writes and reads a message from the chain that its subclass describes. _fix2send
 * settles the members, stores the first body's code in _nextBody and hands the length to the
 * header; s_send then writes header, fixed part and chain, starting from that code. s_recv takes
 * its budget from the header, so the header must be filled in first, and _recv_fixed must set
 * _nextBody before the chain is read.
 */
#include "engine/protocol/framing/ZyrpBodyChainMessage.h"

#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/ZyrpStructException.h"

namespace _zyr::proto::msg {

ZyrpMessageBodyChain ZyrpBodyChainMessage::_chain() {
    ZyrpMessageBodyChain chain(_clazz, _unknownText);
    _describe_chain(chain);
    return chain;
}

uint32_t ZyrpBodyChainMessage::_length() {
    if (_lengthCache != 0) return _lengthCache;
    _lengthCache = getHeader()->_length() + _fixed_length() + _chain().length();
    return _lengthCache;
}

void ZyrpBodyChainMessage::_prepare_ext_chain() {
    _nextBody = _chain().link();
}

void ZyrpBodyChainMessage::_fix2send() {
    try {
        _fix_fixed();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
    ZyrpMessageBodyChain chain = _chain();
    chain.fix2send();
    _nextBody = chain.link();
    getHeader()->_fix2send();
    // Zero marks the length as unknown; without this _length would return the size kept from
    // before settling.
    _lengthCache = 0;
    _lengthCache = getHeader()->_fix_length2send(_length());
}

void ZyrpBodyChainMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    getHeader()->s_send(io);
    io->msg_payload_start(this);
    try {
        _send_fixed(io);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
    _chain().send(io, _nextBody);
    io->msg_payload_end();
    _trace();
}

void ZyrpBodyChainMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    io->msg_payload_start(this);
    ZyrpPayloadBudget budget(getHeader(), _clazz);
    try {
        _recv_fixed(io, budget);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
    _chain().recv(io, budget, _nextBody);
    io->msg_payload_end();
    _trace();
}

}  // namespace _zyr::proto::msg
