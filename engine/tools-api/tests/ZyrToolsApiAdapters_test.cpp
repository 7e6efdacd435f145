// The adapters between the framework's reports and questions and the
// public listeners and handlers: what reaches which public operation with
// which fields, and how questions are answered, refused or left unasked.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/protocol/interaction/notices/ZyrpAuthenticationEventListener.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventHandler.h"
#include "engine/protocol/interaction/questions/ZyrpUsernameInputEventHandler.h"
#include "engine/protocol/interaction/notices/ZyrpHostnameResolutionEvent.h"
#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventResponse.h"
#include "engine/protocol/interaction/questions/ZyrpPassphraseInputEventResponse.h"
#include "engine/tools-api/_mod/VuriTransferOutputParserAPI.h"
#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"
#include "engine/tools-api/output/parser/ZyrTransferOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputHeader.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "engine/tools-api/_mod/ZyrpConnectionEventListenerAPI.h"
#include "engine/tools-api/_spi/ZyrSessionAdapters.h"
#include "engine/tools-api/evt/session/ZyrAuthenticationEventListener.h"
#include "engine/tools-api/evt/session/ZyrConnectionEventListener.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/tools-api/interaction/ZyrSecurityInteractionHandler.h"
#include "engine/transfer/initiator/output/ZyrdtiFileEvent.h"

namespace zyr_tools_api_adapters_test {

namespace pi = _zyr::proto::interaction;
using sefo::util::interaction::SefoInteractiveEventResponse;

class Connections : public zyr::evt::session::ZyrConnectionEventListener {
public:
    void hostnameResolved(const zyr::evt::session::ZyrConnectionEvent&) override { seen.push_back("resolved"); }
    void hostnameResolutionFailed(const zyr::evt::session::ZyrConnectionEvent& e) override {
        seen.push_back("failed " + std::to_string(e.getErrno()) + " [" + e.getWssCipherName() + "]");
    }
    void connectionPreparing(const zyr::evt::session::ZyrConnectionEvent& e) override {
        seen.push_back("preparing " + e.getHostname() + ":" + std::to_string(e.getPortNumber()));
    }
    std::vector<std::string> seen;
};

TEST(ToolsApiAdapters, NameResolutionEndsResolvedOnlyWithoutAnErrorNumber) {
    Connections connections;
    zyr::_mod::ZyrpConnectionEventListenerAPI adapter(&connections);
    pi::ZyrpHostnameResolutionEvent resolution;
    resolution.setInput("h", 22);
    adapter.onPerformed(resolution);
    resolution.setResult(61);
    adapter.onPerformed(resolution);
    pi::ZyrpConnectionEvent connection;
    connection.setHostname("h");
    connection.setPortNumber(22);
    adapter.onCreating(connection);
    adapter.onCreated(connection);
    adapter.onInputShutdown(connection);
    EXPECT_EQ(connections.seen, (std::vector<std::string>{"resolved", "failed 61 []", "preparing h:22"}));
    // Without a public listener nothing is forwarded.
    zyr::_mod::ZyrpConnectionEventListenerAPI silent(nullptr);
    silent.onPerformed(resolution);
    silent.onCreating(connection);
}

class Reads : public zyr::evt::transfer::ZyrTransferInitiatorEventListener {
public:
    void fileAccepted(const FileEvent& e) override { record("accepted", e); }
    void fileRead(const FileEvent& e) override { record("read", e); }
    void fileCompleted(const FileEvent& e) override { record("completed", e); }
    void fileRejected(const FileEvent& e) override { record("rejected", e); }
    void record(const char* what, const FileEvent& e) {
        seen.push_back(std::string(what) + " " + e.getPath() + " size " + std::to_string(e.getSize()) + " moved " +
                       std::to_string(e.getSizeReadOrWritten()) + " resume " + std::to_string(e.getResumePosition()) +
                       " reason " + std::to_string(e.getReason()));
    }
    std::vector<std::string> seen;
};

// Each report carries the fields it names, the others 0: a completed file
// has no size but its reason (the remark of its end), an accepted one its
// size and resume position and no reason.
TEST(ToolsApiAdapters, TransferReportsCarryTheFieldsTheirStepNames) {
    Reads reads;
    zyr::_mod::ZyrdtiEventListenerAPI adapter(&reads);
    _zyr::driver::transfer::initiator::ZyrdtiFileEvent event;
    event.setValues(0, 7, false, false, false, false, false, false, "/p", "/s", "/d", 0xA001, 100, 40, 60);
    adapter.fileOnAccepted(event);
    adapter.fileOnRead(event);
    adapter.fileOnCompleted(event);
    adapter.fileOnRejected(event);
    EXPECT_EQ(reads.seen, (std::vector<std::string>{
                              "accepted /p size 100 moved 0 resume 60 reason 0",
                              "read /p size 0 moved 40 resume 0 reason 0",
                              "completed /p size 0 moved 0 resume 0 reason 40961",
                              "rejected /p size 0 moved 0 resume 0 reason 40961",
                          }));
}

// Each file's reads say what was read of it so far, whatever other files
// report between them; a file's count ends with it.
TEST(ToolsApiAdapters, ProgressReportsCarryTheBytesMovedSoFarPerFile) {
    Reads reads;
    zyr::_mod::ZyrdtiEventListenerAPI adapter(&reads);
    const auto eventOf = [](uint32_t sequence, const char* path, int64_t step) {
        _zyr::driver::transfer::initiator::ZyrdtiFileEvent event;
        event.setValues(0, sequence, false, false, false, false, false, false, path, "", "", 0, 0, step, 0);
        return event;
    };
    adapter.fileOnRead(eventOf(1, "/a", 40));
    adapter.fileOnRead(eventOf(2, "/b", 5));
    adapter.fileOnRead(eventOf(1, "/a", 60));
    adapter.fileOnCompleted(eventOf(1, "/a", 0));
    adapter.fileOnRead(eventOf(2, "/b", 5));
    adapter.fileOnRead(eventOf(1, "/a", 7));
    EXPECT_EQ(reads.seen, (std::vector<std::string>{
                              "read /a size 0 moved 40 resume 0 reason 0",
                              "read /b size 0 moved 5 resume 0 reason 0",
                              "read /a size 0 moved 100 resume 0 reason 0",
                              "completed /a size 0 moved 0 resume 0 reason 0",
                              "read /b size 0 moved 10 resume 0 reason 0",
                              "read /a size 0 moved 7 resume 0 reason 0",
                          }));
}

class Questions : public zyr::interaction::ZyrSecurityInteractionHandler {
public:
    std::string onUsernameRequested(const std::string&, const std::string&) override {
        ++asked;
        return "alice";
    }
    std::string onPassphraseRequested(const std::string&, const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
        ++asked;
        if (throwing) throw std::runtime_error("no keyboard");
        return "open sesame";
    }
    bool onUnknownServerKeyRequested(const std::string& host, const std::string&, const std::string&, bool fresh, bool,
                                     const std::string& reserved) override {
        ++asked;
        return host == "trusted" && fresh && reserved.empty();
    }
    int asked = 0;
    bool throwing = false;
};

class Authentications : public zyr::evt::session::ZyrAuthenticationEventListener {
public:
    void authenticationCompleted(const zyr::evt::session::ZyrAuthenticationEvent& e) override {
        hasPassphrase = e.hasPassphrase();
    }
    bool hasPassphrase = false;
};

// The answers reach the session as its responses; a handler that throws
// gives none; once the abort flag is up nothing is asked; the
// authentication event learns that a passphrase was answered, never what.
TEST(ToolsApiAdapters, SecurityQuestionsAreAnsweredRefusedOrLeftUnaskedAfterAnAbort) {
    Questions questions;
    Authentications authentications;
    std::atomic<bool> aborted{false};
    zyr::_spi::ZyrSessionAdapters adapters(false, &aborted);
    adapters.setSecurityInteractionHandler(&questions);
    adapters.setAuthenticationEventListener(&authentications);
    const _zyr::node::ZyrnHandlers handlers = adapters.handlers();
    pi::ZyrpKnownHostsKeyConfirmationEvent key;
    key.setHostname("trusted");
    key.setNewUnknownHostKey(true);
    std::unique_ptr<SefoInteractiveEventResponse> answer(
        handlers.getKnownHostsKeyConfirmationEventHandler()->createPerform(key));
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(static_cast<pi::ZyrpKnownHostsKeyConfirmationEventResponse&>(*answer).getValue());

    pi::ZyrpAuthenticationEvent authentication;
    adapters.listeners().getAuthenticationEventListener()->onAuthenticated(authentication);
    EXPECT_FALSE(authentications.hasPassphrase);
    pi::ZyrpPassphraseInputEvent passphrase;
    answer.reset(handlers.getPassphraseInputEventHandler()->createPerform(passphrase));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(static_cast<pi::ZyrpPassphraseInputEventResponse&>(*answer).getValue(), "open sesame");
    adapters.listeners().getAuthenticationEventListener()->onAuthenticated(authentication);
    EXPECT_TRUE(authentications.hasPassphrase);

    questions.throwing = true;
    EXPECT_EQ(handlers.getPassphraseInputEventHandler()->createPerform(passphrase), nullptr);
    aborted.store(true);
    const int before = questions.asked;
    EXPECT_EQ(handlers.getUsernameInputEventHandler()->createPerform(pi::ZyrpUsernameInputEvent()), nullptr);
    EXPECT_EQ(handlers.getKnownHostsKeyConfirmationEventHandler()->createPerform(key), nullptr);
    EXPECT_EQ(questions.asked, before);
}

// A program's records reach the framework as its own headers and records,
// each handed over once; without a parser every call is refused.
TEST(ToolsApiAdapters, AProgramsParserStandsInForTheResultRecordFile) {
    class OneOfEach : public zyr::output::parser::ZyrTransferOutputParser {
    public:
        void reset() override { left = 1; }
        zyr::output::parser::ZyrTransferOutputHeader* createNextHeader() override {
            return left > 0 ? zyr::output::parser::ZyrTransferOutputHeader::createInstance(2, "h:22:/d x", 0) : nullptr;
        }
        zyr::output::parser::ZyrTransferOutputRecord* createNextRecord() override {
            return left-- > 0
                       ? zyr::output::parser::ZyrTransferOutputRecord::createInstance("ST", 0, "FT", 42, 0, "/a b")
                       : nullptr;
        }
        int left = 0;
    };
    OneOfEach records;
    zyr::_mod::VuriTransferOutputParserAPI adapter(&records);
    adapter.reset();
    const auto header = adapter.createNextHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getType(), 2);
    EXPECT_EQ(header->getValue(), "h:22:/d x");
    const auto record = adapter.createNextRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getPath(), "/a b");
    EXPECT_EQ(record->getSequence(), 42u);
    EXPECT_EQ(adapter.createNextRecord(), nullptr);
    EXPECT_EQ(zyr::output::parser::ZyrTransferOutputHeader::getPathDescription("h", 22, ""), "h:22");
    zyr::_mod::VuriTransferOutputParserAPI none(nullptr);
    EXPECT_THROW(none.reset(), sefo::_rt::SefoIllegalStateException);
}

TEST(ToolsApiAdapters, WithoutASecurityHandlerTheSessionGetsNoQuestionHandlers) {
    zyr::_spi::ZyrSessionAdapters adapters(true, nullptr);
    const _zyr::node::ZyrnHandlers handlers = adapters.handlers();
    EXPECT_EQ(handlers.getKnownHostsKeyConfirmationEventHandler(), nullptr);
    EXPECT_EQ(handlers.getPassphraseInputEventHandler(), nullptr);
    EXPECT_EQ(handlers.getUsernameInputEventHandler(), nullptr);
    EXPECT_EQ(adapters.listeners().getConnectionEventListener(), nullptr);
    EXPECT_EQ(adapters.listeners().getHostnameResolutionEventListener(), nullptr);
}

}  // namespace zyr_tools_api_adapters_test
