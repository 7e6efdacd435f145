// The opening REQUEST of a remote-initiated transfer: what the requesting
// side writes the accepting side rebuilds, the refusals of both sides, the
// accepting side's confinement to its document roots, and the independent
// codec of testsupport/zyrwire reading what the requesting side writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace vuri_remote_operation_session_operation_handler_test {

using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Handler = _zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler;
using CopyMode = ZyrnInitiatorTransferProperties::COPY_MODE_TYPE;
using OverwriteMode = ZyrnInitiatorTransferProperties::OVERWRITE_MODE_TYPE;
using FailAction = ZyrnInitiatorTransferProperties::FAIL_ACTION_TYPE;

// One side's session: a terminal session at protocol 0x19 working in dir.
struct Side {
    explicit Side(const std::string& dir = "/srv") {
        session.setNegotiatedProtocolVersion(0x19);
        session.setPeerProtocolVersion(0x19);
        session.setWorkingDirectory(dir);
        session.setUserHomeDirectory(dir);
    }
    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
};

// The bytes of the REQUEST the requesting side writes for transfer inside a
// terminal session; change alters it before it goes.
zyrptest::Bytes sent(ZyrnInitiatorTransferProperties& transfer,
                     const std::function<void(ZyrpRequestMessage&)>& change = {}) {
    Side side;
    _zyr::node::ZyrnInitiatorRemoteOperationProperties options;
    options.setInitiatorProperties(&transfer);
    Handler handler(7, &side.session, &side.hub, &side.converter, options);
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    handler.onNextMessage(request.get(), 2);
    if (change) change(*request);
    return zyrptest::sent(*request);
}

// That REQUEST as the peer reads it off the wire.
std::unique_ptr<ZyrpRequestMessage> written(ZyrnInitiatorTransferProperties& transfer,
                                            const std::function<void(ZyrpRequestMessage&)>& change = {}) {
    const zyrptest::Bytes bytes = sent(transfer, change);
    return zyrfuzz::receive<ZyrpRequestMessage>(bytes.data(), bytes.size());
}

// The accepting side after reading request: its rebuilt transfer (null
// when refused by exception) and the abort reason its RESPONSE carries.
struct Accepted {
    Accepted(ZyrpRequestMessage& request, const _zyr::node::ZyrnResponderProperties& responder, Side& side)
        : handler(7, &side.session, &side.hub, &side.converter, responder) {
        handler.onNotified(&request, 2);
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
        handler.onNextMessage(response.get(), 2);
        reason = response->hasAbort() ? response->getAbortReason() : 0;
        handler.onCompleted(response.get(), 2);
    }
    const ZyrnInitiatorTransferProperties& transfer() const { return *handler.getInitiatorProperties(); }
    Handler handler;
    uint16_t reason = 0;
};

std::vector<std::string> sourcesOf(const ZyrnInitiatorTransferProperties& transfer) {
    std::vector<std::string> all;
    transfer.resetSourceIterator();
    while (transfer.hasNextSource()) all.push_back(transfer.nextSource());
    return all;
}

TEST(VuriRemoteOperationSessionOperationHandler, TheAcceptingSideRebuildsTheTransferBelowItsWorkingDirectory) {
    ZyrnInitiatorTransferProperties transfer;
    transfer.setDestination("out");
    transfer.addSource("a b");
    transfer.addSource("/srv/c/");
    transfer.setCopyInRecursive(true);
    transfer.setNoCopyEmptyFile(true);
    transfer.setNoSessionIO(true);
    transfer.setAtomicLikeSavingOverwriteTemporaryFile(true);  // never travels
    transfer.setOverwriteMode(OverwriteMode::CONFIRM);
    transfer.setFailActionMode(FailAction::HALT_EX);
    transfer.setCopyMode(CopyMode::SYNC);
    auto request = written(transfer);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->getOperationIndicatorType(), 0x4f);
    EXPECT_EQ(request->getOperationIndicatorSequence(), 7);

    Side side;
    _zyr::node::ZyrnResponderProperties responder;
    responder.setTransportTimeout(17);
    Accepted accepted(*request, responder, side);
    EXPECT_EQ(accepted.reason, 0);
    const ZyrnInitiatorTransferProperties& rebuilt = accepted.transfer();
    EXPECT_EQ(rebuilt.getDestination(), "/srv/out");
    EXPECT_EQ(sourcesOf(rebuilt), (std::vector<std::string>{"/srv/a b", "/srv/c/"}));
    EXPECT_TRUE(rebuilt.isCopyInRecursive() && rebuilt.isNoCopyEmptyFile() && rebuilt.isNoSessionIO());
    EXPECT_FALSE(rebuilt.isCopyHidden() || rebuilt.isAtomicLikeSavingOverwriteTemporaryFile());
    EXPECT_EQ(rebuilt.getOverwriteMode(), OverwriteMode::CONFIRM);
    EXPECT_EQ(rebuilt.getFailActionMode(), FailAction::HALT_EX);
    EXPECT_EQ(rebuilt.getCopyMode(), CopyMode::SYNC);
    EXPECT_EQ(rebuilt.getTransportProto(), "sock");
    EXPECT_EQ(rebuilt.getWorkingDirectoryModifier(), "/srv");
    // The common settings are the accepting side's own.
    EXPECT_EQ(rebuilt.getTransportTimeout(), 17u);

    // A peer may ask for the atomic-like saving of an overwritten file.
    auto atomic = written(transfer, [](ZyrpRequestMessage& r) {
        r.setOperationOptionsFlagOptions(r.getOperationOptionsFlagOptions() | 0x00100000u);
    });
    Side other;
    EXPECT_TRUE(Accepted(*atomic, responder, other).transfer().isAtomicLikeSavingOverwriteTemporaryFile());
}

TEST(VuriRemoteOperationSessionOperationHandler, ModesOutOfRangeAreRefusedOnBothSides) {
    for (const auto& [copy, overwrite, fail, message] :
         std::vector<std::tuple<uint32_t, uint32_t, uint32_t, std::string>>{
             {5, 0, 0, "The given copy mode type is invalid."},
             {0, 5, 0, "The given overwrite mode type is invalid."},
             {0, 0, 3, "The given fail action mode type is invalid."}}) {
        ZyrnInitiatorTransferProperties transfer;
        transfer.setCopyMode(static_cast<CopyMode>(copy));
        transfer.setOverwriteMode(static_cast<OverwriteMode>(overwrite));
        transfer.setFailActionMode(static_cast<FailAction>(fail));
        try {
            written(transfer);
            ADD_FAILURE() << message;
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // The same values from a peer.
        ZyrnInitiatorTransferProperties valid;
        const auto modes =
            std::make_tuple(static_cast<uint8_t>(copy), static_cast<uint8_t>(overwrite), static_cast<uint8_t>(fail));
        auto request = written(valid, [&](ZyrpRequestMessage& r) {
            r.setModes(std::get<0>(modes), std::get<1>(modes), std::get<2>(modes));
        });
        Side side;
        EXPECT_THROW(Accepted(*request, _zyr::node::ZyrnResponderProperties(), side),
                     sefo::_rt::SefoIllegalArgumentException)
            << message;
    }
}

TEST(VuriRemoteOperationSessionOperationHandler, TheRequestingSideRefusesWhatItCannotDescribe) {
    struct Derived : ZyrnInitiatorTransferProperties {
        ZyrnInitiatorTransferProperties* createClone() const override { return new Derived(*this); }
    };
    Derived derived;
    EXPECT_THROW(written(derived), sefo::_rt::SefoIllegalArgumentException);
    ZyrnInitiatorTransferProperties emptySource;
    emptySource.addSource("");
    EXPECT_THROW(written(emptySource), sefo::_rt::SefoIllegalStateException);
    Side side;
    _zyr::node::ZyrnInitiatorRemoteOperationProperties nothing;
    EXPECT_THROW(Handler(7, &side.session, &side.hub, &side.converter, nothing),
                 sefo::_rt::SefoIllegalArgumentException);
    _zyr::node::ZyrnInitiatorProperties notATransfer;
    nothing.setInitiatorProperties(&notATransfer);
    EXPECT_THROW(Handler(7, &side.session, &side.hub, &side.converter, nothing),
                 sefo::_rt::SefoIllegalArgumentException);
}

// The extra-options element: only the first is looked at, and it must be
// the remote operation's of application type 1.
TEST(VuriRemoteOperationSessionOperationHandler, TheAcceptingSideRefusesARequestWithoutItsElement) {
    const auto refused = [](const char* what, const std::function<void(ZyrpRequestMessage&)>& change) {
        ZyrnInitiatorTransferProperties transfer;
        auto received = written(transfer, change);
        Side side;
        EXPECT_THROW(Accepted(*received, _zyr::node::ZyrnResponderProperties(), side), _zyr::proto::ZyrpException)
            << what;
    };
    refused("no element", [](ZyrpRequestMessage& r) { r.clearOperationExtraOptions(); });
    for (const uint8_t type : {0, 2}) {
        refused("another application type", [type](ZyrpRequestMessage& r) {
            r.clearOperationExtraOptions();
            r.setRemoteOperationOperationOptionsApplicationType(type);
            r.fixRemoteOperationOperationOptions();
        });
    }
    refused("a transfer's element first", [](ZyrpRequestMessage& r) {
        r.clearOperationExtraOptions();
        r.transferSyncExOptions();
        r.fixTransferSyncExOptions();
        r.setRemoteOperationOperationOptionsApplicationType(1);
        r.fixRemoteOperationOperationOptions();
    });
}

TEST(VuriRemoteOperationSessionOperationHandler, TheRequestingSideRefusesATransferThePeerAsksItToRun) {
    ZyrnInitiatorTransferProperties transfer;
    auto request = written(transfer);
    Side side;
    _zyr::node::ZyrnInitiatorRemoteOperationProperties options;
    options.setInitiatorProperties(&transfer);
    Handler requesting(7, &side.session, &side.hub, &side.converter, options);
    try {
        requesting.onNotified(request.get(), 2);
        ADD_FAILURE() << "a peer's transfer was taken";
    } catch (const _zyr::proto::ZyrpException& e) {
        EXPECT_EQ(e.getReason(), 0x2C03);
    }
}

// Within document roots the transfer runs only on paths inside them and
// follows no link out of them.
TEST(VuriRemoteOperationSessionOperationHandler, TheAcceptingSideRunsOnlyWithinItsDocumentRoots) {
    zyrtest::TempDir dir;
    const std::string root = dir.file("root");
    ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", root + "/in", dir.file("out")}).status, 0);
    ASSERT_EQ(zyrtest::runCommand({"ln", "-s", dir.file("out"), root + "/away"}).status, 0);
    _zyr::node::ZyrnResponderProperties responder;
    responder.addDocumentRootProperty("root", root, false, true, true, true, true);
    struct Row {
        std::vector<std::string> sources;
        std::string destination;
        bool follow;
        uint16_t reason;
    };
    for (const Row& row : std::vector<Row>{{{"in"}, "copy", false, 0},
                                           {{"in", "../out"}, "copy", false, 0xAFFE},
                                           {{dir.file("out")}, "copy", false, 0xAFFE},
                                           {{"in"}, "away/x", false, 0xAFFE},
                                           {{"in"}, "../out", false, 0xAFFE},
                                           {{"in"}, "copy", true, 0xA003}}) {
        ZyrnInitiatorTransferProperties transfer;
        for (const std::string& source : row.sources) transfer.addSource(source);
        transfer.setDestination(row.destination);
        transfer.setFollowSymbolicLink(row.follow);
        auto request = written(transfer);
        Side side(root);
        _zyr::node::ZyrnSessionDocumentRoots::loadResponderNodeProperties(side.session, responder);
        Accepted accepted(*request, responder, side);
        EXPECT_EQ(accepted.reason, row.reason) << row.sources.back() << " -> " << row.destination;
        EXPECT_EQ(accepted.handler.isEstablished(), row.reason == 0) << row.destination;
    }
}

// The destination's root must grant what the copy may do there: write
// always, overwrite unless every overwrite is to be confirmed, delete for a
// synchronising copy.
TEST(VuriRemoteOperationSessionOperationHandler, TheDestinationsRootGrantsWhatTheCopyMayDoThere) {
    zyrtest::TempDir dir;
    ASSERT_EQ(zyrtest::runCommand({"mkdir", "-p", dir.file("in")}).status, 0);
    _zyr::node::ZyrnResponderProperties responder;
    constexpr bool READ = true, WRITE = true, NO_OVERWRITE = false, NO_DELETE = false;
    responder.addDocumentRootProperty("root", dir.path(), false, READ, WRITE, NO_OVERWRITE, NO_DELETE);
    struct Row {
        OverwriteMode overwrite;
        CopyMode copy;
        uint16_t reason;
    };
    for (const Row& row : std::vector<Row>{{OverwriteMode::CONFIRM, CopyMode::ALLCOPY, 0},
                                           {OverwriteMode::FORCE, CopyMode::ALLCOPY, 0xA003},
                                           {OverwriteMode::CONFIRM, CopyMode::SYNC, 0xA003}}) {
        ZyrnInitiatorTransferProperties transfer;
        transfer.addSource("in");
        transfer.setDestination("copy");
        transfer.setOverwriteMode(row.overwrite);
        transfer.setCopyMode(row.copy);
        auto request = written(transfer);
        Side side(dir.path());
        _zyr::node::ZyrnSessionDocumentRoots::loadResponderNodeProperties(side.session, responder);
        EXPECT_EQ(Accepted(*request, responder, side).reason, row.reason)
            << static_cast<int>(row.overwrite) << " " << static_cast<int>(row.copy);
    }
}

// The bodies the codec reads: the destination, the sources, the indicator,
// the modes, the option flags by name and the application type.
const char* const SCRIPT = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages, remote_transfer
d = zyrwire.decode(bytes.fromhex(sys.stdin.read().strip()))
t = remote_transfer.describe(messages.decode(d['type'], bytes.fromhex(d['payload'])))
print(t['destination'], '|', ','.join(t['sources']))
print(t['operation'], t['copy'], t['overwrite'], t['fault_action'], t['application_type'])
print(' '.join(t['options']))
)";

TEST(VuriRemoteOperationSessionOperationHandler, TheCodecReadsTheTransferTheRequestingSideDescribes) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    ZyrnInitiatorTransferProperties transfer;
    transfer.setDestination("to/here");
    transfer.addSource("a");
    transfer.addSource("b c");
    transfer.setPreservePermission(true);
    transfer.setCopySymbolicLink(true);
    transfer.setDereferenceSource(true);
    transfer.setNoSessionIO(true);
    transfer.setOverwriteMode(OverwriteMode::FORCE);
    transfer.setCopyMode(CopyMode::DIFF);
    transfer.setFailActionMode(FailAction::SKIP);
    const zyrptest::Bytes bytes = sent(transfer);
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"},
                            zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "to/here | a,b c\n"
              "0x4f/7 DIFF FORCE SKIP 1\n"
              "preserve_permission copy_symbolic_link dereference_source no_session_io\n");
}

}  // namespace vuri_remote_operation_session_operation_handler_test
