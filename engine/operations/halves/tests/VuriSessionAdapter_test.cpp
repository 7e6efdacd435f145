/*
 * Drives test adapters and handlers through the session's own entry points, so that what a half
 * queues is observed as the session would take it. The fixture registers one operation in a real
 * operation manager. Tests queue work on the adapter, take it out with a Pass, or push a message
 * in through the manager and look at the adapter's counters. Setup order matters: the handler is
 * negotiated and established before its driver table is loaded, and teardown undoes this in
 * reverse. The remaining tests need no manager and exercise the event queue, the place where
 * options are stored, and the driver's property access directly.
 */
#include "engine/operations/halves/VuriSessionAdapter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/operations/tests/VuriTestManager.h"
#include "engine/operations/tests/VuriTestOperation.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/operations/ZyrpSessionOperationManager.h"
#include "engine/session/events/ZyrpSessionPauseHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpFakeSessionDriver.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

using _zyr::proto::ZyrpSessionOperationManager;
using _zyr::proto::ZyrpSessionProperties;
using vuritest::TestAdapter;
using vuritest::TestOperationHandler;
using vuritest::ZyrpFileResponseMessage;
using vuritest::ZyrpMessage;
using vuritest::ZyrpRequestMessage;
using vuritest::ZyrpSignalMessage;

namespace vuri_session_adapter_test {

// Takes the base type so that the different message kinds in a Pass share one way out. It is also
// called for slots the pass left null.
void dispose(ZyrpMessage* message) {
    _zyr::proto::releaseMessage(message);
}

// The slots of one pass of the session's sending side.
struct Pass {
    // The slots start null, so one that is still null after the call means that the manager handed
    // out no message of that kind in this pass.
    ZyrpRequestMessage* request = nullptr;
    _zyr::proto::msg::ZyrpResponseMessage* response = nullptr;
    _zyr::proto::msg::ZyrpFileRequestMessage* fileRequest = nullptr;
    _zyr::proto::msg::ZyrpDataChunkMessage* dataChunk = nullptr;
    ZyrpFileResponseMessage* fileResponse = nullptr;
    _zyr::proto::msg::ZyrpFileSyncRequestMessage* syncRequest = nullptr;
    _zyr::proto::msg::ZyrpFileSyncResponseMessage* syncResponse = nullptr;
    _zyr::proto::msg::ZyrpTextBlockMessage* textBlock = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    _zyr::proto::msg::ZyrpNopMessage* nop = nullptr;
    bool finished = false;
    int code = 0;

    // Constructing a Pass performs the sending pass itself; a test that wants two passes needs two
    // objects.
    explicit Pass(ZyrpSessionOperationManager& m) {
        m.nextMessage(&request, &response, &fileRequest, &dataChunk, &fileResponse, &syncRequest, &syncResponse,
                      &textBlock, &signal, nullptr, false, &finished, code);
    }
    // The messages taken live only as long as their Pass, so a test must read them inside the same
    // scope.
    ~Pass() {
        dispose(request);
        dispose(fileResponse);
        dispose(signal);
    }
};

// A test operation registered in a real operation manager, its driver table
// built by its factory and loaded into its handler.
class DrivenOperation : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is given the fixture's own settings, hub and pause handler by address, so
        // these have to stay in place while it is used.
        manager.init(&settings, &hub, &pauses, nullptr, nullptr, false);
        handler = std::make_unique<TestOperationHandler>(7, properties.get(), &hub, initiator);
        table = vuritest::createTestDriverHandle(&adapter);
        // The handler goes in as still negotiating, is told that negotiation is over, and is then
        // moved to established. Only after that does it get its driver table.
        manager.loadOperationHandlerNegotiating(handler.get());
        handler->negotiated();
        manager.validateOperationHandlerEstablished(handler.get());
        handler->loadDriver(table);
        // Whatever the first two passes hand out is released at once, before a test queues
        // anything, so a test's own first Pass starts after them.
        for (int i = 0; i < 2; ++i) Pass start(manager);
    }
    void TearDown() override {
        // The driver is unloaded while the handler is still registered and the table still exists;
        // the table's memory is freed last because the handler was working with it until then.
        handler->unloadDriver();
        manager.unloadOperationHandler(handler.get());
        std::free(table);
    }

    zyrsesstest::FakeSettings settings;
    zyrsesstest::FakeHub hub;
    _zyr::proto::ZyrpSessionPauseHandler pauses;
    ZyrpSessionOperationManager manager;
    std::unique_ptr<ZyrpSessionProperties> properties{ZyrpSessionProperties::createInstance(2)};
    _zyr::node::ZyrnInitiatorProperties initiator;
    // The second argument is the signal-on-abort flag. It is on here because the abort test
    // expects a SIGNAL; the event queue test below builds its adapter with it off.
    TestAdapter adapter{false, true};
    std::unique_ptr<TestOperationHandler> handler;
    _ZFMP_SESS_DRIVER* table = nullptr;
};

TEST_F(DrivenOperation, QueuedMessagesLeaveThroughTheManagerWithTheOperationSequence) {
    // Neither queuing call mentions the operation sequence. The 7 found in both messages is the
    // one the handler was constructed with in SetUp.
    adapter.requestModuleFinished(3);
    adapter.responses.offer(11, 0, true);
    Pass p(manager);
    ASSERT_NE(p.request, nullptr);
    EXPECT_EQ(p.request->getOperationSequence(), 7);
    EXPECT_TRUE(p.request->hasOperationModuleControlFlags(0x40));
    ASSERT_NE(p.fileResponse, nullptr);
    EXPECT_EQ(p.fileResponse->getOperationSequence(), 7);

    std::unique_ptr<ZyrpRequestMessage> in(ZyrpRequestMessage::createInstance(false));
    in->setOperationSequence(7);
    // Starts at 1 so that the 0 expected below can only come from the manager writing it.
    int code = 1;
    manager.notifyRequest(in.get(), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(adapter.requestsReceived, 1);
}

// Messages made before a reset leave before its SIGNAL; after an abort the
// peer learns that nothing more follows, and the half is not done until
// that SIGNAL has been taken.
TEST_F(DrivenOperation, SignalsFollowTheMessagesMadeBeforeThem) {
    adapter.requestModuleFinished(1);
    // The reset is queued while the module-finished REQUEST is still waiting. The first pass must
    // yield the REQUEST with no SIGNAL beside it, and the second the SIGNAL with reason 0xA001.
    EXPECT_TRUE(adapter.requestReset(0xA001));
    {
        Pass p(manager);
        EXPECT_NE(p.request, nullptr);
        EXPECT_EQ(p.signal, nullptr);
    }
    {
        Pass p(manager);
        ASSERT_NE(p.signal, nullptr);
        EXPECT_EQ(p.signal->getResetReason(), 0xA001);
    }
    // With the flag on, the abort queues a SIGNAL of its own with reason 0x9FFA. The query stays
    // false until a pass has taken it and turns true right after.
    adapter.abortRequests();
    int code = 0;
    EXPECT_FALSE(manager.isNotAnyMoreRequestesPerformed(code));
    {
        Pass p(manager);
        ASSERT_NE(p.signal, nullptr);
        EXPECT_EQ(p.signal->getResetReason(), 0x9FFA);
        EXPECT_EQ(p.signal->getOperationSequence(), 7);
    }
    EXPECT_TRUE(manager.isNotAnyMoreRequestesPerformed(code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(adapter.requestReset(0xA002));  // closed: nothing more is queued
}

// A failing entry is never an answer: the session sees the driver's
// exception, whatever the adapter threw.
TEST_F(DrivenOperation, AFailingEntryReachesTheSessionAsAFailure) {
    // The two entries are made to fail in different ways, the query by its own switch and the
    // request by a standard exception, yet the caller must see ZyrpException both times.
    adapter.failQuery = true;
    int code = 0;
    EXPECT_THROW(manager.isNotAnyMoreRequestesPerformed(code), _zyr::proto::ZyrpException);
    adapter.throwStandard = true;
    std::unique_ptr<ZyrpRequestMessage> in(ZyrpRequestMessage::createInstance(false));
    in->setOperationSequence(7);
    EXPECT_THROW(manager.notifyRequest(in.get(), code), _zyr::proto::ZyrpException);
    // The failed delivery must not have been counted as a received request.
    EXPECT_EQ(adapter.requestsReceived, 0);
}

TEST(VuriSessionAdapter, EventsAndPausesGoThroughTheEventQueue) {
    TestAdapter adapter(false, false);
    EXPECT_THROW(adapter.nextEvent(nullptr), sefo::_rt::SefoNullPointerException);
    // A non-null marker that is never dereferenced: finding null afterwards proves that an empty
    // queue clears the caller's pointer instead of leaving it alone.
    _zyr::proto::evt::ZyrpEvent* event = reinterpret_cast<_zyr::proto::evt::ZyrpEvent*>(1);
    EXPECT_EQ(adapter.nextEvent(&event), nullptr);
    EXPECT_EQ(event, nullptr);
    // Completing or failing a null event is accepted without an exception.
    adapter.completeEvent(nullptr);
    adapter.failEvent(nullptr);
    // A pause request becomes an event directed at the session, which the next call to nextEvent
    // returns.
    EXPECT_TRUE(adapter.requestPause(true));
    ASSERT_NE(adapter.nextEvent(&event), nullptr);
    EXPECT_EQ(event->getDirection(), _zyr::proto::evt::ZyrpEvent::TO_SESS_);
    adapter.completeEvent(event);
    // Without the signal-on-abort flag an abort sends nothing.
    adapter.abortRequests();
    EXPECT_TRUE(adapter.isNotAnyMoreRequestesPerformed());
    EXPECT_FALSE(adapter.isSignaled());
}

TEST(VuriSessionOperationHandler, OptionsLiveInTheHandlerOrTheSession) {
    std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(2));
    zyrsesstest::FakeHub hub;
    _zyr::node::ZyrnInitiatorProperties initiator;
    initiator.setNoApplicationIO(true, 3, 100, 5, false, true, false);
    // This bit is set beforehand to show that a session-level handler replaces the session's
    // options instead of adding to them: it is gone once the handler exists.
    properties->setOptions(0x00000001);
    {
        // Sequence 0 makes the handler session-level. Its options then live in the shared
        // properties, and reading or writing them as the handler's own integer throws.
        TestOperationHandler sessionLevel(0, properties.get(), &hub, initiator);
        EXPECT_TRUE(properties->hasOptions(0x80000000u));
        EXPECT_FALSE(properties->hasOptions(0x20000000u));
        EXPECT_FALSE(properties->hasOptions(0x00000001));
        EXPECT_EQ(properties->getNoApplicationIONumberOfFiles(), 3u);
        EXPECT_THROW(sessionLevel._getOptionsAsInt(), sefo::_rt::SefoIllegalStateException);
        EXPECT_THROW(sessionLevel._setOptionsAsInt(1), sefo::_rt::SefoIllegalStateException);
        EXPECT_FALSE(sessionLevel.isValidateDocumentPointInCanonical());
    }
    // With a sequence other than 0 the handler keeps its own options, so the same accessors work.
    TestOperationHandler operation(9, properties.get(), &hub, initiator);
    operation._setOptionsAsInt(0x3);
    EXPECT_TRUE(operation._hasOptions(0x3));
    // All bits asked for must be present: 0x5 is 0x4 and 0x1, and 0x3 lacks 0x4, so the answer is
    // false although 0x1 is set.
    EXPECT_FALSE(operation._hasOptions(0x5));
    // Switching one bit on keeps the others: 0x3 with 0x20000000 gives 0x20000003. This is also
    // the bit that the canonical document point check reads.
    operation._setOptions(9, 0x20000000u, true);
    EXPECT_TRUE(operation.isValidateDocumentPointInCanonical());
    EXPECT_EQ(operation._getOptionsAsInt(), 0x20000003u);

    std::unique_ptr<ZyrpRequestMessage> carrying(ZyrpRequestMessage::createInstance(false));
    // A message that already has an abort reason keeps it, here 0x1111; the handler's 0xA001 is
    // filled in only where none was set.
    carrying->setAbort(0x1111);
    std::unique_ptr<ZyrpRequestMessage> plain(ZyrpRequestMessage::createInstance(false));
    operation._setupAbortReason(0xA001);
    operation._setupAbort(carrying.get());
    operation._setupAbort(plain.get());
    EXPECT_EQ(carrying->getAbortReason(), 0x1111);
    EXPECT_EQ(plain->getAbortReason(), 0xA001);
}

TEST(VuriSessionDriver, CanonicalChecksFollowTheHandlerAndGettersNeedProperties) {
    // A driver made without properties can be constructed, but its getters throw instead of
    // returning a default.
    vuritest::TestSessionDriver empty;
    EXPECT_THROW(empty.getBufferSize(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(empty.getCallbackScriptParameterSavedPath(), sefo::_rt::SefoIllegalStateException);
    std::unique_ptr<ZyrpSessionProperties> properties(ZyrpSessionProperties::createInstance(2));
    properties->setWorkingDirectory("/w");
    vuritest::TestSessionDriver driver(properties.get(), nullptr);
    EXPECT_EQ(driver.getWorkingDirectory(), "/w");
    // The driver keeps no separate copy of the directory: the change shows in the properties
    // object it was given.
    driver.setWorkingDirectory("/x");
    EXPECT_EQ(properties->getWorkingDirectory(), "/x");
    driver.setHandle(_zyr::driver::createSessionDriverHandle("t", 1, nullptr));
    EXPECT_NE(driver.getSessionDriverHandle(), nullptr);
}

}  // namespace vuri_session_adapter_test
