#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBodyChainElement.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

// A run of bodies of one code that a message links as one member. It has no
// head of its own on the wire: every member but the last names the bundle's
// code as its next body, the last names what follows the bundle, which the
// bundle passes on whenever its own next code is set. Members are built one
// at a time (the current one, made on first use) and appended by fix; the
// iterator makes a listed member current. An empty bundle writes nothing and
// is never linked into a chain.
template <class Member>
class ZyrpStructExtensionBodyBundle : public ZyrpStructExtensionBodyChainElement, public ZyrpStructRecvLimit {
public:
    static constexpr uint8_t CODE_ = Member::CODE_;

    // Refuses a code with bit 7 set with ZyrpStructException "Invalid next
    // message body type."; also names the code in the last member.
    bool setNextMessageBody(uint8_t code) override {
        if ((code & 0x80) != 0)
            throw ZyrpStructException(_clazz, __LINE__, std::string("Invalid next message body type."));
        const bool previous = isMustUnderstand();
        _head = static_cast<uint8_t>((_head & 0x80) | code);
        if (!_members.empty()) _members.items().back()->setNextMessageBody(code);
        return previous;
    }
    uint8_t getNextMessageBody() const override { return static_cast<uint8_t>(_head & 0x7F); }
    bool isMustUnderstand() const override { return (_head & 0x80) != 0; }
    void setMustUnderstand() override { _head = static_cast<uint8_t>(_head | 0x80); }
    void clearMustUnderstand() override { _head = static_cast<uint8_t>(_head & 0x7F); }

    bool _is_empty() const { return _members.empty(); }
    size_t _number_of_members() const { return _members.size(); }

    uint32_t _length() const {
        uint32_t sum = 0;
        for (const auto& m : _members.items()) sum += m->_length();
        return sum;
    }
    // Settles every member and chains them by the bundle's code; the last
    // keeps the code that follows the bundle.
    void _fix2send() {
        const auto& items = _members.items();
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->_fix2send();
            items[i]->setNextMessageBody(i + 1 < items.size() ? CODE_ : getNextMessageBody());
        }
    }
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io) {
        for (const auto& m : _members.items()) m->s_send(io);
    }
    // Reads members while the one read names the bundle's code next, each
    // within what the message has left; the first other code becomes the
    // bundle's next code. The count read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) {
        size_t read = 0;
        for (uint8_t code = CODE_; code == CODE_;) {
            auto member = createOwned<Member>(_clazz, __LINE__);
            member->_set_recv_limit(_get_recv_limit() - read);
            read += member->s_recv(io);
            code = member->getNextMessageBody();
            _members.append(std::move(member));
            _head = static_cast<uint8_t>((_head & 0x80) | code);
        }
        return read;
    }

protected:
    explicit ZyrpStructExtensionBodyBundle(const char* clazz) : _clazz(clazz) {}

    // The member being built, made on first use.
    Member& _building() { return _members.building(_clazz, __LINE__); }
    // The member being built or reached by the iterator; null without one.
    const Member* _current() const { return _members.current(); }
    void _fix_member() { _members.fix(); }
    void _reset_iterator() { _members.reset(); }
    bool _has_next() const { return _members.hasNext(); }
    // Past the end: ZyrpStructException.
    void _next() { _members.next(_clazz, __LINE__); }

    const char* _clazz;
    ZyrpStructBuildList<Member> _members;

private:
    uint8_t _head = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
