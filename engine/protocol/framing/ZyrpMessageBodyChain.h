#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBodyChainElement.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"

namespace _zyr::proto::msg {

namespace filter {
class ZyrpMessageIOFilter;
}

// The chain of extension bodies of one message, described by the message in
// its fixed member order: single members, a pair of members of one code and
// lists of one repeatable kind. Sending settles, links, sizes and writes the
// present members in that order (an empty bundle counts as absent);
// receiving takes the members in whatever order their codes arrive, a
// single member that comes twice replaced by the later one. A structure's
// ZyrpStructException becomes the message's ZyrpMessageException with it as
// cause; every other exception passes unchanged.
//
// The chain keeps nothing of the members: each operation walks the
// message's description once (receiving, once per body read), so that a
// message is sized, written and read without allocating for its chain.
class ZyrpMessageBodyChain {
public:
    // Names the members of owner on chain, in chain order.
    using Describe = void (*)(void* owner, ZyrpMessageBodyChain& chain);

    // clazz names the message; unknownText is the refusal of a code that it
    // does not carry.
    ZyrpMessageBodyChain(const char* clazz, const char* unknownText, Describe describe, void* owner)
        : _clazz(clazz), _unknownText(unknownText), _describe(describe), _owner(owner) {}

    template <class T>
    void single(uint8_t code, std::unique_ptr<T>& slot) {
        if (_walk == Walk::RECV_) {
            if (!_claims(code)) return;
            slot = createOwned<T>(_clazz, __LINE__);
            _next = _budget->readInto(*slot, _io, __LINE__);
        } else if (slot) {
            _visit(code, *slot);
        }
    }
    // Two members of one code: the first received fills the first member,
    // the second the second; a third is refused with thirdText.
    template <class T>
    void pair(uint8_t code, std::unique_ptr<T>& first, std::unique_ptr<T>& second, const char* thirdText) {
        if (_walk == Walk::RECV_) {
            if (!_claims(code)) return;
            if (second) throw ZyrpMessageException(_clazz, __LINE__, std::string(thirdText));
            std::unique_ptr<T>& slot = first ? second : first;
            slot = createOwned<T>(_clazz, __LINE__);
            _next = _budget->readInto(*slot, _io, __LINE__);
            return;
        }
        if (first) _visit(code, *first);
        if (second) _visit(code, *second);
    }
    // Every listed element, in list order; received ones are appended, one
    // that fails to read is released at once.
    template <class T>
    void list(uint8_t code, _struct::body::ZyrpStructBuildList<T>& list) {
        if (_walk == Walk::RECV_) {
            if (!_claims(code)) return;
            auto element = createOwned<T>(_clazz, __LINE__);
            _next = _budget->readInto(*element, _io, __LINE__);
            list.append(std::move(element));
            return;
        }
        for (const auto& e : list.items()) _visit(code, *e);
    }

    // _fix2send of every present member.
    void fix2send();
    // Names in each present member the code of the one after it, 0 in the
    // last; the code of the first, 0 without members.
    uint8_t link();
    uint32_t length();
    // Writes the members from first on, each of the code its predecessor
    // names; a member missing since the chain was linked is
    // ZyrpMessageException.
    void send(filter::ZyrpMessageIOFilter* io, uint8_t first);
    // Reads members from first on until code 0, within the budget.
    void recv(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget, uint8_t first);

private:
    enum class Walk : uint8_t { FIX_, LINK_, LENGTH_, SEND_, RECV_ };

    // One walk of the description, the members' refusals passed on as the
    // message's.
    void _walkWrapped(Walk walk);
    // Receiving: true for the first member of the code being read.
    bool _claims(uint8_t code) {
        if (code != _code || _claimed) return false;
        _claimed = true;
        return true;
    }
    void _link(uint8_t code, _struct::body::ZyrpStructExtensionBodyChainElement* element);
    // Sending: a member of another code than its predecessor named is
    // ZyrpMessageException.
    void _expect(uint8_t code) const;

    template <class T>
    void _visit(uint8_t code, T& body) {
        if constexpr (requires { body._is_empty(); }) {
            if (body._is_empty()) return;
        }
        switch (_walk) {
            case Walk::FIX_:
                body._fix2send();
                break;
            case Walk::LINK_:
                _link(code, &body);
                break;
            case Walk::LENGTH_:
                _sum += static_cast<uint32_t>(body._length());
                break;
            case Walk::SEND_:
                _expect(code);
                body.s_send(_io);
                _code = body.getNextMessageBody();
                break;
            case Walk::RECV_:
                break;
        }
    }

    const char* _clazz;
    const char* _unknownText;
    Describe _describe;
    void* _owner;

    // The state of the walk under way.
    Walk _walk = Walk::LENGTH_;
    uint8_t _code = 0;
    bool _claimed = false;
    uint8_t _next = 0;
    uint32_t _sum = 0;
    _struct::body::ZyrpStructExtensionBodyChainElement* _last = nullptr;
    filter::ZyrpMessageIOFilter* _io = nullptr;
    ZyrpPayloadBudget* _budget = nullptr;
};

}  // namespace _zyr::proto::msg
