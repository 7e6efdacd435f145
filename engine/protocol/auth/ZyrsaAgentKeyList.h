#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/auth/ZyrsaTokenBytes.h"

namespace _zyr::auth::token {

// The keys of an SSH agent's identities answer: the answer itself, owned
// here, and the place of its first key entry (pairs of SSH strings: key
// blob, comment), so that the list stays readable as long as this object.
class ZyrsaAgentKeyList {
public:
    ZyrsaAgentKeyList(ZyrsaTokenBytes reply, size_t firstKey, uint32_t numberOfKeys) noexcept
        : _reply(std::move(reply)), _firstKey(firstKey), _numberOfKeys(numberOfKeys) {}

    const uint8_t* getData() const noexcept { return _reply.data() + _firstKey; }
    size_t getLength() const noexcept { return _reply.size() - _firstKey; }
    uint32_t getNumberOfKeys() const noexcept { return _numberOfKeys; }

private:
    ZyrsaTokenBytes _reply;
    size_t _firstKey;
    uint32_t _numberOfKeys;
};

}  // namespace _zyr::auth::token
