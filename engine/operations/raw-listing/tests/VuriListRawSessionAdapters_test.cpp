// The raw listing's session adapters and queues between the halves and a
// session that this test plays: the texts' bundles and line-break flags,
// the exit code that leaves only after the last bundle, the order of the
// REQUESTs, and what a received TEXT BLOCK and exit-code REQUEST become.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionDriver.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/runtime/ZyrpException.h"

namespace vuri_list_raw_session_adapters_test {

using namespace _zyr::driver::listraw;
using namespace _zyr::proto::msg;
using session::VuriListRawInitiatorSessionAdapter;
using session::VuriListRawResponderSessionAdapter;

constexpr uint16_t UTF8 = 65001;

// The halves as far as the adapters reach them: they convert and record.
struct Accepting : VuriListRawInitiatorCallbacks {
    Accepting() : VuriListRawInitiatorCallbacks(&converter) {}
    void start() override {}
    bool abort(uint16_t, bool) override { return true; }
    void unload() override {}
    bool isPerforming() const override { return false; }
    uint16_t getErrorCode() const override { return 0; }
    void completeRequest(bool) override {}
    void completeReset(uint16_t) override {}
    void failReset(uint16_t) override {}
    void notifySignal(bool, uint16_t) override {}
    void notifyRequest(bool) override {}
    void notifyRequestModuleFinished(uint8_t) override {}
    void notifyTransportIntoUnavailable() override {}
    void notifyRequestPath(const std::string& path) override { paths.push_back(path); }
    void notifyRequestPathFinished() override { finished = true; }
    void completeText(uint32_t sequence, uint16_t, bool lineBreak) override {
        completed.push_back(std::to_string(sequence) + (lineBreak ? "+" : "-"));
    }
    void failText(uint32_t, uint16_t, bool) override {}

    _zyr::driver::VuriStringConverter converter{"UTF8", UTF8};
    std::vector<std::string> paths;
    bool finished = false;
    std::vector<std::string> completed;
};

struct Requesting : VuriListRawResponderCallbacks {
    Requesting() : VuriListRawResponderCallbacks(&converter) {}
    void start() override {}
    bool abort(uint16_t, bool) override { return true; }
    void unload() override {}
    bool isPerforming() const override { return false; }
    uint16_t getErrorCode() const override { return 0; }
    void completeRequest(bool) override {}
    void completeReset(uint16_t) override {}
    void failReset(uint16_t) override {}
    void notifySignal(bool, uint16_t) override {}
    void notifyRequest(bool fin) override { fins += fin ? 1 : 0; }
    void notifyRequestModuleFinished(uint8_t module) override { modules.push_back(module); }
    void notifyTransportIntoUnavailable() override {}
    void notifyTexts(std::vector<VuriListRawText>& taken) override {
        for (const VuriListRawText& text : taken)
            texts.push_back(text.getText() + (text.includeLineBreak() ? "\n" : ""));
        ++messages;
    }
    void notifyExitCode(uint16_t code) override { exitCodes.push_back(code); }

    _zyr::driver::VuriStringConverter converter{"UTF8", UTF8};
    std::vector<std::string> texts;
    std::vector<uint8_t> modules;
    std::vector<uint16_t> exitCodes;
    int messages = 0;
    int fins = 0;
};

// What the session takes in one round.
struct Taken {
    std::unique_ptr<ZyrpTextBlockMessage> text;
    std::unique_ptr<ZyrpRequestMessage> request;
    std::unique_ptr<ZyrpSignalMessage> signal;
};

Taken take(VuriListRawInitiatorSessionAdapter& adapter) {
    ZyrpTextBlockMessage* text = nullptr;
    ZyrpRequestMessage* request = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    adapter.nextMessage(&text, &request, &signal);
    return {std::unique_ptr<ZyrpTextBlockMessage>(text), std::unique_ptr<ZyrpRequestMessage>(request),
            std::unique_ptr<ZyrpSignalMessage>(signal)};
}

// The blocks of a bundle as "sequence:text" and "+" for a line break.
std::vector<std::string> blocksOf(ZyrpTextBlockMessage& message) {
    auto& multiple = dynamic_cast<ZyrpMultipleTextBlockMessage&>(message);
    std::vector<std::string> blocks;
    for (multiple.resetIterator(); multiple.hasNext();) {
        multiple.next();
        const bool lineBreak = multiple.hasTextBlockFlags(0x40) && multiple.getTextBlockFooterSeparator() == 0x80;
        blocks.push_back(std::to_string(multiple.getTextBlockSequence()) + ":" +
                         std::string(reinterpret_cast<const char*>(multiple.getTextBlockTextPtr()),
                                     multiple.getTextBlockTextLength()) +
                         (lineBreak ? "+" : ""));
    }
    return blocks;
}

class InitiatorAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        adapter.setApplicationHandler(&half);
        adapter.setMaximumNumberOfTextBlocks(3);
        adapter.requestContentBlockSizeSetup(1 << 20, 1 << 20);
    }
    void offer(uint16_t sequence, const std::string& text, bool lineBreak) {
        ASSERT_TRUE(adapter.requestText(VuriListRawText(sequence, text, lineBreak)));
    }

    Accepting half;
    VuriListRawInitiatorSessionAdapter adapter{false};
};

// Three blocks fill a bundle, which then goes; a line break is both flags,
// a piece without one neither.
TEST_F(InitiatorAdapter, TextsGoInBundlesWithTheirLineBreaks) {
    offer(1, "total 0", true);
    offer(2, "a piece", false);
    EXPECT_EQ(take(adapter).text, nullptr);
    offer(3, "", true);
    offer(4, "next", true);
    Taken first = take(adapter);
    ASSERT_NE(first.text, nullptr);
    EXPECT_EQ(blocksOf(*first.text), (std::vector<std::string>{"1:total 0+", "2:a piece", "3:+"}));
    adapter.completeTextBlock(first.text.get());
    EXPECT_EQ(half.completed, (std::vector<std::string>{"1+", "2-", "3+"}));
    adapter.flushTextBlockRequests();
    EXPECT_EQ(blocksOf(*take(adapter).text), (std::vector<std::string>{"4:next+"}));
}

// The bundle still being filled leaves before the exit code, never after
// it: the exit code waits until the session has taken every text.
TEST_F(InitiatorAdapter, TheExitCodeFollowsTheLastBundle) {
    offer(1, "last line", true);
    EXPECT_FALSE(adapter.requestExitCode(2));
    Taken first = take(adapter);
    ASSERT_NE(first.text, nullptr);
    EXPECT_EQ(first.request, nullptr);
    EXPECT_EQ(blocksOf(*first.text), (std::vector<std::string>{"1:last line+"}));
    ASSERT_TRUE(adapter.requestExitCode(2));
    EXPECT_FALSE(adapter.requestExitCode(3));
    Taken second = take(adapter);
    EXPECT_EQ(second.text, nullptr);
    ASSERT_NE(second.request, nullptr);
    EXPECT_TRUE(second.request->hasFinFlags(0x80));
    EXPECT_EQ(second.request->getFinExitCode(), 2);
    EXPECT_FALSE(second.request->hasFlags(ZyrpRequestMessage::FLAGS_FIN_));
}

// The exit code before the module's end; a SIGNAL asked for after a bundle
// was begun leaves after that bundle, and in signal-only mode what is
// queued is dropped.
TEST_F(InitiatorAdapter, RequestsAndSignalsKeepTheirOrder) {
    ASSERT_TRUE(adapter.requestModuleFinished(1));
    ASSERT_TRUE(adapter.requestExitCode(0));
    Taken exit = take(adapter);
    ASSERT_NE(exit.request, nullptr);
    EXPECT_TRUE(exit.request->hasFin());
    Taken module = take(adapter);
    ASSERT_NE(module.request, nullptr);
    EXPECT_EQ(module.request->getOperationModuleControlModuleNumber(), 1);

    offer(1, "before", true);
    ASSERT_TRUE(adapter.requestReset(0x8001));
    Taken bundle = take(adapter);
    ASSERT_NE(bundle.text, nullptr);
    EXPECT_EQ(bundle.signal, nullptr);
    EXPECT_NE(take(adapter).signal, nullptr);

    offer(2, "dropped", true);
    adapter.flushTextBlockRequests();
    adapter.requestReset(0x8002);
    adapter.setSignalImmediately();
    Taken immediate = take(adapter);
    EXPECT_EQ(immediate.text, nullptr);
    EXPECT_NE(immediate.signal, nullptr);
    adapter.noFurtherRequests();
    EXPECT_TRUE(adapter.isNotAnyMoreRequestesPerformed());
}

// The requesting side ends its lines when it hears that the invoker
// finished: that notice never overtakes text still queued or being filled.
TEST_F(InitiatorAdapter, AModulesEndWaitsForTheTextBeforeIt) {
    offer(1, "last line", true);
    ASSERT_TRUE(adapter.requestModuleFinished(1));
    EXPECT_EQ(take(adapter).request, nullptr);
    adapter.shutdownTextBlocks(false);
    Taken text = take(adapter);
    ASSERT_NE(text.text, nullptr);
    EXPECT_EQ(text.request, nullptr);
    Taken module = take(adapter);
    ASSERT_NE(module.request, nullptr);
    EXPECT_EQ(module.request->getOperationModuleControlModuleNumber(), 1);
}

// A worker that finds the text queue full waits on the adapter's condition:
// the session's take wakes it at once, long before its wait would end.
TEST_F(InitiatorAdapter, AWorkerWaitingForRoomWakesWhenTheSessionTakes) {
    adapter.setMaximumNumberOfTextBlocks(1);
    const std::string line(40000, 'x');
    uint16_t sequence = 0;
    while (adapter.requestText(VuriListRawText(++sequence, line, true))) ASSERT_LT(sequence, 1000);
    std::thread session([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        take(adapter);
    });
    const auto start = std::chrono::steady_clock::now();
    adapter.waitForRequestText(30'000'000);
    const auto waited = std::chrono::steady_clock::now() - start;
    session.join();
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_TRUE(adapter.requestText(VuriListRawText(sequence, line, true)));
}

// A trailing REQUEST's paths reach the accepting half, then the list's end.
TEST_F(InitiatorAdapter, TrailingPathsReachTheHalf) {
    std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
    request->addDestinationListPath(3, "a b");
    request->addDestinationListPath(4, "-rf\xFF");
    request->setDestinationListFlags(0x80);
    adapter.notifyRequest(request.get());
    EXPECT_EQ(half.paths, (std::vector<std::string>{"a b", "-rf\xFF"}));
    EXPECT_TRUE(half.finished);
}

// What reaches the requesting half: each block as a text with its line
// break, the exit code apart from the FIN, the accepting side's end; a
// REQUEST with both an exit code and FIN is refused.
TEST(ResponderAdapter, TextsExitCodeAndEndReachTheHalf) {
    Requesting half;
    VuriListRawResponderSessionAdapter adapter(false);
    adapter.setApplicationHandler(&half);
    std::unique_ptr<ZyrpMultipleTextBlockMessage> texts(ZyrpMultipleTextBlockMessage::createInstance());
    for (const auto& [text, lineBreak] :
         std::vector<std::pair<std::string, bool>>{{"line one", true}, {"a pie", false}, {"ce", true}, {"", true}}) {
        texts->setTextBlockSequence(1);
        if (lineBreak) {
            texts->setTextBlockFlags(0x40);
            texts->setTextBlockFooterSeparator(0x80);
        }
        texts->setTextBlockText(static_cast<uint16_t>(text.size()), text.data());
        texts->fixTextBlock();
    }
    adapter.notifyTextBlock(texts.get());
    EXPECT_EQ(half.texts, (std::vector<std::string>{"line one\n", "a pie", "ce\n", "\n"}));
    EXPECT_EQ(half.messages, 1);

    std::unique_ptr<ZyrpRequestMessage> exit(ZyrpRequestMessage::createInstance(false));
    exit->setFinFlags(0x80);
    exit->setFinExitCode(2);
    adapter.notifyRequest(exit.get());
    std::unique_ptr<ZyrpRequestMessage> module(ZyrpRequestMessage::createInstance(false));
    module->setOperationModuleControlModuleNumber(1);
    module->setOperationModuleControlFlags(0x40);
    adapter.notifyRequest(module.get());
    EXPECT_EQ(half.exitCodes, (std::vector<uint16_t>{2}));
    EXPECT_EQ(half.modules, (std::vector<uint8_t>{1}));
    EXPECT_EQ(half.fins, 0);

    exit->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
    EXPECT_THROW(adapter.notifyRequest(exit.get()), _zyr::proto::ZyrpException);
}

// The tables: the file messages are kinds a listing never exchanges, the
// handshake's are not this operation's, a missing context is refused.
TEST(ListRawSessionDrivers, AnswerEveryKindTheirWay) {
    Accepting accepting;
    VuriListRawInitiatorSessionAdapter initiator(false);
    initiator.setApplicationHandler(&accepting);
    Requesting requesting;
    VuriListRawResponderSessionAdapter responder(false);
    responder.setApplicationHandler(&requesting);
    _ZFMP_SESS_DRIVER* i = session::VuriListRawInitiatorSessionDriver::createDriverHandle(&initiator);
    _ZFMP_SESS_DRIVER* r = session::VuriListRawResponderSessionDriver::createDriverHandle(&responder);
    ZFMP_SESS_EXCEPTION e = nullptr;
    for (_ZFMP_SESS_DRIVER* t : {i, r}) {
        EXPECT_EQ(t->notifyFileRequest(t->context, nullptr, &e), 225);
        EXPECT_EQ(t->completeDataChunk(t->context, nullptr, &e), 225);
        EXPECT_EQ(t->notifyFileSyncResponse(t->context, nullptr, &e), 225);
        EXPECT_EQ(t->notifyWelcome(t->context, nullptr, &e), 127);
        EXPECT_EQ(t->completeRequest(nullptr, nullptr, &e), 129);
        EXPECT_EQ(t->completeRequest(t->context, nullptr, nullptr), 129);
    }
    EXPECT_EQ(i->notifyTextBlock(i->context, nullptr, &e), 127);
    EXPECT_EQ(i->completeTextBlock(i->context, nullptr, &e), 0);
    EXPECT_EQ(r->notifyTextBlock(r->context, nullptr, &e), 0);
    EXPECT_EQ(r->completeTextBlock(r->context, nullptr, &e), 127);
    EXPECT_EQ(e, nullptr);
    std::free(i);
    std::free(r);
}

}  // namespace vuri_list_raw_session_adapters_test
