// Random file messages of every kind and form checked against the
// independent Python codec (testsupport/zyrwire/filemessages.py) both ways:
// what we write decodes there into what we set and encodes back into our
// bytes; what it writes from its own random fields reads here into those
// fields. Both sides reduce a message to one summary line per element.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/protocol/messages/tests/ZyrpFileMessageWire.h"
#include "testsupport/RunCommand.h"

using zyrptest::Bytes;

namespace file_messages_cross_check_test {

using namespace _zyr::proto::msg;

// The summary of a decoded payload: "kind|element;element...", each
// element's fields joined by ':'; bytes in hex, absent parts as '-'.
const char* const SUMMARY = R"(
def body(element, code):
    for b in element:
        if b['code'] == code: return b
def opt(b, name): return '-' if b is None else str(b[name])
def fr(e, seq, abort):
    src = body(e, 78)
    req = [b for b in e if b['code'] in (66, 77, 82, 84, 85, 86)]
    r = req[0] if req else {'code': 0, 'type': 0, 'flags': 0, 'path': ''}
    return ':'.join([str(seq), opt(src, 'index'), str(r['code']), str(r['type']), str(r['flags']), r['path'],
                     str(sum(1 for b in e if b['code'] == 70)), str(sum(1 for b in e if b['code'] == 88)), abort])
def summary(kind, d):
    single = kind & 1
    if single:
        if kind == 0x51: elements = [d['bodies']]
        elif kind == 0x53: elements = [[]]
        else: elements = [d['bodies']]
    else:
        elements = d['elements']
    out = []
    for e in elements:
        if kind in (0x41, 0x42):
            if single: out.append(fr(e, d['file_sequence'], opt(body(e, 126), 'reason')))
            else: out.append(fr(e, body(e, 68)['sequence'], opt(body(e, 126), 'reason')))
        elif kind in (0x43, 0x44):
            s = body(e, 73) or {'type': 0, 'flags': 0, 'path': ''}
            seq = d['file_sequence'] if single else body(e, 68)['sequence']
            t = s['type'] if s['flags'] & 0x80 else 0
            out.append(':'.join([str(seq), str(t), s['path'], '-' if single else opt(body(e, 126), 'reason')]))
        elif kind in (0x51, 0x52):
            c = d if single else e[0]
            fin = body(e, 67)
            out.append(':'.join([str(c['file_sequence']), str(c['data_offset']), c['digest'], c['data'],
                                 opt(body(e, 72), 'size'), opt(fin, 'file_size'), '1' if body(e, 79) else '0']))
        elif kind in (0x53, 0x54):
            t = d if single else e[0]
            out.append(':'.join(str(t[k]) for k in ('flags', 'header_separator', 'footer_separator', 'sequence', 'text')))
        else:
            if kind == 0x61: seq, flags, ack = d['file_sequence'], d['response_flags'], d['acknowledgement_sequence']
            elif kind == 0x62: seq, flags, ack = body(e, 68)['sequence'], body(e, 69)['flags'], body(e, 69)['acknowledgement_sequence']
            else: seq, flags, ack = (d['file_sequence'] if single else body(e, 68)['sequence']), 0, 0
            out.append(':'.join([str(seq), str(flags), str(ack), opt(body(e, 127), 'reason'),
                                 opt(body(e, 76), 'position')]))
    return '%d|%s' % (kind, ';'.join(out))
)";

// Reads "kind hex" lines; prints the summary of each and whether the codec
// encodes what it decoded back into the same bytes.
const char* const DECODE = R"(
import sys
sys.path.insert(0, sys.argv[1])
import filemessages
exec(sys.argv[2])
for line in sys.stdin.read().splitlines():
    kind, data = line.split(' ')
    kind, data = int(kind), bytes.fromhex(data)
    d = filemessages.decode(kind, data)
    print(summary(kind, d), 'same' if filemessages.encode(kind, d) == data else 'differs')
)";

// Writes count random messages of each kind from its own fields: "kind hex
// summary" per line.
const char* const ENCODE = R"(
import random, sys
sys.path.insert(0, sys.argv[1])
import filemessages
exec(sys.argv[2])
r = random.Random(int(sys.argv[3]))
def b(n): return bytes(r.randrange(256) for _ in range(r.randrange(n + 1))).hex()
def fr_element(single):
    e = [] if single else [{'code': 68, 'sequence': r.randrange(1 << 32)}]
    if r.randrange(2): e.append({'code': 78, 'index': r.randrange(1 << 32)})
    code = r.choice((66, 77, 82, 84, 85, 86))
    req = {'code': code, 'type': r.randrange(256), 'separator': 47, 'path': b(9)}
    req['flags'] = r.randrange(256) & (0xF8 if code == 66 else 0xFF)
    if code in (77, 84, 85): req['flags_extension'] = r.randrange(256)
    e.append(req)
    e += [{'code': 70, 'flags': 0x80, 'path': b(5)} for _ in range(r.randrange(3))]
    e += [{'code': 88, 'operation_type': 1, 'transfer_flags': r.randrange(1 << 16)} for _ in range(r.randrange(2))]
    if r.randrange(2): e.append({'code': 126, 'reason': r.randrange(1 << 16)})
    return e
def one(kind):
    n = r.randrange(4)
    if kind == 0x41: return {'file_sequence': r.randrange(1 << 32), 'bodies': fr_element(True)}
    if kind == 0x42: return {'elements': [fr_element(False) for _ in range(n)]}
    if kind in (0x43, 0x44):
        def sync(single):
            s = {'code': 73, 'separator': 47, 'flags': 0x80 if r.randrange(2) else 0, 'path': b(9), 'type': 1}
            e = ([] if single else [{'code': 68, 'sequence': r.randrange(1 << 32)}]) + [s]
            if not single and r.randrange(2): e.append({'code': 126, 'reason': r.randrange(1 << 16)})
            return e
        if kind == 0x43: return {'file_sequence': r.randrange(1 << 32), 'bodies': sync(True)}
        return {'elements': [sync(False) for _ in range(n)]}
    if kind in (0x51, 0x52):
        def extras():
            e = []
            if r.randrange(2): e.append({'code': 72, 'size': r.randrange(1 << 32)})
            if r.randrange(2): e.append({'code': 67, 'file_size': r.randrange(1 << 63)})
            if r.randrange(2): e.append({'code': 79})
            return e
        chunk = {'digest_algorithm': 5, 'file_sequence': r.randrange(1 << 32), 'data_offset': r.randrange(1 << 63),
                 'digest': b(16), 'data': b(40)}
        if kind == 0x51: return dict(chunk, bodies=extras())
        return {'elements': [[dict(chunk, code=71, flags=0)] + extras() for _ in range(n)]}
    if kind in (0x53, 0x54):
        t = lambda: {'flags': r.randrange(256), 'header_separator': r.randrange(256), 'footer_separator': r.randrange(256),
                     'sequence': r.randrange(1 << 16), 'text': b(20)}
        if kind == 0x53: return t()
        return {'elements': [[dict(t(), code=80)] for _ in range(n)]}
    if kind in (0x61, 0x62):
        def parts():
            e = []
            if r.randrange(2): e.append({'code': 127, 'reason': r.randrange(1 << 16)})
            if r.randrange(2): e.append({'code': 76, 'position': r.randrange(1 << 63)})
            return e
        if kind == 0x61:
            return {'file_sequence': r.randrange(1 << 32), 'response_flags': r.randrange(256),
                    'acknowledgement_sequence': r.randrange(1 << 63), 'bodies': parts()}
        return {'elements': [[{'code': 68, 'sequence': r.randrange(1 << 32)},
                              {'code': 69, 'flags': r.randrange(256), 'acknowledgement_sequence': r.randrange(1 << 63)}]
                             + parts() for _ in range(n)]}
    bodies = [{'code': 74}] + ([{'code': 127, 'reason': r.randrange(1 << 16)}] if r.randrange(2) else [])
    if kind == 0x63: return {'file_sequence': r.randrange(1 << 32), 'bodies': bodies}
    return {'elements': [[{'code': 68, 'sequence': r.randrange(1 << 32)}] + list(bodies) for _ in range(n)]}
for kind in (0x41, 0x42, 0x43, 0x44, 0x51, 0x52, 0x53, 0x54, 0x61, 0x62, 0x63, 0x64):
    for _ in range(int(sys.argv[4])):
        data = filemessages.encode(kind, one(kind))
        print(kind, data.hex(), summary(kind, filemessages.decode(kind, data)))
)";

class Maker {
public:
    explicit Maker(uint32_t seed) : _rng(seed) {}
    uint32_t below(uint64_t n) {
        return static_cast<uint32_t>(std::uniform_int_distribution<uint64_t>(0, n - 1)(_rng));
    }
    uint64_t big() { return std::uniform_int_distribution<uint64_t>(0, (1ull << 62))(_rng); }
    bool coin() { return below(2) == 1; }
    std::string bytes(size_t most) {
        std::string s(below(most + 1), '\0');
        for (char& c : s) c = static_cast<char>(below(256));
        return s;
    }

private:
    std::mt19937_64 _rng;
};

std::string hexOf(const uint8_t* p, size_t n) {
    return n == 0 ? std::string() : zyrtest::toHex(std::string(reinterpret_cast<const char*>(p), n));
}
template <class T>
std::string opt(bool present, T value) {
    return present ? std::to_string(value) : "-";
}
uint8_t* copyOf(const std::string& s) {
    auto* p = static_cast<uint8_t*>(std::malloc(s.empty() ? 1 : s.size()));
    std::memcpy(p, s.data(), s.size());
    return p;
}

// The summary of the current element (or of a single form), the fields
// the Python side reduces it to.
template <class M>
std::string flagsScan(M& m, bool (M::*has)(uint8_t) const) {
    int f = 0;
    for (int bit = 0; bit < 8; ++bit)
        if ((m.*has)(static_cast<uint8_t>(1 << bit))) f |= 1 << bit;
    return std::to_string(f);
}

template <class M>
std::string fileRequestElement(M& m, uint32_t sequence, bool hasAbort, uint16_t abort) {
    constexpr char SEP = '/';
    std::string code = "0", type = "0", flags = "0", path;
    auto pick = [&](int c, auto isType, auto has, signed char separator, const uint8_t* p, uint16_t n) {
        if (code != "0" || separator != SEP) return;
        code = std::to_string(c);
        for (int v = 0; v < 256; ++v)
            if ((m.*isType)(static_cast<uint8_t>(v))) type = std::to_string(v);
        if (has != nullptr) flags = flagsScan(m, has);
        path = hexOf(p, n);
    };
    using IsType = bool (M::*)(uint8_t) const;
    using Has = bool (M::*)(uint8_t) const;
    pick(66, static_cast<IsType>(&M::template isFileRequestType<uint8_t>), static_cast<Has>(nullptr),
         m.getPathSeparator(), m.getPathPtr(), m.getPathLength());
    if (code == "66") {
        int f = 0;
        if (m.isPathIndicateFile()) f |= 0x80;
        if (m.isPathIndicateDirectory()) f |= 0x40;
        if (m.isPathIndicateLink()) f |= 0x20;
        if (m.isPathIndicatePath()) f |= 0x10;
        if (m.isPathIndicateRelative()) f |= 0x08;
        flags = std::to_string(f);
    }
#define ZYRP_PICK(c, Name)                                                                       \
    pick(c, static_cast<IsType>(&M::template is##Name##Type<uint8_t>),                           \
         static_cast<Has>(&M::template has##Name##Flags<uint8_t>), m.get##Name##PathSeparator(), \
         m.get##Name##PathPtr(), m.get##Name##PathLength())
    ZYRP_PICK(77, RemoveFileRequest);
    ZYRP_PICK(82, MakeDirectoryRequest);
    ZYRP_PICK(84, RenameFileRequest);
    ZYRP_PICK(85, LinkFileRequest);
    ZYRP_PICK(86, ChangeFileAttributesRequest);
#undef ZYRP_PICK
    size_t extras = 0;
    for (m.resetExtraOptionsIterator(); m.hasNextExtraOptions(); m.nextExtraOptions()) ++extras;
    return std::to_string(sequence) + ":" + opt(m.hasSourceIndex(), m.getSourceIndex()) + ":" + code + ":" + type +
           ":" + flags + ":" + path + ":" + std::to_string(m.getNumberOfDirectoryRequests()) + ":" +
           std::to_string(extras) + ":" + opt(hasAbort, abort);
}

std::string elementOf(ZyrpSingleFileRequestMessage& m) {
    return fileRequestElement(m, m.getFileSequence(), m.hasAbort(), m.getAbortReason());
}
std::string elementOf(ZyrpMultipleFileRequestMessage& m) {
    return fileRequestElement(m, m.getFileSequence(), m.hasFileAbort(), m.getFileAbortReason());
}
std::string elementOf(ZyrpSingleFileSyncRequestMessage& m) {
    return std::to_string(m.getFileSequence()) + ":" + std::to_string(m.hasFlags(0x80) && m.isType(1) ? 1 : 0) + ":" +
           hexOf(m.getPathPtr(), m.getPathLength()) + ":-";
}
std::string elementOf(ZyrpMultipleFileSyncRequestMessage& m) {
    return std::to_string(m.getFileSequence()) + ":" + std::to_string(m.hasFlags(0x80) && m.isType(1) ? 1 : 0) + ":" +
           hexOf(m.getPathPtr(), m.getPathLength()) + ":" + opt(m.hasFileAbort(), m.getFileAbortReason());
}
template <class M>
std::string chunkElement(M& m) {
    return std::to_string(m.getFileSequence()) + ":" + std::to_string(m.getDataOffset()) + ":" +
           hexOf(m.getDigestPtr(), m.getDigestLength()) + ":" + hexOf(m.getDataPtr(), m.getDataLength()) + ":" +
           opt(m.hasSourceInfo(), m.getSourceInfoSize()) + ":" + opt(m.hasFin(), m.getFinFileSize()) + ":" +
           (m.hasFileOperation() ? "1" : "0");
}
std::string elementOf(ZyrpSingleDataChunkMessage& m) {
    return chunkElement(m);
}
std::string elementOf(ZyrpMultipleDataChunkMessage& m) {
    return chunkElement(m);
}
template <class M>
std::string textElement(M& m) {
    return flagsScan(m, &M::hasTextBlockFlags) + ":" + std::to_string(m.getTextBlockHeaderSeparator()) + ":" +
           std::to_string(m.getTextBlockFooterSeparator()) + ":" + std::to_string(m.getTextBlockSequence()) + ":" +
           hexOf(m.getTextBlockTextPtr(), m.getTextBlockTextLength());
}
std::string elementOf(ZyrpSingleTextBlockMessage& m) {
    return textElement(m);
}
std::string elementOf(ZyrpMultipleTextBlockMessage& m) {
    int flags = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (m.hasTextBlockFlags(static_cast<uint8_t>(1 << bit))) flags |= 1 << bit;
    return std::to_string(flags) + ":" + std::to_string(m.getTextBlockHeaderSeparator()) + ":" +
           std::to_string(m.getTextBlockFooterSeparator()) + ":" + std::to_string(m.getTextBlockSequence()) + ":" +
           hexOf(m.getTextBlockTextPtr(), m.getTextBlockTextLength());
}
std::string elementOf(ZyrpSingleFileResponseMessage& m) {
    return std::to_string(m.getFileSequence()) + ":" + flagsScan(m, &ZyrpSingleFileResponseMessage::hasFlags) + ":" +
           std::to_string(m.getAcknowledgementSequence()) + ":" + opt(m.hasError(), m.getErrorReason()) + ":" +
           opt(m.hasResumeSpec(), m.getResumeSpecPosition());
}
std::string elementOf(ZyrpMultipleFileResponseMessage& m) {
    int flags = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (m.hasResponseFlags(static_cast<uint8_t>(1 << bit))) flags |= 1 << bit;
    return std::to_string(m.getFileSequence()) + ":" + std::to_string(flags) + ":" +
           std::to_string(m.getAcknowledgementSequence()) + ":" + opt(m.hasError(), m.getErrorReason()) + ":" +
           opt(m.hasResumeSpec(), m.getResumeSpecPosition());
}
std::string elementOf(ZyrpSingleFileSyncResponseMessage& m) {
    return std::to_string(m.getFileSequence()) + ":0:0:" + opt(m.hasError(), m.getErrorReason()) + ":-";
}
std::string elementOf(ZyrpMultipleFileSyncResponseMessage& m) {
    return std::to_string(m.getFileSequence()) + ":0:0:" + opt(m.hasError(), m.getErrorReason()) + ":-";
}

template <class M>
std::string summaryOf(M& m) {
    std::string out = std::to_string(M::CMD_) + "|";
    if constexpr (requires { m.resetIterator(); }) {
        bool first = true;
        for (m.resetIterator(); m.hasNext(); first = false) {
            m.next();
            out += (first ? "" : ";") + elementOf(m);
        }
    } else {
        out += elementOf(m);
    }
    return out;
}

// Random contents for every kind, set through the message's own setters.
void fill(Maker& r, ZyrpMultipleFileRequestMessage& m) {
    for (uint32_t n = r.below(4); n-- > 0;) {
        m.setFileSequence(r.below(1ull << 32));
        if (r.coin()) m.setSourceIndex(r.below(1ull << 32));
        const std::string path = r.bytes(9);
        const auto len = static_cast<uint16_t>(path.size());
        switch (r.below(6)) {
            case 0:
                m.setFileRequestType(static_cast<uint8_t>(r.below(256)));
                m.setPath('/', len, path.data(), r.coin(), r.coin(), r.coin(), r.coin());
                break;
            case 1:
                m.setRemoveFileRequestType(static_cast<uint8_t>(r.below(256)));
                m.setRemoveFileRequestFlags(static_cast<uint8_t>(r.below(256)));
                m.setRemoveFileRequestPath('/', len, path.data(), false, false, false, false);
                break;
            case 2:
                m.setMakeDirectoryRequestType(static_cast<uint8_t>(r.below(256)));
                m.setMakeDirectoryRequestPath('/', len, path.data());
                break;
            case 3:
                m.setRenameFileRequestFlags(static_cast<uint8_t>(r.below(256)));
                m.setRenameFileRequestPath('/', len, path.data());
                break;
            case 4:
                m.setLinkFileRequestType(static_cast<uint8_t>(r.below(256)));
                m.setLinkFileRequestPath('/', len, path.data());
                break;
            default:
                m.setChangeFileAttributesRequestFlags(static_cast<uint8_t>(r.below(256)));
                m.setChangeFileAttributesRequestPath('/', len, path.data());
                break;
        }
        for (uint32_t d = r.below(3); d-- > 0;) {
            const std::string dir = r.bytes(5);
            m.setDirectoryRequestFlags(0x80);
            m.setDirectoryRequestPath(static_cast<uint16_t>(dir.size()), dir.data());
            m.fixDirectoryRequest();
        }
        if (r.coin()) {
            m.setTransferFileRequestExtraOptionsFlags(static_cast<uint16_t>(r.below(65536)));
            m.fixExtraOptions();
        }
        if (r.coin()) m.setFileAbortReason(static_cast<uint16_t>(r.below(65536)));
        m.fixFileRequest();
    }
}
void fill(Maker& r, ZyrpMultipleFileSyncRequestMessage& m) {
    for (uint32_t n = r.below(4); n-- > 0;) {
        const std::string path = r.bytes(9);
        m.setFileSequence(r.below(1ull << 32));
        m.setPath('/', static_cast<uint16_t>(path.size()), path.data());
        if (r.coin()) m.setType(1);
        if (r.coin()) m.setFileAbortReason(static_cast<uint16_t>(1 + r.below(65535)));
        m.fixFileSyncRequest();
    }
}
void fill(Maker& r, ZyrpMultipleDataChunkMessage& m) {
    for (uint32_t n = r.below(4); n-- > 0;) {
        const std::string digest = r.bytes(16), data = r.bytes(40);
        m.setFileSequence(r.below(1ull << 32));
        m.setDigest(5, static_cast<uint16_t>(digest.size()), copyOf(digest));
        m.setData(r.big(), data.size(), copyOf(data));
        if (r.coin()) m.setSourceInfo(r.below(1ull << 32));
        if (r.coin()) m.setFin(r.big(), 0, 0, nullptr);
        if (r.coin()) m.setFileOperation();
        m.fixDataChunkSlice();
    }
}
void fill(Maker& r, ZyrpMultipleTextBlockMessage& m) {
    for (uint32_t n = r.below(4); n-- > 0;) {
        const std::string t = r.bytes(20);
        m.setTextBlockFlags(static_cast<uint8_t>(r.below(256)));
        m.setTextBlockHeaderSeparator(static_cast<uint8_t>(r.below(256)));
        m.setTextBlockFooterSeparator(static_cast<uint8_t>(r.below(256)));
        m.setTextBlockSequence(r.below(65536));
        m.setTextBlockText(static_cast<uint16_t>(t.size()), t.data());
        m.fixTextBlock();
    }
}
void fill(Maker& r, ZyrpMultipleFileResponseMessage& m) {
    for (uint32_t n = r.below(4); n-- > 0;) {
        m.setFileSequence(r.below(1ull << 32));
        m.setResponseFlags(static_cast<uint8_t>(r.below(256)));
        m.setAcknowledgementSequence(r.big());
        if (r.coin()) m.setError(static_cast<uint16_t>(r.below(65536)));
        if (r.coin()) m.setResumeSpec(r.big());
        m.fixFileResponse();
    }
}
void fill(Maker& r, ZyrpMultipleFileSyncResponseMessage& m) {
    for (uint32_t n = r.below(4); n-- > 0;) {
        m.setFileSequence(r.below(1ull << 32));
        if (r.coin()) m.setError(static_cast<uint16_t>(r.below(65536)));
        m.fixFileResponse();
    }
}
void fill(Maker& r, ZyrpSingleDataChunkMessage& m) {
    const std::string digest = r.bytes(16), data = r.bytes(40);
    m.setDigest(5, static_cast<uint16_t>(digest.size()), copyOf(digest));
    m.setData(r.big(), data.size(), copyOf(data));
    if (r.coin()) m.setSourceInfo(r.below(1ull << 32));
    if (r.coin()) m.setFin(r.big(), 0, 0, nullptr);
    if (r.coin()) m.setFileOperation();
}
void fill(Maker& r, ZyrpSingleFileResponseMessage& m) {
    m.setFlags(static_cast<uint8_t>(r.below(256)));
    m.setAcknowledgementSequence(r.big());
    if (r.coin()) m.setError(static_cast<uint16_t>(r.below(65536)));
    if (r.coin()) m.setResumeSpec(r.big());
}

template <class M>
std::unique_ptr<M> made(Maker& r) {
    if constexpr (std::is_same_v<M, ZyrpSingleDataChunkMessage> || std::is_same_v<M, ZyrpSingleFileResponseMessage>) {
        return std::unique_ptr<M>(M::createInstance(r.below(1ull << 32)));
    } else {
        return std::unique_ptr<M>(M::createInstance());
    }
}

struct Line {
    std::string kind, hex, summary;
};

std::vector<std::string> run(const char* script, const std::string& input, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{"python3", "-c", script, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire",
                                  SUMMARY};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const auto r = zyrtest::runCommand(argv, input);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

template <class M>
void ours(uint32_t count, std::string& input, std::vector<std::string>& expected) {
    for (uint32_t seed = 1; seed <= count; ++seed) {
        Maker r(seed * 131 + M::CMD_);
        auto m = made<M>(r);
        fill(r, *m);
        const Bytes payload = zyrptest::sentPayload(*m);
        input += std::to_string(M::CMD_) + " " + zyrtest::toHex(std::string(payload.begin(), payload.end())) + "\n";
        expected.push_back(summaryOf(*m) + " same");
    }
}

TEST(ZyrpFileMessagesCrossCheck, WhatWeWriteDecodesThereIntoWhatWeSet) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    std::string input;
    std::vector<std::string> expected;
    ours<ZyrpMultipleFileRequestMessage>(40, input, expected);
    ours<ZyrpMultipleFileSyncRequestMessage>(20, input, expected);
    ours<ZyrpMultipleDataChunkMessage>(20, input, expected);
    ours<ZyrpSingleDataChunkMessage>(20, input, expected);
    ours<ZyrpMultipleTextBlockMessage>(20, input, expected);
    ours<ZyrpMultipleFileResponseMessage>(20, input, expected);
    ours<ZyrpSingleFileResponseMessage>(20, input, expected);
    ours<ZyrpMultipleFileSyncResponseMessage>(20, input, expected);
    EXPECT_EQ(run(DECODE, input), expected);
}

template <class M>
void readsInto(const Line& line) {
    const Bytes payload = zyrptest::hexBytes(line.hex);
    auto m = zyrptest::readAs<M>(payload.size(), payload);
    EXPECT_EQ(summaryOf(*m), line.summary) << line.hex;
}

TEST(ZyrpFileMessagesCrossCheck, WhatTheCodecWritesReadsHereIntoItsFields) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    const auto lines = run(ENCODE, "", {"7", "15"});
    ASSERT_EQ(lines.size(), 12u * 15);
    for (const auto& text : lines) {
        std::istringstream in(text);
        Line l;
        in >> l.kind >> l.hex >> l.summary;
        const int kind = std::stoi(l.kind);
        SCOPED_TRACE(text);
        switch (kind) {
            case 0x41:
                readsInto<ZyrpSingleFileRequestMessage>(l);
                break;
            case 0x42:
                readsInto<ZyrpMultipleFileRequestMessage>(l);
                break;
            case 0x43:
                readsInto<ZyrpSingleFileSyncRequestMessage>(l);
                break;
            case 0x44:
                readsInto<ZyrpMultipleFileSyncRequestMessage>(l);
                break;
            case 0x51:
                readsInto<ZyrpSingleDataChunkMessage>(l);
                break;
            case 0x52:
                readsInto<ZyrpMultipleDataChunkMessage>(l);
                break;
            case 0x53:
                readsInto<ZyrpSingleTextBlockMessage>(l);
                break;
            case 0x54:
                readsInto<ZyrpMultipleTextBlockMessage>(l);
                break;
            case 0x61:
                readsInto<ZyrpSingleFileResponseMessage>(l);
                break;
            case 0x62:
                readsInto<ZyrpMultipleFileResponseMessage>(l);
                break;
            case 0x63:
                readsInto<ZyrpSingleFileSyncResponseMessage>(l);
                break;
            default:
                readsInto<ZyrpMultipleFileSyncResponseMessage>(l);
                break;
        }
    }
}

}  // namespace file_messages_cross_check_test
