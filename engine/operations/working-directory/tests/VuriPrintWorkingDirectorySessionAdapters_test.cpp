// The working-directory printing's session adapters, text queue and
// callback tables: texts leave in TEXT BLOCKs before a module-finished
// REQUEST and a SIGNAL asked for later, a signal-immediately adapter sends
// only SIGNALs, a closed adapter takes nothing, the shutdown of the text
// output waits for the session on a condition, received TEXT BLOCKs reach
// the half one text per block, and the tables answer each kind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryOutput.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionDriver.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/runtime/ZyrpException.h"
#include "testsupport/RunCommand.h"

namespace vuri_print_working_directory_session_adapters_test {

using namespace _zyr::driver::pwd;
using _zyr::proto::msg::ZyrpMultipleTextBlockMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::proto::msg::ZyrpTextBlockMessage;
using session::VuriPrintWorkingDirectoryInitiatorSessionAdapter;
using session::VuriPrintWorkingDirectoryResponderSessionAdapter;
using session::VuriPrintWorkingDirectorySessionDriver;

// Records what the adapters tell it.
template <class Callbacks>
class Half : public Callbacks {
public:
    explicit Half(const _zyr::driver::VuriStringConverter* converter) : Callbacks(converter) {}
    void start() override {}
    bool abort(uint16_t, bool) override { return true; }
    void unload() override {}
    bool isPerforming() const override { return false; }
    uint16_t getErrorCode() const override { return 0; }
    void completeRequest(bool fin) override { calls.push_back(std::string("complete_req ") + (fin ? "fin" : "-")); }
    void completeReset(uint16_t reason) override { calls.push_back("complete_reset " + std::to_string(reason)); }
    void failReset(uint16_t reason) override { calls.push_back("fail_reset " + std::to_string(reason)); }
    void notifySignal(bool, uint16_t reason) override { calls.push_back("signal " + std::to_string(reason)); }
    void notifyRequest(bool fin) override { calls.push_back(std::string("req ") + (fin ? "fin" : "-")); }
    void notifyRequestModuleFinished(uint8_t module) override { calls.push_back("module " + std::to_string(module)); }
    void notifyTransportIntoUnavailable() override { calls.push_back("gone"); }

    std::vector<std::string> calls;
};

class Receiving : public Half<VuriPrintWorkingDirectoryResponderCallbacks> {
public:
    using Half::Half;
    void notifyText(const VuriPrintWorkingDirectoryText& text) override {
        calls.push_back("text " + std::to_string(text.sequence) + " [" + text.text + "]");
    }
};

using Sending = Half<VuriPrintWorkingDirectoryInitiatorCallbacks>;

VuriPrintWorkingDirectoryText text(const std::string& directory) {
    VuriPrintWorkingDirectoryText t;
    t.sequence = 1;
    t.text = directory;
    return t;
}

// What one nextMessage of the initiator adapter handed out.
struct Taken {
    std::unique_ptr<ZyrpTextBlockMessage> text;
    std::unique_ptr<ZyrpRequestMessage> request;
    std::unique_ptr<ZyrpSignalMessage> signal;
};

Taken take(VuriPrintWorkingDirectoryInitiatorSessionAdapter& adapter) {
    ZyrpTextBlockMessage* t = nullptr;
    ZyrpRequestMessage* r = nullptr;
    ZyrpSignalMessage* s = nullptr;
    adapter.nextMessage(&t, &r, &s);
    return Taken{std::unique_ptr<ZyrpTextBlockMessage>(t), std::unique_ptr<ZyrpRequestMessage>(r),
                 std::unique_ptr<ZyrpSignalMessage>(s)};
}

struct PrintWorkingDirectorySender : ::testing::Test {
    PrintWorkingDirectorySender() { adapter.setApplicationHandler(&half); }
    _zyr::driver::VuriStringConverter converter;
    Sending half{&converter};
    VuriPrintWorkingDirectoryInitiatorSessionAdapter adapter{true};
};

TEST_F(PrintWorkingDirectorySender, ATextLeavesAsOneBlockOfSequenceZeroOnceFlushed) {
    ASSERT_TRUE(adapter.requestText(text("/home/a b")));
    // Being filled, it is not handed out yet.
    EXPECT_EQ(take(adapter).text, nullptr);
    EXPECT_FALSE(adapter.isNotAnyMoreRequestesPerformed());
    adapter.flushTextBlockRequests();
    Taken taken = take(adapter);
    ASSERT_NE(taken.text, nullptr);
    auto* multiple = dynamic_cast<ZyrpMultipleTextBlockMessage*>(taken.text.get());
    ASSERT_NE(multiple, nullptr);
    ASSERT_EQ(multiple->getNumberOfTextBlocks(), 1u);
    multiple->resetIterator();
    multiple->next();
    EXPECT_EQ(multiple->getTextBlockSequence(), 0u);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(multiple->getTextBlockTextPtr()), multiple->getTextBlockTextLength()),
        "/home/a b");
}

TEST_F(PrintWorkingDirectorySender, TwoTextsTravelInTwoMessages) {
    ASSERT_TRUE(adapter.requestText(text("/one")));
    ASSERT_TRUE(adapter.requestText(text("/two")));
    Taken first = take(adapter);
    ASSERT_NE(first.text, nullptr);
    EXPECT_EQ(first.text->getNumberOfTextBlocks(), 1u);
    EXPECT_EQ(take(adapter).text, nullptr);
    adapter.shutdownTextBlocks(false);
    Taken second = take(adapter);
    ASSERT_NE(second.text, nullptr);
    EXPECT_EQ(second.text->getNumberOfTextBlocks(), 1u);
}

TEST_F(PrintWorkingDirectorySender, TheModuleFinishedRequestWaitsForTheText) {
    ASSERT_TRUE(adapter.requestText(text("/d")));
    ASSERT_TRUE(adapter.requestModuleFinished(1));
    // The text is still being filled: nothing leaves.
    Taken none = take(adapter);
    EXPECT_EQ(none.text, nullptr);
    EXPECT_EQ(none.request, nullptr);
    adapter.flushTextBlockRequests();
    Taken first = take(adapter);
    EXPECT_NE(first.text, nullptr);
    EXPECT_EQ(first.request, nullptr);
    Taken second = take(adapter);
    EXPECT_EQ(second.text, nullptr);
    ASSERT_NE(second.request, nullptr);
    EXPECT_TRUE(second.request->hasOperationModuleControl());
    EXPECT_EQ(second.request->getOperationModuleControlModuleNumber(), 1);
}

TEST_F(PrintWorkingDirectorySender, ASignalAskedForLaterLeavesAfterTheTextQueuedBefore) {
    ASSERT_TRUE(adapter.requestText(text("/d")));
    adapter.flushTextBlockRequests();
    ASSERT_TRUE(adapter.requestReset(0xA003));
    Taken first = take(adapter);
    EXPECT_NE(first.text, nullptr);
    EXPECT_EQ(first.signal, nullptr);
    Taken second = take(adapter);
    ASSERT_NE(second.signal, nullptr);
    EXPECT_EQ(second.signal->getResetReason(), 0xA003);
}

TEST_F(PrintWorkingDirectorySender, SignallingImmediatelySendsOnlyTheSignalAndDropsTheRest) {
    ASSERT_TRUE(adapter.requestText(text("/d")));
    adapter.flushTextBlockRequests();
    ASSERT_TRUE(adapter.requestModuleFinished(1));
    ASSERT_TRUE(adapter.requestReset(0x2C03));
    adapter.setSignalImmediately();
    Taken taken = take(adapter);
    EXPECT_EQ(taken.text, nullptr);
    EXPECT_EQ(taken.request, nullptr);
    ASSERT_NE(taken.signal, nullptr);
    Taken after = take(adapter);
    EXPECT_EQ(after.text, nullptr);
    EXPECT_EQ(after.request, nullptr);
}

TEST_F(PrintWorkingDirectorySender, AClosedAdapterTakesNothingAndSaysItIsDone) {
    adapter.noFurtherRequests();
    EXPECT_TRUE(adapter.requestText(text("/d")));
    EXPECT_TRUE(adapter.requestModuleFinished(1));
    EXPECT_EQ(take(adapter).text, nullptr);
    EXPECT_TRUE(adapter.isNotAnyMoreRequestesPerformed());
}

TEST_F(PrintWorkingDirectorySender, ShuttingTheTextOutputDownWaitsUntilTheSessionTookTheText) {
    ASSERT_TRUE(adapter.requestText(text("/d")));
    std::atomic<bool> returned{false};
    std::thread resolver([&] {
        adapter.shutdownTextBlocks(true);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    Taken taken = take(adapter);
    EXPECT_NE(taken.text, nullptr);
    resolver.join();
    EXPECT_TRUE(returned);
}

TEST_F(PrintWorkingDirectorySender, ShuttingDownReturnsAtOnceOnceTheTransportIsGone) {
    ASSERT_TRUE(adapter.requestText(text("/d")));
    adapter.noTransportWorkAnyMore();
    // With the transport there the call would wait for the session's take,
    // which never comes here.
    adapter.shutdownTextBlocks(true);
    EXPECT_EQ(half.calls, std::vector<std::string>{"gone"});
}

TEST_F(PrintWorkingDirectorySender, TheTableHandsOutTheTextAndAnswersEachKind) {
    _ZFMP_SESS_DRIVER* table = VuriPrintWorkingDirectorySessionDriver::createDriverHandle(&adapter);
    ZFMP_SESS_EXCEPTION exception = nullptr;
    ASSERT_TRUE(adapter.requestText(text("/d")));
    adapter.flushTextBlockRequests();
    ZyrpTextBlockMessage* t = nullptr;
    ZyrpRequestMessage* r = nullptr;
    ZyrpSignalMessage* s = nullptr;
    EXPECT_EQ(table->nextMessage(table->context, &r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &t, &s,
                                 &exception),
              0);
    std::unique_ptr<ZyrpTextBlockMessage> owned(t);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(table->completeTextBlock(table->context, t, &exception), 0);
    EXPECT_EQ(table->notifyTextBlock(table->context, t, &exception), 127);
    EXPECT_EQ(table->notifyFileRequest(table->context, nullptr, &exception), 225);
    EXPECT_EQ(table->completeDataChunk(table->context, nullptr, &exception), 225);
    EXPECT_EQ(table->notifyResponse(table->context, nullptr, &exception), 127);
    EXPECT_EQ(table->completeRequest(nullptr, nullptr, &exception), 129);
    EXPECT_EQ(table->completeRequest(table->context, nullptr, nullptr), 129);
    bool done = true;
    EXPECT_EQ(table->isNotAnyMoreRequestesPerformed(table->context, nullptr, &exception), 129);
    EXPECT_EQ(table->isNotAnyMoreRequestesPerformed(table->context, &done, &exception), 0);
    EXPECT_FALSE(done);
    // A module-finished REQUEST naming module 0 is the peer's error.
    std::unique_ptr<ZyrpRequestMessage> zero(ZyrpRequestMessage::createInstance(false));
    zero->setOperationModuleControlFlags(0x40);
    zero->setOperationModuleControlModuleNumber(0);
    EXPECT_EQ(table->notifyRequest(table->context, zero.get(), &exception), 128);
    ASSERT_NE(exception, nullptr);
    delete exception;
    std::free(table);
}

// What the codec reads of the TEXT BLOCK the accepting side sends.
const char* const SCRIPT = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, filemessages
d = zyrwire.decode(bytes.fromhex(sys.stdin.read().strip()))
m = filemessages.decode(d['type'], bytes.fromhex(d['payload']))
print('type %x' % d['type'])
for e in m['elements']:
    b = e[0]
    print('block %d %d %d %s' % (b['sequence'], b['flags'], b['footer_separator'], bytes.fromhex(b['text']).decode()))
)";

// The sender's completion of a TEXT BLOCK reads its blocks without moving
// the message's iterator: in-process the receiving side walks the same
// message at the same time, and the two walks crossed past its end.
TEST_F(PrintWorkingDirectorySender, CompletingATextBlockLeavesItsIteratorWhereTheReceiverHasIt) {
    std::unique_ptr<ZyrpMultipleTextBlockMessage> message(ZyrpMultipleTextBlockMessage::createInstance());
    for (const uint16_t sequence : {uint16_t(3), uint16_t(4)}) {
        message->setTextBlockSequence(sequence);
        message->setTextBlockText(2, "/d");
        message->fixTextBlock();
    }
    message->resetIterator();
    message->next();
    adapter.completeTextBlock(message.get());
    adapter.failTextBlock(message.get());
    EXPECT_EQ(message->getTextBlockSequence(), 3u);
    EXPECT_TRUE(message->hasNext());
}

TEST_F(PrintWorkingDirectorySender, TheCodecReadsTheTextBlock) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    ASSERT_TRUE(adapter.requestText(text("/srv/a b/c")));
    adapter.flushTextBlockRequests();
    Taken taken = take(adapter);
    ASSERT_NE(taken.text, nullptr);
    auto& multiple = static_cast<ZyrpMultipleTextBlockMessage&>(*taken.text);
    const zyrptest::Bytes bytes = zyrptest::sent(multiple);
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"},
                            zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "type 54\nblock 0 0 0 /srv/a b/c\n");
}

struct PrintWorkingDirectoryReceiver : ::testing::Test {
    PrintWorkingDirectoryReceiver() { adapter.setApplicationHandler(&half); }
    _zyr::driver::VuriStringConverter converter;
    Receiving half{&converter};
    VuriPrintWorkingDirectoryResponderSessionAdapter adapter{true};
};

TEST_F(PrintWorkingDirectoryReceiver, EachBlockIsOneTextInOrder) {
    std::unique_ptr<ZyrpMultipleTextBlockMessage> message(ZyrpMultipleTextBlockMessage::createInstance());
    for (const std::string& block : {std::string("/a"), std::string(), std::string("/c")}) {
        message->setTextBlockSequence(0);
        message->setTextBlockText(static_cast<uint16_t>(block.size()), block.data());
        message->fixTextBlock();
    }
    adapter.notifyTextBlock(message.get());
    EXPECT_EQ(half.calls, (std::vector<std::string>{"text 0 [/a]", "text 0 []", "text 0 [/c]"}));
}

TEST_F(PrintWorkingDirectoryReceiver, AModuleFinishedRequestIsToldThenTheRequest) {
    std::unique_ptr<ZyrpRequestMessage> finished(ZyrpRequestMessage::createInstance(false));
    finished->setOperationModuleControlFlags(0x40);
    finished->setOperationModuleControlModuleNumber(1);
    adapter.notifyRequest(finished.get());
    std::unique_ptr<ZyrpRequestMessage> fin(ZyrpRequestMessage::createInstance(false));
    fin->setFlags(ZyrpRequestMessage::FLAGS_FIN_);
    adapter.notifyRequest(fin.get());
    EXPECT_EQ(half.calls, (std::vector<std::string>{"module 1", "req -", "req fin"}));
}

TEST_F(PrintWorkingDirectoryReceiver, TheNoMoreMessageSignalIsToldAndEndsTheNotifications) {
    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(0x9FFA, false));
    adapter.notifySignal(signal.get());
    EXPECT_EQ(half.calls, std::vector<std::string>{"signal 40954"});
    EXPECT_TRUE(adapter.isNotAnyMoreNotificationArizes());
    // Its own such SIGNAL is never reported as a reset.
    adapter.completeSignal(signal.get());
    adapter.failSignal(signal.get());
    EXPECT_EQ(half.calls.size(), 1u);
}

TEST_F(PrintWorkingDirectoryReceiver, TheTableTakesTextBlocksAndRefusesToSendThem) {
    _ZFMP_SESS_DRIVER* table = VuriPrintWorkingDirectorySessionDriver::createDriverHandle(&adapter);
    ZFMP_SESS_EXCEPTION exception = nullptr;
    std::unique_ptr<ZyrpMultipleTextBlockMessage> message(ZyrpMultipleTextBlockMessage::createInstance());
    message->setTextBlockSequence(0);
    message->setTextBlockText(2, "/x");
    message->fixTextBlock();
    EXPECT_EQ(table->notifyTextBlock(table->context, message.get(), &exception), 0);
    EXPECT_EQ(table->completeTextBlock(table->context, message.get(), &exception), 127);
    EXPECT_EQ(table->failTextBlock(table->context, message.get(), &exception), 127);
    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(0xA003, false));
    EXPECT_EQ(table->failSignal(table->context, signal.get(), &exception), 127);
    EXPECT_EQ(table->notifyDataChunk(table->context, nullptr, &exception), 225);
    EXPECT_EQ(half.calls, (std::vector<std::string>{"text 0 [/x]", "fail_reset 40963"}));
    std::free(table);
}

// A peer's directory reaches the console with its control characters
// escaped: a newline cannot start a line and an escape sequence never
// reaches the terminal.
TEST(PrintWorkingDirectoryAdapters, TheDefaultOutputEscapesControlCharacters) {
    using Output = _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListenerImpl;
    EXPECT_EQ(Output::line("/srv/plain dir"), "/srv/plain dir");
    EXPECT_EQ(Output::line("/srv/a\nb\x1b[31mc"), "/srv/a\\#012b\\#033[31mc");
}

TEST(PrintWorkingDirectoryAdapters, ASecondHandlerIsRefused) {
    _zyr::driver::VuriStringConverter converter;
    Sending one(&converter);
    Sending two(&converter);
    VuriPrintWorkingDirectoryInitiatorSessionAdapter adapter(false);
    adapter.setApplicationHandler(&one);
    EXPECT_THROW(adapter.setApplicationHandler(&two), sefo::_rt::SefoIllegalStateException);
}

}  // namespace vuri_print_working_directory_session_adapters_test
