#pragma once
// The file messages on the wire for their tests: a message's payload as
// sent, the codes of its chain, and the check of a golden message.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "sefo/rt/SefoException.h"

namespace zyrptest {

// The payload of m after _fix2send, without its headers.
template <class M>
Bytes sentPayload(M& m) {
    const Bytes all = sent(m);
    EXPECT_EQ(m._length(), all.size());
    return Bytes(all.begin() + static_cast<long>(m.getHeader()->_length()), all.end());
}

// The first code of a payload, then each body's next code, walking the
// bodies from offset.
inline std::vector<uint8_t> codesOf(const Bytes& payload, size_t offset) {
    std::vector<uint8_t> codes{payload.at(0)};
    for (size_t at = offset; at + 4 <= payload.size();) {
        codes.push_back(payload[at] & 0x7F);
        const size_t units = (size_t{payload[at + 2]} << 8) | payload[at + 3];
        if (units == 0) break;
        at += units * 8;
    }
    return codes;
}

// The message the protocol's example gives: built is written as exactly the
// payload in hex, which reads back into what check expects; cut short
// anywhere it is refused with ZyrtIOException, and with any one bit flipped
// it reads or is refused with one of the system's exceptions.
template <class M>
void expectGoldenMessage(M& built, const std::string& hex, const std::function<void(M&)>& check) {
    const Bytes payload = hexBytes(hex);
    EXPECT_EQ(sentPayload(built), payload);
    check(*readAs<M>(payload.size(), payload));
    for (size_t n = 0; n < payload.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(readAs<M>(payload.size(), Bytes(payload.begin(), payload.begin() + static_cast<long>(n))),
                     _zyr::transport::io::ZyrtIOException);
    }
    for (size_t bit = 0; bit < payload.size() * 8; ++bit) {
        Bytes flipped = payload;
        flipped[bit / 8] = static_cast<uint8_t>(flipped[bit / 8] ^ (1 << (bit % 8)));
        try {
            readAs<M>(flipped.size(), flipped);
        } catch (const sefo::_rt::SefoException&) {}
    }
}

}  // namespace zyrptest
