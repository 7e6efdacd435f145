#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/transfer/responder/tests/SyncModulesRig.h"

namespace zyrdtr_file_sync_requester_test {

using transfertest::SyncModulesRig;

class SyncRequester : public SyncModulesRig {
protected:
    std::vector<std::string> queries() const {
        std::vector<std::string> seen;
        for (const auto& r : session.syncRequests)
            if (!r.notice) seen.push_back(r.specifier + " " + std::to_string(r.reason));
        return seen;
    }
    void offer(const std::string& specifier) {
        ASSERT_TRUE(requester.getFilesQueueOnWaiting().offer(found(specifier)));
    }
    // Starts beneath two document roots: dst/w, where the session may do
    // anything, and dst/ro, where it may only read.
    void startBeneathTwoRoots(uint8_t version) {
        ::mkdir(tmp.file("dst/w").c_str(), 0700);
        ::mkdir(tmp.file("dst/ro").c_str(), 0700);
        _zyr::driver::VuriDocumentRoot writable("w", tmp.file("dst/w"), false);
        writable.setAccessPermission(true, true, true, true);
        _zyr::driver::VuriDocumentRoot readOnly("r", tmp.file("dst/ro"), false);
        readOnly.setAccessPermission(true, false, false, false);
        roots.addDocumentRoot(writable);
        roots.addDocumentRoot(readOnly);
        start(version, &roots);
    }

    _zyr::driver::VuriDocumentRoots roots;
};

// Each path becomes one query. A peer newer than 1.0 hears why this side may
// not delete a path: outside every document root 0xAFFE, refused by one
// 0xA003; version 1.0 knows no reasons.
class SyncRequesterVersion : public SyncRequester, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncRequesterVersion, QueriesCarryTheDocumentRootsRefusal) {
    const bool oldPeer = GetParam();
    {
        startBeneathTwoRoots(oldPeer ? oldest() : newest());
        offer("./w/a");
        offer("./ro/b");
        offer("./elsewhere");
        EXPECT_EQ(drain(requester), 17);
        const std::vector<std::string> expected =
            oldPeer ? std::vector<std::string>{"./w/a 0", "./ro/b 0", "./elsewhere 0"}
                    : std::vector<std::string>{"./w/a 0", "./ro/b 40963", "./elsewhere 45054"};
        EXPECT_EQ(queries(), expected);
        EXPECT_EQ(syncEvents.sync(),
                  (std::vector<std::string>{"confirming ./w/a", "confirming ./ro/b", "confirming ./elsewhere"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, SyncRequesterVersion, ::testing::Bool());

// A folder the walk found that a file took the place of before its entries
// were asked about (the transfer's own file committed over it): each entry
// is asked about as that file would be, where resolving its path through the
// file failed and ended the transfer 0xFFFE.
TEST_F(SyncRequester, EntriesOfAFolderThatBecameAFileAreJudgedByThatFile) {
    startBeneathTwoRoots(newest());
    for (const char* level : {"dst/w", "dst/ro"}) std::ofstream(tmp.file(std::string(level) + "/y")) << "y";
    offer("./w/y/inner");
    offer("./w/y/deeper/d");
    offer("./ro/y/inner");
    EXPECT_EQ(drain(requester), 17);
    EXPECT_EQ(queries(), (std::vector<std::string>{"./w/y/inner 0", "./w/y/deeper/d 0", "./ro/y/inner 40963"}));
}

// The requester waits while the finder walks or paths wait, and ends once
// the finder has ended and its queue is empty, the queries flushed.
TEST_F(SyncRequester, EndsAfterTheFinderAndItsQueue) {
    start();
    offer("./a");
    EXPECT_EQ(drain(requester), 17);
    finishState(finder.getState());
    offer("./b");
    const int flushes = session.syncFlushes;
    EXPECT_EQ(drain(requester), 127);
    EXPECT_EQ(queries(), (std::vector<std::string>{"./a 0", "./b 0"}));
    EXPECT_GT(session.syncFlushes, flushes);
    EXPECT_TRUE(requester.getState().isFinished());
}

// A full query queue holds the path back until it is taken; nothing is
// dropped.
TEST_F(SyncRequester, FullSessionQueueHoldsThePathBack) {
    start();
    session.syncRoom = 0;
    offer("./a");
    std::thread give([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        session.syncRoom = 1;
    });
    EXPECT_EQ(requester.perform(), 0);
    give.join();
    EXPECT_EQ(queries(), (std::vector<std::string>{"./a 0"}));
}

// While the finder walks, the requester's thread waits for the next path or
// the finder's end instead of looking again every 2 ms: over 300 ms of
// walking with three paths it pauses a few times per path and once per
// bound of its wait, where steps of 2 ms made about 150 pauses.
TEST_F(SyncRequester, WaitsForPathsInsteadOfSleepingInSteps) {
    start();
    requester.start();
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        offer("./p" + std::to_string(i));
    }
    finishState(finder.getState());
    for (int i = 0; i < 10000 && !requester.getState().isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(requester.getState().isFinished());
    EXPECT_EQ(queries(), (std::vector<std::string>{"./p0 0", "./p1 0", "./p2 0"}));
    _zyr::driver::transfer::responder::ZyrdtrFileSyncRequesterStatistics statistics;
    requester.query(statistics);
    EXPECT_LT(statistics.getSleepNumberOfTimes(), 40u);
}

}  // namespace zyrdtr_file_sync_requester_test
