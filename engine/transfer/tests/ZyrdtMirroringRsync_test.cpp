// Mirroring judged by rsync: both sides' mirroring modules run over one
// fixture tree (files, an empty file, directories, an empty directory,
// links relative, absolute and dangling, a FIFO and a hard link), the receiving side's finder, requester and deleter against
// the sending side's sync responder, and the paths the deleter removes are
// compared with the "*deleting" lines of rsync's dry run of the same
// options over a copy of the tree.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileSyncResponder.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/tests/ManagerRig.h"
#include "engine/transfer/responder/tests/SyncModulesRig.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "testsupport/RunCommand.h"

namespace zyrdt_mirroring_rsync_test {

namespace fs = std::filesystem;
using _zyr::driver::transfer::ZyrdtModuleState;
using _zyr::driver::transfer::initiator::ZyrdtiFileSyncResponder;
using _zyr::driver::transfer::initiator::ZyrdtiManager;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFile;
using _zyr::driver::transfer::responder::ZyrdtrManager;

struct Row {
    const char* rsync;  // the options of the rsync command line the row matches
    bool before, during, delay, after;
    int32_t maximumDeletions;  // -1 for no limit
    const char* filter;        // a rule of the transfer's filter list, or null
    bool deleteExcluded;
    // Where this side deliberately differs, what it keeps that rsync
    // deletes; with a deletion limit only the number is compared.
    std::set<std::string> keptByUs;
};

// The sending side of the pair: its manager over its own fake session with
// its sync responder; its other modules have finished.
struct SendingSide {
    SendingSide(const std::string& source, const Row& row) {
        auto& v = parts.handler.values;
        v.bufferSize = 1 << 20;
        v.isSyncEx = true;
        v.isSyncExRsyncCompatible = true;
        v.isCopyInRecursive = true;
        v.isSyncExDeleteExtraneousFromDestination = true;
        v.getSyncExNumberOfMaximumDeletion = row.maximumDeletions;
        v.isSyncExDeleteExcluded = row.deleteExcluded;
        if (row.filter != nullptr) {
            v.getSyncExFileFilterList.add(row.filter);
            v.getSyncExFileFilterList.fix();
        }
        v.sources = {source};
        v.getNumberOfSources = 1;
        v.isSourceSupplyFinished = true;
        parts.session.setNegotiatedProtocolVersion(_zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1));
        driver = std::make_unique<_zyr::driver::transfer::session::ZyrdtSessionDriver>(
            &parts.intercepter, &parts.handler, nullptr, &parts.session, false, false, true, nullptr, nullptr);
        manager.bind(&initiator);
        manager.setup(driver.get(), node, nullptr);
        for (ZyrdtModuleState* state : {&finder, &requester, &generator, &supplier}) {
            state->notifyState(_zyr::driver::VuriModuleState::MODULE_STATE_PERFORMING_);
            state->notifyState(_zyr::driver::VuriModuleState::MODULE_STATE_FINISHED_);
        }
        manager.setFileFinderState(&finder);
        manager.setFileRequesterState(&requester);
        manager.setDataChunkGeneratorState(&generator);
        manager.setDataChunkSupplierState(&supplier);
        manager.setFileSyncResponderState(&responder.getState());
        responder.setSessionInitiator(&initiator);
        responder.setManager(&manager);
        responder.setup();
        manager.notifyLoading();
        manager.notifyLoaded();
    }

    zyrdttest::DriverParts parts;
    _zyr::node::ZyrnProperties node;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver;
    transfertest::FakeSessionInitiator initiator;
    ZyrdtModuleState finder, requester, generator, supplier;
    ZyrdtiManager manager;
    ZyrdtiFileSyncResponder responder;
};

class MirroringRsync : public transfertest::SyncModulesRig, public ::testing::WithParamInterface<Row> {
protected:
    // src and dst, and the same in rsync/ for the dry run.
    void SetUp() override {
        for (const std::string& top : {std::string(""), std::string("rsync/")}) {
            for (const char* d : {"src", "src/sub", "dst", "dst/sub", "dst/olddir", "dst/olddir/y", "dst/emptydir"})
                fs::create_directories(tmp.file(top + d));
            for (const char* f :
                 {"src/keep.txt", "src/sub/keep2", "src/notes.log", "dst/keep.txt", "dst/extra.txt", "dst/sub/keep2",
                  "dst/sub/extra2", "dst/olddir/x", "dst/olddir/y/z", "dst/junk.log", "dst/notes.log"})
                tmp.write(top + f, f);
            // Entries only the destination has: links of each kind, a FIFO,
            // a hard link and an empty file.
            fs::create_symlink("nowhere", tmp.file(top + "dst/dangling"));
            fs::create_symlink("/", tmp.file(top + "dst/absolute"));
            fs::create_directory_symlink("../src", tmp.file(top + "dst/sub/relative"));
            ::mkfifo(tmp.file(top + "dst/olddir/fifo").c_str(), 0600);
            fs::create_hard_link(tmp.file(top + "dst/keep.txt"), tmp.file(top + "dst/hard"));
            tmp.write(top + "dst/olddir/y/empty", "");
        }
    }

    std::vector<std::string> rsyncDeletes(const Row& row) const {
        std::vector<std::string> argv = {"rsync", "-r", "--dry-run", "-i"};
        std::istringstream options(row.rsync);
        for (std::string option; options >> option;) argv.push_back(option);
        argv.push_back(tmp.file("rsync/src") + "/");
        argv.push_back(tmp.file("rsync/dst") + "/");
        const zyrtest::CommandResult result = zyrtest::runCommand(argv);
        std::vector<std::string> deleted;
        std::istringstream lines(result.out);
        const std::string mark = "*deleting   ";
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(mark, 0) == 0) deleted.push_back(line.substr(mark.size()));
        return deleted;
    }

    // The receiving side set up for the row; the transfer itself has
    // nothing to do.
    void startReceiving(const Row& row) {
        v.isSyncEx = true;
        v.isSyncExRsyncCompatible = true;
        v.isCopyInRecursive = true;
        v.isSyncExDeleteBefore = row.before;
        v.isSyncExDeleteDuring = row.during;
        v.isSyncExDeleteDelay = row.delay;
        v.isSyncExDeleteAfter = row.after;
        start();
        manager.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_RECEIVER_, 127, m.receiver);
        manager.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_WRITER_, 127, m.writer);
        manager.onModuleFinished(ZyrdtrManager::MODULE_FILE_RESPONDER_, 127, m.responder);
    }
    // One query or notice reaches the sending side.
    static void carry(SendingSide& sending, const transfertest::FakeSessionResponder::SyncRequest& q) {
        ZyrdtiSyncFile* file = q.notice ? sending.manager.querySyncFile(q.sequence)
                                        : sending.manager.ensureSyncFile(q.specifier, q.sequence);
        ASSERT_NE(file, nullptr) << q.specifier;
        sending.responder.notifyFileSync(file, q.reason, q.notice);
    }

    // Runs the two sides' mirroring modules, step by step, carrying each
    // query, answer and notice across, until the deleter has finished.
    std::vector<std::string> ourDeletes(const Row& row) {
        SendingSide sending(tmp.file("src") + "/", row);
        startReceiving(row);
        size_t queries = 0, answers = 0;
        for (int round = 0; round < 10000 && !deleter.getState().isFinished(); ++round) {
            if (!finder.getState().isFinished()) finder.perform();
            if (!requester.getState().isFinished()) requester.perform();
            for (; queries < session.syncRequests.size(); ++queries) carry(sending, session.syncRequests[queries]);
            while (sending.responder.perform() == 0) {}
            for (; answers < sending.initiator.syncResponses.size(); ++answers) {
                const auto& [sequence, reason] = sending.initiator.syncResponses[answers];
                deleter.notifyFileSyncResponse(manager.querySyncFile(sequence), reason);
            }
            deleter.perform();
        }
        return deleted();
    }

    // The same with every module on its own thread, the queries, answers
    // and notices carried across as they are made.
    std::vector<std::string> ourDeletesThreaded(const Row& row) {
        SendingSide sending(tmp.file("src") + "/", row);
        startReceiving(row);
        session.onSyncRequest = [&sending](const auto& q) { carry(sending, q); };
        sending.initiator.onSyncResponse = [this](uint32_t sequence, uint16_t reason) {
            deleter.notifyFileSyncResponse(manager.querySyncFile(sequence), reason);
        };
        sending.responder.start();
        deleter.start();
        requester.start();
        finder.start();
        for (int i = 0; i < 5000 && !deleter.isFinished(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        finder.join();
        requester.join();
        deleter.join();
        sending.responder.stop();
        sending.responder.join();
        session.onSyncRequest = nullptr;
        EXPECT_EQ(manager.getReason(), 0);
        return deleted();
    }

    // The paths the deleter reports deleted, each gone from dst.
    std::vector<std::string> deleted() {
        EXPECT_TRUE(deleter.getState().isFinished());
        std::vector<std::string> deleted;
        const std::string mark = "completed ./";
        for (const std::string& event : syncEvents.sync()) {
            if (event.rfind(mark, 0) != 0 || event.size() < 8 || event.compare(event.size() - 8, 8, " deleted") != 0)
                continue;
            deleted.push_back(event.substr(mark.size(), event.size() - 8 - mark.size()));
            EXPECT_FALSE(exists("dst/" + deleted.back())) << deleted.back();
        }
        return deleted;
    }

    static std::vector<std::string> sorted(std::vector<std::string> paths) {
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    void compare(const Row& row, const std::vector<std::string>& theirs, const std::vector<std::string>& ours) {
        if (row.maximumDeletions >= 0) {
            // Both stop at the limit; which paths go first follows each
            // side's order of listing.
            EXPECT_EQ(ours.size(), theirs.size());
            EXPECT_EQ(ours.size(), static_cast<size_t>(row.maximumDeletions));
            return;
        }
        std::vector<std::string> expected;
        for (const std::string& path : theirs)
            if (row.keptByUs.count(path) == 0) expected.push_back(path);
        EXPECT_EQ(sorted(ours), sorted(expected));
        for (const std::string& kept : row.keptByUs) EXPECT_TRUE(exists("dst/" + kept)) << kept;
    }
};

TEST_P(MirroringRsync, DeletesWhatRsyncDeletes) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    const Row row = GetParam();
    SCOPED_TRACE(std::string("rsync -r ") + row.rsync);
    const std::vector<std::string> theirs = rsyncDeletes(row);
    ASSERT_FALSE(theirs.empty());
    compare(row, theirs, ourDeletes(row));
}

// The same with the modules' own threads: the deletion orders hold the
// modules as they would in a transfer, and the run ends.
TEST_P(MirroringRsync, DeletesWhatRsyncDeletesWithTheModulesThreads) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync missing";
    const Row row = GetParam();
    SCOPED_TRACE(std::string("rsync -r ") + row.rsync);
    const std::vector<std::string> theirs = rsyncDeletes(row);
    ASSERT_FALSE(theirs.empty());
    compare(row, theirs, ourDeletesThreaded(row));
}

INSTANTIATE_TEST_SUITE_P(
    Options, MirroringRsync,
    ::testing::Values(Row{"--delete", false, false, false, false, -1, nullptr, false, {}},
                      Row{"--delete-before", true, false, false, false, -1, nullptr, false, {}},
                      Row{"--delete-during", false, true, false, false, -1, nullptr, false, {}},
                      Row{"--delete-delay", false, false, true, false, -1, nullptr, false, {}},
                      Row{"--delete-after", false, false, false, true, -1, nullptr, false, {}},
                      Row{"--delete --max-delete=2", false, false, false, false, 2, nullptr, false, {}},
                      Row{"--delete --exclude=*.log", false, false, false, false, -1, "- *.log", false, {}},
                      // rsync deletes an excluded file that the source has too;
                      // the sending side answers from what its sources hold,
                      // so the file is kept.
                      Row{"--delete --exclude=*.log --delete-excluded",
                          false,
                          false,
                          false,
                          false,
                          -1,
                          "- *.log",
                          true,
                          {"notes.log"}}));

}  // namespace zyrdt_mirroring_rsync_test
