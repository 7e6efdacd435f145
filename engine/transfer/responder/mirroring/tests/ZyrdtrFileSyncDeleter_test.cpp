#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyruUserFolder.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/tests/SyncModulesRig.h"

namespace zyrdtr_file_sync_deleter_test {

using transfertest::SyncModulesRig;

// A destination dst with a file a, an empty directory e, a directory full
// holding x, a link lnk to a folder outside, and a link via to that folder
// too; outside holds secret.
class SyncDeleter : public SyncModulesRig {
protected:
    SyncDeleter() {
        tmp.write("dst/a", "a");
        ::mkdir(tmp.file("dst/e").c_str(), 0700);
        ::mkdir(tmp.file("dst/full").c_str(), 0700);
        tmp.write("dst/full/x", "x");
        ::mkdir(tmp.file("outside").c_str(), 0700);
        tmp.write("outside/secret", "s");
        EXPECT_EQ(::symlink("../outside", tmp.file("dst/lnk").c_str()), 0);
        EXPECT_EQ(::symlink("../outside", tmp.file("dst/via").c_str()), 0);
    }
    // Every query asked; unless told otherwise, every offer judged too.
    void startAnswering(bool offersJudged = true) {
        start();
        finishState(requester.getState());
        if (offersJudged) finishState(m.responder);
    }
    // The answer for a found path, then the deleter's steps.
    void answer(const std::string& specifier, uint16_t reason) {
        deleter.notifyFileSyncResponse(found(specifier), reason);
        drain(deleter);
    }
    std::vector<std::string> notices() const {
        std::vector<std::string> seen;
        for (const auto& r : session.syncRequests)
            if (r.notice) seen.push_back(r.specifier + " " + std::to_string(r.reason));
        return seen;
    }
};

// Each answer as the sending side gives it, in rsync-compatible mode: a path
// the source has is kept, a missing one is deleted as itself (a link, not
// what it names) and the outcome goes back as a notice; a path that leads
// out of the destination through a link is never followed.
TEST_F(SyncDeleter, DeletesWhatTheSourceLacksBeneathTheDestination) {
    v.isSyncExRsyncCompatible = true;
    startAnswering();
    const struct {
        const char* specifier;
        uint16_t answer;
        const char* gone;  // what must be gone afterwards, or null
        const char* event;
        const char* notice;  // null when none goes back
    } cases[] = {
        {"./a", 0, nullptr, "completed ./a", nullptr},
        {"./a", 0xA001, "dst/a", "completed ./a deleted", "./a 11276"},
        {"./e/", 0xA001, "dst/e", "completed ./e/ deleted", "./e/ 11276"},
        {"./full/", 0xA001, nullptr, "completed ./full/", "./full/ 40984"},
        {"./lnk", 0xA001, "dst/lnk", "completed ./lnk deleted", "./lnk 11276"},
        {"./via/secret", 0xA001, nullptr, "completed ./via/secret", "./via/secret 40972"},
        {"./missing", 0xA001, nullptr, "completed ./missing", "./missing 40972"},
        {"./full/x", 0x2FFF, nullptr, "rejected ./full/x 12287", nullptr},
    };
    std::vector<std::string> expectedNotices;
    for (const auto& c : cases) {
        answer(c.specifier, c.answer);
        EXPECT_EQ(syncEvents.sync().back(), c.event) << c.specifier;
        if (c.gone != nullptr) {
            EXPECT_FALSE(exists(c.gone)) << c.specifier;
        }
        if (c.notice != nullptr) expectedNotices.push_back(c.notice);
    }
    EXPECT_EQ(notices(), expectedNotices);
    EXPECT_TRUE(exists("dst/full/x"));
    EXPECT_TRUE(exists("outside/secret"));
    EXPECT_EQ(manager.getSizeOfSyncFiles(), 0u);
    _zyr::driver::transfer::responder::ZyrdtrFileSyncDeleterStatistics counted;
    deleter.query(counted);
    EXPECT_EQ(counted.getNumberOfFilesAccepted(), 7u);
    EXPECT_EQ(counted.getNumberOfFilesErrorConfirming(), 1u);
    EXPECT_EQ(counted.getNumberOfFilesSyncing(), 6u);
    EXPECT_EQ(counted.getNumberOfFilesCompleted(), 7u);
}

// The run's relative partial folder is passed over by the walk, so an
// extraneous folder holding one is found not empty: it goes whole, its
// partial folder with it, unless a live writer holds a partial file there,
// which stays with the folder around it, told as not empty.
TEST_F(SyncDeleter, AnExtraneousFolderGoesWithItsPartialFolderUnlessALiveFileIsInIt) {
    using namespace _zyr::driver::transfer::responder;
    node.setAtomicLikeSaving(true, false, "", "", 0, 6, "", ".partial", 0, true, false, false);
    v.isSyncExRsyncCompatible = true;
    for (const std::string folder : {"dst/gone", "dst/live"}) {
        ::mkdir(tmp.file(folder).c_str(), 0700);
        ::mkdir(tmp.file(folder + "/.partial").c_str(), 0700);
        tmp.write(folder + "/.partial/f", "part");
    }
    startAnswering();
    const auto partial = ZyrdtrBeneathDirectory::open(tmp.file("dst"), tmp.file("dst/live/.partial"));
    const ZyrdtrLiveTemporaryFiles::Hold held = ZyrdtrLiveTemporaryFiles::holdIn(*partial, "f");
    answer("./gone/", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./gone/ deleted");
    EXPECT_FALSE(exists("dst/gone"));
    answer("./live/", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./live/");
    EXPECT_EQ(zyrtest::readFile(tmp.file("dst/live/.partial/f")), "part");
    EXPECT_EQ(notices(), (std::vector<std::string>{"./gone/ 11276", "./live/ 40984"}));
}

// Without rsync compatibility nothing goes back, and a path that could not
// be deleted is simply not deleted.
TEST_F(SyncDeleter, WithoutRsyncCompatibilityNoNoticeGoesBack) {
    startAnswering();
    answer("./full/", 0xA001);
    answer("./a", 0xA001);
    EXPECT_EQ(syncEvents.sync(),
              (std::vector<std::string>{"accepted ./full/ 40961", "syncing ./full/", "completed ./full/",
                                        "accepted ./a 40961", "syncing ./a", "completed ./a deleted"}));
    EXPECT_TRUE(notices().empty());
    EXPECT_TRUE(exists("dst/full/x"));
}

// Beneath a directory that a file on its way replaces, a path the source
// lacks counts as deleted, and is told so, but stays for the file's commit,
// which removes the whole tree: until then the directory stays whole.
TEST_F(SyncDeleter, BeneathADirectoryAFileReplacesThePathStaysForTheCommit) {
    v.isSyncExRsyncCompatible = true;
    startAnswering();
    manager.getReplacedDirectories().hold(tmp.file("dst/full"));
    answer("./full/x", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./full/x deleted");
    EXPECT_EQ(notices(), std::vector<std::string>{"./full/x 11276"});
    EXPECT_TRUE(exists("dst/full/x"));
    answer("./a", 0xA001);
    EXPECT_FALSE(exists("dst/a"));
}

// While offers are still judged, a path the source lacks beneath a
// directory waits for the directory's offer: the sending side answers that
// it holds nothing beneath a directory that became a file as soon as it is
// asked, which may be before that file's offer is accepted. What the offer
// decides then holds: the file's commit takes the tree, a directory offered
// as a directory has the path deleted. A directory the source lacks has
// what waited beneath it deleted first; once every offer is judged, nothing
// waits.
TEST_F(SyncDeleter, BeneathADirectoryAPathWaitsForTheDirectorysOffer) {
    v.isSyncExRsyncCompatible = true;
    ::mkdir(tmp.file("dst/kept").c_str(), 0700);
    tmp.write("dst/kept/x", "x");
    ::mkdir(tmp.file("dst/gone").c_str(), 0700);
    tmp.write("dst/gone/x", "x");
    ::mkdir(tmp.file("dst/late").c_str(), 0700);
    tmp.write("dst/late/x", "x");
    startAnswering(false);
    auto& directories = manager.getReplacedDirectories();

    answer("./full/x", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "accepted ./full/x 40961");
    EXPECT_TRUE(exists("dst/full/x"));
    // The file that replaces full is accepted.
    directories.hold(tmp.file("dst/full"));
    directories.settleOffer(tmp.file("dst/full"), true);
    drain(deleter);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./full/x deleted");
    EXPECT_TRUE(exists("dst/full/x"));

    answer("./kept/x", 0xA001);
    EXPECT_TRUE(exists("dst/kept/x"));
    directories.settleOffer(tmp.file("dst/kept/new"), false);
    drain(deleter);
    EXPECT_FALSE(exists("dst/kept/x"));
    EXPECT_TRUE(exists("dst/kept"));

    answer("./gone/x", 0xA001);
    EXPECT_TRUE(exists("dst/gone/x"));
    answer("./gone/", 0xA001);
    EXPECT_FALSE(exists("dst/gone"));

    answer("./late/x", 0xA001);
    EXPECT_TRUE(exists("dst/late/x"));
    finishState(m.responder);
    drain(deleter);
    EXPECT_FALSE(exists("dst/late/x"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"./full/x 11276", "./kept/x 11276", "./gone/x 11276",
                                                   "./gone/ 11276", "./late/x 11276"}));
    EXPECT_EQ(manager.getSizeOfSyncFiles(), 0u);
}

// With backups the path is moved aside under the backup suffix rather than
// deleted, and counts as deleted.
TEST_F(SyncDeleter, BackupMovesThePathAside) {
    v.isSyncExRsyncCompatible = true;
    v.isSyncExBackup = true;
    startAnswering();
    answer("./a", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./a deleted");
    EXPECT_FALSE(exists("dst/a"));
    EXPECT_EQ(zyrtest::readFile(tmp.file("dst/a~")), "a");
    EXPECT_EQ(notices(), (std::vector<std::string>{"./a 11276"}));
}

// A measuring run touches nothing and counts the path as deleted.
TEST_F(SyncDeleter, WithoutApplicationIONothingIsTouched) {
    parts.session.setOptions(_zyr::proto::ZyrpSessionProperties::OPTION_NO_APPLICATION_IO_);
    startAnswering();
    answer("./a", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./a deleted");
    EXPECT_TRUE(exists("dst/a"));
}

// An error answer rejects its path; only one with bit 15 set, other than
// 0xAFFF, aborts a transfer that halts on failure.
struct HaltCase {
    uint16_t answer;
    bool halting;
    uint16_t abortReason;
};

class SyncDeleterHalt : public SyncDeleter, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(SyncDeleterHalt, OnlyErrorAnswersAbortAHaltingTransfer) {
    const HaltCase c = GetParam();
    v.isSyncEx = !c.halting;
    startAnswering();
    answer("./a", c.answer);
    EXPECT_EQ(syncEvents.sync().back(), "rejected ./a " + std::to_string(c.answer));
    EXPECT_EQ(manager.getReason(), c.abortReason);
    EXPECT_TRUE(exists("dst/a"));
}

INSTANTIATE_TEST_SUITE_P(Answers, SyncDeleterHalt,
                         ::testing::Values(HaltCase{0x2FFF, true, 0}, HaltCase{0x2FFE, true, 0},
                                           HaltCase{0xAFFF, true, 0}, HaltCase{0xA003, false, 0},
                                           HaltCase{0xA003, true, 0xA003}));

// With delayed deletion nothing is deleted while answers arrive or the
// transfer runs: the paths wait in the list file, are deleted once every
// answer is in and the deleter is released, and the list file is gone at
// the end.
TEST_F(SyncDeleter, DelayedDeletionWaitsForEveryAnswerAndRemovesItsList) {
    v.isSyncExRsyncCompatible = true;
    v.isSyncExDeleteDelay = true;
    start();
    ASSERT_TRUE(deleter.hasDelayedDeleteFiles());
    EXPECT_TRUE(deleter.getState().isPaused());
    ZyrdtrSyncFile* kept = found("./a");
    deleter.notifyFileSyncResponse(found("./e/"), 0xA001);
    deleter.notifyFileSyncResponse(found("./lnk"), 0xA001);
    EXPECT_EQ(deleter.perform(), 2);
    EXPECT_TRUE(exists("dst/e"));
    // Released while an answer is still out: it keeps waiting.
    deleter.getState().notifyState(State::MODULE_STATE_PERFORMING_);
    finishState(requester.getState());
    EXPECT_EQ(deleter.perform(), 2);
    EXPECT_TRUE(exists("dst/lnk"));
    deleter.notifyFileSyncResponse(kept, 0);
    EXPECT_EQ(drain(deleter), 127);
    EXPECT_FALSE(exists("dst/e"));
    EXPECT_FALSE(exists("dst/lnk"));
    EXPECT_TRUE(exists("dst/a"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"./e/ 11276", "./lnk 11276"}));
    EXPECT_EQ(::rmdir(tmp.file("home/.zyr").c_str()), 0) << "the list file is left behind: " << std::strerror(errno);
}

// Without a session user (the requesting side) the list goes into the
// folder of the engine's own user, the one ZYR_USER_FOLDER names where it
// is set.
TEST_F(SyncDeleter, WithoutASessionUserTheDelayedListIsInTheOwnUsersFolder) {
    const std::string own = tmp.file("own/.zyr");
    ::setenv(_zyr::util::ZyruUserFolder::VARIABLE_, own.c_str(), 1);
    parts.session.setUserHomeDirectory("");
    v.isSyncExRsyncCompatible = true;
    v.isSyncExDeleteDelay = true;
    start();
    ::unsetenv(_zyr::util::ZyruUserFolder::VARIABLE_);
    ASSERT_TRUE(deleter.hasDelayedDeleteFiles());
    const std::string prefix = ".sync.delayed_delete." + std::to_string(::getpid()) + ".";
    std::vector<std::string> lists;
    for (const auto& entry : std::filesystem::directory_iterator(own)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) lists.push_back(entry.path().string());
    }
    EXPECT_EQ(lists.size(), 1u);
    EXPECT_FALSE(exists("home/.zyr"));
}

// The list is a file on disk: what it reads back is deleted only as its
// specifier names it beneath the destination, whatever path it claims.
TEST_F(SyncDeleter, DelayedListIsReadBackBeneathTheDestination) {
    v.isSyncExRsyncCompatible = true;
    v.isSyncExDeleteDelay = true;
    start();
    // Both claim a path outside the destination.
    deleter.notifyFileSyncResponse(put(tmp.file("outside/secret"), "./via/secret"), 0xA001);
    deleter.notifyFileSyncResponse(put(tmp.file("outside/secret"), "./a"), 0xA001);
    // Released once every offer is judged.
    finishState(m.responder);
    deleter.getState().notifyState(State::MODULE_STATE_PERFORMING_);
    finishState(requester.getState());
    EXPECT_EQ(drain(deleter), 127);
    EXPECT_TRUE(exists("outside/secret"));
    EXPECT_FALSE(exists("dst/a"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"./via/secret 40972", "./a 11276"}));
}

// A hostile peer's answers: one for a path not asked about yet, and a second
// answer for a path already answered, are refused without touching the
// path; an answer for a path already finished is not found at all.
TEST_F(SyncDeleter, AnswersOutOfTurnAreRefused) {
    v.isSyncExRsyncCompatible = true;
    startAnswering();
    ZyrdtrSyncFile* early = found("./a", false);
    EXPECT_THROW(deleter.notifyFileSyncResponse(early, 0xA001), _zyr::driver::VuriException);
    EXPECT_TRUE(exists("dst/a"));
    EXPECT_EQ(early->getState(), ZyrdtrSyncFile::STATE_WAITING_);

    ZyrdtrSyncFile* twice = found("./e/");
    const uint32_t sequence = twice->getSequence();
    deleter.notifyFileSyncResponse(twice, 0xA001);
    EXPECT_THROW(deleter.notifyFileSyncResponse(twice, 0xA001), _zyr::driver::VuriException);
    EXPECT_THROW(deleter.notifyFileSyncResponse(twice, 0), _zyr::driver::VuriException);
    drain(deleter);
    EXPECT_FALSE(exists("dst/e"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"./e/ 11276"}));
    EXPECT_THROW(manager.querySyncFile(sequence), _zyr::driver::VuriException);
    EXPECT_EQ(manager.getSizeOfSyncFiles(), 1u);
}

// Delayed deletion outside rsync compatibility has nobody to release the
// deleter, so it neither keeps a list nor waits.
TEST_F(SyncDeleter, DelayWithoutRsyncCompatibilityDoesNotHoldTheDeleter) {
    v.isSyncExDeleteDelay = true;
    start();
    EXPECT_FALSE(deleter.hasDelayedDeleteFiles());
    EXPECT_FALSE(deleter.getState().isPaused());
    finishState(requester.getState());
    answer("./a", 0xA001);
    EXPECT_FALSE(exists("dst/a"));
    EXPECT_EQ(drain(deleter), 127);
}

// A resumed file holds what it continues as the run's own from the moment
// it is chosen: the earlier run's leftover beside the destination, or its
// partial file. The mirror's listing may have found it before (and the
// sending side lacks it): when the answer comes it is neither deleted nor,
// with backups, moved aside, and nothing is told deleted or failed of it;
// what no file continues goes as before.
class SyncDeleterContinued : public SyncDeleter, public ::testing::WithParamInterface<bool> {
protected:
    // dst/name offered, to be continued from position.
    _zyr::driver::transfer::responder::ZyrdtrFileRef resumed(const std::string& name, const std::string& partial,
                                                             bool takesLeftover, uint64_t position) {
        auto f =
            _zyr::driver::transfer::responder::ZyrdtrFile::createInstance(name, 9, 1, {}, nullptr, 0, false, false, 0);
        f->setPath(tmp.file("dst/" + name), "", true, 0, true, 0, false, false, false, false, partial,
                   manager.getDestination());
        if (takesLeftover) EXPECT_EQ(f->takeLeftover(), std::optional<uint64_t>(position));
        f->setResume(position, false);
        return f;
    }
};

TEST_P(SyncDeleterContinued, IsKeptWhatNoFileContinuesGoes) {
    const bool backup = GetParam();
    v.isSyncExRsyncCompatible = true;
    v.isSyncExBackup = backup;
    tmp.write("dst/.a.Xyz789", "left");
    ::mkdir(tmp.file("dst/.partial").c_str(), 0700);
    tmp.write("dst/.partial/p", "le");
    tmp.write("dst/.b.Abc123", "stale");
    startAnswering();
    const auto leftover = resumed("a", "", true, 4);
    const auto partial = resumed("p", ".partial", false, 2);
    answer("./.a.Xyz789", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./.a.Xyz789");
    answer("./.partial/p", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./.partial/p");
    answer("./.b.Abc123", 0xA001);
    EXPECT_EQ(syncEvents.sync().back(), "completed ./.b.Abc123 deleted");
    EXPECT_EQ(zyrtest::readFile(tmp.file("dst/.a.Xyz789")), "left");
    EXPECT_EQ(zyrtest::readFile(tmp.file("dst/.partial/p")), "le");
    EXPECT_FALSE(exists("dst/.b.Abc123"));
    EXPECT_EQ(exists("dst/.b.Abc123~"), backup);
    EXPECT_FALSE(exists("dst/.a.Xyz789~"));
    EXPECT_EQ(notices(), (std::vector<std::string>{"./.a.Xyz789 0", "./.partial/p 0", "./.b.Abc123 11276"}));
}

INSTANTIATE_TEST_SUITE_P(SyncDeleter, SyncDeleterContinued, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BackedUp" : "Deleted");
                         });

}  // namespace zyrdtr_file_sync_deleter_test
