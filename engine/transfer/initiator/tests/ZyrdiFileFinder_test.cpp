// The file finder worker: its end, its waits, the order of its sources and
// what a failing walk does to the transfer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/transfer/initiator/sources/ZyrdiFileFinder.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"
#include "engine/transfer/initiator/tests/FinderRig.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ProcessCpu.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

using _zyr::driver::transfer::ZyrdtFailActionMode;
using _zyr::driver::transfer::ZyrdtFileFinderStatistics;
using _zyr::driver::transfer::initiator::ZyrdiFileFinder;
using findertest::FinderRig;
using findertest::FinderRun;
using findertest::specifiersOf;

namespace zyrdi_file_finder_test {

void touch(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << content;
}

TEST(ZyrdiFileFinder, EndsOnceTheSuppliedSourcesAreWalked) {
    FinderRig rig;
    rig.setUp();
    FinderRun run(rig);
    run.finder.notifySourceFinished();
    EXPECT_EQ(run.finder.perform(), ZyrdiFileFinder::STEP_FINISHED_);
    EXPECT_TRUE(run.finder.getState().isFinished());
    EXPECT_EQ(rig.initiator.modulesFinished, (std::vector<uint8_t>{4}));
}

// Until a source arrives or the supply is finished, every step is a wait,
// never progress, so the worker sleeps between steps.
TEST(ZyrdiFileFinder, WaitsForSourcesWithoutSpinning) {
    zyrtest::TempDir dir;
    touch(dir.file("f"), "x");
    FinderRig rig;
    rig.setUp();
    FinderRun run(rig);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run.finder.perform(), ZyrdiFileFinder::STEP_WAITING_);
    run.finder.notifySource(dir.file("f"));
    run.finder.notifySourceFinished();
    EXPECT_EQ(specifiersOf(run.steps(100)), (std::vector<std::string>{"f"}));
    EXPECT_EQ(run.results.back(), ZyrdiFileFinder::STEP_FINISHED_);
}

// An idle finder on its own thread costs a few hundredths of a core at
// most, measured from the process's scheduler statistics while the test
// thread sleeps: waiting for a source, and holding a record the file queue
// has no room for.
TEST(ZyrdiFileFinder, IdleFinderCostsUnderAFewPercentOfACore) {
    zyrtest::TempDir dir;
    touch(dir.file("f"), "x");
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "queue full" : "no source yet");
        FinderRig rig;
        rig.setUp();
        FinderRun run(rig);
        if (full) {
            run.queue.setCapacity(0);
            run.finder.notifySource(dir.file("f"));
        }
        run.finder.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double share = zyrtest::cpuShareWhileSleeping(std::chrono::milliseconds(1500));
        std::printf("idle finder (%s): %.3f%% of a core\n", full ? "queue full" : "no source yet", share * 100);
        EXPECT_LT(share, zyrtest::idleShareBound());
        ZyrdtFileFinderStatistics statistics;
        run.finder.query(statistics);
        // Each idle step waits for up to 16 ms, counted as its sleep.
        EXPECT_GT(statistics.getSleepNumberOfTimes(), 10u);
        EXPECT_LT(statistics.getSleepNumberOfTimes(), 200u);
        run.finder.stop();
        run.finder.join();
    }
}

TEST(ZyrdiFileFinder, SourcesAreWalkedOneAfterAnother) {
    zyrtest::TempDir dir;
    touch(dir.file("one/a"), "aa");
    touch(dir.file("one/sub/b"), "bbb");
    touch(dir.file("two/c"), "c");
    FinderRig rig;
    rig.setUp();
    FinderRun run(rig);
    const std::vector<std::string> names = specifiersOf(run.walk({dir.file("one"), dir.file("two")}));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names.back(), "./c");
    EXPECT_EQ(rig.output.calls,
              (std::vector<std::string>{"source 0 [] 0 " + dir.file("one"), "source 1 [] 0 " + dir.file("two")}));
    ZyrdtFileFinderStatistics statistics;
    run.finder.query(statistics);
    EXPECT_EQ(statistics.getNumberOfFiles(), 3u);
    EXPECT_EQ(statistics.getAmountOfSize(), 6u);
}

// Links that lead nowhere (to themselves, to nothing, through a missing
// directory) fail nothing: kept as links they go as links; followed, each is
// reported skipped with 0xA001 whatever the fail action, and the rest of
// their directory and the next source are walked all the same.
TEST(ZyrdiFileFinder, LinksThatLeadNowhereGoAsLinksOrAreReportedSkipped) {
    zyrtest::TempDir dir;
    touch(dir.file("one/a"), "a");
    ASSERT_EQ(::symlink("loop", dir.file("one/loop").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.file("one/dead").c_str()), 0);
    ASSERT_EQ(::symlink("gone/../a", dir.file("one/through").c_str()), 0);
    touch(dir.file("one/z"), "z");
    touch(dir.file("two/b"), "b");
    const std::vector<std::string> nowhere = {"./dead", "./loop", "./through"};
    for (const bool follow : {false, true}) {
        for (const bool halt : {false, true}) {
            SCOPED_TRACE(std::string(follow ? "followed, " : "kept, ") + (halt ? "halt" : "skip"));
            FinderRig rig;
            rig.v.isCopySymbolicLink = follow;
            rig.v.getFaultActionModeEnum = halt ? ZyrdtFailActionMode::HALT : ZyrdtFailActionMode::SKIP;
            rig.setUp();
            FinderRun run(rig);
            const std::vector<findertest::Record> records = run.walk({dir.file("one"), dir.file("two")});
            EXPECT_EQ(run.results.back(), ZyrdiFileFinder::STEP_FINISHED_);
            EXPECT_TRUE(rig.initiator.resets.empty());
            std::vector<std::string> names;
            for (const findertest::Record& record : records) {
                names.push_back(record.specifier);
                const bool leadsNowhere = std::find(nowhere.begin(), nowhere.end(), record.specifier) != nowhere.end();
                if (!leadsNowhere) continue;
                EXPECT_EQ(record.link, !follow) << record.specifier;
                EXPECT_EQ(record.abortReason, follow ? 0xA001 : 0) << record.specifier;
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"./a", "./b", "./dead", "./loop", "./through", "./z"}));
        }
    }
}

// Fails the first step it is told of for a file whose path ends as given.
class FailingOnceEvents : public transfertest::RecordingEvents {
public:
    explicit FailingOnceEvents(std::string ending) : _ending(std::move(ending)) {}
    void fileOnWaiting(const FileEvent& e) override {
        const std::string& path = e.getSourcePath();
        if (!_failed && path.size() >= _ending.size() &&
            path.compare(path.size() - _ending.size(), _ending.size(), _ending) == 0) {
            _failed = true;
            throw sefo::_rt::SefoIllegalStateException("test::Events", __LINE__, "no");
        }
        RecordingEvents::fileOnWaiting(e);
    }

private:
    const std::string _ending;
    bool _failed = false;
};

// A file whose offer fails after its record was made (the record holds the
// walked entry's file by then) is still told, as failed, and the walk goes
// on with the next source.
TEST(ZyrdiFileFinder, AFileWhoseOfferFailsIsToldAsFailed) {
    zyrtest::TempDir dir;
    touch(dir.file("one/a"), "a");
    touch(dir.file("two/b"), "b");
    FinderRig rig;
    rig.v.getFaultActionModeEnum = ZyrdtFailActionMode::SKIP;
    rig.setUp();
    FailingOnceEvents events("/one/a");
    rig.manager.setEventListener(&events);
    FinderRun run(rig);
    const std::vector<findertest::Record> records = run.walk({dir.file("one"), dir.file("two")});
    EXPECT_EQ(run.results.back(), ZyrdiFileFinder::STEP_FINISHED_);
    std::vector<std::string> told;
    for (const findertest::Record& record : records) {
        told.push_back(record.path + " " + std::to_string(record.abortReason));
    }
    EXPECT_EQ(told,
              (std::vector<std::string>{dir.file("one/a") + " " + std::to_string(0x9007), dir.file("two/b") + " 0"}));
}

TEST(ZyrdiFileFinder, AllSourcesMissingAbortsTheTransfer) {
    zyrtest::TempDir dir;
    FinderRig rig;
    rig.setUp();
    FinderRun run(rig);
    EXPECT_TRUE(run.walk({dir.file("missing")}).empty());
    EXPECT_EQ(run.results.back(), ZyrdiFileFinder::STEP_ABORTED_);
    EXPECT_EQ(rig.initiator.resets, (std::vector<uint16_t>{0xA001}));
}

TEST(ZyrdiFileFinder, DeleteBeforeHoldsTheWalkUntilReleased) {
    FinderRig rig;
    rig.v.isSyncEx = rig.v.isSyncExRsyncCompatible = true;
    rig.v.isSyncExDeleteExtraneousFromDestination = rig.v.isSyncExDeleteBefore = true;
    rig.setUp();
    FinderRun run(rig);
    run.finder.setup();
    EXPECT_TRUE(run.finder.getState().isPaused());
    EXPECT_EQ(run.finder.perform(), ZyrdiFileFinder::STEP_WAIT_);
    run.finder.getState().notifyState(_zyr::driver::VuriModuleState::MODULE_STATE_PERFORMING_);
    EXPECT_EQ(run.finder.perform(), ZyrdiFileFinder::STEP_WAITING_);
}

TEST(ZyrdiFileFinder, SourcesAreAddedOnlyWhileTheSupplyIsOpen) {
    zyrtest::TempDir dir;
    for (const bool appendable : {false, true}) {
        FinderRig rig;
        rig.v.isSourceAppendable = appendable;
        rig.setUp();
        FinderRun run(rig);
        if (!appendable) {
            EXPECT_THROW(run.finder.addSource(dir.path()), sefo::_rt::SefoIllegalStateException);
            EXPECT_THROW(run.finder.finishAddingSource(), sefo::_rt::SefoIllegalStateException);
            continue;
        }
        run.finder.addSource(dir.path());
        run.finder.finishAddingSource();
        EXPECT_THROW(run.finder.addSource(dir.path()), _zyr::driver::VuriException);
        EXPECT_THROW(run.finder.notifySource(dir.path()), _zyr::driver::VuriException);
    }
}

}  // namespace zyrdi_file_finder_test
