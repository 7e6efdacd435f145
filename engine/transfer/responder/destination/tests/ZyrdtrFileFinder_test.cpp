#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"
#include "engine/transfer/responder/tests/SyncModulesRig.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"
#include "sefo/io/SefoFile.h"

namespace zyrdtr_file_finder_test {

using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrFileWriter;
using _zyr::driver::transfer::responder::ZyrdtrFileWriterSettings;
using _zyr::driver::transfer::responder::ZyrdtrTemporaryName;
using transfertest::SyncModulesRig;

class SyncFinder : public SyncModulesRig {
protected:
    SyncFinder() { v.isCopyInRecursive = true; }
    void dir(const std::string& name) { ASSERT_EQ(::mkdir(tmp.file(name).c_str(), 0700), 0) << name; }
    std::vector<std::string> walk() {
        start();
        EXPECT_EQ(drain(finder), 127);
        return offered();
    }
    static size_t at(const std::vector<std::string>& seen, const std::string& specifier) {
        return static_cast<size_t>(std::find(seen.begin(), seen.end(), specifier) - seen.begin());
    }
    static std::vector<std::string> sorted(std::vector<std::string> seen) {
        std::sort(seen.begin(), seen.end());
        return seen;
    }
};

// Files and links are offered under their relative paths, a directory after
// its entries, an empty one too; a link to a directory is offered and not
// entered; the destination itself is never offered. Each offered path is
// in the manager's map, told waiting.
TEST_F(SyncFinder, WalksTheDestinationDepthFirst) {
    tmp.write("dst/a", "a");
    dir("dst/sub");
    tmp.write("dst/sub/b", "b");
    dir("dst/empty");
    dir("outside");
    tmp.write("outside/secret", "s");
    ASSERT_EQ(::symlink("../outside", tmp.file("dst/lnk").c_str()), 0);
    const std::vector<std::string> seen = walk();
    EXPECT_EQ(sorted(seen), (std::vector<std::string>{"./a", "./empty/", "./lnk", "./sub/", "./sub/b"}));
    EXPECT_LT(at(seen, "./sub/b"), at(seen, "./sub/"));
    EXPECT_EQ(manager.getSizeOfSyncFiles(), 5u);
    EXPECT_EQ(syncEvents.sync().size(), 5u);
    EXPECT_EQ(syncEvents.sync().front().rfind("waiting ./", 0), 0u);
    EXPECT_TRUE(finder.getState().isFinished());
}

// The selection options, each on a small tree.
TEST_F(SyncFinder, NoCopyEmptyDirectoryAndMaximumSizeSkip) {
    dir("dst/empty");
    tmp.write("dst/full", "data");
    tmp.write("dst/zero", "");
    v.isNoCopyEmptyDirectory = true;
    node.setMaximumFileSizeToRecv(0);
    EXPECT_EQ(walk(), (std::vector<std::string>{"./zero"}));
}

// The backups of an earlier run, named with the suffix beside their files,
// are not offered for deletion.
TEST_F(SyncFinder, BackupsBesideTheirFilesAreNotOffered) {
    tmp.write("dst/a", "a");
    tmp.write("dst/a~", "old");
    v.isSyncExRsyncCompatible = true;
    v.isSyncExBackup = true;
    EXPECT_EQ(walk(), (std::vector<std::string>{"./a"}));
}

// The names in a folder.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// The settings of a file written through a temporary file in a mirroring
// run.
ZyrdtrFileWriterSettings mirroredAtomic() {
    ZyrdtrFileWriterSettings s;
    s.atomicLikeSaving = true;
    s.temporaryPrefix = ".";
    s.temporarySuffix = "RAND";
    s.randomSuffixLength = 6;
    s.mirrored = true;
    return s;
}

// A file being written over an existing one has its temporary file beside
// it while the mirror lists the folder: that file is this run's own, never
// extraneous, so it is not offered (its deletion made the file fail at its
// commit); what an earlier run left beside a file is offered as before.
TEST_F(SyncFinder, AWritersTemporaryFileIsNotOfferedAnEarlierRunsIs) {
    tmp.write("dst/run.sh", "old");
    tmp.write("dst/.old.sh.Abc123", "left by an earlier run");
    ZyrdtrFileWriterSettings s = mirroredAtomic();
    s.besideExisting = true;
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(tmp.file("dst")));
    const ZyrdtrFileWriter writer(sefo::io::SefoFile(tmp.file("dst/run.sh")), nullptr, s, destination.get());
    const std::string temporary = writer.getWritingPath().substr(tmp.file("dst").size() + 1);
    ASSERT_TRUE(ZyrdtrTemporaryName::beside("run.sh").matches(temporary)) << temporary;
    EXPECT_EQ(sorted(walk()), (std::vector<std::string>{"./.old.sh.Abc123", "./run.sh"}));
}

// Calls step with each name about to be made beneath a destination (a file
// made, a rename onto the name), at that moment.
struct AtTheMaking {
    static inline std::function<void(const std::string&)> step;
    static void hook(const ZyrdtrBeneathDirectory&, const std::string& name) {
        if (step) step(name);
    }
    explicit AtTheMaking(std::function<void(const std::string&)> s) {
        step = std::move(s);
        ZyrdtrBeneathDirectory::setMakingHook(&hook);
    }
    ~AtTheMaking() {
        ZyrdtrBeneathDirectory::setMakingHook(nullptr);
        step = nullptr;
    }
};

// The files a mirroring run's writers have in flight in the destination,
// other than a temporary file beside its destination, as the mirror lists
// the folders holding them: a partial file written in a partial folder of
// the file's own, the partial file or the earlier run's leftover that a
// resumed file continues, a fixed temporary name made again in the place of
// the file an earlier run left under it, and the old tree that a file's
// commit exchanged for it, parked under the file's temporary name until it
// is removed. None
// is offered (its deletion made the file fail at its commit, or reported
// the old tree's entries deleted under names the user never had); what an
// earlier run left beside a file is.
struct InFlight {
    const char* name;
    const char* file;
    // Puts what the case needs into the rig's folder and the settings.
    void (*setUp)(const zyrtest::TempDir& tmp, ZyrdtrFileWriterSettings& s);
    std::vector<std::string> offered;
};

void PrintTo(const InFlight& c, std::ostream* out) {
    *out << c.name;
}

class SyncFinderInFlight : public SyncFinder, public ::testing::WithParamInterface<InFlight> {};

TEST_P(SyncFinderInFlight, IsNotOfferedAnEarlierRunsLeftoverIs) {
    tmp.write("dst/run.sh", "old");
    tmp.write("dst/.old.sh.Abc123", "left by an earlier run");
    ZyrdtrFileWriterSettings s = mirroredAtomic();
    GetParam().setUp(tmp, s);
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(tmp.file("dst")));
    ZyrdtrFileWriter writer(sefo::io::SefoFile(tmp.file("dst/") + GetParam().file), nullptr, s, destination.get());
    const std::string written = writer.getWritingPath();
    const bool exchange = s.replacesDirectory;
    const auto swap = [&] {
        ASSERT_EQ(::renameat2(AT_FDCWD, written.c_str(), AT_FDCWD, tmp.file("dst/tree").c_str(), RENAME_EXCHANGE), 0);
    };
    if (exchange) {
        // As the commit leaves it until the old tree is removed.
        writer._write("new", 3, 0);
        writer._close(3);
        swap();
    }
    EXPECT_EQ(sorted(walk()), GetParam().offered);
    if (exchange) swap();
}

INSTANTIATE_TEST_SUITE_P(SyncFinder, SyncFinderInFlight,
                         ::testing::Values(InFlight{"APartialFile",
                                                    "run.sh",
                                                    [](const zyrtest::TempDir&, ZyrdtrFileWriterSettings& s) {
                                                        s.keepOnPartialDirectory = true;
                                                        s.partialDirectory = ".partial";
                                                    },
                                                    {"./.old.sh.Abc123", "./.partial/", "./run.sh"}},
                                           InFlight{"APartialFileContinued",
                                                    "run.sh",
                                                    [](const zyrtest::TempDir& tmp, ZyrdtrFileWriterSettings& s) {
                                                        ::mkdir(tmp.file("dst/.partial").c_str(), 0700);
                                                        tmp.write("dst/.partial/run.sh", "ab");
                                                        s.keepOnPartialDirectory = true;
                                                        s.partialDirectory = ".partial";
                                                        s.resumed = true;
                                                    },
                                                    {"./.old.sh.Abc123", "./.partial/", "./run.sh"}},
                                           InFlight{"ALeftoverContinued",
                                                    "run.sh",
                                                    [](const zyrtest::TempDir& tmp, ZyrdtrFileWriterSettings& s) {
                                                        tmp.write("dst/.run.sh.Xyz789", "ab");
                                                        s.resumed = true;
                                                        s.resumeName = ".run.sh.Xyz789";
                                                    },
                                                    {"./.old.sh.Abc123", "./run.sh"}},
                                           InFlight{"AFixedNameMadeAgain",
                                                    "run.sh",
                                                    [](const zyrtest::TempDir& tmp, ZyrdtrFileWriterSettings& s) {
                                                        tmp.write("dst/run.sh.part", "left by an earlier run");
                                                        s.temporaryPrefix = "NONE";
                                                        s.temporarySuffix = ".part";
                                                        s.overwriteTemporaryFile = true;
                                                    },
                                                    {"./.old.sh.Abc123", "./run.sh"}},
                                           InFlight{"AnOldTreeExchangedForItsFile",
                                                    "tree",
                                                    [](const zyrtest::TempDir& tmp, ZyrdtrFileWriterSettings& s) {
                                                        ::mkdir(tmp.file("dst/tree").c_str(), 0700);
                                                        tmp.write("dst/tree/inner", "old");
                                                        s.besideExisting = true;
                                                        s.replacesDirectory = true;
                                                    },
                                                    {"./.old.sh.Abc123", "./run.sh", "./tree"}}),
                         [](const ::testing::TestParamInfo<InFlight>& info) { return std::string(info.param.name); });

// A complete file whose temporary file lies on another file system than its
// destination (here the partial file a resumed file continued) is committed
// through a copy made beside the destination and renamed over it: the
// mirror that lists the folder while the copy is there does not offer it,
// whose deletion failed the file.
TEST_F(SyncFinder, ACommitsCopyBesideTheDestinationIsNotOffered) {
    struct stat here {
    }, shmStatus{};
    ::stat(tmp.path().c_str(), &here);
    ::stat("/dev/shm", &shmStatus);
    if (here.st_dev == shmStatus.st_dev) GTEST_SKIP() << "/dev/shm is on the temporary folder's file system";
    char shm[] = "/dev/shm/zyrfinderXXXXXX";
    ASSERT_NE(::mkdtemp(shm), nullptr);
    const std::unique_ptr<char, void (*)(char*)> gone(shm, [](char* path) { std::filesystem::remove_all(path); });
    tmp.write("dst/dest", "good");
    std::ofstream(std::string(shm) + "/dest") << "ab";
    ZyrdtrFileWriterSettings s = mirroredAtomic();
    s.settingsFromPeer = false;
    s.keepOnPartialDirectory = true;
    s.partialDirectory = shm;
    s.resumed = true;
    start();
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(tmp.file("dst")));
    ZyrdtrFileWriter writer(sefo::io::SefoFile(tmp.file("dst/dest")), nullptr, s, destination.get());
    writer._write("c", 1, 0);
    writer._close(3);
    writer.onSavingCompleted();
    std::vector<std::string> seen;
    std::string copy;
    {
        const AtTheMaking walkThen([&](const std::string& name) {
            if (name != "dest" || !copy.empty()) return;
            for (const std::string& entry : namesIn(tmp.file("dst")))
                if (ZyrdtrTemporaryName::beside("dest").matches(entry)) copy = entry;
            if (copy.empty()) return;
            EXPECT_EQ(drain(finder), 127);
            seen = sorted(offered());
        });
        EXPECT_TRUE(writer.fixAtomicLikeSaving());
    }
    ASSERT_FALSE(copy.empty()) << "the commit made no copy";
    EXPECT_EQ(seen, (std::vector<std::string>{"./dest"}));
    EXPECT_EQ(zyrtest::readFile(tmp.file("dst/dest")), "abc");
}

// A folder that takes a file's place is made under a temporary name beside
// it and exchanged with it, and the file, then under that name, goes: the
// mirror that lists the folder meanwhile does not offer the folder set
// aside, whose deletion undid the exchange.
TEST_F(SyncFinder, AFolderSetAsideToTakeAFilesPlaceIsNotOffered) {
    tmp.write("dst/x", "a file");
    v.isSyncEx = true;
    start();
    std::vector<std::string> seen;
    bool walked = false;
    {
        const AtTheMaking walkThen([&](const std::string& name) {
            if (name != "x" || walked) return;
            walked = true;
            EXPECT_EQ(drain(finder), 127);
            seen = sorted(offered());
        });
        EXPECT_TRUE(manager.getDirectoryModifier().replaceByDirectory(tmp.file("dst/x")));
    }
    ASSERT_TRUE(walked);
    EXPECT_EQ(seen, (std::vector<std::string>{"./x"}));
    struct stat x {};
    EXPECT_TRUE(::lstat(tmp.file("dst/x").c_str(), &x) == 0 && S_ISDIR(x.st_mode));
    EXPECT_EQ(namesIn(tmp.file("dst")), (std::set<std::string>{"x"}));
}

// A measuring run walks generated files in place of the destination's.
TEST_F(SyncFinder, WithoutApplicationIOTheGeneratedFilesAreWalked) {
    tmp.write("dst/real", "r");
    parts.session.setNoApplicationIO(3, 100, false, false, false, 0);
    parts.session.setOptions(_zyr::proto::ZyrpSessionProperties::OPTION_NO_APPLICATION_IO_);
    const std::vector<std::string> seen = walk();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "./real"), 0);
}

TEST_F(SyncFinder, SingleFileDestinationIsOfferedUnderItsName) {
    tmp.write("dst/only", "x");
    v.getDestination = tmp.file("dst/only");
    EXPECT_EQ(walk(), (std::vector<std::string>{"only"}));
}

// A destination that does not exist is a pattern over its directory: only
// matching names are offered, and subdirectories are entered only when they
// match, unless directories are exempt.
TEST_F(SyncFinder, MissingDestinationIsAPatternOverItsDirectory) {
    tmp.write("dst/a.txt", "a");
    tmp.write("dst/b.log", "b");
    dir("dst/d.txt");
    tmp.write("dst/d.txt/in.txt", "i");
    dir("dst/other");
    tmp.write("dst/other/o.txt", "o");
    v.getDestination = tmp.file("dst/*.txt");
    EXPECT_EQ(sorted(walk()), (std::vector<std::string>{"./a.txt", "./d.txt/", "./d.txt/in.txt"}));
}

TEST_F(SyncFinder, DirectoriesExemptFromThePatternAreEntered) {
    tmp.write("dst/a.txt", "a");
    dir("dst/other");
    tmp.write("dst/other/o.txt", "o");
    tmp.write("dst/other/o.log", "o");
    v.getDestination = tmp.file("dst/*.txt");
    v.isAnyDirs = true;
    EXPECT_EQ(sorted(walk()), (std::vector<std::string>{"./a.txt", "./other/", "./other/o.txt"}));
}

// A subdirectory whose relative path has 2,048 characters is skipped with
// its subtree; one of 2,047 is entered.
TEST_F(SyncFinder, DeepDirectoriesStopAtTheirPathLength) {
    std::string relative = ".";
    std::string path = "dst";
    for (int i = 0; i < 9; ++i) {
        const std::string name(200, static_cast<char>('a' + i));
        relative += "/" + name;
        path += "/" + name;
        dir(path);
    }
    const std::string entered(2047 - relative.size() - 1, 'y');
    const std::string skipped(2048 - relative.size() - 1, 'z');
    dir(path + "/" + entered);
    tmp.write(path + "/" + entered + "/f", "f");
    dir(path + "/" + skipped);
    tmp.write(path + "/" + skipped + "/g", "g");
    const std::vector<std::string> seen = walk();
    EXPECT_NE(at(seen, relative + "/" + entered + "/f"), seen.size());
    for (const std::string& s : seen) EXPECT_EQ(s.find(skipped), std::string::npos) << s;
}

// The destination the user named may be a link to a directory: the
// directory is walked, and the link itself is never offered for deletion.
TEST_F(SyncFinder, DestinationThatIsALinkToADirectoryIsWalked) {
    dir("real");
    tmp.write("real/f", "f");
    ASSERT_EQ(::symlink("real", tmp.file("dst-link").c_str()), 0);
    v.getDestination = tmp.file("dst-link");
    EXPECT_EQ(walk(), (std::vector<std::string>{"./f"}));
}

// Under document roots a folder swapped for a link to outside after the
// walk took it as a folder, before its own walk opens it, is not listed:
// nothing in it or outside is asked about, and the walk fails as a failed
// listing does: the transfer halts, or, told to skip, the walk goes on.
TEST_F(SyncFinder, AFolderSwappedForALinkOutOfTheRootIsNotListed) {
    dir("dst/sub");
    tmp.write("dst/sub/in", "i");
    dir("outside");
    tmp.write("outside/out-file", "o");
    ASSERT_EQ(::symlink(tmp.file("outside").c_str(), tmp.file("swapped").c_str()), 0);
    _zyr::driver::VuriDocumentRoots roots;
    const std::unique_ptr<_zyr::driver::VuriDocumentRoot> root(
        _zyr::driver::VuriDocumentRoot::createInstance("r", tmp.file("dst"), false));
    root->setAccessPermission(true, true, true, true);
    roots.addDocumentRoot(*root);
    v.getFaultActionModeEnum = _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
    start(newest(), &roots);
    // The first step takes sub, the only entry, and makes its walk.
    EXPECT_EQ(finder.perform(), 0);
    ASSERT_EQ(
        ::renameat2(AT_FDCWD, tmp.file("dst/sub").c_str(), AT_FDCWD, tmp.file("swapped").c_str(), RENAME_EXCHANGE), 0);
    EXPECT_EQ(drain(finder), 127);
    EXPECT_EQ(offered(), std::vector<std::string>());
}

// A folder listed in its parent that is gone, a file or a link to a folder
// beside it by the time its own listing opens (a file or link of the
// transfer committed over it, the old tree removed) holds nothing: the walk
// ends without failing, the folder offered empty, where the failed listing
// halted the transfer. Beneath the roots too, where the link was refused as
// one leading out of them.
enum class Became { GONE, A_FILE, A_LINK };

class SyncFinderFolderGone : public SyncFinder, public ::testing::WithParamInterface<std::tuple<Became, bool>> {};

TEST_P(SyncFinderFolderGone, AFolderGoneOrReplacedByTheTimeItIsListedHoldsNothing) {
    const auto [became, beneathRoots] = GetParam();
    dir("dst/y");
    tmp.write("dst/y/inner", "i");
    dir("dst/y/deeper");
    tmp.write("dst/y/deeper/d", "d");
    _zyr::driver::VuriDocumentRoots roots;
    const std::unique_ptr<_zyr::driver::VuriDocumentRoot> root(
        _zyr::driver::VuriDocumentRoot::createInstance("r", tmp.file("dst"), false));
    root->setAccessPermission(true, true, true, true);
    roots.addDocumentRoot(*root);
    start(newest(), beneathRoots ? &roots : nullptr);
    // The first step takes y, the only entry, and makes its walk.
    EXPECT_EQ(finder.perform(), 0);
    if (became == Became::A_FILE) {
        tmp.write("newy", "y");
    } else if (became == Became::A_LINK) {
        dir("dst/z");
        ASSERT_EQ(::symlink("z", tmp.file("newy").c_str()), 0);
    }
    if (became == Became::GONE) {
        std::filesystem::remove_all(tmp.file("dst/y"));
    } else {
        ASSERT_EQ(::renameat2(AT_FDCWD, tmp.file("newy").c_str(), AT_FDCWD, tmp.file("dst/y").c_str(), RENAME_EXCHANGE),
                  0);
        std::filesystem::remove_all(tmp.file("newy"));
    }
    EXPECT_EQ(drain(finder), 127);
    EXPECT_EQ(offered(), std::vector<std::string>{"./y/"});
}

INSTANTIATE_TEST_SUITE_P(GoneAFileOrALink, SyncFinderFolderGone,
                         ::testing::Combine(::testing::Values(Became::GONE, Became::A_FILE, Became::A_LINK),
                                            ::testing::Bool()));

// A sync file that finds no room is kept and handed on once room is made;
// meanwhile the finder answers a wait.
TEST_F(SyncFinder, FullQueueHoldsTheWalkBack) {
    tmp.write("dst/a", "a");
    tmp.write("dst/b", "b");
    start();
    requester.getFilesQueueOnWaiting().setCapacity(1);
    EXPECT_EQ(drain(finder), 17);
    EXPECT_EQ(finder.perform(), 17);
    std::vector<std::string> seen = offered();
    EXPECT_EQ(drain(finder), 127);
    for (const std::string& s : offered()) seen.push_back(s);
    EXPECT_EQ(sorted(seen), (std::vector<std::string>{"./a", "./b"}));
}

// While the source supplier of a download still names sources the walk
// waits, and its thread sleeps between looks rather than spinning.
TEST_F(SyncFinder, WaitsForTheSourceSupplierWithoutSpinning) {
    tmp.write("dst/a", "a");
    start();
    _zyr::driver::transfer::ZyrdtModuleState supplier;
    finder.setStateOnSourceSupplier(&supplier);
    finder.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    _zyr::driver::transfer::ZyrdtFileFinderStatistics statistics;
    finder.query(statistics);
    EXPECT_GT(statistics.getSleepNumberOfTimes(), 0u);
    EXPECT_EQ(statistics.getPerfNumberOfTimes(), 0u);
    EXPECT_TRUE(offered().empty());
    finishState(supplier);
    for (int i = 0; i < 500 && !finder.getState().isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    finder.join();
    EXPECT_EQ(offered(), (std::vector<std::string>{"./a"}));
}

}  // namespace zyrdtr_file_finder_test
