// How the two transfer handlers read each other's opening messages: the
// accepting side takes the REQUEST (written by our requesting side, or by
// the independent Python codec as a hostile peer would), checks its
// destination and sources and answers; the requesting side gives up what the
// RESPONSE did not confirm. Both decide.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/session/tests/TransferSessionHub.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace vuri_transfer_options_negotiation_test {

using Handler = VuriTransferSessionOperationHandler;
using Options = ZyrnInitiatorTransferProperties;
using Element = _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;

// A version byte holds the major number times eight plus the minor one: 1.4 is 1 * 8 + 4 = 0x0C,
// 2.1 is 2 * 8 + 1 = 0x11 and 3.1 is 3 * 8 + 1 = 0x19. Comparing the bytes therefore orders the
// versions.
constexpr uint8_t V1_4 = 0x0C;
constexpr uint8_t V2_0 = 0x10;
constexpr uint8_t V2_1 = 0x11;
constexpr uint8_t V3_1 = 0x19;

using Hub = transfertest::TransferSessionHub;

// One side of an operation over a session at version v.
struct Side {
    // The negotiated version and the peer's are set to the same value, so a test that passes one
    // number has both ends of the session agree on it. This happens before requesting() or
    // accepting() builds a handler from the session.
    explicit Side(uint8_t v = V3_1) {
        session.setNegotiatedProtocolVersion(v);
        session.setPeerProtocolVersion(v);
        session.setMessageDigset(7, 0);
    }
    _zyr::proto::ZyrpSessionProperties session;
    Hub hub;
    _zyr::driver::VuriStringConverter converter;
    // Declared last so that it is destroyed first, while the session, hub and converter whose
    // addresses were given to it still exist. Keep it below them when adding members.
    std::unique_ptr<Handler> handler;

    // The handler belongs to this Side and the caller gets only a reference. A second call, or one
    // to accepting(), replaces the handler and leaves earlier references dangling, so a test takes
    // a fresh Side for each handler it drives.
    Handler& requesting(const Options& options) {
        handler.reset(Handler::createInstanceOverSession(7, &session, &hub, &converter, options, nullptr, nullptr));
        return *handler;
    }
    Handler& accepting(const _zyr::node::ZyrnResponderProperties& properties = {}) {
        handler.reset(Handler::createInstanceOverSession(7, &session, &hub, &converter, properties));
        return *handler;
    }
};

// Sent bytes as the other side receives them (a message is sent once).
template <class M>
std::unique_ptr<M> fromWire(const zyrptest::Bytes& bytes) {
    // Reading goes in two steps because the body cannot be read without its header: the header is
    // received first, then handed over with release() to the new message, which reads the rest
    // from the same position of the same input. After the release the local header pointer is
    // empty.
    zyrptest::Reading r(bytes);
    std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> header(
        _zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
    bool end = false;
    header->s_recv(r.io(), &end);
    std::unique_ptr<M> back(M::createInstance(header.release()));
    back->s_recv(r.io());
    return back;
}

template <class M>
std::unique_ptr<M> overTheWire(M& m) {
    // Takes the message by non-const reference because sending uses it up. A test that needs the
    // bytes twice, once for the codec and once for the other handler, must call sent() itself,
    // keep the result and pass it to fromWire().
    return fromWire<M>(zyrptest::sent(m));
}

// The codec's JSON carries paths as hex text, which keeps quotes and backslashes in a temporary
// path from breaking the JSON strings that the tests put together by hand. Expected source names
// are compared in the same form.
std::string hex(const std::string& s) {
    return zyrtest::toHex(s);
}

// A REQUEST that the independent codec writes from its bodies in JSON.
std::unique_ptr<ZyrpRequestMessage> peerRequest(const std::string& bodies) {
    // The script gives each option word that a case leaves out the value 0, so a case names only
    // the fields it is about. This is done for bodies of code 23 alone; other bodies must be
    // complete as written. The message is printed as one line of hex, which survives being
    // captured as text.
    const char* const ENCODE = R"(
import sys, json
sys.path.insert(0, sys.argv[1])
import zyrwire, messages, bodies_options
bodies = json.loads(sys.stdin.read())
for b in bodies:
    for w in bodies_options.WORDS:
        if b['code'] == 23: b['transfer'].setdefault(w, 0)
print(messages.encode(3, {"bodies": bodies}).hex())
)";
    // With -c, Python puts the directory that follows the script into sys.argv[1], where the
    // script adds it to its module path. The bodies go in through standard input, so their length
    // and quoting do not matter to a command line.
    const auto r =
        zyrtest::runCommand({"python3", "-c", ENCODE, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, bodies);
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used in
    // a function that returns one. After a failure the code goes on with whatever output there is,
    // and the Python error text is in the test's message.
    EXPECT_EQ(r.status, 0) << r.err;
    zyrptest::Bytes payload;
    // Two hex digits make one byte and the newline ends the loop: for "0a1f" and a newline, i = 0
    // gives 0x0A, i = 2 gives 0x1F and i = 4 stops. The bound is written i + 1 < size() because
    // size() - 1 would wrap around on empty output.
    for (size_t i = 0; i + 1 < r.out.size() && r.out[i] != '\n'; i += 2) {
        payload.push_back(static_cast<uint8_t>(std::stoi(r.out.substr(i, 2), nullptr, 16)));
    }
    return zyrptest::received<ZyrpRequestMessage>(payload);
}

// The upload REQUEST's indication and destination, with an element of the
// given transfer fields.
std::string uploadBodies(const std::string& destination, const std::string& transfer) {
    // The array's opening bracket is the first character, which
    // ProperCopyAndSyncRefusesSourcesThatDoNotFitTheDestination relies on to insert a further body
    // at index 1. The copy, overwrite and fault_action values here are ones the accepting side
    // takes, so a refusal comes from the destination, the transfer fields or what a test inserts.
    std::string out =
        R"([{"code": 5, "path": ")" + hex(destination) +
        R"("}, {"code": 20, "flags": 1, "type": 1, "sequence": 7}, {"code": 65, "copy": 0, "overwrite": 1, "fault_action": 0})";
    // An empty transfer leaves the options body out altogether, which is not the same as an
    // element with every word 0: the accepting side then sees a REQUEST without options.
    if (!transfer.empty()) out += R"(, {"code": 23, "operation_type": 1, "transfer": )" + transfer + "}";
    return out + "]";
}

// The codec's reading of a RESPONSE as sent: its abort reason, source body
// and whether it holds options.
std::string decodedResponse(const zyrptest::Bytes& bytes) {
    // The words come out in the order of the bodies, parted by spaces, with numbers in hex and
    // source paths as the codec's hex. An abort followed by a source body without paths reads
    // "abort=affe sources=80/". A RESPONSE with none of the three bodies gives an empty string,
    // and bodies of other codes are passed over, so tests can compare the whole text.
    const char* const DECODE = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages
d = zyrwire.decode(bytes.fromhex(sys.stdin.read().strip()))
m = messages.decode(d['type'], bytes.fromhex(d['payload']))
out = []
for b in m['bodies']:
    if b['code'] == 126: out.append('abort=%x' % b['reason'])
    elif b['code'] == 6: out.append('sources=%x/%s' % (b['flags'], ','.join(p['path'] for p in b['paths'])))
    elif b['code'] == 23: out.append('options')
print(' '.join(out))
)";
    const auto r = zyrtest::runCommand({"python3", "-c", DECODE, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"},
                                       zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(r.status, 0) << r.err;
    // Cuts off the newline that print adds. Without one, find() gives npos and substr() keeps the
    // whole text.
    return r.out.substr(0, r.out.find('\n'));
}

class TransferOptionsNegotiation : public transfertest::TransferLogCapture {
protected:
    // The base is set up before the check for Python because gtest still calls TearDown after a
    // skip in SetUp; only the test body is left out.
    void SetUp() override {
        TransferLogCapture::SetUp();
        if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    }

    // The accepting side reads the REQUEST and answers; the RESPONSE as sent.
    static std::unique_ptr<ZyrpResponseMessage> answer(Handler& accepting, ZyrpRequestMessage& request) {
        // The order is that of a live session: the REQUEST is read, an empty RESPONSE is filled
        // in, and completion is reported for it. A refusal thrown while reading leaves before a
        // RESPONSE is created, which refusalOf() tells apart from one that is answered. The 2
        // stands for the REQUEST and RESPONSE round; HELLO is handed in with 1.
        accepting.onNotified(&request, 2);
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
        accepting.onNextMessage(response.get(), 2);
        accepting.onCompleted(response.get(), 2);
        return response;
    }
    // The reason the accepting side refuses a REQUEST of the codec's making
    // with: thrown (0xFFFF for reason 0) or answered in its RESPONSE; 0 when
    // it takes it.
    static uint16_t refusalOf(const std::string& bodies, uint8_t version = V3_1) {
        // A new Side for each call keeps options taken from one REQUEST from reaching the next
        // case.
        Side side(version);
        auto request = peerRequest(bodies);
        std::unique_ptr<ZyrpResponseMessage> response;
        try {
            response = answer(side.accepting(), *request);
        } catch (const ZyrpException& e) {
            // Reason 0 cannot be returned as it is, because 0 already means that the REQUEST was
            // taken. The tables of expected reasons therefore write 0xFFFF for an exception
            // without a reason of its own.
            return e.getReason() == 0 ? 0xFFFF : e.getReason();
        }
        const std::string decoded = decodedResponse(zyrptest::sent(*response));
        const size_t at = decoded.find("abort=");
        // The 6 is the length of "abort=". stoul stops at the first character that is no hex
        // digit, so "abort=a00a options" gives 0xA00A.
        return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoul(decoded.substr(at + 6), nullptr, 16));
    }
};

// The main road: what the requesting side writes, the accepting side reads
// into the same options, and both come out established.
TEST_F(TransferOptionsNegotiation, UploadAndDownloadAreEstablishedOnBothSides) {
    zyrtest::TempDir dir;
    std::filesystem::create_directory(dir.file("dst"));
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        Options options;
        // Naming the host on one end only is what sets the direction: a remote destination makes
        // an upload, a remote source a download. The rest of the options is the same both ways.
        upload ? options.setDstHost("peer") : options.setSrcHost("peer");
        options.setDestination(upload ? dir.file("dst") : "/local");
        options.addSource("one");
        options.addSource("sub/two");
        options.setCopyInRecursive(true);
        options.setSyncEx(true);
        options.setSyncExDeleteExtraneousFromDestination(true);
        options.setSyncExRelative(true);
        options.setPreserveOwner(true);
        options.setUsingModePlus(true);
        options.setModsPlus(0644);
        options.setUsermap("alice:bob,carol:dave");
        options.addSyncExFilter("- *.o");
        // The values are chosen to differ from one another, so that a prefix taken for a suffix,
        // or the temporary directory for the partial one, would show in the checks of ".p" and
        // "tmp" below.
        options.setAtomicLikeSaving(true, true, ".p", ".s", 4, 5, "tmp", "part", 1024, true, false, false);
        options.setResuming(true, "", true);
        options.setSkipZyrFile(true);
        options.setFileIOExtensionDirect(true);
        options.setFileIOExtensionLocalAlignment(4096);
        Side requestingSide, acceptingSide;
        Handler& requesting = requestingSide.requesting(options);
        Handler& accepting = acceptingSide.accepting();
        // The requesting side must complete its own round before it can take the answer, just as
        // answer() does for the other side.
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
        requesting.onNextMessage(request.get(), 2);
        requesting.onCompleted(request.get(), 2);
        auto received = overTheWire(*request);
        auto response = answer(accepting, *received);

        // isInitiator() follows the direction of the files and not who opened the operation. In a
        // download the accepting side is the initiator: it holds the two sources and gets no
        // destination, since "/local" concerns the requesting side alone. In an upload it holds
        // the destination and counts no sources.
        EXPECT_EQ(accepting.isInitiator(), !upload);
        EXPECT_EQ(accepting.getDestination(), upload ? dir.file("dst") : "");
        EXPECT_EQ(accepting.getNumberOfSources(), upload ? 0 : 2);
        if (!upload) {
            EXPECT_EQ(accepting.getSource(1), "sub/two");
        }
        EXPECT_TRUE(accepting.isSourceSupplyFinished());
        EXPECT_TRUE(accepting.isCopyInRecursive());
        EXPECT_TRUE(accepting.isSyncEx() && accepting.isSyncExDeleteExtraneousFromDestination());
        EXPECT_TRUE(accepting.isSyncExRelative() && accepting.isPreserveOwner());
        EXPECT_TRUE(accepting.isUsingModePlus());
        EXPECT_EQ(accepting.getModePlus(), 0644u);
        // The map string has two pairs parted by a comma, "alice:bob" and "carol:dave", hence two
        // entries.
        EXPECT_EQ(accepting.getUsermaps().size(), 2u);
        EXPECT_EQ(accepting.getSyncExFileFilterList().size(), 1u);
        EXPECT_TRUE(accepting.useExchangedAtomicLikeSaving());
        EXPECT_EQ(accepting.getExchangedAtomicLikeSavingTemporaryDirectory(), "tmp");
        EXPECT_EQ(accepting.getExchangedAtomicLikeSavingPrefix(), ".p");
        EXPECT_EQ(accepting.getExchangedAtomicLikeSavingThreshold(), 1024);
        EXPECT_TRUE(accepting.isEstablished()) << accepting.getNegotiationFailureReason();

        // The bytes are kept because the RESPONSE can be sent only once, yet is read twice: by the
        // codec here, then by the requesting handler. That way both judge the very same bytes.
        const auto sent = zyrptest::sent(*response);
        // The word standing alone also shows that there is neither an abort nor a source body.
        // Sources go back only when the accepting side has read a list for the peer, and not in a
        // download that named its own.
        EXPECT_EQ(decodedResponse(sent), "options");
        requesting.onNotified(fromWire<ZyrpResponseMessage>(sent).get(), 2);
        EXPECT_TRUE(requesting.isEstablished()) << requesting.getNegotiationFailureReason();
        // The accepting side answered each function it took, so none is
        // given up; the alignment comes back from its side's view.
        EXPECT_TRUE(containing("will be disabled").empty());
        EXPECT_TRUE(requesting.getIntegrityCheckOnResume() && requesting.getFixCurrentAmountOnResume());
        EXPECT_TRUE(requesting.getSkipZyrFile() && requesting.getFileIOExtensionDirect());
        // Local and remote change places across the wire: the requesting side's local alignment of
        // 4096 is the accepting side's remote one. The answer brings it back, so the requesting
        // side keeps 4096 instead of falling to 0 as it does when nothing is confirmed.
        EXPECT_EQ(accepting.getFileIOExtensionRemoteAlignment(), 4096u);
        EXPECT_EQ(requesting.getFileIOExtensionLocalAlignment(), 4096u);
    }
}

// As a session of its own the accepting side learns from HELLO who sends
// the files and the modes, unless the session isolates applications, when
// the REQUEST brings them.
TEST_F(TransferOptionsNegotiation, HelloTellsTheAcceptingSideItsRoleAndModes) {
    for (const bool isolation : {false, true}) {
        SCOPED_TRACE(isolation ? "isolation" : "no isolation");
        Side side;
        side.hub.isolation = isolation;
        _zyr::node::ZyrnResponderProperties properties;
        // Built as a session rather than over one, since only then does the handler take part in
        // the HELLO round. Side's helpers build handlers over a session, so the pointer is set
        // here directly.
        side.handler.reset(Handler::createInstanceAsSession(&side.session, &side.hub, &side.converter, properties));
        std::unique_ptr<_zyr::proto::msg::ZyrpHelloMessage> hello(
            _zyr::proto::msg::ZyrpHelloMessage::createInstance(true));
        hello->setFlags(_zyr::proto::msg::ZyrpHelloMessage::FLAGS_SRC_);
        // The HELLO is the same in both passes. With isolation its values must have no effect, so
        // the checks below then expect ALLCOPY, FORCE and access type 0; without it the same
        // numbers give SYNC and CONFIRM.
        hello->setModes(4, 1, 1);
        side.handler->onNotified(hello.get(), 1);
        EXPECT_EQ(side.handler->getDocAccType(), isolation ? 0u : 2u) << "the receiving side writes";
        EXPECT_EQ(side.handler->isInitiator(), false);
        EXPECT_EQ(side.handler->getCopyModeEnum(), isolation ? ZyrdtCopyMode::ALLCOPY : ZyrdtCopyMode::SYNC);
        EXPECT_EQ(side.handler->getOverwriteModeEnum(), isolation
                                                            ? _zyr::driver::transfer::ZyrdtOverwriteMode::FORCE
                                                            : _zyr::driver::transfer::ZyrdtOverwriteMode::CONFIRM);
    }
}

// What the peer asks is taken bit by bit; what decides this side's own
// safety is not: the super flag and how document points are validated.
TEST_F(TransferOptionsNegotiation, ThePeersSuperFlagAndDocumentPointBitAreNotTaken) {
    Side side;
    Handler& accepting = side.accepting();
    // The numbers are decimal because JSON has no hex: flag_options 536870914 is 0x20000000 + 0x2,
    // where 0x2 asks for recursion, extra_option_flags 32768 is 0x8000, the rsync-compatible mark,
    // and alter_option_flags 26624 is 0x6800. Wanted and unwanted bits share the same words, so
    // the test shows that they are sorted out one by one.
    auto request = peerRequest(
        R"([{"code": 5, "path": "2f"}, {"code": 20, "flags": 1, "type": 1, "sequence": 7},)"
        R"( {"code": 22, "flag_options": 536870914},)"
        R"( {"code": 23, "operation_type": 1, "transfer": {"flags": 3, "extra_option_flags": 32768, "strategy": 128,)"
        R"( "alter_option_flags": 26624}}])");
    // Reading the REQUEST is enough, because the options are taken at that moment. No RESPONSE is
    // made, so whether the destination would be accepted plays no part.
    accepting.onNotified(request.get(), 2);
    EXPECT_TRUE(accepting.isCopyInRecursive());
    EXPECT_FALSE(accepting.isValidateDocumentPointInCanonical());
    EXPECT_TRUE(accepting.isSyncExRsyncCompatible());
    EXPECT_TRUE(accepting.isSyncExNoSuper());
    EXPECT_TRUE(accepting.isSyncExRelative());
    EXPECT_FALSE(accepting.isSyncExSuper());
}

// Directories and name parts the peer gives for this side's files stay
// beneath the destination: a directory that leads out, or a name part that
// is no name part, is answered with the reason of a path outside the
// document roots.
TEST_F(TransferOptionsNegotiation, PeerDirectoriesAndPrefixesAreTakenOnlyAsRelativeNames) {
    constexpr uint16_t OUTSIDE = 0xAFFE;
    // Each frwc value is the bit or bits that go with the field beside it. The two backup fields
    // share a bit: 49152 is 0x8000 + 0x4000 for the directory and 40960 is 0x8000 + 0x2000 for the
    // suffix. A field given without its bits would not test what the case is named for.
    const struct {
        const char* name;
        const char* transfer;
        uint16_t refusal;
    } cases[] = {
        {"relative temporary directory", R"({"frwc": 32, "als_temporary_directory": "746d70"})", 0},
        {"absolute temporary directory", R"({"frwc": 32, "als_temporary_directory": "2f746d70"})", OUTSIDE},
        {"partial directory climbing", R"({"frwc": 16, "als_partial_directory": "2e2e2f70"})", OUTSIDE},
        {"partial directory climbing late", R"({"frwc": 16, "als_partial_directory": "612f2e2e2f2e2e2f70"})", OUTSIDE},
        {"dotted prefix", R"({"frwc": 512, "als_prefix": "2e"})", 0},
        {"prefix with a separator", R"({"frwc": 512, "als_prefix": "2e2e2f"})", OUTSIDE},
        {"suffix with a separator", R"({"frwc": 256, "als_suffix": "2f78"})", OUTSIDE},
        {"relative backup directory", R"({"frwc": 49152, "backup_directory": "62616b"})", 0},
        {"absolute backup directory", R"({"frwc": 49152, "backup_directory": "2f657463"})", OUTSIDE},
        {"backup suffix with a separator", R"({"frwc": 40960, "backup_suffix": "2f7e"})", OUTSIDE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "/dst" is a new name directly under the root directory, which exists, so the destination
        // check adds no abort of its own and a 0 really speaks for the transfer fields.
        EXPECT_EQ(refusalOf(uploadBodies("/dst", c.transfer)), c.refusal);
    }
}

// Options a peer cannot have meant end the reading with the text's reason
// (0xFFFF stands for reason 0 here).
TEST_F(TransferOptionsNegotiation, MalformedOptionsAreRefusedWithTheirReason) {
    // The version matters to the last three rows, which send the same element each time. It is
    // refused at 2.0 but taken at 2.1 and also at the older 1.4, so the rule is tied to one
    // version and is not a lower bound.
    const struct {
        const char* name;
        const char* transfer;
        uint8_t version;
        uint16_t reason;
    } cases[] = {
        {"user map without its mark", R"({"faex": 64, "usermap": {"flags": 0, "from": "61", "to": "62"}})", V3_1,
         0xFFFF},
        {"group map marked as a user map", R"({"faex": 32, "groupmap": {"flags": 32768, "from": "61", "to": "62"}})",
         V3_1, 0xFFFF},
        {"files-from without its directory", R"({"strategy": 8, "files_from": "6c"})", V3_1, 0xFFFF},
        {"unknown filter rule", R"({"strategy": 512, "filter": {"rule": 99, "modifiers": 0, "pattern": "61"}})", V3_1,
         0xFFFF},
        {"unknown mode operation",
         R"({"faex": 128, "mode_modifier": {"flags": 0, "mask": 0, "modifier": 0, "operations": "ff00000000000000"}})",
         V3_1, 0xFFFF},
        {"rsync-compatible from 2.0", R"({"flags": 2, "extra_option_flags": 32768})", V2_0, 0xBFF8},
        {"rsync-compatible from 2.1", R"({"flags": 2, "extra_option_flags": 32768})", V2_1, 0},
        {"rsync-compatible from 1.4", R"({"flags": 2, "extra_option_flags": 32768})", V1_4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf(uploadBodies("/dst", c.transfer), c.version), c.reason);
    }
}

TEST_F(TransferOptionsNegotiation, ModesOutOfRangeAreAnsweredWithTheNegotiationReason) {
    zyrtest::TempDir dir;
    Side side;
    Handler& accepting = side.accepting();
    // The destination is an existing directory, which leaves the modes as the one thing to object
    // to.
    auto request = peerRequest(R"([{"code": 5, "path": ")" + hex(dir.path()) +
                               R"("}, {"code": 20, "flags": 1, "type": 1, "sequence": 7},)"
                               R"( {"code": 65, "copy": 0, "overwrite": 0, "fault_action": 2}])");
    // Unlike malformed options, modes out of range do not throw while the REQUEST is read. The
    // handler keeps the reason, puts it into the RESPONSE as an abort and stays unestablished, so
    // the peer learns why.
    auto response = answer(accepting, *request);
    EXPECT_EQ(containing("(copy=0, overwrite=0, failure=2).").size(), 1u);
    EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), "abort=9009");
    EXPECT_FALSE(accepting.isEstablished());
    EXPECT_EQ(accepting.getNegotiationFailureReason(), 0x9009);
}

TEST_F(TransferOptionsNegotiation, TheAcceptingSideChoosesTheBufferSize) {
    // The smaller of the two sizes is used, and an own size of 0 sets no limit: 65536 against
    // 131072 gives 65536, 0 gives the 131072 asked, and 262144 also leaves it at 131072. Only a
    // cut below what was asked is logged.
    const struct {
        uint64_t own;
        uint64_t asked;
        uint64_t used;
        bool limited;
    } cases[] = {{65536, 131072, 65536, true}, {0, 131072, 131072, false}, {262144, 131072, 131072, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        // The captured log grows over the whole test, so each pass counts the lines it adds
        // instead of the total.
        const size_t before = containing("Limit buffer size from 131072 to 65536.").size();
        Side side;
        _zyr::node::ZyrnResponderProperties properties;
        properties.setBufferSize(c.own);
        // A handler over a session must not fall back on the session's size. The value 1 would
        // stand out at once in the checks below if it did.
        side.session.setBufferSize(1);
        Handler& accepting = side.accepting(properties);
        auto request =
            peerRequest(uploadBodies("/dst", R"({"flags": 32768, "buffer_size": )" + std::to_string(c.asked) + "}"));
        auto response = answer(accepting, *request);
        EXPECT_EQ(accepting.getBufferSize(), c.used);
        EXPECT_EQ(containing("Limit buffer size from 131072 to 65536.").size() - before, c.limited ? 1u : 0u);
        // The iterator has to be reset and moved forward before transferSyncExOptions() refers to
        // the element that was answered. ASSERT ends the test when there is none, as the size
        // could not be read then.
        response->resetTransferSyncExOptionsIterator();
        ASSERT_TRUE(response->hasNextTransferSyncExOptions());
        response->nextTransferSyncExOptions();
        EXPECT_EQ(response->transferSyncExOptions().getBufferSize(), c.used) << "the answer names the size chosen";
    }
    // As a session of its own the session's size holds.
    Side side;
    // Here the session has settled on 4096 already, so the 131072 the peer asks for is ignored and
    // the log says so. The count of exactly one line also shows that no pass of the loop above
    // logged it.
    side.session.setBufferSize(4096);
    _zyr::node::ZyrnResponderProperties properties;
    side.handler.reset(Handler::createInstanceAsSession(&side.session, &side.hub, &side.converter, properties));
    side.handler->onNotified(peerRequest(uploadBodies("/dst", R"({"flags": 32768, "buffer_size": 131072})")).get(), 2);
    EXPECT_EQ(side.handler->getBufferSize(), 4096u);
    EXPECT_EQ(containing("Requesting a buffer size from client will be ignored").size(), 1u);
}

// The receiving side checks that its destination can be made.
TEST_F(TransferOptionsNegotiation, TheDestinationIsCheckedBeforeTheAnswer) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("file", "x");
    std::filesystem::create_directory(dir.file("d"));
    // With a slash at the end the destination itself must be a directory; without one its parent
    // must be. So "missing/" gives a00a, "missing/new" gives a001 for the absent parent, and
    // "file/new" gives a00a because the parent exists but is no directory. Under sync-ex a missing
    // directory with a slash is accepted.
    const struct {
        const char* name;
        std::string destination;
        bool syncEx;
        std::string workingDirectory;
        const char* abort;
    } cases[] = {
        {"an existing directory with a slash", dir.file("d") + "/", false, "", ""},
        {"a missing directory with a slash", dir.file("missing") + "/", false, "", "abort=a00a"},
        {"a missing directory with a slash under sync-ex", dir.file("missing") + "/", true, "", ""},
        {"a new name in a directory", dir.file("new"), false, "", ""},
        {"a parent that is a file", file + "/new", false, "", "abort=a00a"},
        {"a parent that is missing", dir.file("missing/new"), false, "", "abort=a001"},
        {"a relative name under the working directory", "d/new", false, dir.path(), ""},
        {"a relative name with no directory to take it under", "d/new", false, "", "abort=a001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Side side;
        // Empty for the absolute destinations, which do not need it. The two rows with "d/new"
        // differ in this value alone: under the temporary directory the parent "d" is found, with
        // no working directory it is not.
        side.session.setWorkingDirectory(c.workingDirectory);
        Handler& accepting = side.accepting();
        // Flag 1 in the transfer word is sync-ex. The other rows send no options body at all.
        auto request = peerRequest(uploadBodies(c.destination, c.syncEx ? R"({"flags": 1})" : ""));
        auto response = answer(accepting, *request);
        // The comparison covers the whole decoded text, so an accepted destination must produce an
        // answer without an abort, and a refused one nothing besides it.
        EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), c.abort);
        EXPECT_EQ(accepting.isEstablished(), std::string(c.abort).empty());
    }
}

// A peer at version 0 that asks for its destination to be made gets it
// made without the check, which the log tells.
TEST_F(TransferOptionsNegotiation, AnOldPeersDestinationIsMadeUncheckedAndToldSo) {
    zyrtest::TempDir dir;
    Side side(0);
    _zyr::node::ZyrnResponderProperties properties;
    // The destination has the same shape as the "missing/new" row of the test above, which aborts
    // with a001. This setting together with protocol version 0 turns that into an answer without
    // an abort.
    properties.setEnsureDestinationInFileTransfer(true);
    side.handler.reset(Handler::createInstanceAsSession(&side.session, &side.hub, &side.converter, properties));
    // The temporary REQUEST lives until the end of the full expression, so it is still there for
    // each of the handler calls that answer() makes.
    auto response = answer(*side.handler, *peerRequest(uploadBodies(dir.file("missing/new"), "")));
    EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), "");
    EXPECT_EQ(containing("is made without a check for a peer at protocol version 0.").size(), 1u);
}

// With proper copy and sync the accepting side refuses shapes of sources
// that cannot fit the destination.
TEST_F(TransferOptionsNegotiation, ProperCopyAndSyncRefusesSourcesThatDoNotFitTheDestination) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("file", "x");
    // given path flags: 0x8000 a source, 0x4000 it exists, 0x2000 a directory.
    const struct {
        const char* name;
        std::string destination;
        unsigned sources;
        // 0xE000 is 0x8000 + 0x4000 + 0x2000, an existing directory given as a source; 0xC000 is
        // the same without the directory bit. The last row's 0x4000 exists but lacks the source
        // bit, which is refused with bfff.
        unsigned givenFlags;
        std::string givenPath;
        // 0x10000 is set in each row and puts the case under proper copy and sync; 0x2 adds
        // recursion. The first two rows differ in that bit only: 0x10000 gives a013 for a
        // directory, 0x10002 is accepted.
        unsigned optionWord;
        bool syncEx;
        const char* abort;
    } cases[] = {
        {"one directory without recursion", dir.file("new"), 1, 0xE000, "/src/d", 0x10000, false, "abort=a013"},
        {"one directory with recursion", dir.file("new"), 1, 0xE000, "/src/d", 0x10002, false, ""},
        {"one directory onto a file", file, 1, 0xE000, "/src/d", 0x10002, false, "abort=a011"},
        {"one file onto a file", file, 1, 0xC000, "/src/f", 0x10000, false, ""},
        {"a wildcard onto a file", file, 1, 0xC000, "/src/f*", 0x10000, false, "abort=a011"},
        {"two sources onto a file", file, 2, 0xC000, "/src/f", 0x10000, false, "abort=a012"},
        {"two sources onto a missing path", dir.file("new"), 2, 0xC000, "/src/f", 0x10000, false, "abort=a012"},
        {"two sources onto a directory", dir.path(), 2, 0xC000, "/src/f", 0x10000, false, ""},
        {"two sources under sync-ex", dir.file("new"), 2, 0xC000, "/src/f", 0x10000, true, ""},
        {"a given path that is no source", dir.file("new"), 1, 0x4000, "/src/f", 0x10000, false, "abort=bfff"},
    };
    // The reasons depend on how much would land on what: more than one source needs an existing
    // directory or gives a012, while a single directory or a wildcard onto a file gives a011. A
    // wildcard counts as possibly many even with one source. Sync-ex lifts the rule for two
    // sources onto a missing path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Side side;
        Handler& accepting = side.accepting();
        // to_string writes decimal, the only form of number JSON takes: 0x0C00 goes out as 3072,
        // or as 3073 with the sync-ex bit.
        const std::string transfer = R"({"flags": )" + std::to_string(0x0C00 | (c.syncEx ? 1 : 0)) +
                                     R"(, "number_of_sources": )" + std::to_string(c.sources) +
                                     R"(, "given_path_info": {"flags": )" + std::to_string(c.givenFlags) +
                                     R"(, "path": ")" + hex(c.givenPath) + R"("}})";
        std::string bodies = uploadBodies(c.destination, transfer);
        // Index 1 is just behind the opening bracket, and the comma at the end of the inserted
        // text parts the new body from the first one, so the array stays valid and the option word
        // leads it.
        bodies.insert(1, R"({"code": 22, "flag_options": )" + std::to_string(c.optionWord) + "}, ");
        auto request = peerRequest(bodies);
        auto response = answer(accepting, *request);
        EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), c.abort);
    }
}

// A list the peer names on this side is read where the document roots let
// it be read, and its names go back in the RESPONSE.
TEST_F(TransferOptionsNegotiation, AFilesFromListNamedByThePeerIsReadThroughTheDocumentRoots) {
    zyrtest::TempDir dir;
    std::filesystem::create_directory(dir.file("root"));
    dir.write("root/list", "a\nsub/b\n");
    dir.write("outside", "secret\n");
    // Strategy 24 is 8 + 16. A list with 8 alone and no source directory is the row that
    // MalformedOptionsAreRefusedWithTheirReason expects to fail, so the request here brings both
    // fields.
    const auto request = [&](const std::string& list) {
        return peerRequest(uploadBodies(dir.file("root"), R"({"flags": 1, "strategy": 24, "files_from": ")" +
                                                              hex(list) + R"(", "files_from_source_directory": ")" +
                                                              hex("/src") + R"("})"));
    };
    // The root directory is also the working directory, so a relative list such as ":list" is
    // found as root/list, while "../outside" leads to a file that does exist. That refusal must
    // therefore come from the document roots and not from a missing file.
    const auto rooted = [&](Side& side) {
        _zyr::node::ZyrnResponderProperties properties;
        properties.addDocumentRootProperty("root", dir.file("root"), false, true, true, true, true);
        side.session.setDocumentRoots(_zyr::node::ZyrnSessionDocumentRoots::createInstance(properties));
        side.session.setWorkingDirectory(dir.file("root"));
    };
    {
        Side side;
        rooted(side);
        Handler& accepting = side.accepting();
        auto response = answer(accepting, *request(":list"));
        // The two lines of the list come back as two sources in their order. The source flags are
        // 81 when the list was read and 80, with no paths, when it was refused.
        EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), "sources=81/" + hex("a") + "," + hex("sub/b"));
        EXPECT_TRUE(accepting.isEstablished()) << accepting.getNegotiationFailureReason();
    }
    // A list outside the roots is answered with the reason of a path outside
    // them, and the log names it.
    for (const std::string& refused : {":" + dir.file("outside"), std::string(":../outside")}) {
        SCOPED_TRACE(refused);
        Side side;
        rooted(side);
        Handler& accepting = side.accepting();
        const size_t before = containing("The files-from list (").size();
        auto response = answer(accepting, *request(refused));
        // The refusal is answered and not thrown: the abort comes first, followed by an empty
        // source body, so the peer does not wait for names from the list.
        EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), "abort=affe sources=80/");
        EXPECT_FALSE(accepting.isEstablished());
        EXPECT_EQ(containing("The files-from list (").size() - before, 1u);
    }
    Side side;
    rooted(side);
    // This name is refused while the REQUEST is being read, so there is an exception and no
    // RESPONSE, unlike the lists outside the roots above.
    EXPECT_THROW(side.accepting().onNotified(request(":-").get(), 2), ZyrpException);
}

// A list the peer names that cannot be read is refused at the opening with
// the reason of its cause, named in the log, rather than failing the
// session without one; in a session that acts for a mapped user, a list
// that user may not read is not read, though the server could.
TEST_F(TransferOptionsNegotiation, AFilesFromListThatCannotBeReadIsRefusedWithItsCause) {
    zyrtest::TempDir dir;
    std::filesystem::create_directories(dir.file("root"));
    dir.write("root/list", "a\n");
    dir.write("root/servers", "a\n");
    // Mode 0600 leaves the list readable by its owner, who is the superuser whenever the mapped
    // rows run. A process that opened it with its own rights would succeed, which is what the
    // ":servers" row must not see.
    ASSERT_EQ(::chmod(dir.file("root/servers").c_str(), 0600), 0);
    // Temporary directories are commonly closed to other users. Opening this one lets the mapped
    // user reach the lists, so that ":list" can succeed and ":servers" fails because of the file's
    // own mode.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const struct passwd* nobody = ::getpwnam("nobody");
    const struct {
        const char* list;
        bool mapped;
        std::string answer;
        size_t told;  // lines naming the list in the log
    } rows[] = {
        {":missing", false, "abort=a001 sources=80/", 1},
        {":servers", true, "abort=a003 sources=80/", 1},
        {":list", true, "sources=81/" + hex("a"), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        // Acting for another user needs the superuser and an account to act for. Without either
        // only the mapped rows are passed over; ":missing" is checked for whoever runs the test.
        if (row.mapped && (::geteuid() != 0 || nobody == nullptr)) continue;
        Side side;
        _zyr::node::ZyrnResponderProperties properties;
        properties.addDocumentRootProperty("root", dir.file("root"), false, true, true, true, true);
        side.session.setDocumentRoots(_zyr::node::ZyrnSessionDocumentRoots::createInstance(properties));
        side.session.setWorkingDirectory(dir.file("root"));
        if (row.mapped) {
            side.session.setApplyUserPermission(true);
            side.session.setUnixUserPermission(nobody->pw_uid, nobody->pw_gid, 0, nullptr, false, "nobody");
        }
        const size_t before = containing("The files-from list (").size();
        auto response =
            answer(side.accepting(),
                   *peerRequest(uploadBodies(dir.file("root"),
                                             R"({"flags": 1, "strategy": 24, "files_from": ")" + hex(row.list) +
                                                 R"(", "files_from_source_directory": ")" + hex("/src") + R"("})")));
        // Each cause keeps its own reason: a001 for a list that is not there and a003 for one the
        // mapped user may not read. The last row shows that the mapping as such does not stop a
        // readable list.
        EXPECT_EQ(decodedResponse(zyrptest::sent(*response)), row.answer);
        EXPECT_EQ(containing("The files-from list (").size() - before, row.told);
    }
}

// A RESPONSE without confirmations switches off what this side asked for,
// and tells the user of each function in turn.
TEST_F(TransferOptionsNegotiation, FunctionsThePeerDidNotConfirmAreSwitchedOffAndTold) {
    Options options;
    options.setDstHost("peer");
    options.setDestination("/dst");
    options.addSource("a");
    options.setFileIOExtensionDirect(true);
    options.setFileIOExtensionLocalAlignment(4096);
    options.setSkipZyrFile(true);
    options.setResuming(true, "", true);
    Side side;
    Handler& requesting = side.requesting(options);
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    requesting.onNextMessage(request.get(), 2);
    // The RESPONSE is left as created, without an options element, which is how a peer that knows
    // none of these functions would answer.
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
    requesting.onNotified(overTheWire(*response).get(), 2);
    std::vector<std::string> told;
    for (const auto& l : logged()) {
        if (l.slot == 3 && l.text.find("will be disabled") != std::string::npos) told.push_back(l.text);
    }
    // ASSERT, because the lines below index told up to 3 and would read past its end if fewer had
    // been logged.
    ASSERT_EQ(told.size(), 4u);
    // rfind() with position 0 can match only at the very start, so a result of 0 means that the
    // line begins with the text. Comparing by index also fixes the order of the messages.
    EXPECT_EQ(told[0].rfind("Skipping files such as .zyr.out", 0), 0u);
    EXPECT_EQ(told[1].rfind("Integrity check on resume", 0), 0u);
    EXPECT_EQ(told[2].rfind("Direct I/O", 0), 0u);
    EXPECT_EQ(told[3].rfind("Local alignment", 0), 0u);
    EXPECT_FALSE(requesting.getSkipZyrFile());
    EXPECT_FALSE(requesting.getIntegrityCheckOnResume());
    EXPECT_FALSE(requesting.getFileIOExtensionDirect());
    EXPECT_EQ(requesting.getFileIOExtensionLocalAlignment(), 0u);
}

TEST_F(TransferOptionsNegotiation, TheRequestingSideAdoptsTheAnsweredBufferSizeAndRefusesWhatItCannotDoWithout) {
    // The caller supplies the Side because the returned handler lives in it. The return type is
    // spelled out since a lambda would otherwise return the handler by value. The case's own
    // options are set after the defaults and may override them, and an exception from reading the
    // RESPONSE passes through to the caller.
    const auto run = [](const std::function<void(Options&)>& set, const std::function<void(ZyrpResponseMessage&)>& fill,
                        Side& side) -> Handler& {
        Options options;
        options.setDstHost("peer");
        options.setDestination("/dst");
        options.addSource("a");
        set(options);
        Handler& requesting = side.requesting(options);
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
        requesting.onNextMessage(request.get(), 2);
        requesting.onCompleted(request.get(), 2);
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
        fill(*response);
        requesting.onNotified(overTheWire(*response).get(), 2);
        return requesting;
    };
    // The answered size is adopted whether it is below or above the 65536 asked for. Only 32768
    // counts as a limit and is logged; 262144 is taken over without a line.
    for (const uint64_t answered : {uint64_t{32768}, uint64_t{262144}}) {
        SCOPED_TRACE(answered);
        const size_t before = containing("Limit buffer size from").size();
        Side side;
        Handler& h = run([](Options& o) { o.setBufferSize(65536); },
                         [answered](ZyrpResponseMessage& r) {
                             // The fields are set on the current element first and
                             // fixTransferSyncExOptions() is called last, an order the other fills
                             // keep too.
                             r.transferSyncExOptions().setBufferSize(answered);
                             r.fixTransferSyncExOptions();
                         },
                         side);
        EXPECT_EQ(h.getBufferSize(), answered);
        EXPECT_EQ(containing("Limit buffer size from").size() - before, answered < 65536 ? 1u : 0u);
        EXPECT_TRUE(h.isEstablished());
    }
    {
        Side side;
        // An abort sent by the peer is an answer and not a fault in the message, so nothing is
        // thrown: the handler takes over the peer's reason and stays unestablished.
        Handler& h = run([](Options&) {}, [](ZyrpResponseMessage& r) { r.setAbort(0xA013); }, side);
        EXPECT_FALSE(h.isEstablished());
        EXPECT_EQ(h.getNegotiationFailureReason(), 0xA013);
    }
    // Sources come back only for a list the peer was asked to read, and
    // stay beneath the list's source directory.
    const auto sources = [](std::vector<std::string> paths) {
        // The paths are captured by value because the returned function is called after sources()
        // has ended and its parameter is gone.
        return [paths](ZyrpResponseMessage& r) {
            for (const auto& p : paths) r.addSourcePath(static_cast<uint16_t>(p.size()), p.data());
            r.setSourceFlags(0x80);
        };
    };
    // The one source "a" is the list's source directory.
    const auto remoteList = [](Options& o) {
        // The colon in front places the list on the peer, which makes this a REQUEST whose
        // RESPONSE may bring sources. The same sources sent for an upload without such a list are
        // refused in the table below.
        o.setSyncEx(true);
        o.setSyncExFilesFrom(":list");
    };
    {
        Side side;
        Handler& h = run(remoteList, sources({"a", "sub/b"}), side);
        EXPECT_TRUE(h.isEstablished());
        // The names from the list replace the source given at the start: two come back and two are
        // counted, where adding them to the first "a" would give three.
        EXPECT_EQ(h.getNumberOfSources(), 2);
        EXPECT_EQ(h.getSource(1), "sub/b");
        EXPECT_TRUE(h.isSourceSupplyFinished());
    }
    // The mark that the rsync-compatible mode insists on is always set, so a case built with this
    // helper gets past that check and fails, or succeeds, for what it adds in more. That runs
    // before the element is fixed.
    const auto rsyncMarked = [](ZyrpResponseMessage& r, const std::function<void(Element&)>& more) {
        r.transferSyncExOptions().setExtraOptionFlags(0x8000);
        more(r.transferSyncExOptions());
        r.fixTransferSyncExOptions();
    };
    const auto rsyncCompatible = [](Options& o) {
        o.setSyncEx(true);
        o.setSyncExRsyncCompatible(true);
    };
    // These refusals are thrown while the RESPONSE is read, in contrast to an abort from the peer
    // or an outside temporary directory, which the handler records as its failure reason. A reason
    // of 0 is again written as 0xFFFF.
    const struct {
        const char* name;
        std::function<void(Options&)> set;
        std::function<void(ZyrpResponseMessage&)> fill;
        uint16_t reason;
    } refused[] = {
        {"rsync-compatible without the peer's mark", rsyncCompatible,
         [](ZyrpResponseMessage& r) {
             r.transferSyncExOptions().setFlags(0x2000);
             r.fixTransferSyncExOptions();
         },
         0xBFF8},
        {"ahead listing that needs the fixed amount on resume",
         [](Options& o) {
             // Ahead listing depends on the fixed amount. Where a missing confirmation elsewhere
             // merely switches a function off, here it would leave this side with options that do
             // not work together, so the operation ends.
             o.setResuming(true, "", false);
             o.setAheadListing(true);
         },
         [](ZyrpResponseMessage& r) {
             r.transferSyncExOptions().setFlags(0x2000);
             r.fixTransferSyncExOptions();
         },
         0xBFF8},
        {"the peer's atomic-like saving against this side's own",
         [&](Options& o) {
             // Both sides agree on the rsync-compatible mode first, so what remains to clash is
             // the atomic-like saving that each has set for itself.
             rsyncCompatible(o);
             o.setAtomicLikeSaving(true, true, ".p", ".s", 4, 5, "tmp", "part", 1024, true, false, false);
         },
         [&](ZyrpResponseMessage& r) { rsyncMarked(r, [](Element& e) { e.setFileWriteFlags(0x0800); }); }, 0x9009},
        {"sources of an upload that named its own", [](Options&) {}, sources({"/home/user/.ssh/id_rsa"}), 0xFFFF},
        {"a listed source that climbs", remoteList, sources({"a", "../../etc/passwd"}), 0xAFFE},
        {"an absolute listed source", remoteList, sources({"/etc/passwd"}), 0xAFFE},
    };
    // A download's receiving side does not take the peer's temporary
    // directory outside its destination: the transfer fails with the reason
    // of a path outside the document roots.
    {
        Side side;
        Handler& h = run(
            [&](Options& o) {
                rsyncCompatible(o);
                // Undoes the upload that run() prepares: with the destination host cleared and the
                // source host set, the files come to this side and the peer's directory would be
                // used here.
                o.setDstHost("");
                o.setSrcHost("peer");
            },
            [&](ZyrpResponseMessage& r) {
                // The 4 is the length of "/tmp", passed along with the text. An absolute path
                // cannot stay beneath the destination.
                rsyncMarked(r, [](Element& e) { e.setAtomicLikeSavingTemporaryDirectory(4, "/tmp"); });
            },
            side);
        EXPECT_FALSE(h.isEstablished());
        EXPECT_EQ(h.getNegotiationFailureReason(), 0xAFFE);
    }
    // An upload's sending side writes nothing: the peer's own directories
    // are none of its concern.
    {
        Side side;
        // The same kind of absolute directory as above, but accepted, since the direction decides
        // whether it is checked. run() leaves the upload in place here.
        EXPECT_TRUE(run(
                        rsyncCompatible,
                        [&](ZyrpResponseMessage& r) {
                            rsyncMarked(r, [](Element& e) { e.setAtomicLikeSavingPartialDirectory(4, "/tmp"); });
                        },
                        side)
                        .isEstablished());
    }
    // A fresh Side per row is needed because a handler that threw halfway through a RESPONSE is
    // not to be used for the next one.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Side side;
        try {
            run(c.set, c.fill, side);
            // Reached only when run() returns without throwing. An exception of another type is
            // not caught here and fails the test by itself.
            ADD_FAILURE() << "not refused";
        } catch (const ZyrpException& e) {
            EXPECT_EQ(e.getReason() == 0 ? 0xFFFF : e.getReason(), c.reason);
        }
    }
}

}  // namespace vuri_transfer_options_negotiation_test
