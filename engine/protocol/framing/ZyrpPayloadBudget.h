#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"

namespace _zyr::proto::msg {

namespace filter {
class ZyrpMessageIOFilter;
}

// What a received message's declared length leaves for its payload, spent
// as its structures read themselves: no structure may claim more, so a
// peer's lengths are checked before anything is allocated for them.
class ZyrpPayloadBudget {
public:
    ZyrpPayloadBudget(const ZyrpMessageHeader* header, const char* clazz) : _clazz(clazz) {
        const uint32_t declared = header->getLength();
        const uint32_t headers = header->_length();
        _left = declared > headers ? declared - headers : 0;
    }

    size_t left() const { return _left; }
    // More than is left: ZyrpMessageException.
    void spend(size_t n, int line) {
        if (n > _left) throw ZyrpMessageException(_clazz, line);
        _left -= n;
    }

    // A new body or bundle in slot (replacing one read before), read within
    // what is left; the code of what follows it.
    template <class T>
    uint8_t read(std::unique_ptr<T>& slot, filter::ZyrpMessageIOFilter* io, int line) {
        slot = createOwned<T>(_clazz, line);
        return readInto(*slot, io, line);
    }
    template <class T>
    uint8_t readInto(T& body, filter::ZyrpMessageIOFilter* io, int line) {
        body._set_recv_limit(_left);
        spend(body.s_recv(io), line);
        return body.getNextMessageBody();
    }

private:
    const char* _clazz;
    size_t _left = 0;
};

}  // namespace _zyr::proto::msg
