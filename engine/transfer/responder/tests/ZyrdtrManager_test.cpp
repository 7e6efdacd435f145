#include "engine/transfer/responder/ZyrdtrManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/tests/ResponderManagerRig.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriModuleState;
using _zyr::driver::transfer::ZyrdtModuleState;
using _zyr::driver::transfer::responder::ZyrdtrManager;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;

namespace zyrdtr_manager_test {

constexpr auto PAUSED = VuriModuleState::MODULE_STATE_PAUSED_;
constexpr auto PERFORMING = VuriModuleState::MODULE_STATE_PERFORMING_;

class ResponderManager : public transfertest::ResponderManagerRig {
protected:
    // rsync-compatible mirroring with one delete-timing option.
    void mirror(bool before, bool after, bool delay) {
        v.isSyncEx = true;
        v.isSyncExRsyncCompatible = true;
        v.isSyncExDeleteExtraneousFromDestination = true;
        v.isSyncExDeleteBefore = before;
        v.isSyncExDeleteAfter = after;
        v.isSyncExDeleteDelay = delay;
    }
};

TEST_F(ResponderManager, SetUpTakesTheBufferTheDestinationAndTheLimits) {
    struct Row {
        uint64_t bufferSize;
        uint64_t capacity;
    };
    for (const Row row : {Row{0, 104857600}, Row{65536, 65536}}) {
        SCOPED_TRACE(row.bufferSize);
        ZyrdtrManager fresh;
        v.bufferSize = row.bufferSize;
        setUp(fresh);
        EXPECT_EQ(fresh.getDataBufferCapacity(), row.capacity);
        EXPECT_EQ(fresh.getProperties().getBufferSize(), static_cast<int64_t>(row.bufferSize));
        EXPECT_EQ(fresh.getDestination()->getPath(), tmp.path());
        EXPECT_TRUE(fresh.getDestinationExists());
    }

    v.getDestination = tmp.file("not-yet");
    node.setMaximumFileSizeToRecv(4096);
    setUpManager();
    EXPECT_FALSE(manager.getDestinationExists());
    EXPECT_EQ(manager.getDestination()->getPath(), tmp.file("not-yet"));
    EXPECT_EQ(manager.getProperties().getMaximumFileSize(), 4096) << "a plain copy keeps the node's limit";
    EXPECT_FALSE(manager.getProperties().isAtomicLikeSavingEffectiveAccessValidation());
    EXPECT_FALSE(manager.hasOutputRecordFinder());
}

TEST_F(ResponderManager, TheLargestFileAndTheAccessCheckFollowTheMode) {
    struct Row {
        const char* name;
        bool syncEx, accepting, privilegeSeparation;
        int64_t maximum;
        bool accessCheck;
    };
    const Row rows[] = {
        {"sync-ex has no limit", true, false, false, -1, false},
        {"accepting side separated", false, true, true, 100, true},
        {"accepting side alone", false, true, false, 100, false},
        {"requesting side separated", false, false, true, 100, false},
    };
    node.setMaximumFileSizeToRecv(100);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        v.isSyncEx = row.syncEx;
        parts.intercepter.privilegeSeparation = row.privilegeSeparation;
        ZyrdtrManager fresh;
        setUp(fresh, row.accepting);
        EXPECT_EQ(fresh.getProperties().getMaximumFileSize(), row.maximum);
        EXPECT_EQ(fresh.getProperties().isAtomicLikeSavingEffectiveAccessValidation(), row.accessCheck);
    }
}

TEST_F(ResponderManager, ARelativeDestinationNeedsACurrentDirectory) {
    v.getDestination = "relative/dir";
    driver = parts.makeDriver();
    manager.bind(&session);
    EXPECT_THROW(manager.setup(driver.get(), node, nullptr), VuriException);
}

// The super option is this side's user's word: the accepting side, where it
// would come from the peer, decides by its own privilege.
TEST_F(ResponderManager, PrivilegedChangesFollowTheSuperOptionsAndThePrivilege) {
    struct Row {
        const char* name;
        bool super, noSuper, privileged, accepting, allowUnprivileged, performed;
    };
    const Row rows[] = {
        {"super keeps it unprivileged", true, false, false, false, false, true},
        {"no-super drops it for root", false, true, true, false, true, false},
        {"owner follows the privilege", false, false, false, false, false, false},
        {"owner as root", false, false, true, false, false, true},
        {"group is always tried", false, false, false, false, true, true},
        {"the peer's super is ignored", true, false, false, true, false, false},
        {"the peer's super with root", true, false, true, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        v.isSyncExSuper = row.super;
        v.isSyncExNoSuper = row.noSuper;
        v.privileged = row.privileged;
        ZyrdtrManager fresh;
        setUp(fresh, row.accepting);
        EXPECT_EQ(fresh.shouldPerformPrivilegedOperation(row.allowUnprivileged), row.performed);
    }
}

TEST_F(ResponderManager, WrongOrderAndNullArgumentsAreRefused) {
    EXPECT_THROW(manager.bind(nullptr), SefoNullPointerException);
    EXPECT_THROW(manager.pauseOnFinalWriting(true), SefoIllegalStateException) << "unbound";
    EXPECT_THROW(manager.setup(nullptr, node, nullptr), SefoNullPointerException);
    setUpManager();
    transfertest::FakeSessionResponder other;
    EXPECT_THROW(manager.bind(&other), SefoIllegalStateException);
    manager.notifyFailure(0xA001);
    EXPECT_EQ(session.noFurtherRequestsCalls, 1) << "the first binding stays";

    using Setter = void (ZyrdtrManager::*)(ZyrdtModuleState*);
    for (const Setter setter : {&ZyrdtrManager::setDataChunkReceiverState, &ZyrdtrManager::setDataChunkWriterState,
                                &ZyrdtrManager::setFileResponderState, &ZyrdtrManager::setFileDigestCalculatorState,
                                &ZyrdtrManager::setFileFinderState, &ZyrdtrManager::setFileSyncRequesterState,
                                &ZyrdtrManager::setFileSyncDeleterState, &ZyrdtrManager::setSourceSupplierState}) {
        ZyrdtModuleState first, second;
        EXPECT_THROW((manager.*setter)(nullptr), SefoNullPointerException);
        (manager.*setter)(&first);
        EXPECT_THROW((manager.*setter)(&second), SefoIllegalStateException);
    }
}

// With a peer that hears of module ends, every normal end is forwarded and
// the session closes only once every present module has finished.
TEST_F(ResponderManager, TheSessionClosesOnceEveryModuleHasFinished) {
    setUpManager();
    setStates(true, false, true);
    finish(ZyrdtrManager::MODULE_DATA_CHUNK_RECEIVER_, m.receiver);
    finish(ZyrdtrManager::MODULE_DATA_CHUNK_WRITER_, m.writer, 254);
    finish(ZyrdtrManager::MODULE_FILE_RESPONDER_, m.responder);
    finish(ZyrdtrManager::MODULE_FILE_DIGEST_CALCULATOR_, m.digest);
    EXPECT_EQ(session.noFurtherRequestsCalls, 0) << "the source supplier still runs";
    m.supplier.notifyState(PAUSED);
    finish(ZyrdtrManager::MODULE_SOURCE_SUPPLIER_, m.supplier, 254);
    EXPECT_TRUE(m.supplier.isFinished()) << "a paused module ends finished";
    EXPECT_TRUE(m.writer.isFinished());
    EXPECT_EQ(session.noFurtherRequestsCalls, 1);
    EXPECT_EQ(session.modulesFinished, (std::vector<uint8_t>{1, 5, 3})) << "aborted ends are not forwarded";
}

TEST_F(ResponderManager, WithoutModuleControlTheWriterAndTheResponderCloseTheSession) {
    mirror(false, false, false);
    setUpManager(oldest());
    setStates(false, true, false);
    finish(ZyrdtrManager::MODULE_FILE_RESPONDER_, m.responder);
    EXPECT_EQ(session.noFurtherRequestsCalls, 0);
    finish(ZyrdtrManager::MODULE_DATA_CHUNK_WRITER_, m.writer);
    EXPECT_EQ(session.noFurtherRequestsCalls, 1) << "even while the finder runs";
    EXPECT_TRUE(session.modulesFinished.empty());
}

// Each deletion order holds back its modules until the ones it waits for
// have finished, also with a peer that hears nothing of module ends.
TEST_F(ResponderManager, TheDeletionOrdersReleaseTheirModules) {
    for (const uint8_t version : {newest(), oldest()}) {
        SCOPED_TRACE(static_cast<int>(version));
        {
            SCOPED_TRACE("before");
            transfertest::ResponderModules mods;
            ZyrdtrManager fresh;
            mirror(true, false, false);
            parts.session.setNegotiatedProtocolVersion(version);
            setUp(fresh);
            ASSERT_TRUE(fresh.isSyncExDeleteBefore());
            setStates(fresh, mods, true, true, false);
            for (auto* state : {&mods.receiver, &mods.writer, &mods.responder, &mods.digest})
                state->notifyState(PAUSED);
            fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_FINDER_, 127, mods.finder);
            fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_REQUESTER_, 127, mods.requester);
            EXPECT_TRUE(mods.writer.isPaused()) << "the deleter still deletes";
            fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_DELETER_, 254, mods.deleter);
            for (auto* state : {&mods.receiver, &mods.writer, &mods.responder, &mods.digest})
                EXPECT_TRUE(state->isPerforming());
        }
        for (const bool delay : {false, true}) {
            SCOPED_TRACE(delay ? "delay" : "after");
            transfertest::ResponderModules mods;
            ZyrdtrManager fresh;
            mirror(false, !delay, delay);
            parts.session.setNegotiatedProtocolVersion(version);
            setUp(fresh);
            setStates(fresh, mods, false, true, false);
            mods.deleter.notifyState(PAUSED);
            if (!delay) {
                mods.finder.notifyState(PAUSED);
                mods.requester.notifyState(PAUSED);
            } else {
                fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_FINDER_, 127, mods.finder);
                fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_SYNC_REQUESTER_, 127, mods.requester);
            }
            fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_RESPONDER_, 127, mods.responder);
            fresh.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_RECEIVER_, 127, mods.receiver);
            EXPECT_TRUE(mods.deleter.isPaused()) << "the writer still writes";
            fresh.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_WRITER_, 127, mods.writer);
            EXPECT_TRUE(mods.deleter.isPerforming()) << "no digest calculator counts as finished";
            if (!delay) {
                EXPECT_TRUE(mods.finder.isPerforming());
                EXPECT_TRUE(mods.requester.isPerforming());
            }
        }
    }
}

// A delete-timing option without mirroring creates no deleting modules:
// then nothing pauses for it and the transfer ends as any other.
TEST_F(ResponderManager, DeleteTimingWithoutDeletionDoesNotHoldTheTransfer) {
    for (const bool* option : {&v.isSyncExDeleteBefore, &v.isSyncExDeleteAfter, &v.isSyncExDeleteDelay}) {
        transfertest::ResponderModules mods;
        ZyrdtrManager fresh;
        mirror(option == &v.isSyncExDeleteBefore, option == &v.isSyncExDeleteAfter, option == &v.isSyncExDeleteDelay);
        v.isSyncExDeleteExtraneousFromDestination = false;
        setUp(fresh);
        EXPECT_FALSE(fresh.isSyncExDeleting());
        EXPECT_FALSE(fresh.isSyncExDeleteBefore() || fresh.isSyncExDeleteAfter() || fresh.isSyncExDeleteDelay());
        setStates(fresh, mods, false, false, false);
        const int closed = session.noFurtherRequestsCalls;
        fresh.onModuleFinished(ZyrdtrManager::MODULE_FILE_RESPONDER_, 127, mods.responder);
        fresh.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_RECEIVER_, 127, mods.receiver);
        fresh.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_WRITER_, 127, mods.writer);
        EXPECT_EQ(session.noFurtherRequestsCalls, closed + 1);
    }
}

TEST_F(ResponderManager, ThePauseOnFinalWritingGoesOnlyForward) {
    struct Row {
        const char* name;
        std::vector<bool> calls;
        std::vector<bool> requested;
        bool lastThrows;
    };
    const Row rows[] = {
        {"pause then end", {true, false}, {true, false}, false},
        {"writer ended first", {false, true}, {}, false},
        {"second pause", {true, true}, {true}, true},
        {"second end unpaused", {false, false}, {}, true},
        {"end after the end", {true, false, false}, {true, false}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZyrdtrManager fresh;
        transfertest::FakeSessionResponder adapter;
        fresh.bind(&adapter);
        for (size_t i = 0; i + 1 < row.calls.size(); ++i) fresh.pauseOnFinalWriting(row.calls[i]);
        if (row.lastThrows) {
            EXPECT_THROW(fresh.pauseOnFinalWriting(row.calls.back()), SefoIllegalStateException);
        } else {
            fresh.pauseOnFinalWriting(row.calls.back());
        }
        EXPECT_EQ(adapter.pauses, row.requested);
    }
}

TEST_F(ResponderManager, TheFinExchangeEndsTheTransferOnce) {
    struct Row {
        const char* name;
        uint16_t storedReason;
        bool sentFirst;
        const char* event;
    };
    const Row rows[] = {
        {"received then sent", 0, false, "completed 0"},
        {"sent then received", 0, true, "completed 0"},
        {"a remark", 0x2C01, false, "completed 0"},
        {"an error", 0xA005, true, "failed 40965"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZyrdtrManager fresh;
        transfertest::RecordingTransferEvents ev;
        setUp(fresh);
        fresh.setEventListener(&ev);
        if (row.storedReason != 0) fresh._setReason(row.storedReason);
        if (row.sentFirst) {
            fresh.notifyFinSent();
        } else {
            fresh.notifyFinReceived();
        }
        EXPECT_TRUE(ev.calls.empty());
        row.sentFirst ? fresh.notifyFinReceived() : fresh.notifyFinSent();
        fresh.notifyFinSent();
        fresh.notifyFailure(0x9001);
        EXPECT_EQ(ev.calls, (std::vector<std::string>{row.event}));
    }
    EXPECT_EQ(session.noFurtherRequestsCalls, 0) << "a failure with the stored reason closes nothing";
}

TEST_F(ResponderManager, ASignalledFailureIsReportedAlone) {
    setUpManager();
    manager.notifyFailure(0xA001);
    manager.notifyFinReceived();
    manager.notifyFinSent();
    EXPECT_EQ(events.calls, (std::vector<std::string>{"failed 40961"}));
    EXPECT_EQ(manager.getReasonNotified(), 0xA001);
    EXPECT_EQ(session.noFurtherRequestsCalls, 1);
}

TEST_F(ResponderManager, AbortStepsReachTheSession) {
    setUpManager();
    EXPECT_TRUE(manager.abort(0x9005));
    EXPECT_EQ(session.resets, (std::vector<uint16_t>{0x9005}));
    manager.setAbort(0x9005);
    EXPECT_EQ(session.abortRequestsCalls, 1);
    manager.completeAbort(0x9005);
    EXPECT_EQ(session.abortRequestsCalls, 2);
}

}  // namespace zyrdtr_manager_test
