#include "engine/protocol/framing/ZyrpMessageBodyChain.h"

#include <string>

#include "engine/protocol/framing/ZyrpStructException.h"

namespace _zyr::proto::msg {

namespace {
// f(), with a structure's refusal passed on as the message's.
template <class F>
void wrapped(const char* clazz, int line, F&& f) {
    try {
        f();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(clazz, line, &e);
    }
}
}  // namespace

void ZyrpMessageBodyChain::fix2send() {
    wrapped(_clazz, __LINE__, [&] {
        for (const auto& p : _present) p.fix(p.object);
    });
}

uint8_t ZyrpMessageBodyChain::link() {
    wrapped(_clazz, __LINE__, [&] {
        for (size_t i = 0; i < _present.size(); ++i) {
            _present[i].element->setNextMessageBody(i + 1 < _present.size() ? _present[i + 1].code : 0);
        }
    });
    return _present.empty() ? 0 : _present.front().code;
}

uint32_t ZyrpMessageBodyChain::length() const {
    uint32_t sum = 0;
    for (const auto& p : _present) sum += p.length(p.object);
    return sum;
}

void ZyrpMessageBodyChain::send(filter::ZyrpMessageIOFilter* io, uint8_t first) const {
    wrapped(_clazz, __LINE__, [&] {
        uint8_t code = first;
        for (const auto& p : _present) {
            if (p.code != code) throw ZyrpMessageException(_clazz, __LINE__);
            p.send(p.object, io);
            code = p.element->getNextMessageBody();
        }
        if (code != 0) throw ZyrpMessageException(_clazz, __LINE__);
    });
}

void ZyrpMessageBodyChain::recv(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget, uint8_t first) const {
    wrapped(_clazz, __LINE__, [&] {
        for (uint8_t code = first; code != 0;) {
            const Reader* reader = nullptr;
            for (const auto& r : _readers) {
                if (r.code == code) reader = &r;
            }
            if (reader == nullptr) throw ZyrpMessageException(_clazz, __LINE__, std::string(_unknownText));
            code = reader->read(io, budget);
        }
    });
}

}  // namespace _zyr::proto::msg
