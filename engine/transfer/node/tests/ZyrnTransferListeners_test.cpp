/*
 * Drives the node's transfer listeners, and the two sets that carry listeners and handlers, with
 * hand-made events and no transfer running. Events go in through the listener interface, and the
 * effect is read in three places: the calls a recording listener noted, the log lines the fixture
 * captured, and the failure reason the node listener keeps. The log capture and the log level are
 * shared state outside the listeners, so tests that count lines restart the capture between cases,
 * and the one that changes the verbose setting turns it back on. The reason is kept per node
 * listener, so the reason cases each build a fresh one.
 */
#include "engine/transfer/node/ZyrnTransferListeners.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"
#include "engine/transfer/responder/output/ZyrdtrEvent.h"
#include "engine/transfer/tests/TransferLogCapture.h"

using _zyr::node::ZyrnTransferHandlers;
using _zyr::node::ZyrnTransferInitiatorEventListener;
using _zyr::node::ZyrnTransferListeners;
using _zyr::node::ZyrnTransferResponderEventListener;

namespace zyrn_transfer_listeners_test {

using namespace _zyr::driver::transfer;
using namespace _zyr::driver::transfer::responder;

// Records which operations reached it and how many lines the default
// listener had logged by then.
class RecordingListener : public ZyrdtrEventListener {
public:
    // linesBefore is what makes the order visible: it is the number of captured lines at the
    // moment of the call, not at the end of the test.
    struct Call {
        std::string operation;
        size_t linesBefore;
    };
    std::vector<Call> calls;

    void onBegin(ZyrdtEvent&) override { note("onBegin"); }
    void onListed(ZyrdtEvent&) override { note("onListed"); }
    void onCompleted(ZyrdtEvent&) override { note("onCompleted"); }
    void onFailed(ZyrdtEvent&) override { note("onFailed"); }
    void fileOnWaiting(const ZyrdtrFileEvent&) override { note("fileOnWaiting"); }
    void fileOnPreConfirming(const ZyrdtrFileEvent&) override { note("fileOnPreConfirming"); }
    void fileOnPreConfirmed(const ZyrdtrFileEvent&) override { note("fileOnPreConfirmed"); }
    void fileOnConfirming(const ZyrdtrFileEvent&) override { note("fileOnConfirming"); }
    void fileOnAccepted(const ZyrdtrFileEvent&) override { note("fileOnAccepted"); }
    void fileOnTransfer(const ZyrdtrFileEvent&) override { note("fileOnTransfer"); }
    void fileOnWritten(const ZyrdtrFileEvent&) override { note("fileOnWritten"); }
    void fileOnFinReceived(const ZyrdtrFileEvent&) override { note("fileOnFinReceived"); }
    void fileOnWriteFinished(const ZyrdtrFileEvent&) override { note("fileOnWriteFinished"); }
    void fileOnCompleted(const ZyrdtrFileEvent&) override { note("fileOnCompleted"); }
    void fileOnRejected(const ZyrdtrFileEvent&) override { note("fileOnRejected"); }
    void fileOnError(const ZyrdtrFileEvent&) override { note("fileOnError"); }
    void syncFileOnWaiting(const ZyrdtrSyncFileEvent&) override { note("syncFileOnWaiting"); }
    void syncFileOnConfirming(const ZyrdtrSyncFileEvent&) override { note("syncFileOnConfirming"); }
    void syncFileOnAccepted(const ZyrdtrSyncFileEvent&) override { note("syncFileOnAccepted"); }
    void syncFileOnSyncing(const ZyrdtrSyncFileEvent&) override { note("syncFileOnSyncing"); }
    void syncFileOnCompleted(const ZyrdtrSyncFileEvent&) override { note("syncFileOnCompleted"); }
    void syncFileOnRejected(const ZyrdtrSyncFileEvent&) override { note("syncFileOnRejected"); }
    void syncFileOnError(const ZyrdtrSyncFileEvent&) override { note("syncFileOnError"); }

private:
    // The count is read before anything else can log, and through a static call, so the recorder
    // needs no link to the fixture.
    void note(const char* operation) { calls.push_back({operation, transfertest::TransferLogCapture::loggedCount()}); }
};

// Only the reason differs between the events made here; the other values are fixed fillers, so a
// changed result can come only from the reason or from the method called.
ZyrdtrFileEvent fileEvent(uint16_t reason) {
    ZyrdtrFileEvent event;
    event.setValues(0, 1, false, false, false, false, false, false, "f", "f", "f", reason, 0, 0, 0);
    return event;
}

// The counterpart for sync files, which have an event type of their own and reach the listener
// through the syncFile methods.
ZyrdtrSyncFileEvent syncEvent(uint16_t reason) {
    ZyrdtrSyncFileEvent event;
    event.setValues(0x80000001u, "s", false, reason);
    return event;
}

// Every operation of the receiving side's interface, each called once.
std::vector<std::function<void(ZyrdtrEventListener&)>> everyOperation() {
    // The events are static because the lambdas below outlive this call. Static locals are also
    // used without a capture, so none of the lambdas holds a reference that could dangle. side is
    // not const since the four operations on the whole transfer take a non-const event.
    static ZyrdtrEvent side;
    static const ZyrdtrFileEvent file = fileEvent(0);
    static const ZyrdtrSyncFileEvent sync = syncEvent(0);
    using L = ZyrdtrEventListener;
    // There are 23 entries: 4 for the whole transfer, 12 for files and 7 for sync files, the same
    // as the overrides in RecordingListener. The list is kept by hand, so an operation added to
    // the interface has to be added here and to the recorder, or the forwarding test passes
    // without covering it.
    return {
        [](L& l) { l.onBegin(side); },
        [](L& l) { l.onListed(side); },
        [](L& l) { l.onCompleted(side); },
        [](L& l) { l.onFailed(side); },
        [](L& l) { l.fileOnWaiting(file); },
        [](L& l) { l.fileOnPreConfirming(file); },
        [](L& l) { l.fileOnPreConfirmed(file); },
        [](L& l) { l.fileOnConfirming(file); },
        [](L& l) { l.fileOnAccepted(file); },
        [](L& l) { l.fileOnTransfer(file); },
        [](L& l) { l.fileOnWritten(file); },
        [](L& l) { l.fileOnFinReceived(file); },
        [](L& l) { l.fileOnWriteFinished(file); },
        [](L& l) { l.fileOnCompleted(file); },
        [](L& l) { l.fileOnRejected(file); },
        [](L& l) { l.fileOnError(file); },
        [](L& l) { l.syncFileOnWaiting(sync); },
        [](L& l) { l.syncFileOnConfirming(sync); },
        [](L& l) { l.syncFileOnAccepted(sync); },
        [](L& l) { l.syncFileOnSyncing(sync); },
        [](L& l) { l.syncFileOnCompleted(sync); },
        [](L& l) { l.syncFileOnRejected(sync); },
        [](L& l) { l.syncFileOnError(sync); },
    };
}

// The tests below derive from this fixture, which lets them call SetUp and TearDown themselves to
// restart the capture halfway through.
class NodeEventListener : public transfertest::TransferLogCapture {};

// Without the replace flag the default listener logs each event before the
// caller's listener sees it; with it the caller's listener alone gets them;
// the flag without a caller's listener keeps the default one.
TEST_F(NodeEventListener, PassesEveryEventToTheDefaultThenTheCaller) {
    const auto operations = everyOperation();
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        // The framework has already run SetUp, so the capture is closed before it is opened again.
        // This order keeps the calls paired: the last SetUp in the test is matched by the
        // framework's own TearDown. Without the restart the second pass would count the first
        // pass's lines too.
        TearDown();
        SetUp();
        // Declared before the node listener, which gets only its address, so that it is still
        // alive when the node listener is destroyed.
        RecordingListener caller;
        std::unique_ptr<ZyrnTransferResponderEventListener> node(
            ZyrnTransferResponderEventListener::createInstance(false, &caller, replace));
        for (const auto& call : operations) call(*node);
        // A fatal check, because the line counts below are matched to the operations by position
        // and mean nothing if a call is missing.
        ASSERT_EQ(caller.calls.size(), operations.size());
        for (size_t i = 0; i < caller.calls.size(); ++i) {
            // With the default kept, the call at i = 0 sees 1 line and the one at i = 2 sees 3, as
            // the default has logged the current event already. Were the caller told first, the
            // counts would be 0 and 2. With the default replaced no line is there at any call.
            EXPECT_EQ(caller.calls[i].linesBefore, replace ? 0 : i + 1) << caller.calls[i].operation;
        }
        EXPECT_EQ(logged().size(), replace ? 0u : operations.size());
    }
    TearDown();
    SetUp();
    std::unique_ptr<ZyrnTransferResponderEventListener> alone(
        ZyrnTransferResponderEventListener::createInstance(false, nullptr, true));
    // Here replace is true but there is no listener to put in the default's place, so all 23
    // events are still logged. Dropping the default on the flag alone would lose them without a
    // trace.
    for (const auto& call : operations) call(*alone);
    EXPECT_EQ(logged().size(), operations.size());
}

// The steps before a file's outcome, and those of its data, are read where a
// receiver reads them: the default listener while debug lines are written
// (the data's also while the verbose logger writes them), the caller's
// listener as it says.
TEST_F(NodeEventListener, ReadsTheStepsWhereAReceiverReadsThem) {
    // It inherits the recording and changes just the two answers. RecordingListener leaves both
    // methods to the interface, whose own answer is yes, as the rows for a reading caller expect.
    struct StepsUnread : RecordingListener {
        bool readsFileSteps() const override { return false; }
        bool readsFileDataSteps() const override { return false; }
    };
    RecordingListener reads;
    StepsUnread unread;
    // The answer is yes if at least one of the listeners in use reads the steps. In the fourth row
    // the caller says no but the default says yes while debug lines are written, so withDebug is
    // true and withoutDebug false. In the last row the default is out of use and both are false.
    const struct {
        const char* name;
        ZyrdtrEventListener* caller;
        bool replace;
        bool withDebug;
        bool withoutDebug;
    } cases[] = {
        {"default alone", nullptr, false, true, false},
        {"default, replace without a caller", nullptr, true, true, false},
        {"default and a reading caller", &reads, false, true, true},
        {"default and a caller that reads none", &unread, false, true, false},
        {"a reading caller alone", &reads, true, true, true},
        {"a caller alone that reads none", &unread, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One node listener is asked under all three log settings. The answers have to follow the
        // current setting, so they cannot be worked out once at creation.
        std::unique_ptr<ZyrnTransferResponderEventListener> node(
            ZyrnTransferResponderEventListener::createInstance(false, c.caller, c.replace));
        SEFOLogSetLevel(2);
        EXPECT_EQ(node->readsFileSteps(), c.withDebug);
        EXPECT_EQ(node->readsFileDataSteps(), c.withDebug);
        SEFOLogSetLevel(3);  // the verbose logger still writes its debug lines
        EXPECT_EQ(node->readsFileSteps(), c.withoutDebug);
        // This is where the two questions part: for the default alone at this level the file steps
        // are no longer read, while the data steps still are, because the verbose logger takes
        // them.
        EXPECT_EQ(node->readsFileDataSteps(), c.withDebug);
        SEFOLogDisableVerbose();
        EXPECT_EQ(node->readsFileSteps(), c.withoutDebug);
        // With the verbose logger off as well, the data steps too depend on the caller's listener
        // alone.
        EXPECT_EQ(node->readsFileDataSteps(), c.withoutDebug);
        // Switched on again for the next row, which expects the verbose logger to be writing once
        // the level is 3. The level itself is set at the top of each pass.
        SEFOLogEnableVerbose();
    }
}

// Only failed files count; 0xAFFF never hides an earlier failure, a later
// failure replaces it; 0xA013 counts unless the transfer synchronises.
TEST(NodeEventListenerReasonFile, KeepsTheReasonOfTheFailedFiles) {
    // Reasons are reported in the order listed. For {0xA005, 0xA014} the later one replaces the
    // earlier, giving 0xA014; for {0xA005, 0xAFFF} the first stays, giving 0xA005. 0x2C0A, 0x7FFF
    // and 0 do not count as failures and neither set nor clear the kept reason, so {0xA005,
    // 0x2C0A} still gives 0xA005.
    struct Case {
        bool ignoreA013;
        std::vector<uint16_t> reasons;
        uint16_t expected;
    } cases[] = {
        {false, {}, 0},
        {false, {0xA005, 0xAFFF}, 0xA005},
        {false, {0xAFFF, 0xA005}, 0xA005},
        {false, {0xAFFF}, 0xAFFF},
        {false, {0xAFFF, 0xAFFF}, 0xAFFF},
        {false, {0x2C0A, 0x7FFF, 0}, 0},
        {false, {0xA005, 0x2C0A}, 0xA005},
        {false, {0xA005, 0xA014}, 0xA014},
        {true, {0xA013}, 0},
        {false, {0xA013}, 0xA013},
        {true, {0xA005, 0xA013}, 0xA005},
    };
    using Op = void (ZyrdtrEventListener::*)(const ZyrdtrFileEvent&);
    // All three ways a file can end feed the same rule, completion included, so the 11 cases run
    // once for each. The pointers are to virtual methods of the interface, so the call still lands
    // in the node listener's override.
    for (const Op op : {Op(&ZyrdtrEventListener::fileOnCompleted), Op(&ZyrdtrEventListener::fileOnRejected),
                        Op(&ZyrdtrEventListener::fileOnError)}) {
        for (const Case& c : cases) {
            // A fresh listener for each case, since the reason builds up over its life and would
            // leak into the next case.
            std::unique_ptr<ZyrnTransferResponderEventListener> node(
                ZyrnTransferResponderEventListener::createInstance(c.ignoreA013, nullptr, false));
            // unique_ptr has no ->* operator, hence the get().
            for (const uint16_t reason : c.reasons) (node.get()->*op)(fileEvent(reason));
            EXPECT_EQ(node->getReasonFile(), c.expected) << c.reasons.size() << " reasons";
        }
    }
    // Neither the other file steps nor sync files touch it.
    std::unique_ptr<ZyrnTransferResponderEventListener> node(
        ZyrnTransferResponderEventListener::createInstance(false, nullptr, false));
    // 0xA005 would be kept if it came through one of the three file outcomes above; here the
    // method or the kind of file rules it out, not the value. One listener takes all three calls,
    // so a single wrong one would show in the final check.
    node->fileOnAccepted(fileEvent(0xA005));
    node->syncFileOnRejected(syncEvent(0xA005));
    node->syncFileOnCompleted(syncEvent(0xA00C));
    EXPECT_EQ(node->getReasonFile(), 0);
}

// Worker threads report at once: a later plain failure always wins over
// 0xAFFF, whichever thread got there first.
TEST(NodeEventListenerReasonFile, OversizeNeverHidesAFailureFromAnotherThread) {
    // The threads interleave differently from round to round, so one pass proves little; the
    // repeats raise the chance of meeting the narrow window between reading the kept reason and
    // storing a new one.
    for (int round = 0; round < 50; ++round) {
        std::unique_ptr<ZyrnTransferResponderEventListener> node(
            ZyrnTransferResponderEventListener::createInstance(false, nullptr, false));
        // Both events are built before the threads start and are only read by them, so the
        // listener's kept reason is the state they compete for.
        const ZyrdtrFileEvent oversize = fileEvent(0xAFFF);
        const ZyrdtrFileEvent failed = fileEvent(0xA005);
        std::thread flood([&] {
            for (int i = 0; i < 2000; ++i) node->fileOnError(oversize);
        });
        // The plain failure is reported once, against 2000 reports of 0xAFFF. If it comes first,
        // the later ones must not replace it; if it comes in the middle, it must replace what is
        // there. A check followed by a separate store could let 0xAFFF overwrite it, with no
        // second report to bring it back.
        std::thread once([&] { node->fileOnError(failed); });
        // Both threads have to be joined before the reason is read and before node and the events
        // go out of scope, as the lambdas hold them by reference. A std::thread destroyed while
        // joinable would end the program.
        once.join();
        flood.join();
        ASSERT_EQ(node->getReasonFile(), 0xA005);
    }
}

// The set makes both node listeners with the ignore flag and each side's
// own caller's listener and replace flag, and hands the rest through.
TEST_F(NodeEventListener, SetWiresEachSide) {
    RecordingListener responderCaller;
    // The three addresses are made up and serve only for comparison. The set must therefore
    // neither call nor delete what they point to, not even when it is destroyed at the end of the
    // test.
    auto* initiatorOutput = reinterpret_cast<ZyrnTransferListeners::InitiatorOutputListener*>(0x10);
    auto* responderOutput = reinterpret_cast<ZyrnTransferListeners::ResponderOutputListener*>(0x20);
    auto* session = reinterpret_cast<ZyrnTransferListeners::SessionListener*>(0x30);
    // The leading true is the ignore flag for both sides. The initiator has no caller's listener
    // and the responder has the recorder; the last two arguments are the replace flags, false for
    // the initiator and true for the responder. Many arguments are plain nulls, so a shifted
    // position is easily missed by the compiler.
    std::unique_ptr<ZyrnTransferListeners> set(ZyrnTransferListeners::createInstance(
        true, nullptr, &responderCaller, initiatorOutput, responderOutput, nullptr, nullptr, nullptr, session, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, false, true));
    EXPECT_EQ(set->getInitiatorOutputListener(), initiatorOutput);
    EXPECT_EQ(set->getResponderOutputListener(), responderOutput);
    EXPECT_EQ(set->getSessionEventListener(), session);

    // 0xA013 is ignored for the reason only: the event is still passed on, which is why the
    // recorder has two calls while the kept reason comes from the second event alone.
    set->getResponderEventListener()->fileOnError(fileEvent(0xA013));
    set->getResponderEventListener()->fileOnError(fileEvent(0xA00C));
    EXPECT_EQ(set->getResponderEventListener()->getReasonFile(), 0xA00C);
    EXPECT_EQ(responderCaller.calls.size(), 2u);
    // This has to be checked before the initiator's events below, which do add lines to the same
    // capture.
    EXPECT_TRUE(logged().empty());  // the responder's default was replaced

    _zyr::driver::transfer::initiator::ZyrdtiFileEvent sent;
    // The initiating side has its own event class, with the values in the same order as in
    // fileEvent.
    sent.setValues(0, 1, false, false, false, false, false, false, "f", "f", "f", 0xA013, 0, 0, 0);
    set->getInitiatorEventListener()->fileOnRejected(sent);
    // Still 0 after a rejected file with 0xA013, so the ignore flag has reached the initiator's
    // listener too, and the responder's 0xA00C has not: each side keeps its own reason.
    EXPECT_EQ(set->getInitiatorEventListener()->getReasonFile(), 0);
    sent.setValues(0, 1, false, false, false, false, false, false, "f", "f", "f", 0xA006, 0, 0, 0);
    set->getInitiatorEventListener()->fileOnCompleted(sent);
    EXPECT_EQ(set->getInitiatorEventListener()->getReasonFile(), 0xA006);
    // Two initiator events give two lines. The ignored 0xA013 is logged like the other, since the
    // flag affects only the reason.
    EXPECT_EQ(logged().size(), 2u);  // the initiator's default kept
}

TEST(ZyrnTransferHandlersSet, KeepsEachHandlerInItsPlace) {
    // Turns small numbers into distinct addresses that are compared and not followed. The
    // overwrite handlers share one type, as do the file filter handlers, so the compiler would
    // accept a swapped pair; the different numbers reveal it.
    const auto p = [](uintptr_t n) { return reinterpret_cast<void*>(n); };
    std::unique_ptr<ZyrnTransferHandlers> set(
        ZyrnTransferHandlers::createInstance(static_cast<ZyrnTransferHandlers::OverwriteHandler*>(p(1)),
                                             static_cast<ZyrnTransferHandlers::OverwriteHandler*>(p(2)),
                                             static_cast<ZyrnTransferHandlers::FileFilterHandler*>(p(3)),
                                             static_cast<ZyrnTransferHandlers::FileFilterHandler*>(p(4)),
                                             static_cast<ZyrnTransferHandlers::OutputParser*>(p(5)),
                                             static_cast<ZyrnTransferHandlers::KnownHostsHandler*>(p(6)),
                                             static_cast<ZyrnTransferHandlers::PassphraseHandler*>(p(7)),
                                             static_cast<ZyrnTransferHandlers::UsernameHandler*>(p(8))));
    EXPECT_EQ(set->getInitiatorOverwriteConfirmationEventHandler(), p(1));
    EXPECT_EQ(set->getResponderOverwriteConfirmationEventHandler(), p(2));
    EXPECT_EQ(set->getInitiatorTransferFileFilterEventHandler(), p(3));
    EXPECT_EQ(set->getResponderTransferFileFilterEventHandler(), p(4));
    EXPECT_EQ(set->getOutputParser(), p(5));
    EXPECT_EQ(set->getKnownHostsKeyConfirmationEventHandler(), p(6));
    EXPECT_EQ(set->getPassphraseInputEventHandler(), p(7));
    EXPECT_EQ(set->getUsernameInputEventHandler(), p(8));
    // None of the eight arguments supplies this handler, so its getter has to give null rather
    // than an unset pointer.
    EXPECT_EQ(set->getWebSocketProxyAuthHandler(), nullptr);
}

}  // namespace zyrn_transfer_listeners_test
