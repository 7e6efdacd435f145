// What the two session adapters hand the session, read back by the
// independent Python codec (testsupport/zyrwire): the headers and bodies
// of every message must say what the receiving and sending modules asked
// for.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/ZyrpSessionAdapterRig.h"
#include "testsupport/RunCommand.h"

using _zyr::driver::transfer::session::ZyrpSessionResponder_;

namespace zyrp_session_adapters_cross_check_test {

using namespace _zyr::proto::msg;
using transfertest::QueuedMessage;
using transfertest::RecordingResponder;

// One line per message: its name, then per kind what it carries.
const char* const DECODE = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages, filemessages
def text(h): return bytes.fromhex(h).decode()
def body(e, code):
    for b in e:
        if b['code'] == code: return b
for line in sys.stdin.read().split():
    d = zyrwire.decode(bytes.fromhex(line))
    if not d['typed']:
        print('SIGNAL reset=%d reason=%x' % (d['reset'], [x for x in d['extensions'] if x['code'] == 127][0]['reason']))
        continue
    payload = bytes.fromhex(d['payload'])
    if d['type'] == 0x03:
        m = messages.decode(0x03, payload)
        out = ['REQUEST flags=%x' % m['flags']]
        for b in m['bodies']:
            if b['code'] == 6: out.append('sources=%x:%s' % (b['flags'], ','.join(text(p['path']) for p in b['paths'])))
            elif b['code'] == 27: out.append('module=%x:%d' % (b['flags'], b['module']))
            else: out.append('body=%d' % b['code'])
        print(' '.join(out))
        continue
    f = filemessages.decode(d['type'], payload)
    if d['type'] == 0x62:
        print('FILE RESPONSE ' + ';'.join('%d:%02x:%x' % (body(e, 68)['sequence'], body(e, 69)['flags'],
                                                          body(e, 69)['acknowledgement_sequence']) for e in f['elements']))
    elif d['type'] == 0x61:
        print('FILE RESPONSE %d:%02x:%x' % (f['file_sequence'], f['response_flags'], f['acknowledgement_sequence']))
    elif d['type'] == 0x44:
        print('FILE SYNC REQUEST ' + ';'.join('%x:%s:%d' % (body(e, 68)['sequence'], text(body(e, 73)['path']),
                                                            body(e, 73)['type']) for e in f['elements']))
    else:
        print('type %x' % d['type'])
)";

// The wire bytes of a message of a kind the adapters hand out.
zyrptest::Bytes wireOf(ZyrpMessage& m) {
    if (auto* signal = dynamic_cast<ZyrpSignalMessage*>(&m)) return zyrptest::sent(*signal);
    if (auto* request = dynamic_cast<ZyrpRequestMessage*>(&m)) return zyrptest::sent(*request);
    if (auto* single = dynamic_cast<ZyrpSingleFileResponseMessage*>(&m)) return zyrptest::sent(*single);
    if (auto* multiple = dynamic_cast<ZyrpMultipleFileResponseMessage*>(&m)) return zyrptest::sent(*multiple);
    return zyrptest::sent(dynamic_cast<ZyrpMultipleFileSyncRequestMessage&>(m));
}

std::vector<std::string> decoded(const std::vector<QueuedMessage>& messages) {
    std::string input;
    for (const QueuedMessage& m : messages) {
        const auto bytes = wireOf(*m);
        input += zyrtest::toHex(std::string(bytes.begin(), bytes.end())) + "\n";
    }
    const auto r =
        zyrtest::runCommand({"python3", "-c", DECODE, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Everything the adapter hands out, call after call, until it has nothing.
std::vector<QueuedMessage> drain(ZyrpSessionResponder_& adapter) {
    std::vector<QueuedMessage> out;
    for (;;) {
        ZyrpFileResponseMessage* r = nullptr;
        ZyrpFileSyncRequestMessage* s = nullptr;
        ZyrpRequestMessage* q = nullptr;
        ZyrpSignalMessage* g = nullptr;
        adapter.nextMessage(&r, &s, &q, &g);
        if (r == nullptr && s == nullptr && q == nullptr && g == nullptr) return out;
        for (ZyrpMessage* m : std::initializer_list<ZyrpMessage*>{r, s, q, g}) {
            if (m != nullptr) out.emplace_back(m);
        }
    }
}

TEST(ZyrpSessionAdaptersCrossCheck, TheReceivingSidesMessagesDecodeIntoWhatItsModulesAskedFor) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    RecordingResponder facade;
    ZyrpSessionResponder_ adapter(false, /*noMoreMessageSignal=*/true);
    adapter.setSessionDriver(&facade);
    adapter.setMaximumNumberOfFileResponses(8);
    adapter.requestHeaderBlockSizeSetup(4096, 65536);

    ASSERT_TRUE(adapter.respondFileToPreConfirm(1, 0, 0, nullptr, 0));
    ASSERT_TRUE(adapter.respondFileToWriteStarted(2, 0, 0x1234));
    ASSERT_TRUE(adapter.respondFileToWriteFinished(3, nullptr, nullptr, 0));
    ASSERT_TRUE(adapter.requestSyncQuery(0x80000001, "./dir/name", 0, false));
    ASSERT_TRUE(adapter.requestSyncQuery(0x80000002, "./gone", 0, true));
    adapter.flushSyncFileRequests();
    ASSERT_TRUE(adapter.requestSource("src/a"));
    adapter.requestSourceFinished();
    ASSERT_TRUE(adapter.requestModuleFinished(5));
    ASSERT_TRUE(adapter.requestReset(0x2FFF));
    EXPECT_EQ(decoded(drain(adapter)), (std::vector<std::string>{
                                           "FILE RESPONSE 1:01:0;2:01:1234",
                                           "FILE SYNC REQUEST 80000001:./dir/name:0;80000002:./gone:1",
                                           "REQUEST flags=0 sources=81:src/a",
                                           "FILE RESPONSE 3:81:ffffffffffffffff",
                                           "REQUEST flags=0 module=40:5",
                                           "SIGNAL reset=1 reason=2fff",
                                       }));

    adapter.abortRequests();
    EXPECT_EQ(decoded(drain(adapter)), (std::vector<std::string>{"SIGNAL reset=1 reason=9ffa"}));
}

}  // namespace zyrp_session_adapters_cross_check_test
