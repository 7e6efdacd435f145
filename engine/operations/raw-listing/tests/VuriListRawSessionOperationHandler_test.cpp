// A raw listing's messages against the independent codec of
// testsupport/zyrwire: the accepting side reads the opening REQUESTs it wrote
// (the fuzz seeds: options text, query switch, paths, whether the list is
// complete) and hands them to its half's settings, and the codec reads what
// this side writes: the opening REQUEST,
// a bundle of listing lines and the exit-code REQUEST.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriInitiator.h"
#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawProperties.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/operations/raw-listing/session/VuriListRawRequestMessageQueue.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionNegotiationIntercepter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "engine/operations/raw-listing/session/VuriListRawTextBlockMessageQueue.h"
#include "engine/operations/tests/VuriSeedRequest.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/RunCommand.h"

namespace vuri_list_raw_session_operation_handler_test {

using Handler = _zyr::driver::listraw::session::VuriListRawSessionOperationHandler;

// The handshake hook of a session that is never negotiated here.
class Intercepter : public _zyr::driver::listraw::session::VuriListRawSessionNegotiationIntercepter {
public:
    using VuriListRawSessionNegotiationIntercepter::VuriListRawSessionNegotiationIntercepter;
    // These three answers are fixed because the session manager needs an intercepter to be built,
    // while no handshake runs that would depend on them.
    bool isUsingSessionSecurity() const override { return false; }
    bool isUserDirecotryFallbackAvailable() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return false; }
};

// What the accepting half's settings take from the handler through the
// session manager; a path added later is listed, but the count stays the
// REQUEST's.
void expectTheHalfsSettings(Handler& handler, const std::string& options, bool query,
                            const std::vector<std::string>& paths, bool complete) {
    // The manager is given pointers to the properties, the intercepter and the handler. Locals are
    // destroyed in reverse order, so declaring the manager after the first two keeps them alive
    // for as long as it exists; the handler belongs to the caller.
    _zyr::proto::ZyrpSessionProperties properties;
    Intercepter intercepter(&properties, &handler, _zyr::node::ZyrnResponderProperties());
    _zyr::driver::listraw::session::VuriListRawSessionManager manager(&intercepter, &handler, &properties, true);
    _zyr::driver::listraw::initiator::ZyrdiListRawProperties listing;
    listing.setup(&manager, _zyr::node::ZyrnProperties(), nullptr);
    EXPECT_EQ(listing.getOptions(), options);
    EXPECT_EQ(listing.isQueryType(), query);
    EXPECT_EQ(listing.isPathSupplyFinished(), complete);
    // Adding is allowed even when the list was already complete. For the query row, which has no
    // paths, the count stays 0 while the iteration below yields exactly one entry, "later".
    listing.addPath("later");
    EXPECT_EQ(listing.getNumberOfPaths(), paths.size());
    std::vector<std::string> listed;
    for (listing.resetPathIterator(); listing.hasNextPath();) listed.push_back(listing.nextPath());
    std::vector<std::string> expected = paths;
    expected.push_back("later");
    EXPECT_EQ(listed, expected);
    // The loop above has used up the iterator, so one more step must throw instead of returning an
    // empty or repeated path.
    EXPECT_THROW(listing.nextPath(), sefo::_rt::SefoIllegalStateException);
}

// Each row names a seed REQUEST and what must come out of it. The values are checked twice:
// directly on the handler, then through the session manager in the half's settings, so a value
// lost between the two layers shows up as well.
TEST(VuriListRawSessionOperationHandler, ReadsTheOptionsQueryAndPathsAsWritten) {
    struct Row {
        const char* seed;
        const char* options;
        bool query;
        std::vector<std::string> paths;
        bool complete;
    };
    // The handler passes texts on without judging them: "-rf" stays a path, and both "-L --hide=*"
    // and "../x" are read back unchanged. Only the last row's list is still open, so its paths
    // count as unfinished although one has already arrived.
    const Row rows[] = {
        {"long_listing", "-al --full-time --group-directories-first", false, {"a b", "-rf"}, true},
        {"query", "", true, {}, true},
        {"refused_options_to_be_continued", "-L --hide=*", false, {"../x"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        zyroperationtest::SeedRead<Handler> read("listraw_request", row.seed);
        EXPECT_EQ(read.handler->getOptions(), row.options);
        EXPECT_EQ(read.handler->isQueryType(), row.query);
        EXPECT_EQ(read.paths(), row.paths);
        EXPECT_EQ(read.handler->isPathSupplyFinished(), row.complete);
        expectTheHalfsSettings(*read.handler, row.options, row.query, row.paths, row.complete);
    }
}

// What the codec reads of a message, one line a body or text block.
const char* const SCRIPT = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages, filemessages
for line in sys.stdin.read().split():
    d = zyrwire.decode(bytes.fromhex(line))
    if d['type'] == 0x54:
        for element in filemessages.decode(d['type'], bytes.fromhex(d['payload']))['elements']:
            b = element[0]
            print('text %d %02x %02x %s' % (b['sequence'], b['flags'], b['footer_separator'], bytes.fromhex(b['text']).decode()))
        continue
    m = messages.decode(d['type'], bytes.fromhex(d['payload']))
    for b in m['bodies']:
        if b['code'] == 20: print('operation %d %d' % (b['type'], b['sequence']))
        if b['code'] == 21: print('fin %02x %d' % (b['flags'], b['exit_code']))
        if b['code'] == 22: print('options %d' % b['flag_options'])
        if b['code'] == 80: print('listing options %s' % bytes.fromhex(b['text']).decode())
        if b['code'] == 81: print('paths %d %s' % (b['flags'], ','.join(bytes.fromhex(p['path']).decode() for p in b['paths'])))
)";

// Serialises the message as it would be sent and writes it as one line of hex. The line break
// matters because the script splits its input at white space: without it, two messages joined
// together would be decoded as one.
template <class M>
std::string hexOf(M& message) {
    const zyrptest::Bytes bytes = zyrptest::sent(message);
    return zyrtest::toHex(std::string(bytes.begin(), bytes.end())) + "\n";
}

// Feeds the hex lines to the script on standard input; the codec's directory becomes sys.argv[1],
// from where the script imports its modules. A failing script is reported with its error output
// but does not end the test, so the caller's comparison still runs on whatever was printed.
std::string decoded(const std::string& input) {
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

// A requesting side whose session already carries a negotiated and a peer protocol version, so
// that a handler can write its REQUEST without a handshake. The session, hub and converter are
// shared by all openings made from one instance.
struct Requesting {
    Requesting() {
        session.setNegotiatedProtocolVersion(0x19);
        session.setPeerProtocolVersion(0x19);
    }
    // Builds a new handler for each call, so nothing of one listing's options or paths can reach
    // the next REQUEST. The handler ends with the call while the filled REQUEST goes to the
    // caller. Sequence 7 is the number the codec must find again, as in "operation 3 7".
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> opening(const _zyr::node::ZyrnInitiatorListRawProperties& p) {
        Handler handler(7, &session, &hub, &converter, p, nullptr);
        std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request(
            _zyr::proto::msg::ZyrpRequestMessage::createInstance(false));
        handler.onNextMessage(request.get(), 2);
        return request;
    }

    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
};

// Compares two openings in one run of the codec: a listing with options and two paths, and a bare
// query. The bodies are printed in the order they stand in the message, so the expected text fixes
// that order too, with the paths ahead of the operation.
TEST(VuriListRawSessionOperationHandler, TheCodecReadsTheOpeningRequest) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    Requesting side;
    _zyr::node::ZyrnInitiatorListRawProperties listing;
    listing.setOptions("-al --full-time --group-directories-first");
    listing.addPath("a b");
    listing.addPath("-rf");
    _zyr::node::ZyrnInitiatorListRawProperties query;
    // The switch shows up only in the last body, as "options 1" where the plain listing has
    // "options 0"; the operation's type and sequence are the same for both.
    query.setQueryType(true);
    const auto first = side.opening(listing);
    const auto second = side.opening(query);
    // A query has no options text; a listing without paths still sends its
    // empty list, complete.
    EXPECT_EQ(decoded(hexOf(*first) + hexOf(*second)),
              "paths 129 a b,-rf\n"
              "listing options -al --full-time --group-directories-first\n"
              "operation 3 7\n"
              "options 0\n"
              "paths 128 \n"
              "operation 3 7\n"
              "options 1\n");
}

// The line-break flags of a bundle's texts and the exit code in the fin
// body, without the REQUEST's own FIN.
TEST(VuriListRawSessionOperationHandler, TheCodecReadsTheLinesAndTheExitCode) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    Requesting side;
    // The queue needs a half only for its converter, so the remaining members do nothing or return
    // fixed values.
    struct Half : _zyr::driver::VuriInitiator {
        using VuriInitiator::VuriInitiator;
        void start() override {}
        bool abort(uint16_t, bool) override { return true; }
        void unload() override {}
        bool isPerforming() const override { return false; }
        uint16_t getErrorCode() const override { return 0; }
    } half(&side.converter);
    _zyr::driver::listraw::session::mq::VuriListRawTextBlockMessageQueue texts;
    texts.setListRawInitiator(&half);
    // Two short texts stay well below both limits, 10 blocks and 1,048,576 bytes, so neither limit
    // completes the bundle; it takes the flush after the offers to make it ready for polling.
    texts.setMaximumNumberOfMessagesOnce(10);
    texts.setMaximumSizeOfMessagesOnce(1 << 20);
    ASSERT_TRUE(texts.offer(_zyr::driver::listraw::VuriListRawText(1, "total 0", true)));
    ASSERT_TRUE(texts.offer(_zyr::driver::listraw::VuriListRawText(2, "no break", false)));
    texts.flushBuffered();
    // The polled message belongs to the caller, hence the unique_ptr. The cast is unchecked and
    // relies on this queue building nothing but multiple TEXT BLOCKs.
    std::unique_ptr<_zyr::proto::msg::ZyrpMultipleTextBlockMessage> bundle(
        static_cast<_zyr::proto::msg::ZyrpMultipleTextBlockMessage*>(texts.poll()));
    _zyr::driver::listraw::session::mq::VuriListRawRequestMessageQueue requests;
    ASSERT_TRUE(requests.offerExitCode(2));
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> exit(
        static_cast<_zyr::proto::msg::ZyrpRequestMessage*>(requests.poll()));
    // Casting a null pointer leaves it null, so an empty queue is caught here, before the messages
    // are dereferenced for the codec.
    ASSERT_NE(bundle, nullptr);
    ASSERT_NE(exit, nullptr);
    // The bundle is passed first, so its blocks are printed before the exit code. Flags and
    // separator are in hex: the first text has 40 and 80 for its line break, the second 00 and 00.
    // In "fin 80 2" the 2 is the exit code offered above.
    EXPECT_EQ(decoded(hexOf(*bundle) + hexOf(*exit)),
              "text 1 40 80 total 0\n"
              "text 2 00 00 no break\n"
              "fin 80 2\n");
}

}  // namespace vuri_list_raw_session_operation_handler_test
