// Random REQUEST and RESPONSE messages checked against the independent
// Python codec (testsupport/zyrwire): our bytes decode there into the bodies
// we set, its bytes for the same bodies equal ours, and we read its bytes
// back into those bodies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace {

// Per line "json<TAB>hex": the hex the codec writes from the json, then the
// summary of the bodies it reads from the hex.
const char* const SCRIPT = R"(
import json, sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages
def paths(b): return '%d/%s' % (b['flags'], ','.join(p['path'] for p in b['paths']))
def body(b):
    c = b['code']
    if c == 5: f = [b['path']]
    elif c in (6, 81): f = [paths(b)]
    elif c in (126, 127): f = [b['reason']]
    elif c == 80: f = [b['flags'], b['header_separator'], b['footer_separator'], b['sequence'], b['text']]
    elif c == 20: f = [b['flags'], b['type'], b['sequence']]
    elif c == 65: f = [b['copy'], b['overwrite'], b['fault_action']]
    elif c == 83: f = [b['separator'], b['record']['path']]
    elif c == 21: f = [b['flags'], b['exit_code']]
    elif c == 22: f = [b['flag_options']]
    elif c == 25: f = [b['id'], b['value']]
    elif c == 27: f = [b['flags'], b['module'], b['response_code']]
    elif c == 26: f = [b['flags'], b['command'], b['error_code'], b['name'], b['value']]
    elif c == 11: f = [b['flags'], b['flags_extension'], b['transformation']]
    return ':'.join(str(v) for v in [c] + f)
for line in sys.stdin.read().splitlines():
    fields, data = line.split('\t')
    f = json.loads(fields)
    encoded = zyrwire.encode({'type': f['type'], 'payload': messages.encode(f['type'], f['message']).hex()}).hex()
    d = zyrwire.decode(bytes.fromhex(data))
    m = messages.decode(d['type'], bytes.fromhex(d['payload']))
    print(encoded, ' '.join([str(m['flags'])] + [body(b) for b in m['bodies']]))
)";

std::string hexOf(const void* p, size_t n) {
    return n == 0 ? std::string() : zyrtest::toHex(std::string(static_cast<const char*>(p), n));
}

std::string hexOf(const std::string& s) {
    return hexOf(s.data(), s.size());
}

class Maker {
public:
    explicit Maker(uint32_t seed) : _rng(seed) {}
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(_rng); }
    bool coin() { return below(2) == 1; }
    std::string bytes(size_t most) {
        std::string s(below(static_cast<uint32_t>(most + 1)), '\0');
        for (char& c : s) c = static_cast<char>(below(256));
        return s;
    }

private:
    std::mt19937 _rng;
};

// One message: the json the codec writes it from, the summary both sides
// read from it, and how our side fills and reads it.
struct Built {
    std::vector<std::string> json;
    std::vector<std::string> summary;
    void add(int code, const std::string& fields, const std::string& line) {
        json.push_back("{\"code\": " + std::to_string(code) + (fields.empty() ? "" : ", ") + fields + "}");
        summary.push_back(std::to_string(code) + ":" + line);
    }
};

std::string q(const std::string& name, const std::string& value) {
    return "\"" + name + "\": \"" + value + "\"";
}
std::string n(const std::string& name, uint64_t value) {
    return "\"" + name + "\": " + std::to_string(value);
}
std::string pathList(const std::vector<std::string>& paths) {
    std::string out = "\"paths\": [";
    for (size_t i = 0; i < paths.size(); ++i)
        out += (i ? ", " : "") + std::string("{") + q("path", hexOf(paths[i])) + "}";
    return out + "]";
}
std::string joinHex(const std::vector<std::string>& paths) {
    std::string out;
    for (size_t i = 0; i < paths.size(); ++i) out += (i ? "," : "") + hexOf(paths[i]);
    return out;
}

template <class M>
void addPaths(Maker& r, Built& b, M& m, int code) {
    std::vector<std::string> paths(r.below(3));
    for (auto& p : paths) p = r.bytes(12);
    const uint8_t flags = r.coin() ? 0x80 : 0;
    for (const auto& p : paths) {
        if (code == 6) m.addSourcePath(static_cast<uint16_t>(p.size()), p.data());
        if constexpr (std::is_same_v<M, ZyrpRequestMessage>) {
            if (code == 81) m.addDestinationListPath(static_cast<uint16_t>(p.size()), p.data());
        }
    }
    if (code == 6) m.setSourceFlags(flags);
    if constexpr (std::is_same_v<M, ZyrpRequestMessage>) {
        if (code == 81) m.setDestinationListFlags(flags);
    }
    const int sent = flags | (paths.empty() ? 0 : 1);
    b.add(code, n("flags", flags) + ", " + pathList(paths), std::to_string(sent) + "/" + joinHex(paths));
}

template <class M>
void addCommon(Maker& r, Built& b, M& m, int code) {
    if (code == 126) {
        const uint16_t reason = static_cast<uint16_t>(r.below(65536));
        m.setAbort(reason);
        b.add(126, n("reason", reason), std::to_string(reason));
    } else if (code == 25) {
        for (uint8_t k = 0, count = static_cast<uint8_t>(r.below(3)); k < count; ++k) {
            const uint32_t v = r.below(1u << 31);
            m.setApplicationAttributeId(k);
            m.setApplicationAttributeUint32(v);
            m.fixApplicationAttribute();
            const uint8_t raw[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            b.add(25, n("type", 4) + ", " + n("id", k) + ", " + q("value", hexOf(raw, 4)),
                  std::to_string(k) + ":" + hexOf(raw, 4));
        }
    } else if (code == 27) {
        const uint8_t flags = r.coin() ? 0xC0 : 0x40, module = static_cast<uint8_t>(1 + r.below(9));
        const uint16_t rc = static_cast<uint16_t>(r.below(65536));
        m.setOperationModuleControlFlags(flags);
        m.setOperationModuleControlModuleNumber(module);
        m.setOperationModuleControlResponseCode(rc);
        b.add(27, n("flags", flags) + ", " + n("module", module) + ", " + n("response_code", rc),
              std::to_string(flags) + ":" + std::to_string(module) + ":" + std::to_string(rc));
    }
}

Built randomRequest(Maker& r, ZyrpRequestMessage& m) {
    Built b;
    for (int code : {5, 81, 6, 126, 80, 20, 65, 83, 21, 22, 25, 27}) {
        if (!r.coin()) continue;
        if (code == 5) {
            const std::string p = r.bytes(20);
            m.setDestinationPath(static_cast<uint16_t>(p.size()), p.data());
            b.add(5, q("path", hexOf(p)), hexOf(p));
        } else if (code == 81 || code == 6) {
            addPaths(r, b, m, code);
        } else if (code == 80) {
            const uint8_t flags = static_cast<uint8_t>(r.below(256));
            const uint16_t seq = static_cast<uint16_t>(r.below(65536));
            const std::string t = r.bytes(30);
            m.setTextBlockFlags(flags);
            m.setTextBlockSequence(seq);
            m.setTextBlockText(static_cast<uint16_t>(t.size()), t.data());
            b.add(80,
                  n("flags", flags) + ", " + n("footer_separator", 0) + ", " + n("sequence", seq) + ", " +
                      q("text", hexOf(t)),
                  std::to_string(flags) + ":0:0:" + std::to_string(seq) + ":" + hexOf(t));
        } else if (code == 20) {
            const uint8_t flags = static_cast<uint8_t>(r.below(2)), type = static_cast<uint8_t>(r.below(128));
            const uint16_t seq = static_cast<uint16_t>(r.below(65536));
            m.setOperationIndicatorFlags(flags);
            m.setOperationIndicatorType(type);
            m.setOperationIndicatorSequence(seq);
            b.add(20, n("flags", flags) + ", " + n("type", type) + ", " + n("sequence", seq),
                  std::to_string(flags) + ":" + std::to_string(type) + ":" + std::to_string(seq));
        } else if (code == 65) {
            const uint8_t c = static_cast<uint8_t>(r.below(5)), o = static_cast<uint8_t>(r.below(5)),
                          f = static_cast<uint8_t>(r.below(3));
            m.setModes(c, o, f);
            b.add(65, n("copy", c) + ", " + n("overwrite", o) + ", " + n("fault_action", f),
                  std::to_string(c) + ":" + std::to_string(o) + ":" + std::to_string(f));
        } else if (code == 83) {
            const std::string p = r.bytes(20);
            m.setPath('/', static_cast<uint16_t>(p.size()), p.data());
            b.add(83, n("separator", '/') + ", \"record\": {" + q("path", hexOf(p)) + "}", "47:" + hexOf(p));
        } else if (code == 21) {
            const uint8_t flags = r.coin() ? 0x80 : 0;
            const uint16_t exit = static_cast<uint16_t>(r.below(65536));
            m.setFinFlags(flags);
            m.setFinExitCode(exit);
            b.add(21, n("flags", flags) + ", " + n("exit_code", exit),
                  std::to_string(flags) + ":" + std::to_string(exit));
        } else if (code == 22) {
            const uint32_t o = r.below(1u << 31) * 2 + r.below(2);
            m.setOperationOptionsFlagOptions(o);
            b.add(22, n("flag_options", o), std::to_string(o));
        } else {
            addCommon(r, b, m, code);
        }
    }
    return b;
}

Built randomResponse(Maker& r, ZyrpResponseMessage& m) {
    Built b;
    for (int code : {11, 127, 126, 25, 26, 27, 6}) {
        if (!r.coin()) continue;
        if (code == 11) {
            const uint8_t flags = static_cast<uint8_t>(r.below(256)), ext = static_cast<uint8_t>(r.below(256));
            const uint16_t t = static_cast<uint16_t>(r.below(65536));
            m.addBlockCipherFlags(flags);
            m.addBlockCipherFlagsExtension(ext);
            m.setBlockCipherTransformation(t);
            b.add(11, n("flags", flags) + ", " + n("flags_extension", ext) + ", " + n("transformation", t),
                  std::to_string(flags) + ":" + std::to_string(ext) + ":" + std::to_string(t));
        } else if (code == 127) {
            const uint16_t reason = static_cast<uint16_t>(r.below(65536));
            m.setError(reason);
            b.add(127, n("reason", reason), std::to_string(reason));
        } else if (code == 26) {
            for (uint32_t k = 0, count = r.below(3); k < count; ++k) {
                const uint8_t command = static_cast<uint8_t>(1 + r.below(3)), flags = static_cast<uint8_t>(r.below(2));
                const uint16_t error = static_cast<uint16_t>(r.below(65536));
                const std::string name = r.bytes(10), value = r.bytes(10);
                m.setEnvironmentModifierFlags(flags);
                m.setEnvironmentModifierCommand(command);
                m.setEnvironmentModifierErrorCode(error);
                m.setEnvironmentModifierName(static_cast<uint16_t>(name.size()), name.data());
                m.setEnvironmentModifierValue(static_cast<uint16_t>(value.size()), value.data());
                m.fixEnvironmentModifier();
                b.add(26,
                      n("flags", flags) + ", " + n("command", command) + ", " + n("error_code", error) + ", " +
                          q("name", hexOf(name)) + ", " + q("value", hexOf(value)),
                      std::to_string(flags) + ":" + std::to_string(command) + ":" + std::to_string(error) + ":" +
                          hexOf(name) + ":" + hexOf(value));
            }
        } else if (code == 6) {
            addPaths(r, b, m, 6);
        } else {
            addCommon(r, b, m, code);
        }
    }
    return b;
}

// What our side reads from a message, in the summary's form.
std::string summary(ZyrpRequestMessage& m) {
    std::vector<std::string> out{std::to_string(m.hasFlags(1) ? 1 : 0)};
    auto paths = [](uint8_t flags, uint16_t count, const std::function<std::string(uint16_t)>& at) {
        std::string s = std::to_string(flags) + "/";
        for (uint16_t i = 0; i < count; ++i) s += (i ? "," : "") + at(i);
        return s;
    };
    auto bits = [](const std::function<bool(uint8_t)>& has) {
        int v = 0;
        for (int bit = 0; bit < 8; ++bit) v |= has(uint8_t(1u << bit)) ? 1 << bit : 0;
        return v;
    };
    if (m.hasDestination()) out.push_back("5:" + hexOf(m.getDestinationPathPtr(), m.getDestinationPathLength()));
    if (m.hasDestinationList()) {
        out.push_back("81:" + paths(uint8_t(bits([&](uint8_t f) { return m.hasDestinationListFlags(f); })),
                                    m.getNumberOfDestinationListPaths(), [&](uint16_t i) {
                                        return hexOf(m.getDestinationListPathPtr(i), m.getDestinationListPathLength(i));
                                    }));
    }
    if (m.hasSource()) {
        out.push_back("6:" + paths(uint8_t(bits([&](uint8_t f) { return m.hasSourceFlags(f); })),
                                   m.getNumberOfSourcePaths(),
                                   [&](uint16_t i) { return hexOf(m.getSourcePathPtr(i), m.getSourcePathLength(i)); }));
    }
    if (m.hasAbort()) out.push_back("126:" + std::to_string(m.getAbortReason()));
    if (m.hasTextBlock()) {
        out.push_back("80:" + std::to_string(bits([&](uint8_t f) { return m.hasTextBlockFlags(f); })) +
                      ":0:0:" + std::to_string(m.getTextBlockSequence()) + ":" +
                      hexOf(m.getTextBlockTextPtr(), m.getTextBlockTextLength()));
    }
    if (m.hasOperationIndicator()) {
        out.push_back("20:" + std::to_string(m.hasOperationIndicatorFlags(1) ? 1 : 0) + ":" +
                      std::to_string(m.getOperationIndicatorType()) + ":" +
                      std::to_string(m.getOperationIndicatorSequence()));
    }
    if (m.hasModes()) {
        out.push_back("65:" + std::to_string(m.getModeCopy()) + ":" + std::to_string(m.getModeOverwrite()) + ":" +
                      std::to_string(m.getModeFaultAction()));
    }
    if (m.hasPath())
        out.push_back("83:" + std::to_string(int(m.getPathSeparator())) + ":" +
                      hexOf(m.getPathPtr(), m.getPathLength()));
    if (m.hasFin()) {
        out.push_back("21:" + std::to_string(m.hasFinFlags(0x80) ? 0x80 : 0) + ":" +
                      std::to_string(m.getFinExitCode()));
    }
    if (m.hasOperationOptions()) out.push_back("22:" + std::to_string(m.getOperationOptionsFlagOptions()));
    for (m.resetApplicationAttributeIterator(); m.hasNextApplicationAttribute();) {
        m.nextApplicationAttribute();
        const uint32_t v = m.getApplicationAttributeUint32();
        const uint8_t raw[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        out.push_back("25:" + std::to_string(m.getApplicationAttributeId()) + ":" + hexOf(raw, 4));
    }
    if (m.hasOperationModuleControl()) {
        out.push_back("27:" + std::to_string(bits([&](uint8_t f) { return m.hasOperationModuleControlFlags(f); })) +
                      ":" + std::to_string(m.getOperationModuleControlModuleNumber()) + ":" +
                      std::to_string(m.getOperationModuleControlResponseCode()));
    }
    std::string s;
    for (size_t i = 0; i < out.size(); ++i) s += (i ? " " : "") + out[i];
    return s;
}

std::string summary(ZyrpResponseMessage& m) {
    std::vector<std::string> out{std::to_string(m.hasFlags(1) ? 1 : 0)};
    if (m.hasBlockCipher()) {
        out.push_back("11:" + std::to_string(m.getBlockCipherFlags()) + ":" +
                      std::to_string(m.getBlockCipherFlagsExtension()) + ":" +
                      std::to_string(m.getBlockCipherTransformation()));
    }
    if (m.hasError()) out.push_back("127:" + std::to_string(m.getErrorReason()));
    if (m.hasAbort()) out.push_back("126:" + std::to_string(m.getAbortReason()));
    for (m.resetApplicationAttributeIterator(); m.hasNextApplicationAttribute();) {
        m.nextApplicationAttribute();
        const uint32_t v = m.getApplicationAttributeUint32();
        const uint8_t raw[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        out.push_back("25:" + std::to_string(m.getApplicationAttributeId()) + ":" + hexOf(raw, 4));
    }
    for (m.resetEnvironmentModifierIterator(); m.hasNextEnvironmentModifier();) {
        m.nextEnvironmentModifier();
        out.push_back("26:" + std::to_string(m.hasEnvironmentModifierFlags(1) ? 1 : 0) + ":" +
                      std::to_string(m.getEnvironmentModifierCommand()) + ":" +
                      std::to_string(m.getEnvironmentModifierErrorCode()) + ":" +
                      hexOf(m.getEnvironmentModifierNamePtr(), m.getEnvironmentModifierNameLength()) + ":" +
                      hexOf(m.getEnvironmentModifierValuePtr(), m.getEnvironmentModifierValueLength()));
    }
    if (m.hasOperationModuleControl()) {
        int flags = 0;
        for (int bit = 0; bit < 8; ++bit) flags |= m.hasOperationModuleControlFlags(uint8_t(1u << bit)) ? 1 << bit : 0;
        out.push_back("27:" + std::to_string(flags) + ":" + std::to_string(m.getOperationModuleControlModuleNumber()) +
                      ":" + std::to_string(m.getOperationModuleControlResponseCode()));
    }
    if (m.hasSource()) {
        int flags = 0;
        for (int bit = 0; bit < 8; ++bit) flags |= m.hasSourceFlags(uint8_t(1u << bit)) ? 1 << bit : 0;
        std::string s = "6:" + std::to_string(flags) + "/";
        for (uint16_t i = 0; i < m.getNumberOfSourcePaths(); ++i) {
            s += (i ? "," : "") + hexOf(m.getSourcePathPtr(i), m.getSourcePathLength(i));
        }
        out.push_back(s);
    }
    std::string s;
    for (size_t i = 0; i < out.size(); ++i) s += (i ? " " : "") + out[i];
    return s;
}

template <class M>
void crossCheck(const std::function<Built(Maker&, M&)>& fill, uint8_t type) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    Maker r(20261217 + type);
    std::vector<std::string> jsons, ours, expected;
    std::string input;
    for (int i = 0; i < 300; ++i) {
        std::unique_ptr<M> m(M::createInstance(false));
        const bool flag = r.coin();
        if (flag) m->setFlags(1);
        Built b = fill(r, *m);
        std::string bodies;
        for (size_t k = 0; k < b.json.size(); ++k) bodies += (k ? ", " : "") + b.json[k];
        jsons.push_back("{\"type\": " + std::to_string(type) + ", \"message\": {\"flags\": " + std::to_string(flag) +
                        ", \"bodies\": [" + bodies + "]}}");
        std::string line = std::to_string(flag);
        for (const auto& s : b.summary) line += " " + s;
        expected.push_back(line);
        const zyrptest::Bytes bytes = zyrptest::sent(*m);
        ours.push_back(zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
        input += jsons.back() + "\t" + ours.back() + "\n";
    }
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, input);
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    for (size_t i = 0; i < jsons.size(); ++i) {
        SCOPED_TRACE(jsons[i]);
        std::string theirs, decoded;
        ASSERT_TRUE(static_cast<bool>(lines >> theirs)) << "line " << i;
        std::getline(lines, decoded);
        EXPECT_EQ(theirs, ours[i]);
        EXPECT_EQ(decoded.substr(1), expected[i]);
        const std::string raw = zyrtest::fromHex(theirs);
        const zyrptest::Bytes wire(raw.begin(), raw.end());
        zyrptest::Reading reading(wire);
        std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> header(
            _zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
        bool end = false;
        header->s_recv(reading.io(), &end);
        std::unique_ptr<M> back(M::createInstance(header.release()));
        back->s_recv(reading.io());
        EXPECT_EQ(summary(*back), expected[i]);
    }
}

}  // namespace

TEST(ZyrpRequestResponseCrossCheck, RandomRequestsAgreeWithTheIndependentCodec) {
    crossCheck<ZyrpRequestMessage>(randomRequest, 0x03);
}

TEST(ZyrpRequestResponseCrossCheck, RandomResponsesAgreeWithTheIndependentCodec) {
    crossCheck<ZyrpResponseMessage>(randomResponse, 0x21);
}
