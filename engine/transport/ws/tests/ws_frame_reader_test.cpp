#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transport/ws/ws_frame_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;
using event = ws_frame_reader::event;

// One frame: the first byte as given, the length in its shortest form (or
// the 64-bit one when long64), masked with a fixed key when masked.
Bytes frame(uint8_t first, const std::string& payload, bool masked, bool long64 = false) {
    Bytes f{first};
    const uint8_t maskBit = masked ? 0x80 : 0;
    const size_t n = payload.size();
    if (long64) {
        f.push_back(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8) f.push_back(static_cast<uint8_t>(uint64_t{n} >> shift));
    } else if (n < 126) {
        f.push_back(static_cast<uint8_t>(maskBit | n));
    } else {
        f.push_back(maskBit | 126);
        f.push_back(static_cast<uint8_t>(n >> 8));
        f.push_back(static_cast<uint8_t>(n));
    }
    const uint8_t key[4] = {0x37, 0xfa, 0x21, 0x3d};
    Bytes body(payload.begin(), payload.end());
    if (masked) {
        f.insert(f.end(), key, key + 4);
        for (size_t i = 0; i < body.size(); ++i) body[i] ^= key[i % 4];
    }
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

Bytes join(std::initializer_list<Bytes> frames) {
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

// What a reader makes of a stream fed in pieces of the given size: the
// data, and the events other than data as letters (i ping, o pong, c close,
// e error).
struct Read {
    std::string data;
    std::string events;
    std::string control;
    uint16_t error = 0;
};

Read readAll(Bytes stream, size_t piece, bool masked) {
    ws_frame_reader reader(masked);
    Read r;
    for (size_t at = 0; at < stream.size();) {
        const size_t length = std::min(piece, stream.size() - at);
        size_t used = 0;
        while (used < length) {
            const ws_frame_reader::step s = reader.next(stream.data() + at + used, length - used);
            used += s.consumed;
            // Data comes still masked: its key runs on from key_offset.
            for (size_t i = 0; s.what == event::data && i < s.length; ++i) {
                r.data += static_cast<char>(s.payload[i] ^ (s.key != nullptr ? s.key[(s.key_offset + i) % 4] : 0));
            }
            if (s.what == event::ping || s.what == event::pong || s.what == event::close) {
                r.events += s.what == event::ping ? 'i' : s.what == event::pong ? 'o' : 'c';
                r.control.append(reinterpret_cast<const char*>(s.payload), s.length);
            }
            if (s.what == event::error) {
                r.events += 'e';
                r.error = reader.error_status();
            }
            if (s.what == event::error || s.what == event::close) return r;
            if (s.consumed == 0) break;
        }
        at += length;
    }
    return r;
}

}  // namespace

TEST(WsFrameReader, FragmentsAndControlFramesBetweenThemInAnyPieces) {
    const std::string big(70000, 'b');
    // Status 1000 and a reason.
    const std::string closing = std::string("\x03\xe8") + "bye";
    for (bool masked : {false, true}) {
        const Bytes stream = join({frame(0x82, "whole", masked), frame(0x02, "fir", masked), frame(0x89, "p1", masked),
                                   frame(0x00, "", masked), frame(0x8a, "", masked), frame(0x80, "st", masked),
                                   frame(0x81, "text", masked), frame(0x82, big, masked, true), frame(0x82, "", masked),
                                   frame(0x88, closing, masked), frame(0x82, "after the close", masked)});
        // Every header and payload split at every place, and all at once.
        for (size_t piece : {size_t(1), size_t(3), size_t(7), size_t(1) << 20}) {
            SCOPED_TRACE(std::to_string(masked) + " " + std::to_string(piece));
            const Read r = readAll(stream, piece, masked);
            EXPECT_EQ(r.data, "wholefirsttext" + big);
            EXPECT_EQ(r.events, "ioc");
            EXPECT_EQ(r.control, "p1" + closing);
        }
    }
}

TEST(WsFrameReader, ForbiddenFramesEndInAProtocolError) {
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"reserved bit", frame(0xc2, "x", false)},
        {"masked frame to a client", frame(0x82, "x", true)},
        {"continuation without a start", frame(0x80, "x", false)},
        {"new message inside a fragmented one", join({frame(0x02, "x", false), frame(0x82, "y", false)})},
        {"fragmented control frame", frame(0x09, "x", false)},
        {"control frame over 125 bytes", frame(0x89, std::string(126, 'x'), false)},
        {"unknown opcode", frame(0x83, "x", false)},
        {"length with its top bit set", Bytes{0x82, 0x7f, 0x80, 0, 0, 0, 0, 0, 0, 1, 'x'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = readAll(c.stream, 1, false);
        EXPECT_EQ(r.events, "e");
        EXPECT_EQ(r.error, 1002);
    }
    // A server refuses unmasked frames.
    EXPECT_EQ(readAll(frame(0x82, "x", false), 1, true).events, "e");
}
