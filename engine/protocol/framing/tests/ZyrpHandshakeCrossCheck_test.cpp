// Random WELCOME and HELLO messages checked against the independent Python
// reader and writer of the framing (testsupport/zyrwire): our bytes decode
// there into the fields we set, its bytes for the same fields equal ours,
// and we read its bytes back into those fields.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpWelcomeMessage;

namespace {

// Per input line "fields-json<TAB>hex": the hex zyrwire encodes from the
// fields, then a flat summary of the handshake it decodes from the hex, in
// the form summary() below gives.
const char* const SCRIPT = R"(
import json, sys
sys.path.insert(0, sys.argv[1])
import zyrwire
def j(values): return ','.join(str(v) for v in values)
def body(b):
    c = b['code']
    if c == 5: f = [b['path']]
    elif c == 6: f = [b['flags'], j(p['path'] for p in b['paths'])]
    elif c == 7:
        e = b['extended'] or {'flags': 0, 'time_to_measure': 0}
        f = [b['number_of_files'], b['file_length'], e['flags'], e['time_to_measure']]
    elif c in (8, 9): f = [b['flags'], b['options']] + [b[k] for k in ('challenge', 'realm', 'response', 'modifier') if k in b]
    elif c == 10: f = [b['flags'], b['flags_extension'], j(b['ciphers'])]
    elif c == 12: f = [b['flags'], b['algorithm'], b['levels']]
    elif c == 14: f = [j(b['digests'])]
    elif c == 16: f = []
    elif c == 17: f = [b['key_format'], b['key_slot'], b['key'], b['key_hash_algorithm'], b['key_hash']]
    elif c == 18:
        s = b['signature']
        f = [b['flags'], b['encoded']] + ([s['algorithm'], s['message'], s['signature']] if s else [])
    elif c == 19: f = [b['presence'], b['first'], b['second']]
    elif c == 25: f = [b['type'], b['id'], b['value']]
    elif c == 29: f = [b['flags'], b['shift'], b['channel_index'], b['id_encoded'], b['encrypted'], b['mac']]
    elif c == 126: f = [b['reason']]
    return ':'.join(str(v) for v in [c] + f)
# All of the input first: our writer does not read while it writes.
for line in sys.stdin.read().splitlines():
    fields, data = line.split('\t')
    encoded = zyrwire.encode(json.loads(fields)).hex()
    d = zyrwire.decode(bytes.fromhex(data))
    h = d.get('hello') or d['welcome']
    s = h['session']
    out = [d['name'], d['length']]
    if 'hello' in d:
        out += [h['flags'], h['application_type'], h['mode_copy'], h['mode_overwrite'], h['mode_fault_action'], h['options']]
    out += [s['kelv_cong_mode'], s['flags'], s['buffer_size'],
            j('%d:%d:%d:%s:%s' % (m['flags'], m['command'], m['error_code'], m['name'], m['value']) for m in s['modifiers']),
            j(h['encodings']), j(body(b) for b in h['bodies'])]
    print(encoded, ' '.join(str(v) if v != '' else '-' for v in out))
)";

std::string hex(const uint8_t* p, size_t n) {
    return n == 0 ? std::string() : zyrtest::toHex(std::string(reinterpret_cast<const char*>(p), n));
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

std::string field(const std::string& s) {
    return s.empty() ? "-" : s;
}

// Fills a message and the matching JSON together, from one random stream.
class Maker {
public:
    explicit Maker(uint32_t seed) : _rng(seed) {}
    bool coin() { return (_rng() & 1) != 0; }
    uint32_t below(uint32_t n) { return _rng() % n; }
    uint64_t u64() { return (uint64_t{_rng()} << 32) | _rng(); }
    std::string bytes(size_t n) {
        std::string s(n, '\0');
        for (auto& c : s) c = static_cast<char>(_rng());
        return s;
    }
    std::string bytes() { return bytes(below(4) == 0 ? 0 : below(40)); }
    // A random choice of code pages, added to both sides.
    std::string encodings(const std::function<void(uint16_t)>& add) {
        static constexpr uint16_t PAGES[] = {1, 1200, 1201, 12000, 12001, 65001};
        std::vector<std::string> out;
        for (uint32_t i = 0, n = below(5); i < n; ++i) {
            const uint16_t page = PAGES[below(6)];
            add(page);
            out.push_back(std::to_string(page));
        }
        return "[" + joined(out) + "]";
    }

private:
    std::mt19937 _rng;
};

std::string jhex(const std::string& s) {
    return "\"" + zyrtest::toHex(s) + "\"";
}

struct Built {
    std::unique_ptr<_zyr::proto::msg::ZyrpMessage> message;
    std::string json;
};

Built randomWelcome(Maker& r) {
    auto* m = ZyrpWelcomeMessage::createInstance(r.coin());
    Built b{std::unique_ptr<_zyr::proto::msg::ZyrpMessage>(m), ""};
    const uint64_t buffer = r.u64();
    m->setBufferSize(buffer);
    std::ostringstream o;
    o << "{\"type\":1,\"flags\":" << (m->isSessionLayerMessage() ? 128 : 0)
      << ",\"welcome\":{\"session\":{\"buffer_size\":" << buffer
      << "},\"encodings\":" << r.encodings([&](uint16_t p) { m->addEncoding(p); }) << ",\"bodies\":[";
    std::vector<std::string> bodies;
    if (r.coin()) {
        const bool pre = r.coin(), auth = r.coin();
        const std::string challenge = r.bytes(), realm = r.bytes();
        m->setChallenge(pre, auth, static_cast<uint16_t>(challenge.size()), challenge.data(),
                        static_cast<uint16_t>(realm.size()), realm.data());
        bodies.push_back("{\"code\":8,\"flags\":" + std::to_string(pre ? 1 : 2) +
                         ",\"options\":" + std::to_string(auth ? 1 : 0) + ",\"challenge\":" + jhex(challenge) +
                         ",\"realm\":" + jhex(realm) + "}");
    }
    for (uint32_t i = 0, n = r.below(4); i < n; ++i) {
        auto& c = m->credentials();
        const uint8_t flags = static_cast<uint8_t>(r.below(256) & 0xFE);
        const std::string encoded = r.bytes();
        c.setX509CredentialFlags(flags);
        c.setX509CredentialEncoded(static_cast<uint16_t>(encoded.size()), encoded.data());
        std::string signature = "null";
        if (r.coin()) {
            const uint8_t algorithm = static_cast<uint8_t>(r.below(256));
            const std::string message = r.bytes(), sig = r.bytes();
            c.setX509CredentialDigitalSignature(algorithm, static_cast<uint16_t>(message.size()), message.data(),
                                                static_cast<uint16_t>(sig.size()), sig.data());
            signature = "{\"algorithm\":" + std::to_string(algorithm) + ",\"message\":" + jhex(message) +
                        ",\"signature\":" + jhex(sig) + "}";
        }
        c.fixX509Credential();
        bodies.push_back("{\"code\":18,\"flags\":" + std::to_string(flags) + ",\"encoded\":" + jhex(encoded) +
                         ",\"signature\":" + signature + "}");
    }
    if (r.coin()) {
        m->setKeyExchange();
        bodies.push_back("{\"code\":16}");
    }
    o << joined(bodies) << "]}}";
    b.json = o.str();
    return b;
}

Built randomHello(Maker& r) {
    auto* m = ZyrpHelloMessage::createInstance(r.coin());
    Built b{std::unique_ptr<_zyr::proto::msg::ZyrpMessage>(m), ""};
    const uint8_t flags = static_cast<uint8_t>(r.below(256)), type = static_cast<uint8_t>(r.below(256));
    const uint8_t copy = static_cast<uint8_t>(r.below(64)), overwrite = static_cast<uint8_t>(r.below(64));
    const uint8_t fault = static_cast<uint8_t>(r.below(16));
    const uint32_t options = r.below(0xFFFFFFFF);
    const uint16_t kelv = static_cast<uint16_t>(r.below(0x10000));
    const uint8_t sessionFlags = static_cast<uint8_t>(r.below(128));
    const uint64_t buffer = r.u64();
    m->setFlags(flags);
    m->setApplicationType(type);
    m->setModes(copy, overwrite, fault);
    m->setOptions(options);
    m->setKelvCongModeRequest(kelv);
    m->setSessionFlags(sessionFlags);
    m->setBufferSize(buffer);
    std::vector<std::string> modifiers;
    auto& p = m->sessionProperties();
    for (uint32_t i = 0, n = r.below(3); i < n; ++i) {
        const uint8_t mflags = static_cast<uint8_t>((r.below(256) & ~0x40) | (i + 1 == n ? 0x40 : 0));
        const uint8_t command = static_cast<uint8_t>(1 + r.below(3));
        const uint16_t error = static_cast<uint16_t>(r.below(0x10000));
        const std::string name = r.bytes(), value = r.bytes();
        p.setEnvironmentModifierFlags(mflags);
        p.setEnvironmentModifierCommand(command);
        p.setEnvironmentModifierErrorCode(error);
        p.setEnvironmentModifierName(static_cast<uint16_t>(name.size()), name.data());
        p.setEnvironmentModifierValue(static_cast<uint16_t>(value.size()), value.data());
        p.fixEnvironmentModifier();
        modifiers.push_back("{\"flags\":" + std::to_string(mflags) + ",\"command\":" + std::to_string(command) +
                            ",\"error_code\":" + std::to_string(error) + ",\"name\":" + jhex(name) +
                            ",\"value\":" + jhex(value) + "}");
    }
    std::ostringstream o;
    o << "{\"type\":2,\"flags\":" << (m->isSessionLayerMessage() ? 128 : 0) << ",\"hello\":{\"flags\":" << int(flags)
      << ",\"application_type\":" << int(type) << ",\"mode_copy\":" << int(copy)
      << ",\"mode_overwrite\":" << int(overwrite) << ",\"mode_fault_action\":" << int(fault)
      << ",\"options\":" << options << ",\"session\":{\"kelv_cong_mode\":" << kelv << ",\"flags\":" << int(sessionFlags)
      << ",\"buffer_size\":" << buffer << ",\"modifiers\":[" << joined(modifiers)
      << "]},\"encodings\":" << r.encodings([&](uint16_t page) { m->setEncoding(page); }) << ",\"bodies\":[";
    std::vector<std::string> bodies;
    const uint32_t paths = r.below(3);
    if (paths == 1) {
        const std::string path = r.bytes(1 + r.below(40));
        m->setDestinationPath(static_cast<uint16_t>(path.size()), path.data());
        bodies.push_back("{\"code\":5,\"path\":" + jhex(path) + "}");
    } else if (paths == 2) {
        std::vector<std::string> list;
        for (uint32_t i = 0, n = 1 + r.below(3); i < n; ++i) {
            const std::string path = r.bytes();
            m->addSourcePath(static_cast<uint16_t>(path.size()), path.data());
            list.push_back("{\"path\":" + jhex(path) + "}");
        }
        bodies.push_back("{\"code\":6,\"paths\":[" + joined(list) + "]}");
    }
    if (r.coin()) {
        const uint32_t files = 1 + r.below(0xFFFFFFFE);
        const uint64_t length = r.u64();
        m->setNoApplicationIOSpec(files, length);
        std::string extended = "null";
        if (r.coin()) {
            const uint8_t f = static_cast<uint8_t>(1 + r.below(255));
            const uint32_t seconds = r.below(100000);
            m->setNoApplicationIOFlags(f);
            m->setNoApplicationIOTimeToMeasure(seconds);
            extended = "{\"flags\":" + std::to_string(f) + ",\"time_to_measure\":" + std::to_string(seconds) + "}";
        }
        bodies.push_back("{\"code\":7,\"number_of_files\":" + std::to_string(files) +
                         ",\"file_length\":" + std::to_string(length) + ",\"extended\":" + extended + "}");
    }
    if (r.coin()) {
        const bool pre = r.coin(), prot = r.coin();
        const std::string response = r.bytes(), modifier = r.bytes();
        m->setChallengeResponse(pre, static_cast<uint16_t>(response.size()), response.data(),
                                static_cast<uint16_t>(modifier.size()), modifier.data(), prot);
        bodies.push_back("{\"code\":9,\"flags\":" + std::to_string((pre ? 1 : 2) | (prot ? 0x80 : 0)) +
                         ",\"response\":" + jhex(response) + ",\"modifier\":" + jhex(modifier) + "}");
    }
    if (r.coin()) {
        const uint8_t f = static_cast<uint8_t>(r.below(256)), e = static_cast<uint8_t>(r.below(256));
        m->addBlockCipherFlags(f);
        m->addBlockCipherFlagsExtension(e);
        std::vector<std::string> ids;
        for (uint32_t i = 0, n = r.below(6); i < n; ++i) {
            const uint8_t id = static_cast<uint8_t>(r.below(256));
            m->addBlockCipherTransformation(id);
            ids.push_back(std::to_string(id));
        }
        bodies.push_back("{\"code\":10,\"flags\":" + std::to_string(f) + ",\"flags_extension\":" + std::to_string(e) +
                         ",\"ciphers\":[" + joined(ids) + "]}");
    }
    if (r.coin()) {
        const uint8_t f = static_cast<uint8_t>(r.below(256)), algorithm = r.coin() ? 0x80 : 0;
        const uint16_t levels = static_cast<uint16_t>(r.below(0x800));
        m->addCompressorFlags(f);
        m->setCompressorFlags(algorithm, levels);
        bodies.push_back("{\"code\":12,\"flags\":" + std::to_string(f) + ",\"algorithm\":" + std::to_string(algorithm) +
                         ",\"levels\":" + std::to_string(levels) + "}");
    }
    if (r.coin()) {
        std::vector<std::string> ids;
        for (uint32_t i = 0, n = 1 + r.below(5); i < n; ++i) {
            const uint8_t id = static_cast<uint8_t>(r.below(256));
            m->addMessageDigestAlgorithm(id);
            ids.push_back(std::to_string(id));
        }
        bodies.push_back("{\"code\":14,\"digests\":[" + joined(ids) + "]}");
    }
    for (int second = 0; second < 2; ++second) {
        if (!r.coin()) continue;
        const uint8_t format = static_cast<uint8_t>(r.below(256)), algorithm = static_cast<uint8_t>(r.below(256));
        const uint16_t slot = static_cast<uint16_t>(r.below(0x10000));
        const std::string key = r.bytes(), hash = r.bytes();
        std::invoke(second ? &ZyrpHelloMessage::set2ndKeyExchangeResponse : &ZyrpHelloMessage::setKeyExchangeResponse,
                    *m, format, slot, static_cast<uint16_t>(key.size()), key.data(), algorithm,
                    static_cast<uint16_t>(hash.size()), hash.data());
        bodies.push_back("{\"code\":17,\"key_format\":" + std::to_string(format) +
                         ",\"key_slot\":" + std::to_string(slot) + ",\"key\":" + jhex(key) +
                         ",\"key_hash_algorithm\":" + std::to_string(algorithm) + ",\"key_hash\":" + jhex(hash) + "}");
    }
    if (r.coin()) {
        const uint16_t reason = static_cast<uint16_t>(r.below(0x10000));
        m->setAbort(reason);
        bodies.push_back("{\"code\":126,\"reason\":" + std::to_string(reason) + "}");
    }
    if (const uint32_t presence = r.below(4) << 6; presence != 0) {
        const uint8_t first = (presence & 0x80) ? static_cast<uint8_t>(r.below(256)) : 0;
        const uint8_t second = (presence & 0x40) ? static_cast<uint8_t>(r.below(256)) : 0;
        if (presence & 0x80) m->setProtocolVersionFirst(first);
        if (presence & 0x40) m->setProtocolVersionSecond(second);
        bodies.push_back("{\"code\":19,\"presence\":" + std::to_string(presence) +
                         ",\"first\":" + std::to_string(first) + ",\"second\":" + std::to_string(second) + "}");
    }
    for (uint32_t i = 0, n = r.below(4); i < n; ++i) {
        const uint8_t id = static_cast<uint8_t>(r.below(256));
        const uint32_t type = 1 + r.below(5);
        m->setApplicationAttributeId(id);
        std::string value;
        const uint64_t v = r.u64();
        switch (type) {
            case 1:
                value = r.bytes(1 + r.below(40));
                m->setApplicationAttributeStringBytes(static_cast<uint16_t>(value.size()), value.data());
                break;
            case 2:
                m->setApplicationAttributeUint8(static_cast<uint8_t>(v));
                value = std::string(1, char(v));
                break;
            case 3:
                m->setApplicationAttributeUint16(static_cast<uint16_t>(v));
                break;
            case 4:
                m->setApplicationAttributeUint32(static_cast<uint32_t>(v));
                break;
            case 5:
                m->setApplicationAttributeUint64(v);
                break;
        }
        if (type >= 3) {
            const size_t width = size_t{1} << (type - 2);
            for (size_t k = 0; k < width; ++k) value += static_cast<char>(v >> (8 * (width - 1 - k)));
        }
        m->fixApplicationAttribute();
        bodies.push_back("{\"code\":25,\"type\":" + std::to_string(type) + ",\"id\":" + std::to_string(id) +
                         ",\"value\":" + jhex(value) + "}");
    }
    if (r.coin()) {
        const uint16_t index = static_cast<uint16_t>(r.below(0x10000));
        const std::string id = r.bytes(size_t{8} << r.below(8));
        m->setSecondaryChannelRequestChannelIndex(index);
        m->setSecondaryChannelRequestIdEncoded(static_cast<uint16_t>(id.size()), id.data());
        std::string parts = ",\"flags\":0";
        if (r.coin()) {
            const std::string encrypted = r.bytes(), mac = r.bytes();
            m->setSecondaryChannelRequestEncrypted(static_cast<uint16_t>(encrypted.size()), encrypted.data());
            m->setSecondaryChannelRequestMac(static_cast<uint16_t>(mac.size()), mac.data());
            parts = ",\"flags\":192,\"encrypted\":" + jhex(encrypted) + ",\"mac\":" + jhex(mac);
        }
        bodies.push_back("{\"code\":29,\"channel_index\":" + std::to_string(index) + ",\"id_encoded\":" + jhex(id) +
                         parts + "}");
    }
    o << joined(bodies) << "]}}";
    b.json = o.str();
    return b;
}

uint8_t bits(const std::function<bool(uint8_t)>& has) {
    uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit) v = static_cast<uint8_t>(v | (has(static_cast<uint8_t>(1 << bit)) << bit));
    return v;
}

std::string modifiers(_zyr::proto::msg::_struct::body::ZyrpStructSessionProperties& p) {
    std::vector<std::string> out;
    for (p.resetEnvironmentModifierIterator(); p.hasNextEnvironmentModifier();) {
        p.nextEnvironmentModifier();
        out.push_back(std::to_string(bits([&](uint8_t f) { return p.hasEnvironmentModifierFlags(f); })) + ":" +
                      std::to_string(p.getEnvironmentModifierCommand()) + ":" +
                      std::to_string(p.getEnvironmentModifierErrorCode()) + ":" +
                      hex(p.getEnvironmentModifierNamePtr(), p.getEnvironmentModifierNameLength()) + ":" +
                      hex(p.getEnvironmentModifierValuePtr(), p.getEnvironmentModifierValueLength()));
    }
    return joined(out);
}

std::string encodings(uint16_t n, const std::function<uint16_t(uint16_t)>& get) {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < n; ++i) out.push_back(std::to_string(get(i)));
    return joined(out);
}

// Our view of a WELCOME, in the form the script prints.
std::string summary(ZyrpWelcomeMessage& m) {
    std::vector<std::string> bodies;
    if (m.hasChallenge()) {
        bool pre = false, auth = false;
        m.queryChallengeOptions(&pre, &auth);
        bodies.push_back("8:" + std::to_string(pre ? 1 : 2) + ":" + std::to_string(auth ? 1 : 0) + ":" +
                         hex(m.getChallengePtr(), m.getChallengeLength()) + ":" +
                         hex(m.getChallengeRealmPtr(), m.getChallengeRealmLength()));
    }
    if (m.getNumberOfX509Credentials() != 0) {
        auto& c = m.credentials();
        for (c.resetX509CredentialIterator(); c.hasNextX509Credential();) {
            c.nextX509Credential();
            std::string s = "18:" + std::to_string(bits([&](uint8_t f) { return c.hasX509CredentialFlags(f); })) + ":" +
                            hex(c.getX509CredentialEncodedPtr(), c.getX509CredentialEncodedLength());
            if (c.hasX509CredentialDigitalSignature()) {
                s += ":" + std::to_string(c.getX509CredentialDigitalSignatureAlgorithm()) + ":" +
                     hex(c.getX509CredentialDigitalSignatureMessagePtr(),
                         c.getX509CredentialDigitalSignatureMessageLength()) +
                     ":" +
                     hex(c.getX509CredentialDigitalSignatureSignaturePtr(),
                         c.getX509CredentialDigitalSignatureSignatureLength());
            }
            bodies.push_back(s);
        }
    }
    if (m.hasKeyExchange()) bodies.push_back("16");
    return "WELCOME " + std::to_string(m.getHeader()->getLength()) + " 0 0 " + std::to_string(m.getBufferSize()) +
           " - " + field(encodings(m.getNumberOfEncodings(), [&](uint16_t i) { return m.getEncoding(i); })) + " " +
           field(joined(bodies));
}

// Our view of a HELLO, in the form the script prints.
std::string summary(ZyrpHelloMessage& m) {
    std::vector<std::string> bodies;
    auto add = [&](std::string s) { bodies.push_back(std::move(s)); };
    if (m.getDestinationPathPtr() != nullptr || m.getDestinationPathLength() != 0) {
        add("5:" + hex(m.getDestinationPathPtr(), m.getDestinationPathLength()));
    }
    if (m.getNumberOfSourcePaths() != 0) {
        std::vector<std::string> paths;
        for (uint16_t i = 0; i < m.getNumberOfSourcePaths(); ++i) {
            paths.push_back(hex(m.getSourcePathPtr(i), m.getSourcePathLength(i)));
        }
        add("6:1:" + joined(paths));
    }
    if (m.getNoApplicationIOSpecNumberOfFiles() != 0 || m.getNoApplicationIOSpecFileLength() != 0) {
        add("7:" + std::to_string(m.getNoApplicationIOSpecNumberOfFiles()) + ":" +
            std::to_string(m.getNoApplicationIOSpecFileLength()) + ":" +
            std::to_string(bits([&](uint8_t f) { return m.hasNoApplicationIOFlags(f); })) + ":" +
            std::to_string(m.getNoApplicationIOTimeToMeasure()));
    }
    if (m.hasChallengeResponse()) {
        bool pre = false;
        m.queryChallengeResponseOptions(&pre);
        add("9:" + std::to_string((pre ? 1 : 2) | (m.hasChallengeResponseModifierProtected() ? 0x80 : 0)) +
            ":0:" + hex(m.getChallengeResponsePtr(), m.getChallengeResponseLength()) + ":" +
            hex(m.getChallengeResponseModifierPtr(), m.getChallengeResponseModifierLength()));
    }
    if (m.hasBlockCipher()) {
        std::vector<std::string> ids;
        for (uint16_t i = 0; i < m.getBlockCipherNumberOfTransformations(); ++i) {
            ids.push_back(std::to_string(m.getBlockCipherTransformation(i)));
        }
        add("10:" + std::to_string(m.getBlockCipherFlags()) + ":" + std::to_string(m.getBlockCipherFlagsExtension()) +
            ":" + joined(ids));
    }
    if (m.hasCompressor()) {
        add("12:" + std::to_string(m.getCompressorFlags()) + ":" + std::to_string(m.getCompressorFlagsAlgorithm()) +
            ":" + std::to_string(m.getCompressorFlagsLevel()));
    }
    if (m.getNumberOfMessageDigestAlgorithms() != 0) {
        std::vector<std::string> ids;
        for (uint16_t i = 0; i < m.getNumberOfMessageDigestAlgorithms(); ++i) {
            ids.push_back(std::to_string(m.getMessageDigestAlgorithm(i)));
        }
        add("14:" + joined(ids));
    }
    if (m.hasKeyExchangeResponse()) {
        add("17:" + std::to_string(m.getKeyExchangeResponseKeyFormat()) + ":" +
            std::to_string(m.getKeyExchangeResponseKeySlot()) + ":" +
            hex(m.getKeyExchangeResponseKeyPtr(), m.getKeyExchangeResponseKeyLength()) + ":" +
            std::to_string(m.getKeyExchangeResponseKeyHashAlgorithm()) + ":" +
            hex(m.getKeyExchangeResponseKeyHashPtr(), m.getKeyExchangeResponseKeyHashLength()));
    }
    if (m.has2ndKeyExchangeResponse()) {
        add("17:" + std::to_string(m.get2ndKeyExchangeResponseKeyFormat()) + ":" +
            std::to_string(m.get2ndKeyExchangeResponseKeySlot()) + ":" +
            hex(m.get2ndKeyExchangeResponseKeyPtr(), m.get2ndKeyExchangeResponseKeyLength()) + ":" +
            std::to_string(m.get2ndKeyExchangeResponseKeyHashAlgorithm()) + ":" +
            hex(m.get2ndKeyExchangeResponseKeyHashPtr(), m.get2ndKeyExchangeResponseKeyHashLength()));
    }
    if (m.hasAbort()) add("126:" + std::to_string(m.getAbortReason()));
    if (m.hasProtocolVersionFirst() || m.hasProtocolVersionSecond()) {
        add("19:" +
            std::to_string((m.hasProtocolVersionFirst() ? 0x80 : 0) | (m.hasProtocolVersionSecond() ? 0x40 : 0)) + ":" +
            std::to_string(m.getProtocolVersionFirst()) + ":" + std::to_string(m.getProtocolVersionSecond()));
    }
    for (m.resetApplicationAttributeIterator(); m.hasNextApplicationAttribute();) {
        m.nextApplicationAttribute();
        for (uint8_t type = 1; type <= 5; ++type) {
            if (!m.isApplicationAttributeType(type)) continue;
            std::string value;
            if (type == 1) {
                value = hex(m.getApplicationAttributeStringBytesPtr(), m.getApplicationAttributeStringBytesLength());
            } else {
                const uint64_t v = type == 2   ? m.getApplicationAttributeUint8()
                                   : type == 3 ? m.getApplicationAttributeUint16()
                                   : type == 4 ? m.getApplicationAttributeUint32()
                                               : m.getApplicationAttributeUint64();
                std::string raw;
                const size_t width = size_t{1} << (type - 2);
                for (size_t k = 0; k < width; ++k) raw += static_cast<char>(v >> (8 * (width - 1 - k)));
                value = zyrtest::toHex(raw);
            }
            add("25:" + std::to_string(type) + ":" + std::to_string(m.getApplicationAttributeId()) + ":" + value);
        }
    }
    if (m.hasSecondaryChannelRequest()) {
        const uint16_t id = m.getSecondaryChannelRequestIdEncodedLength();
        add("29:" + std::to_string(bits([&](uint8_t f) { return m.hasSecondaryChannelRequestFlags(f); })) + ":" +
            std::to_string(__builtin_ctz(id) - 3) + ":" + std::to_string(m.getSecondaryChannelRequestChannelIndex()) +
            ":" + hex(m.getSecondaryChannelRequestIdEncodedPtr(), id) + ":" +
            hex(m.getSecondaryChannelRequestEncryptedPtr(), m.getSecondaryChannelRequestEncryptedLength()) + ":" +
            hex(m.getSecondaryChannelRequestMacPtr(), m.getSecondaryChannelRequestMacLength()));
    }
    auto& p = m.sessionProperties();
    const auto& pages = m.getEncodings();
    return "HELLO " + std::to_string(m.getHeader()->getLength()) + " " +
           std::to_string(bits([&](uint8_t f) { return m.hasFlags(f); })) + " " +
           std::to_string(m.getApplicationType()) + " " + std::to_string(m.getModeCopy()) + " " +
           std::to_string(m.getModeOverwrite()) + " " + std::to_string(m.getModeFaultAction()) + " " +
           std::to_string(m.getOptions()) + " " + std::to_string(m.getKelvCongModeRequest()) + " " +
           std::to_string(bits([&](uint8_t f) { return m.hasSessionFlags(f); })) + " " +
           std::to_string(m.getBufferSize()) + " " + field(modifiers(p)) + " " +
           field(encodings(pages.getNumberOfEncodings(), [&](uint16_t i) { return pages.getEncoding(i); })) + " " +
           field(joined(bodies));
}

}  // namespace

TEST(ZyrpHandshakeCrossCheck, RandomWelcomeAndHelloAgreeWithTheIndependentCodec) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    Maker r(20261217);
    std::vector<std::string> jsons, ours, expected;
    std::string input;
    for (int i = 0; i < 400; ++i) {
        Built b = i % 2 ? randomHello(r) : randomWelcome(r);
        zyrptest::Bytes bytes;
        if (auto* hello = dynamic_cast<ZyrpHelloMessage*>(b.message.get())) {
            hello->_fix2send();
            bytes = zyrptest::written([&](auto* io) { hello->s_send(io); });
            expected.push_back(summary(*hello));
        } else {
            auto* welcome = static_cast<ZyrpWelcomeMessage*>(b.message.get());
            welcome->_fix2send();
            bytes = zyrptest::written([&](auto* io) { welcome->s_send(io); });
            expected.push_back(summary(*welcome));
        }
        ours.push_back(zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
        jsons.push_back(b.json);
        input += b.json + "\t" + ours.back() + "\n";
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
        zyrptest::Reading reading(zyrptest::Bytes(raw.begin(), raw.end()));
        std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
        bool end = false;
        header->s_recv(reading.io(), &end);
        if (header->getCommandType() == ZyrpHelloMessage::CMD_) {
            std::unique_ptr<ZyrpHelloMessage> back(ZyrpHelloMessage::createInstance(header.release()));
            back->s_recv(reading.io());
            EXPECT_EQ(summary(*back), expected[i]);
        } else {
            std::unique_ptr<ZyrpWelcomeMessage> back(ZyrpWelcomeMessage::createInstance(header.release()));
            back->s_recv(reading.io());
            EXPECT_EQ(summary(*back), expected[i]);
        }
    }
}
