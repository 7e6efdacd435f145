/*
 * Runs a message's description once per operation, with _walk choosing what happens to each member
 * on the way. link must come before send, because it stores in the members the codes that send
 * follows, and it returns the first code to hand to send. All progress of a walk lives in the
 * object, so a chain can do one operation at a time.
 */
#include "engine/protocol/framing/ZyrpMessageBodyChain.h"

#include <string>

#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg {

void ZyrpMessageBodyChain::_walkWrapped(Walk walk) {
    _walk = walk;
    try {
        _describe(_owner, *this);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
}

void ZyrpMessageBodyChain::fix2send() {
    _walkWrapped(Walk::FIX_);
}

uint8_t ZyrpMessageBodyChain::link() {
    _code = 0;
    _last = nullptr;
    _walkWrapped(Walk::LINK_);
    // Closes the chain by writing 0 into the last member. With members of codes 5 and 9, link
    // returns 5, the first member names 9 and the second names 0.
    if (_last != nullptr) _link(0, nullptr);
    return _code;
}

void ZyrpMessageBodyChain::_link(uint8_t code, _struct::body::ZyrpStructExtensionBodyChainElement* element) {
    if (_last == nullptr) {
        _code = code;
    } else {
        try {
            _last->setNextMessageBody(code);
        } catch (const _struct::ZyrpStructException& e) {
            throw ZyrpMessageException(_clazz, __LINE__, &e);
        }
    }
    _last = element;
}

// Unlike the other walks this one is not wrapped, so an exception from a member's _length passes
// unchanged.
uint32_t ZyrpMessageBodyChain::length() {
    _sum = 0;
    _walk = Walk::LENGTH_;
    _describe(_owner, *this);
    return _sum;
}

void ZyrpMessageBodyChain::_expect(uint8_t code) const {
    if (code != _code) throw ZyrpMessageException(_clazz, __LINE__);
}

void ZyrpMessageBodyChain::send(filter::ZyrpMessageIOFilter* io, uint8_t first) {
    _io = io;
    _code = first;
    _walkWrapped(Walk::SEND_);
    // After the walk _code holds what the last written member named; anything but 0 promises a
    // member that was never sent.
    _expect(0);
}

void ZyrpMessageBodyChain::recv(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget, uint8_t first) {
    _io = io;
    _budget = &budget;
    for (uint8_t code = first; code != 0; code = _next) {
        _code = code;
        _claimed = false;
        _walkWrapped(Walk::RECV_);
        if (!_claimed) throw ZyrpMessageException(_clazz, __LINE__, std::string(_unknownText));
    }
}

}  // namespace _zyr::proto::msg
