// The messages the transfer's queues build, single and multiple forms, with
// bundles closed at their count and byte limits, decoded by the independent
// Python codec (testsupport/zyrwire/filemessages.py) field for field: each
// element's fields there must be what was offered here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/protocol/messages/ZyrpFileMessage.h"
#include "engine/protocol/messages/tests/ZyrpFileMessageWire.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/session/tests/QueuedMessage.h"
#include "engine/transfer/session/tests/SendingChunk.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/session/queues/VuriTransferAbortMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferConfirmMessageQueue.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "engine/transfer/session/queues/VuriTransferFileResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileSyncRequestMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferFileSyncResponseMessageQueue.h"
#include "engine/transfer/session/queues/VuriTransferPreConfirmMessageQueue.h"
#include "engine/transfer/session/queues/ZyrpDataChunkMessageQueue.h"
#include "sefo/io/SefoFileAttributes.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::initiator::ZyrdtiDataChunk;
using _zyr::driver::transfer::initiator::ZyrdtiDirectory;
using _zyr::driver::transfer::initiator::ZyrdtiFile;
using _zyr::driver::transfer::initiator::ZyrdtiFileRef;
using _zyr::driver::transfer::session::VuriTransferFileAnalysisInfo;
using _zyr::proto::msg::ZyrpFileMessage;
using _zyr::proto::msg::ZyrpMessage;

namespace vuri_transfer_message_queues_cross_check_test {

using namespace _zyr::driver::transfer::session::mq;

// One line per message: "kind|element;element...".
const char* const DECODE = R"(
import sys
sys.path.insert(0, sys.argv[1])
import filemessages
def body(e, code):
    for b in e:
        if b['code'] == code: return b
def h(x): return x if x else '-'
def opt(b, f): return '-' if b is None else f(b)
def request(e):
    r = body(e, 66)
    return ','.join([
        'seq=%d' % body(e, 68)['sequence'], 'type=%d' % r['type'], 'flags=%02x' % r['flags'], 'path=' + h(r['path']),
        'attrs=%d:%s' % (r['file_attributes_type'], h(r['file_attributes'])), 'len=%d' % r['file_length'],
        'mtime=%d' % r['last_modified'], 'target=' + h(r['link_target_name']),
        'digest=%d:%s' % (r['digest_algorithm'], h(r['digest'])),
        'resume=' + opt(body(e, 75), lambda b: '%02x' % b['flags']),
        'source=' + opt(body(e, 78), lambda b: str(b['index'])),
        'dirs=' + '/'.join('%02x:%d:%s:%s' % (d['flags'], d['file_attributes_type'], h(d['file_attributes']), h(d['path']))
                           for d in e if d['code'] == 70),
        'extra=' + opt(body(e, 88), lambda b: '%04x' % b['transfer_flags']),
        'abort=' + opt(body(e, 126), lambda b: str(b['reason']))])
def response(seq, flags, ack, e):
    stat = lambda s: '%d:%s/%d:%s/%d' % (s['file_attributes_type'], h(s['file_attributes']),
                                         s['file_analysis_information_type'], h(s['file_analysis_information']),
                                         s['delete_result_reason'])
    return 'seq=%d,flags=%02x,ack=%d,error=%s,resume=%s,stat=%s' % (
        seq, flags, ack, opt(body(e, 127), lambda b: str(b['reason'])), opt(body(e, 76), lambda b: str(b['position'])),
        opt(body(e, 87), stat))
def chunk(c, e, extra):
    return 'seq=%d,off=%d,digest=%d:%s,data=%s,source=%s,extra=%s,fin=%s,op=%d' % (
        c['file_sequence'], c['data_offset'], c['digest_algorithm'], h(c['digest']), h(c['data']),
        opt(body(e, 72), lambda b: str(b['size'])),
        opt(extra, lambda x: '%02x:%d' % (x['flags'], x['specific_alignment_length'])),
        opt(body(e, 67), lambda b: '%d:%d:%s' % (b['file_size'], b['digest_algorithm'], h(b['digest']))),
        1 if body(e, 79) else 0)
for line in sys.stdin.read().splitlines():
    kind, data = line.split(' ')
    kind = int(kind)
    d = filemessages.decode(kind, bytes.fromhex(data))
    if kind == 0x42: out = [request(e) for e in d['elements']]
    elif kind == 0x62:
        out = [response(body(e, 68)['sequence'], body(e, 69)['flags'], body(e, 69)['acknowledgement_sequence'], e)
               for e in d['elements']]
    elif kind == 0x61: out = [response(d['file_sequence'], d['response_flags'], d['acknowledgement_sequence'], d['bodies'])]
    elif kind == 0x64:
        out = ['seq=%d,error=%s' % (body(e, 68)['sequence'], opt(body(e, 127), lambda b: str(b['reason'])))
               for e in d['elements']]
    elif kind == 0x44:
        out = ['seq=%d,type=%d,path=%s,abort=%s' % (body(e, 68)['sequence'],
                                                    body(e, 73)['type'] if body(e, 73)['flags'] & 0x80 else 0,
                                                    h(body(e, 73)['path']), opt(body(e, 126), lambda b: str(b['reason'])))
               for e in d['elements']]
    elif kind == 0x52: out = [chunk(e[0], e, e[0]['extra_info']) for e in d['elements']]
    else: out = [chunk(d, d['bodies'], body(d['bodies'], 89))]
    print('%d|%s' % (kind, ';'.join(out)))
)";

std::string hex(const void* p, size_t n) {
    return n == 0 ? "-" : zyrtest::toHex(std::string(static_cast<const char*>(p), n));
}
std::string hex(const std::string& s) {
    return hex(s.data(), s.size());
}

// What the queues wrote, as input for the codec, one line a message.
class Wire {
public:
    template <class Q>
    void take(Q& queue) {
        while (transfertest::QueuedMessage m{queue.poll()}) {
            auto& file = dynamic_cast<ZyrpFileMessage&>(*m);
            const zyrptest::Bytes payload = zyrptest::sentPayload(file);
            input += std::to_string(m->getCommandType()) + " " +
                     zyrtest::toHex(std::string(payload.begin(), payload.end())) + "\n";
        }
    }
    std::vector<std::string> decoded() const {
        const auto r =
            zyrtest::runCommand({"python3", "-c", DECODE, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, input);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string input;
};

ZyrdtiFileRef fileAt(const std::string& path, uint32_t sequence, const std::string& specifier, bool asDirectory,
                     bool asLink, const std::string& target, uint32_t sourceIndex, bool enter) {
    const _zyr::_rt::ZyrFile file(path);
    return ZyrdtiFile::createInstance(_zyr::_rt::ZyrFile(&file), sequence, specifier, target, true, false, asDirectory,
                                      asLink, false, false, sourceIndex, enter, false, true);
}

// The wire's file request flags: a file (0x80), a directory (0x40) or a
// link (0x20, with its target) at a path specifier (0x10), then which of
// length (0x01), time (0x02) and digest (0x04) follow.
std::string requestFlags(int flags) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", flags);
    return b;
}

std::string attributesOf(const ZyrdtiFile& f) {
    return std::to_string(f.getFileAttributesType()) + ":" + hex(f.getFileAttributesPtr(), f.getFileAttributesLength());
}

TEST(VuriTransferMessageQueuesCrossCheck, FileRequestsDecodeIntoTheFilesOffered) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    zyrtest::TempDir dir;
    const std::string data = dir.path() + "/data", sub = dir.path() + "/sub";
    std::ofstream(data) << std::string(3000, 'x');
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::symlink("data", (dir.path() + "/link").c_str()), 0);
    struct stat st {};
    ASSERT_EQ(::stat(data.c_str(), &st), 0);
    const std::string t = std::to_string(st.st_mtime);

    _zyr::driver::VuriStringConverter converter;
    VuriTransferPreConfirmMessageQueue preConfirm;
    preConfirm.setStringConverter(&converter);
    preConfirm.setNumberOfSources(2);
    // Two requests a message; a file of 3000 bytes or more fills a bundle.
    preConfirm.setMaximumNumberOfMessagesOnce(2);
    preConfirm.setMaximumSizeOfMessagesOnce(4096);
    preConfirm.setMaximumFileSizeOfFileRequests(3000);

    auto regular = fileAt(data, 1, "./src/data", false, false, "", 1, false);
    regular->addDirectory(ZyrdtiDirectory::createInstance(sub, "src", false));
    regular->setResumeRequest(true);
    auto directory = fileAt(sub, 2, "./src/sub", true, false, "", 0, true);
    auto link = fileAt(dir.path() + "/link", 3, "./src/link", false, true, "data", 1, false);
    auto missing = fileAt(dir.path() + "/gone", 4, "./src/gone", false, false, "", 1, false);
    ASSERT_TRUE(preConfirm.offer(directory.get(), false, true, false, 0));
    ASSERT_TRUE(preConfirm.offer(link.get(), false, true, false, 0));     // closes at two
    ASSERT_TRUE(preConfirm.offer(regular.get(), false, true, false, 0));  // 3000 bytes: alone
    ASSERT_TRUE(preConfirm.offer(missing.get(), false, true, false, 0xA001));
    preConfirm.flushBuffered();

    VuriTransferConfirmMessageQueue confirm;
    confirm.setMaximumNumberOfMessagesOnce(8);
    confirm.setMaximumSizeOfMessagesOnce(4096);
    confirm.setMaximumFileSizeOfFileRequests(1 << 20);
    const uint8_t digest[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    regular->setDigest(digest, 4, 8);
    ASSERT_TRUE(confirm.offer(regular.get(), false, true, false, 0));
    confirm.flushBuffered();

    VuriTransferAbortMessageQueue abort;
    abort.setMaximumNumberOfMessagesOnce(8);
    abort.setMaximumSizeOfMessagesOnce(4096);
    abort.setMaximumFileSizeOfFileRequests(1 << 20);
    ASSERT_TRUE(abort.offer(link.get(), false, false, false, 0x9FFE));
    ASSERT_TRUE(abort.offer(directory.get(), false, false, false, 0));
    abort.flushBuffered();

    Wire wire;
    wire.take(preConfirm);
    wire.take(confirm);
    wire.take(abort);

    const std::string subAttrs =
        std::to_string(regular->getDirectory(0).getFileAttributesType()) + ":" +
        hex(regular->getDirectory(0).getFileAttributesPtr(), regular->getDirectory(0).getFileAttributesLength());
    auto secondsOf = [](const ZyrdtiFile& f) {
        struct timespec time {};
        return std::to_string(f.getMTime(&time));
    };
    auto pre = [&](const ZyrdtiFile& f, int flags, const std::string& path, uint64_t length, const std::string& mt,
                   const std::string& target, const std::string& resume, const std::string& source,
                   const std::string& dirs, const std::string& extra, const std::string& abortReason, bool found) {
        return "seq=" + std::to_string(f.getSequence()) + ",type=1,flags=" + requestFlags(flags) +
               ",path=" + hex(path) + ",attrs=" + (found ? attributesOf(f) : "0:-") + ",len=" + std::to_string(length) +
               ",mtime=" + mt + ",target=" + target + ",digest=0:-,resume=" + resume + ",source=" + source +
               ",dirs=" + dirs + ",extra=" + extra + ",abort=" + abortReason;
    };
    const std::vector<std::string> expected = {
        "66|" +
            pre(*directory, 0x53, "./src/sub", directory->length(), secondsOf(*directory), "-", "-", "0", "", "a000",
                "-", true) +
            ";" + pre(*link, 0xB3, "./src/link", 0, secondsOf(*link), hex("data"), "-", "1", "", "2000", "-", true),
        "66|" + pre(*regular, 0x93, "./src/data", 3000, t, "-", "80", "1", "80:" + subAttrs + ":" + hex("src"), "2000",
                    "-", true),
        "66|" + pre(*missing, 0x91, "./src/gone", 0, "0", "-", "-", "1", "", "2000", "40961", false),
        "66|seq=1,type=2,flags=" + requestFlags(0x07) + ",path=-,attrs=" + attributesOf(*regular) +
            ",len=3000,mtime=" + t + ",target=-,digest=8:deadbeef,resume=80,source=-,dirs=,extra=-,abort=-",
        "66|seq=3,type=4,flags=00,path=-,attrs=0:-,len=0,mtime=0,target=-,digest=0:-,resume=-,source=-,dirs=,extra=-,"
        "abort=40958;seq=2,type=4,flags=00,path=-,attrs=0:-,len=0,mtime=0,target=-,digest=0:-,resume=-,source=-,"
        "dirs=,extra=-,abort=-",
    };
    EXPECT_EQ(wire.decoded(), expected);
}

TEST(VuriTransferMessageQueuesCrossCheck, ResponsesDecodeIntoTheAnswersGiven) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    sefo::io::SefoFileAttributes attributes;
    attributes.loadAsStat("/", 0);
    const std::string attrs =
        std::to_string(attributes.getType()) + ":" + hex(attributes.getBufferPtr(), attributes.getLength());
    const uint8_t changes[12] = {0x80, 0, 0, 1, 15, 2, 15, 15, 15, 15, 15, 15};
    const uint8_t sum[3] = {1, 2, 3};
    std::unique_ptr<VuriTransferFileAnalysisInfo> info(
        VuriTransferFileAnalysisInfo::createByLoadAnalysisInfo(0xC0000000u, changes, sum, 3));
    const std::string analysis = "255:" + hex(info->getBufferPtr(), info->getLength());

    VuriTransferFileResponseMessageQueue responses;
    // Two answers a message, or fewer when the byte limit is reached first.
    responses.setMaximumNumberOfMessagesOnce(2);
    responses.setMaximumSizeOfMessagesOnce(4096);
    // Pre-confirm, accepted with attributes; confirm, resumed at 777 (the
    // bundle closes at two).
    ASSERT_TRUE(responses.offer(1, 0, 0, &attributes, 0, nullptr, 0, false, false));
    ASSERT_TRUE(responses.offer(2, 0x2003, 777, nullptr, 0, nullptr, 0, false, false));
    // Rejected without a resume position, and a delete result; then write
    // started, sent now: it closes the bundle it joins.
    ASSERT_TRUE(responses.offer(3, 0xA001, 555, nullptr, 0x2C0C, nullptr, 0, false, false));
    ASSERT_TRUE(responses.offer(4, 0, 0, nullptr, 0, nullptr, 4096, false, true));
    // Write finished, sent now with no bundle open: a single message.
    ASSERT_TRUE(responses.offer(5, 0, 0, &attributes, 0, info.get(), 8192, true, true));
    // A byte limit below two answers: each bundle closes after one.
    VuriTransferFileResponseMessageQueue small;
    small.setMaximumNumberOfMessagesOnce(100);
    small.setMaximumSizeOfMessagesOnce(60);
    ASSERT_TRUE(small.offer(6, 0x2401, 9, nullptr, 0, nullptr, 0, false, false));
    ASSERT_TRUE(small.offer(7, 0, 0, nullptr, 0, nullptr, 1, false, false));
    small.flushBuffered();

    VuriTransferFileSyncResponseMessageQueue syncs;
    syncs.setMaximumNumberOfMessagesOnce(2);
    syncs.setMaximumSizeOfMessagesOnce(4096);
    for (uint32_t s = 0x80000001u; s < 0x80000004u; ++s) ASSERT_TRUE(syncs.offer(s, s == 0x80000002u ? 0x2C0C : 0));
    syncs.flushBuffered();

    _zyr::driver::VuriStringConverter converter;
    VuriTransferFileSyncRequestMessageQueue questions;
    questions.setStringConverter(&converter);
    questions.setMaximumNumberOfMessagesOnce(2);
    questions.setMaximumSizeOfMessagesOnce(4096);
    ASSERT_TRUE(questions.offer(0x80000001u, "dst/old", 0));
    ASSERT_TRUE(questions.offerNotify(0x80000002u, "dst/kept", 0x2C0D));
    ASSERT_TRUE(questions.offer(0x80000003u, "dst/x", 0x9FFE));
    questions.flushBuffered();

    _zyr::driver::transfer::session::initiator::ZyrpDataChunkMessageQueue chunks;
    chunks.setCapacity(1 << 20);
    chunks.setMaximumSizeOfDataChunks(300);
    const auto chunkOf = transfertest::sendingChunk;
    const std::string a(100, 'a'), b(100, 'b'), c(160, 'c');
    const uint8_t fileDigest[2] = {0xF0, 0x0D};
    // Two slices fill the 300-byte bundle, the third (over half of it) goes
    // alone; the last, aligned, with the file's digest and to be flushed,
    // finds no bundle open and goes alone too.
    ASSERT_TRUE(chunks.offer(chunkOf(1, 0, a).get(), false));
    ASSERT_TRUE(chunks.offer(chunkOf(1, 100, b).get(), false));
    ASSERT_TRUE(chunks.offer(chunkOf(1, 200, c).get(), false));
    auto last = chunkOf(1, 360, "z");
    last->setAlignmentExpected(true);
    last->setSpecificAlignment(512);
    last->setFin(361);
    last->setFileHash(3, fileDigest, 2);
    last->setFlush(true);
    ASSERT_TRUE(chunks.offer(last.get(), false));

    Wire wire;
    wire.take(responses);
    wire.take(small);
    wire.take(syncs);
    wire.take(questions);
    wire.take(chunks);
    const std::string none = ",resume=-,stat=-";
    const std::vector<std::string> expected = {
        "98|seq=1,flags=01,ack=0,error=-,resume=-,stat=" + attrs +
            "/0:-/0;seq=2,flags=02,ack=0,error=8195,resume=777,"
            "stat=-",
        "98|seq=3,flags=02,ack=0,error=40961,resume=-,stat=0:-/0:-/11276;seq=4,flags=01,ack=4096,error=-" + none,
        "97|seq=5,flags=81,ack=8192,error=-,resume=-,stat=" + attrs + "/" + analysis + "/0",
        "98|seq=6,flags=02,ack=0,error=9217,resume=9,stat=-",
        "98|seq=7,flags=01,ack=1,error=-" + none,
        "100|seq=2147483649,error=-;seq=2147483650,error=11276",
        "100|seq=2147483651,error=-",
        "68|seq=2147483649,type=0,path=" + hex("dst/old") + ",abort=-;seq=2147483650,type=1,path=" + hex("dst/kept") +
            ",abort=11277",
        "68|seq=2147483651,type=0,path=" + hex("dst/x") + ",abort=40958",
        "82|seq=1,off=0,digest=3:00ee,data=" + hex(a) +
            ",source=100,extra=-,fin=-,op=0;seq=1,off=100,digest=3:64ee,data=" + hex(b) +
            ",source=100,extra=-,fin=-,op=0",
        "81|seq=1,off=200,digest=3:c8ee,data=" + hex(c) + ",source=160,extra=-,fin=-,op=0",
        "81|seq=1,off=360,digest=3:68ee,data=7a,source=-,extra=c0:512,fin=361:3:f00d,op=0",
    };
    EXPECT_EQ(wire.decoded(), expected);
}

}  // namespace vuri_transfer_message_queues_cross_check_test
