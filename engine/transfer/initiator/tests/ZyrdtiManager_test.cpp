#include "engine/transfer/initiator/ZyrdtiManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriModuleState;
using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::ZyrdtFailActionMode;
using _zyr::driver::transfer::ZyrdtModuleState;
using _zyr::driver::transfer::ZyrdtOverwriteMode;
using _zyr::driver::transfer::initiator::ZyrdtiSource;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFile;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;

namespace zyrdti_manager_test {

class Manager : public transfertest::ManagerRig {
protected:
    // The six modules' states, handed to the manager (the optional two only
    // when asked for).
    struct Modules {
        ZyrdtModuleState generator, supplier, finder, requester, digest, sync;
    };
    void setStates(Modules& m, bool digest, bool sync) {
        manager.setDataChunkGeneratorState(&m.generator);
        manager.setDataChunkSupplierState(&m.supplier);
        manager.setFileFinderState(&m.finder);
        manager.setFileRequesterState(&m.requester);
        if (digest) manager.setFileDigestCalculatorState(&m.digest);
        if (sync) manager.setFileSyncResponderState(&m.sync);
    }
    // A further manager over the options in v, with the four modules and the
    // sync responder.
    std::unique_ptr<ZyrdtiManager> managerWithSyncResponder(Modules& m) {
        auto made = std::make_unique<ZyrdtiManager>();
        driver = parts.makeDriver();
        made->bind(&initiator);
        made->setup(driver.get(), node, nullptr);
        made->setDataChunkGeneratorState(&m.generator);
        made->setDataChunkSupplierState(&m.supplier);
        made->setFileFinderState(&m.finder);
        made->setFileRequesterState(&m.requester);
        made->setFileSyncResponderState(&m.sync);
        return made;
    }
    void finish(uint8_t number, ZyrdtModuleState& state, uint8_t result = 127) {
        finish(number, state, result, manager);
    }
    static void finish(uint8_t number, ZyrdtModuleState& state, uint8_t result, ZyrdtiManager& to) {
        if (state.isWaiting()) state.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
        to.onModuleFinished(number, result, state);
    }
};

TEST_F(Manager, SetUpSizesTheWorkingMapFromTheBufferSize) {
    struct Row {
        uint64_t bufferSize, expected;
    };
    for (const Row row : {Row{0, 104857600}, Row{4096, 4096}}) {
        SCOPED_TRACE(row.bufferSize);
        ZyrdtiManager fresh;
        v.bufferSize = row.bufferSize;
        parts.session.setNegotiatedProtocolVersion(newest());
        driver = parts.makeDriver();
        fresh.setup(driver.get(), node, nullptr);
        EXPECT_EQ(fresh.getDataBufferCapacity(), row.expected);
    }
    EXPECT_THROW(manager.setup(nullptr, node, nullptr), SefoNullPointerException);
}

TEST_F(Manager, FilesGoStraightIntoWorkUnlessListedAhead) {
    v.bufferSize = 100;
    setUpManager();
    ZyrdtiFileRef first = file(1, 100);
    ASSERT_TRUE(manager.putFile(first.get()));
    EXPECT_EQ(manager.queryFile(1, true), first);
    // The working map has reached its 100 bytes: the next file waits.
    EXPECT_FALSE(manager.putFile(file(2, 1).get()));
    EXPECT_THROW(manager.moveListingToWorking(1), SefoIllegalStateException);
    EXPECT_EQ(manager.removeFile(1), first);
    EXPECT_EQ(manager.queryFile(1, true), nullptr);
    EXPECT_THROW(manager.queryFile(1, false), VuriException);
    EXPECT_EQ(containing("Expected file was not found (1).").size(), 1u);
    EXPECT_THROW(manager.putFile(nullptr), SefoNullPointerException);
}

// A finder whose file the full map refused sleeps until a file leaves,
// not until its time is up, and does not spin meanwhile.
TEST_F(Manager, AFullMapWakesTheWaitingFinderWhenAFileLeaves) {
    v.bufferSize = 100;
    setUpManager();
    ZyrdtiFileRef first = file(1, 100);
    ASSERT_TRUE(manager.putFile(first.get()));
    ZyrdtiFileRef second = file(2, 10);
    ASSERT_FALSE(manager.putFile(second.get()));
    std::thread finder([&] {
        const auto start = std::chrono::steady_clock::now();
        manager.waitForPutFile(30000000);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(manager.putFile(second.get()));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    manager.removeFile(1);
    finder.join();
}

TEST_F(Manager, ListedAheadAFileMovesIntoWorkWhenThereIsRoom) {
    v.bufferSize = 100;
    v.getAheadListing = true;
    setUpManager();
    ZyrdtiFileRef big = file(1, 100);
    ZyrdtiFileRef next = file(2, 10);
    // The listing map has no byte bound.
    ASSERT_TRUE(manager.putFile(big.get()));
    ASSERT_TRUE(manager.putFile(next.get()));
    EXPECT_EQ(manager.queryFile(2, true), next);
    EXPECT_TRUE(manager.moveListingToWorking(1));
    // The working map is full now: the second stays listed.
    EXPECT_FALSE(manager.moveListingToWorking(2));
    EXPECT_EQ(manager.queryFile(2, true), next);
    manager.removeFileAmountWorking(100);
    manager.waitForMoveListingToWorking(1);
    EXPECT_TRUE(manager.moveListingToWorking(2));
    EXPECT_THROW(manager.moveListingToWorking(2), SefoIllegalStateException);
    EXPECT_EQ(manager.removeFile(2), next);
}

TEST_F(Manager, TheSessionHearsOfNoFurtherRequestsOnceEveryModuleHasFinished) {
    setUpManager();
    Modules m;
    setStates(m, true, false);
    finish(ZyrdtiManager::MODULE_FILE_FINDER_, m.finder);
    finish(ZyrdtiManager::MODULE_FILE_REQUESTER_, m.requester);
    finish(ZyrdtiManager::MODULE_DATA_CHUNK_GENERATOR_, m.generator, 254);
    finish(ZyrdtiManager::MODULE_DATA_CHUNK_SUPPLIER_, m.supplier);
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 0) << "the digest calculator is still running";
    finish(ZyrdtiManager::MODULE_FILE_DIGEST_CALCULATOR_, m.digest);
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 1);
    // Only normal ends reach the peer.
    EXPECT_EQ(initiator.modulesFinished, (std::vector<uint8_t>{4, 5, 2, 3}));
    EXPECT_TRUE(m.generator.isFinished());
}

TEST_F(Manager, WithoutModuleControlAModuleEndsOnItsOwn) {
    setUpManager(oldest());
    Modules m;
    setStates(m, false, false);
    for (auto* state : {&m.finder, &m.requester, &m.generator, &m.supplier}) finish(1, *state);
    EXPECT_TRUE(m.supplier.isFinished());
    EXPECT_FALSE(manager.supportsOperationModuleControl()) << "the module tells the session itself";
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 0);
    EXPECT_TRUE(initiator.modulesFinished.empty());
}

TEST_F(Manager, MissingModuleStatesAreRefused) {
    setUpManager();
    ZyrdtModuleState finder;
    manager.setFileFinderState(&finder);
    EXPECT_THROW(manager.setFileFinderState(&finder), SefoIllegalStateException);
    EXPECT_THROW(manager.setFileRequesterState(nullptr), SefoNullPointerException);
    EXPECT_THROW(finish(ZyrdtiManager::MODULE_FILE_FINDER_, finder), SefoIllegalStateException);
}

// Under rsync's delete-before the transfer waits for the deletions, and
// under delete-after the deletions wait for the transfer, also with a peer
// that hears nothing of module ends.
TEST_F(Manager, TheDeletionPhaseIsOrderedAgainstTheTransfer) {
    for (const uint8_t version : {newest(), oldest()}) {
        SCOPED_TRACE(static_cast<int>(version));
        parts.session.setNegotiatedProtocolVersion(version);
        v.isSyncEx = v.isSyncExRsyncCompatible = v.isSyncExDeleteExtraneousFromDestination = true;
        {
            v.isSyncExDeleteBefore = true;
            v.isSyncExDeleteAfter = false;
            Modules m;
            auto before = managerWithSyncResponder(m);
            m.requester.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
            m.generator.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
            m.sync.notifyState(VuriModuleState::MODULE_STATE_PERFORMING_);
            before->onModuleFinished(ZyrdtiManager::MODULE_FILE_SYNC_RESPONDER_, 127, m.sync);
            EXPECT_FALSE(m.requester.isPaused());
            EXPECT_FALSE(m.generator.isPaused());
        }
        {
            v.isSyncExDeleteBefore = false;
            v.isSyncExDeleteAfter = true;
            Modules m;
            auto after = managerWithSyncResponder(m);
            m.sync.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
            for (auto* state : {&m.finder, &m.requester, &m.generator}) finish(1, *state, 127, *after);
            EXPECT_TRUE(m.sync.isPaused()) << "the supplier is still sending";
            finish(ZyrdtiManager::MODULE_DATA_CHUNK_SUPPLIER_, m.supplier, 127, *after);
            EXPECT_TRUE(m.sync.isPerforming());
        }
    }
}

// A module aborted while paused or before its first step still counts as
// finished, so the end of the modules is seen.
TEST_F(Manager, AModuleEndingWhilePausedOrWaitingIsFinished) {
    setUpManager();
    Modules m;
    setStates(m, false, false);
    m.requester.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    manager.onModuleFinished(ZyrdtiManager::MODULE_FILE_REQUESTER_, 254, m.requester);
    manager.onModuleFinished(ZyrdtiManager::MODULE_FILE_FINDER_, 254, m.finder);
    EXPECT_TRUE(m.requester.isFinished());
    EXPECT_TRUE(m.finder.isFinished());
    finish(1, m.generator);
    finish(2, m.supplier);
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 1);
}

TEST_F(Manager, TheFinExchangeEndsTheTransferOnce) {
    struct Row {
        const char* name;
        uint16_t storedReason;
        const char* finished;
        const char* event;
    };
    const Row rows[] = {
        {"no reason", 0, "finished ok 0", "completed 0"},
        {"a remark", 0x2C0E, "finished ok 0", "completed 0"},
        {"an error", 0x8000, "finished failed 32768", "failed 32768"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZyrdtiManager m;
        transfertest::ManagerOutput out;
        transfertest::RecordingEvents ev;
        driver = parts.makeDriver();
        m.bind(&initiator);
        m.setup(driver.get(), node, nullptr);
        m.setOutputListener(&out);
        m.setEventListener(&ev);
        if (row.storedReason != 0) m._setReason(row.storedReason);
        m.notifyFinReceived();
        EXPECT_TRUE(out.calls.empty());
        m.notifyFinSent();
        m.notifyFinSent();
        m.notifyFailure(0x9001);
        EXPECT_EQ(out.calls, (std::vector<std::string>{row.finished}));
        EXPECT_EQ(ev.calls(), (std::vector<std::string>{row.event}));
    }
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 0) << "a failure with the stored reason closes nothing";
}

TEST_F(Manager, AFailureWithItsOwnReasonIsStoredAndClosesTheRequests) {
    setUpManager();
    manager.notifyFailure(0xA001);
    EXPECT_EQ(manager.getReasonNotified(), 0xA001);
    EXPECT_EQ(manager.getReason(), 0xA001);
    EXPECT_EQ(output.calls, (std::vector<std::string>{"finished failed 40961"}));
    EXPECT_EQ(events.calls(), (std::vector<std::string>{"failed 40961"}));
    EXPECT_EQ(initiator.noFurtherRequestsCalls, 1);
    manager.notifyCompleted();
    EXPECT_EQ(output.calls.size(), 1u);
}

TEST_F(Manager, AbortStepsReachTheSession) {
    setUpManager();
    EXPECT_TRUE(manager.abort(0x9005));
    EXPECT_EQ(initiator.resets, (std::vector<uint16_t>{0x9005}));
    manager.setAbort(0x9005);
    EXPECT_EQ(initiator.abortRequestsCalls, 1);
    manager.completeAbort(0x9005);
    EXPECT_EQ(initiator.abortRequestsCalls, 2);
    EXPECT_EQ(output.calls, (std::vector<std::string>{"finished failed 36869"}));

    ZyrdtiManager unbound;
    EXPECT_THROW(unbound.abort(0x9005), SefoIllegalStateException);
}

TEST_F(Manager, ASyncFileIsMadeOnceAndNotBeyondTheMapsCapacity) {
    setUpManager();
    ZyrdtiSyncFile* made = manager.ensureSyncFile("./a", 7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager.ensureSyncFile("./other", 7), made);
    EXPECT_EQ(made->getSpecifier(), "./a");
    EXPECT_EQ(manager.querySyncFile(7), made);
    EXPECT_EQ(manager.querySyncFile(8), nullptr);
    EXPECT_EQ(containing("query_sync_file expected not_found (seq=8).").size(), 1u);
    for (uint32_t s = 100; s < 100 + ZyrdtiManager::SYNC_FILE_CAPACITY_ - 1; ++s) {
        ASSERT_NE(manager.ensureSyncFile("./s", s), nullptr);
    }
    EXPECT_EQ(manager.ensureSyncFile("./full", 99), nullptr);
    // The sync files left over at the end go with the manager.
}

TEST_F(Manager, SourcesAndListingReachTheListeners) {
    setUpManager();
    std::unique_ptr<ZyrdtiSource> source(ZyrdtiSource::createInstance("/data/dir", "", 2));
    manager.onSourceAdded(source.get());
    EXPECT_THROW(manager.onSourceAdded(nullptr), SefoNullPointerException);
    manager.notifyBegin();
    manager.notifyListed();
    EXPECT_EQ(output.calls, (std::vector<std::string>{"source 2 [] 0 /data/dir", "listed"}));
    EXPECT_EQ(events.calls(), (std::vector<std::string>{"begin 0", "listed 0"}));

    // Giving no listener brings the built-in ones back.
    manager.setOutputListener(nullptr);
    manager.setEventListener(nullptr);
    manager.notifyListed();
    EXPECT_EQ(output.calls.size(), 2u);
    EXPECT_EQ(containing("on_listed").size(), 1u);
}

TEST_F(Manager, ResumingWithoutEarlierRecordsFindsNone) {
    v.isResuming = true;
    setUpManager();
    EXPECT_FALSE(manager.hasOutputRecordFinder());
    EXPECT_EQ(manager.findOutputRecord("/data/a", 0), nullptr);
}

// The synchronisation option family overrides the copy, overwrite and fail
// modes.
TEST_F(Manager, SyncExOverridesTheModes) {
    struct Row {
        bool syncEx;
        ZyrdtCopyMode copy;
        ZyrdtOverwriteMode overwrite;
        ZyrdtFailActionMode fail;
        bool all, update, sync, confirm, justOverwrite, halt, skip;
    };
    const Row rows[] = {
        {false, ZyrdtCopyMode::UPDATE, ZyrdtOverwriteMode::CONFIRM, ZyrdtFailActionMode::HALT_EX, false, true, false,
         true, false, true, false},
        {false, ZyrdtCopyMode::ALLCOPY, ZyrdtOverwriteMode::SYNC, ZyrdtFailActionMode::SKIP, true, false, true, false,
         false, false, true},
        {true, ZyrdtCopyMode::UPDATE, ZyrdtOverwriteMode::CONFIRM, ZyrdtFailActionMode::HALT, true, false, false, false,
         true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.syncEx);
        ZyrdtiManager m;
        v.isSyncEx = row.syncEx;
        v.getCopyModeEnum = row.copy;
        v.getOverwriteModeEnum = row.overwrite;
        v.getFaultActionModeEnum = row.fail;
        driver = parts.makeDriver();
        m.setup(driver.get(), node, nullptr);
        EXPECT_EQ(m.isAllForCopy(), row.all);
        EXPECT_EQ(m.isUpdateForCopy(), row.update);
        EXPECT_EQ(m.isSyncForCopy(), row.sync);
        EXPECT_EQ(m.isConfirmOverwriteIfDestExists(), row.confirm);
        EXPECT_EQ(m.isJustOverwriteIfDestExists(), row.justOverwrite);
        EXPECT_EQ(m.isHaltInFailure(), row.halt);
        EXPECT_EQ(m.isSkipInFailure(), row.skip);
    }
}

TEST_F(Manager, AttributeChoicesCountOnlyWhileAttributesAreKept) {
    v.isPreserveOwner = true;
    setUpManager();
    EXPECT_FALSE(manager.isPreserveFileAttributesOwner());
    EXPECT_FALSE(manager.isPreserveFileAttributesAll());

    ZyrdtiManager keeping;
    v.isPreservePermission = true;
    driver = parts.makeDriver();
    keeping.setup(driver.get(), node, nullptr);
    EXPECT_TRUE(keeping.isPreserveFileAttributesOwner());
    EXPECT_FALSE(keeping.isPreserveFileAttributesAll()) << "one attribute is chosen";
}

TEST_F(Manager, ProtocolFeaturesGateTheirOptions) {
    v.isUseProperCopyAndSync = true;
    v.isNoDirectoryCreationBySourceDirectoryName = true;
    v.getOverwriteModeEnum = ZyrdtOverwriteMode::CONFIRM;
    setUpManager(oldest());
    EXPECT_FALSE(manager.isUseProperCopyAndSync());
    EXPECT_THROW(manager.isNoDirectoryCreationBySourceDirectoryName(), SefoIllegalStateException);
    EXPECT_FALSE(manager.useFileAttrsCounterSite(manager.isAvailableForInteraction()));

    ZyrdtiManager current;
    parts.session.setNegotiatedProtocolVersion(newest());
    driver = parts.makeDriver();
    current.setup(driver.get(), node, nullptr);
    EXPECT_TRUE(current.isUseProperCopyAndSync());
    EXPECT_TRUE(current.isNoDirectoryCreationBySourceDirectoryName());
    // Asked with the interaction's own answer only.
    EXPECT_TRUE(current.useFileAttrsCounterSite(current.isAvailableForInteraction()));
    EXPECT_FALSE(current.useFileAttrsCounterSite(!current.isAvailableForInteraction()));
}

}  // namespace zyrdti_manager_test
