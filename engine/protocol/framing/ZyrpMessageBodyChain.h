#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
class ZyrpMessageBodyChain {
public:
    // clazz names the message; unknownText is the refusal of a code that it
    // does not carry.
    ZyrpMessageBodyChain(const char* clazz, const char* unknownText) : _clazz(clazz), _unknownText(unknownText) {}

    template <class T>
    void single(uint8_t code, std::unique_ptr<T>& slot) {
        if (slot) _present_(code, slot.get());
        _readers.push_back({code, [clazz = _clazz, &slot](filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
                                slot = createOwned<T>(clazz, __LINE__);
                                return budget.readInto(*slot, io, __LINE__);
                            }});
    }
    // Two members of one code: the first received fills the first member,
    // the second the second; a third is refused with thirdText.
    template <class T>
    void pair(uint8_t code, std::unique_ptr<T>& first, std::unique_ptr<T>& second, const char* thirdText) {
        if (first) _present_(code, first.get());
        if (second) _present_(code, second.get());
        _readers.push_back({code, [clazz = _clazz, &first, &second, thirdText](filter::ZyrpMessageIOFilter* io,
                                                                               ZyrpPayloadBudget& budget) {
                                if (second) throw ZyrpMessageException(clazz, __LINE__, std::string(thirdText));
                                std::unique_ptr<T>& slot = first ? second : first;
                                slot = createOwned<T>(clazz, __LINE__);
                                return budget.readInto(*slot, io, __LINE__);
                            }});
    }
    // Every listed element, in list order; received ones are appended, one
    // that fails to read is released at once.
    template <class T>
    void list(uint8_t code, _struct::body::ZyrpStructBuildList<T>& list) {
        for (const auto& e : list.items()) _present_(code, e.get());
        _readers.push_back({code, [clazz = _clazz, &list](filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
                                auto element = createOwned<T>(clazz, __LINE__);
                                const uint8_t next = budget.readInto(*element, io, __LINE__);
                                list.append(std::move(element));
                                return next;
                            }});
    }

    bool empty() const { return _present.empty(); }
    // _fix2send of every present member.
    void fix2send();
    // Names in each present member the code of the one after it, 0 in the
    // last; the code of the first, 0 without members.
    uint8_t link();
    uint32_t length() const;
    // Writes the members from first on, each of the code its predecessor
    // names; a member missing since the chain was linked is
    // ZyrpMessageException.
    void send(filter::ZyrpMessageIOFilter* io, uint8_t first) const;
    // Reads members from first on until code 0, within the budget.
    void recv(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget, uint8_t first) const;

private:
    struct Present {
        uint8_t code;
        _struct::body::ZyrpStructExtensionBodyChainElement* element;
        void* object;
        uint32_t (*length)(const void*);
        void (*fix)(void*);
        void (*send)(void*, filter::ZyrpMessageIOFilter*);
    };
    struct Reader {
        uint8_t code;
        std::function<uint8_t(filter::ZyrpMessageIOFilter*, ZyrpPayloadBudget&)> read;
    };

    template <class T>
    void _present_(uint8_t code, T* object) {
        if constexpr (requires { object->_is_empty(); }) {
            if (object->_is_empty()) return;
        }
        _present.push_back({code, object, object,
                            [](const void* o) { return static_cast<uint32_t>(static_cast<const T*>(o)->_length()); },
                            [](void* o) { static_cast<T*>(o)->_fix2send(); },
                            [](void* o, filter::ZyrpMessageIOFilter* io) { static_cast<T*>(o)->s_send(io); }});
    }

    const char* _clazz;
    const char* _unknownText;
    std::vector<Present> _present;
    std::vector<Reader> _readers;
};

}  // namespace _zyr::proto::msg
