/*
 * Sends several bodies as one chained run. _members lists those present, _fix2send settles and
 * links them, and s_send writes them in the same order. _fix2send has to come before s_send, with
 * no member added or removed between, because the next codes and getLengthInBytes date from it.
 */
#include "engine/protocol/bodies/datachunk/ZyrpStructOrderedBundle.h"

#include <string>

#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

bool ZyrpStructOrderedBundle::setNextMessageBody(uint8_t code) {
    if ((code & 0x80) != 0) throw ZyrpStructException(_clazz, __LINE__, std::string("Invalid next message body type."));
    const bool previous = isMustUnderstand();
    _head = static_cast<uint8_t>((_head & 0x80) | code);
    return previous;
}

uint32_t ZyrpStructOrderedBundle::_length() const {
    Members members;
    // Listing the members changes nothing.
    const_cast<ZyrpStructOrderedBundle*>(this)->_members(members);
    uint32_t sum = 0;
    for (const auto& m : members) sum += m.second->_length();
    return sum;
}

void ZyrpStructOrderedBundle::_fix2send() {
    _check_sendable();
    Members members;
    _members(members);
    _settledBytes = 0;
    for (const auto& m : members) {
        m.second->_fix2send();
        _settledBytes += static_cast<uint32_t>(m.second->getLengthInBytes());
    }
    // With members 68 and 67 and head 0, 68 names 67 and 67 names 0. Writing i + 1 < size keeps an
    // empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < members.size(); ++i) members[i].second->setNextMessageBody(members[i + 1].first);
    if (!members.empty()) members.back().second->setNextMessageBody(_head);
}

void ZyrpStructOrderedBundle::s_send(filter::ZyrpMessageIOFilter* io) {
    _check_sendable();
    Members members;
    _members(members);
    for (const auto& m : members) m.second->s_send(io);
}

}  // namespace _zyr::proto::msg::_struct::body
