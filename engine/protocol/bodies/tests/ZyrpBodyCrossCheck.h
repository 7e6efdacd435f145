#pragma once
// Body-level checks against the independent Python reader and writer
// (testsupport/zyrwire/bodies*.py): a body's fields as the JSON object
// zyrwire decodes it into, and one run of the Python side over many chains.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/tests/ZyrpBodyGolden.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoException.h"
#include "testsupport/RunCommand.h"

namespace zyrptest {

// Bytes from hex digits; spaces and bars between them are ignored.
inline Bytes hexBytes(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
    const std::string raw = zyrtest::fromHex(digits);
    return Bytes(raw.begin(), raw.end());
}

// n zero bytes in hex.
inline std::string zeros(size_t n) {
    return std::string(2 * n, '0');
}

// A body settled and written, twice: the second write must add nothing.
inline Bytes sentBody(_zyr::proto::msg::_struct::body::ZyrpStructExtensionBody& body) {
    body._fix2send();
    return written([&](auto* io) {
        body.s_send(io);
        body.s_send(io);
    });
}

// A body the protocol's own examples give: how to build it and its bytes.
template <class Body>
struct GoldenBody {
    const char* name;
    std::function<void(Body&)> build;
    std::string hex;
};

// Each golden body is written byte for byte, read back into the same
// fields (json gives them), refused when cut short anywhere
// (ZyrtIOException) or marked must-understand (ZyrpStructException), and
// read with any one bit flipped either into some fields or into one of the
// system's exceptions (the sanitizer build catches an over-read).
template <class Body, class Json>
void checkGoldenBodies(const std::vector<GoldenBody<Body>>& golden, Json json) {
    for (const auto& g : golden) {
        SCOPED_TRACE(g.name);
        Body sent;
        g.build(sent);
        sent._fix2send();
        const std::string fields = json(sent);
        const Bytes wire = hexBytes(g.hex);
        expectGolden<Body>(g.build, wire, [&](const Body& back) { EXPECT_EQ(json(back), fields); });
        for (size_t n = 0; n < wire.size(); ++n) {
            expectRefused<Body, _zyr::transport::io::ZyrtIOException>(
                Bytes(wire.begin(), wire.begin() + static_cast<long>(n)));
        }
        Bytes marked = wire;
        marked[0] |= 0x80;
        expectRefused<Body, _zyr::proto::msg::_struct::ZyrpStructException>(marked);
        for (size_t bit = 0; bit < wire.size() * 8; ++bit) {
            Bytes flipped = wire;
            flipped[bit / 8] = static_cast<uint8_t>(flipped[bit / 8] ^ (1 << (bit % 8)));
            Reading r(flipped);
            try {
                Body().s_recv(r.io());
            } catch (const sefo::_rt::SefoException&) {}
        }
    }
}

// A JSON object built field by field, in the order given.
class JsonObject {
public:
    JsonObject& num(const char* key, uint64_t v) { return raw(key, std::to_string(v)); }
    JsonObject& hex(const char* key, const uint8_t* p, size_t n) {
        return raw(
            key,
            "\"" + (n == 0 ? std::string() : zyrtest::toHex(std::string(reinterpret_cast<const char*>(p), n))) + "\"");
    }
    JsonObject& str(const char* key, const std::string& s) { return raw(key, "\"" + s + "\""); }
    JsonObject& obj(const char* key, const JsonObject& o) { return raw(key, o.text()); }
    JsonObject& list(const char* key, const std::vector<std::string>& items) {
        std::string s = "[";
        for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + items[i];
        return raw(key, s + "]");
    }
    JsonObject& raw(const char* key, const std::string& json) {
        _text += (_text.empty() ? "" : ",") + std::string("\"") + key + "\":" + json;
        return *this;
    }
    std::string text() const { return "{" + _text + "}"; }

private:
    std::string _text;
};

// The head fields zyrwire reports for every body in a chain.
inline JsonObject bodyHead(const _zyr::proto::msg::_struct::body::ZyrpStructExtensionBody& b, uint8_t code,
                           const char* name) {
    JsonObject o;
    o.num("code", code).str("name", name).num("next", b.getNextMessageBody());
    return o.num("pad", b._get_pad_length()).num("units", b.getLength());
}

// One chain: its bodies as a JSON list and the bytes we wrote for it.
struct ChainCase {
    std::vector<std::string> bodies;
    std::vector<uint8_t> bytes;
};

// What the Python side made of one chain: the bytes it encodes from the JSON
// list, and its decoding of our bytes and the JSON list we gave, both as
// canonical JSON.
struct ChainVerdict {
    std::string encoded;
    std::string decoded;
    std::string expected;
};

// Runs zyrwire over the chains, with the body codes a message may carry.
inline std::vector<ChainVerdict> crossCheckChains(const std::vector<ChainCase>& chains, const std::string& codes) {
    static const char* const SCRIPT = R"(
import json, sys
sys.path.insert(0, sys.argv[1])
import bodies
allowed = set(int(c) for c in sys.argv[2].split(','))
canon = lambda v: json.dumps(v, sort_keys=True, separators=(',', ':'))
derived = ('name', 'next', 'pad', 'units')
for line in sys.stdin.read().splitlines():
    listed, data = line.split('\t')
    listed = json.loads(listed)
    first, encoded = bodies.encode_chain([{k: v for k, v in b.items() if k not in derived} for b in listed], allowed)
    data = bytes.fromhex(data)
    decoded, end = bodies.decode_chain(data, 0, listed[0]['code'] if listed else 0, allowed)
    if end != len(data): raise ValueError('%d bytes after the chain' % (len(data) - end))
    print(encoded.hex(), canon(decoded), canon(listed))
)";
    std::string input;
    for (const auto& c : chains) {
        std::string list = "[";
        for (size_t i = 0; i < c.bodies.size(); ++i) list += (i ? "," : "") + c.bodies[i];
        input += list + "]\t" + zyrtest::toHex(std::string(c.bytes.begin(), c.bytes.end())) + "\n";
    }
    const auto r = zyrtest::runCommand(
        {"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire", codes}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<ChainVerdict> out;
    std::istringstream lines(r.out);
    for (ChainVerdict v; lines >> v.encoded >> v.decoded >> v.expected;) out.push_back(v);
    EXPECT_EQ(out.size(), chains.size()) << r.err;
    return out;
}

// Random bodies of one kind, filled by fill(seed, body): Python decodes our
// bytes into our fields (json gives them), its bytes for those fields are
// ours, and we read its bytes back into the same fields.
template <class Body, class Fill, class Json>
void crossCheckBodies(Fill fill, Json json, const std::string& code, uint32_t count = 100) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    std::vector<ChainCase> chains;
    std::vector<std::string> ours;
    for (uint32_t seed = 1; seed <= count; ++seed) {
        Body body;
        fill(seed, body);
        const Bytes bytes = sentBody(body);
        ours.push_back(json(body));
        chains.push_back({{ours.back()}, bytes});
    }
    const auto verdicts = crossCheckChains(chains, code);
    ASSERT_EQ(verdicts.size(), chains.size());
    for (size_t i = 0; i < chains.size(); ++i) {
        SCOPED_TRACE(ours[i]);
        EXPECT_EQ(verdicts[i].decoded, verdicts[i].expected);
        const Bytes theirs = hexBytes(verdicts[i].encoded);
        EXPECT_EQ(theirs, chains[i].bytes);
        Reading r(theirs);
        Body back;
        back.s_recv(r.io());
        EXPECT_EQ(json(back), ours[i]);
    }
}

}  // namespace zyrptest
