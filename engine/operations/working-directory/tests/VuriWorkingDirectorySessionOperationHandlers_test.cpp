// The opening exchange of the working-directory operations: the accepting
// side reads REQUESTs the independent encoder wrote (the fuzz seeds,
// fuzz/make-corpus.py) and a change stores only an existing directory; the
// codec of testsupport/zyrwire reads the REQUESTs the requesting side
// writes; a refusal travels in the RESPONSE's abort body and fails the
// operation on both sides.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/session/VuriChangeWorkingDirectorySessionOperationHandler.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace vuri_working_directory_session_operation_handlers_test {

using Print = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler;
using Change = _zyr::driver::cwd::session::VuriChangeWorkingDirectorySessionOperationHandler;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using R = _zyr::proto::msg::ZyrpReasonCodes;
constexpr int OPERATION = 2;
constexpr uint8_t VERSION_3_1 = 0x19;

std::string real(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::unique_ptr<ZyrpRequestMessage> seed(const std::string& name) {
    std::ifstream in(std::string(ZYR_SOURCE_DIR) + "/fuzz/corpus/working_directory_request/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    return zyrfuzz::receive<ZyrpRequestMessage>(bytes.data(), bytes.size());
}

// One side's session: its properties, hub and converter; the accepting
// side's home holds x -> y, a/b and a file f.
struct Side {
    Side() {
        session.setNegotiatedProtocolVersion(VERSION_3_1);
        session.setPeerProtocolVersion(VERSION_3_1);
        home = real(dir.path());
        for (const char* d : {"a", "a/b", "y"}) ::mkdir((home + "/" + d).c_str(), 0755);
        ::symlink("y", (home + "/x").c_str());
        dir.write("f", "f\n");
        session.setUserHomeDirectory(home);
        session.setWorkingDirectory(home);
    }
    // The accepting handler after the REQUEST and its RESPONSE; the
    // RESPONSE is kept.
    template <class Handler>
    std::unique_ptr<Handler> accept(ZyrpRequestMessage& request) {
        auto handler = std::make_unique<Handler>(7, &session, &hub, &converter, responder);
        EXPECT_FALSE(handler->isNextMessageRequired(OPERATION));
        handler->onNotified(&request, OPERATION);
        EXPECT_TRUE(handler->isNextMessageRequired(OPERATION));
        response.reset(ZyrpResponseMessage::createInstance(false));
        handler->onNextMessage(response.get(), OPERATION);
        handler->onCompleted(response.get(), OPERATION);
        EXPECT_TRUE(handler->isNegotiated());
        return handler;
    }

    zyrtest::TempDir dir;
    std::string home;
    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    _zyr::node::ZyrnResponderProperties responder;
    std::unique_ptr<ZyrpResponseMessage> response;
};

TEST(VuriWorkingDirectorySeeds, ThePrintingsSwitchesAreReadAsWritten) {
    for (const auto& [name, logical, physical] :
         {std::tuple{"pwd_logical", true, false}, std::tuple{"pwd_physical_and_logical", true, true}}) {
        SCOPED_TRACE(name);
        Side side;
        auto request = seed(name);
        ASSERT_NE(request, nullptr);
        auto handler = side.accept<Print>(*request);
        EXPECT_EQ(handler->isLogical(), logical);
        EXPECT_EQ(handler->isPhysical(), physical);
        EXPECT_TRUE(handler->isEstablished());
        EXPECT_FALSE(side.response->hasAbort());
    }
}

TEST(VuriWorkingDirectorySeeds, AChangeStoresTheDirectoryTheSeedNames) {
    struct Row {
        const char* seed;
        const char* requested;
        bool physical;
        const char* stored;  // below the home
    };
    const Row rows[] = {
        {"cwd_relative", "a/b", false, "/a/b"},
        {"cwd_home_child_physical", "~/x", true, "/y"},
        {"cwd_home", "", false, ""},
        {"cwd_backslash_separator", "a/b", false, "/a/b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        Side side;
        side.session.setWorkingDirectory(side.home + "/a");
        if (std::string(row.seed) != "cwd_home") side.session.setWorkingDirectory(side.home);
        auto request = seed(row.seed);
        ASSERT_NE(request, nullptr);
        auto handler = side.accept<Change>(*request);
        EXPECT_EQ(handler->getNewWorkingDirectory(), row.requested);
        EXPECT_EQ(handler->isPhysical(), row.physical);
        EXPECT_TRUE(handler->isEstablished());
        EXPECT_EQ(side.session.getWorkingDirectory(), side.home + row.stored);
    }
}

TEST(VuriChangeWorkingDirectorySessionOperationHandler, ARefusedDirectoryIsNotStoredAndTheResponseCarriesItsReason) {
    struct Row {
        const char* path;
        uint16_t reason;
    };
    for (const Row& row : {Row{"missing", R::REASON_FILE_NOT_FOUND}, Row{"f", R::REASON_NOT_DIR}}) {
        SCOPED_TRACE(row.path);
        Side side;
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
        request->setOperationIndicatorSequence(7);
        request->setOperationIndicatorType(_zyr::driver::cwd::VuriChangeWorkingDirectoryWire::TYPE_);
        request->setPath('/', static_cast<uint16_t>(std::string(row.path).size()), row.path);
        auto handler = side.accept<Change>(*request);
        EXPECT_FALSE(handler->isEstablished());
        EXPECT_EQ(handler->getNegotiationFailureReason(), row.reason);
        EXPECT_EQ(handler->getRefusalReason(), row.reason);
        ASSERT_TRUE(side.response->hasAbort());
        EXPECT_EQ(side.response->getAbortReason(), row.reason);
        EXPECT_EQ(side.session.getWorkingDirectory(), side.home);
    }
}

// The requesting side hears the refusal and its negotiation fails with it.
struct Outcomes : _zyr::driver::cwd::VuriChangeWorkingDirectoryOutputListener {
    void onWorkingDirectoryChanged(const std::string& requested, uint16_t reason) override {
        heard.push_back(requested + " " + std::to_string(reason));
    }
    std::vector<std::string> heard;
};

TEST(VuriChangeWorkingDirectorySessionOperationHandler, TheRequestingSideFailsWithTheReasonTheResponseCarries) {
    for (const uint16_t reason : {uint16_t{0}, R::REASON_FILE_OUT_OF_DOC_ROOT}) {
        Side side;
        Outcomes outcomes;
        _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties options;
        options.setNewWorkingDirectory("d");
        Change handler(3, &side.session, &side.hub, &side.converter, options, &outcomes);
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
        handler.onNextMessage(request.get(), OPERATION);
        handler.onCompleted(request.get(), OPERATION);
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
        if (reason != 0) response->setAbort(reason);
        handler.onNotified(response.get(), OPERATION);
        EXPECT_TRUE(handler.isNegotiated());
        EXPECT_EQ(handler.isEstablished(), reason == 0);
        EXPECT_EQ(outcomes.heard, std::vector<std::string>{"d " + std::to_string(reason)});
    }
}

TEST(VuriPrintWorkingDirectorySessionOperationHandler, AResponseWithAReasonFailsThePrinting) {
    Side side;
    _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties options;
    Print handler(3, &side.session, &side.hub, &side.converter, options, nullptr);
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    handler.onNextMessage(request.get(), OPERATION);
    handler.onCompleted(request.get(), OPERATION);
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
    response->setAbort(0xBFFF);
    handler.onNotified(response.get(), OPERATION);
    EXPECT_FALSE(handler.isEstablished());
    EXPECT_EQ(handler.getNegotiationFailureReason(), 0xBFFF);
}

// What the codec reads of a REQUEST: the operation indicator, the option
// word and the path body, one a line.
const char* const SCRIPT = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages
d = zyrwire.decode(bytes.fromhex(sys.stdin.read().strip()))
m = messages.decode(d['type'], bytes.fromhex(d['payload']))
for b in m['bodies']:
    if b['code'] == 20: print('indicator %d %d' % (b['type'], b['sequence']))
    if b['code'] == 22: print('options %d' % b['flag_options'])
    if b['code'] == 83: print('path %c %s' % (b['separator'], bytes.fromhex(b['record']['path']).decode()))
)";

std::string decoded(ZyrpRequestMessage& request) {
    const zyrptest::Bytes bytes = zyrptest::sent(request);
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"},
                            zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}

TEST(VuriWorkingDirectoryRequests, TheCodecReadsWhatTheRequestingSidesWrite) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    Side side;
    _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties print;
    print.setLogical(true);
    print.setPhysical(true);
    Print printing(5, &side.session, &side.hub, &side.converter, print, nullptr);
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    printing.onNextMessage(request.get(), OPERATION);
    EXPECT_EQ(decoded(*request), "indicator 7 5\noptions 3\n");

    _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties change;
    change.setPhysical(true);
    change.setNewWorkingDirectory("sp ace/~x");
    Change changing(6, &side.session, &side.hub, &side.converter, change, nullptr);
    request.reset(ZyrpRequestMessage::createInstance(false));
    changing.onNextMessage(request.get(), OPERATION);
    EXPECT_EQ(decoded(*request), "indicator 8 6\npath / sp ace/~x\noptions 1\n");

    // To the home: a path body of length 0.
    change.setNewWorkingDirectory("");
    change.setPhysical(false);
    Change home(7, &side.session, &side.hub, &side.converter, change, nullptr);
    request.reset(ZyrpRequestMessage::createInstance(false));
    home.onNextMessage(request.get(), OPERATION);
    EXPECT_EQ(decoded(*request), "indicator 8 7\npath / \noptions 0\n");
}

TEST(VuriWorkingDirectoryRequests, WithoutTheOptionExchangeOnlyTheIndicatorTravelsAndTheAcceptingSideKeepsItsWord) {
    Side side;
    side.session.setNegotiatedProtocolVersion(_zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(0, 0));
    _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties print;
    print.setPhysical(true);
    Print printing(5, &side.session, &side.hub, &side.converter, print, nullptr);
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    printing.onNextMessage(request.get(), OPERATION);
    EXPECT_EQ(request->getOperationIndicatorType(), 7);
    EXPECT_FALSE(request->hasOperationOptions());
    // Even an options body is not read without the exchange.
    request->setOperationOptionsFlagOptions(0x3);
    auto accepting = side.accept<Print>(*request);
    EXPECT_FALSE(accepting->isPhysical());
    EXPECT_FALSE(accepting->isLogical());
}

TEST(VuriWorkingDirectoryRequests, WithASessionOfItsOwnTheSwitchesLiveInTheSessionsOptions) {
    Side side;
    _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties print;
    print.setLogical(true);
    Print printing(0, &side.session, &side.hub, &side.converter, print, nullptr);
    EXPECT_TRUE(side.session.hasOptions(_zyr::driver::pwd::VuriPrintWorkingDirectoryWire::OPTION_LOGICAL_));
    EXPECT_FALSE(side.session.hasOptions(_zyr::driver::pwd::VuriPrintWorkingDirectoryWire::OPTION_PHYSICAL_));
    EXPECT_TRUE(printing.isLogical());
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    printing.onNextMessage(request.get(), OPERATION);
    EXPECT_FALSE(request->hasOperationIndicator());
    EXPECT_FALSE(request->hasOperationOptions());
}

}  // namespace vuri_working_directory_session_operation_handlers_test
