#include "engine/transfer/responder/destination/ZyrdtrDestinationEntries.h"

#include <dirent.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/files/VuriPathResolver.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"
#include "engine/transfer/responder/tests/FileValidationFakes.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/TempDir.h"

namespace zyrdtr_destination_entries_test {

using _zyr::driver::VuriPathResolver;
using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrDestinationEntries;
using _zyr::driver::transfer::responder::ZyrdtrDestinationKind;
using _zyr::driver::transfer::responder::ZyrdtrFileValidation;
using _zyr::driver::transfer::responder::ZyrdtrFileWriter;
using _zyr::driver::transfer::responder::ZyrdtrFileWriterSettings;

bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A destination with a file, a directory, a link to a directory outside it,
// a link to a file outside it and a dangling link; outside, a directory
// with a file that must survive everything done inside.
class DestinationEntries : public ::testing::Test {
protected:
    DestinationEntries() {
        EXPECT_EQ(::mkdir(root.c_str(), 0700), 0);
        EXPECT_EQ(::mkdir(outside.c_str(), 0700), 0);
        dir.write("outside/victim", "keep");
        dir.write("dest/f", "12345");
        EXPECT_EQ(::mkdir((root + "/t").c_str(), 0700), 0);
        EXPECT_EQ(::mkdir((root + "/t/sub").c_str(), 0700), 0);
        dir.write("dest/t/sub/g", "g");
        EXPECT_EQ(::symlink(outside.c_str(), (root + "/t/out").c_str()), 0);
        EXPECT_EQ(::symlink((outside + "/victim").c_str(), (root + "/t/victim").c_str()), 0);
        EXPECT_EQ(::symlink("nowhere", (root + "/dangling").c_str()), 0);
    }

    zyrtest::TempDir dir;
    std::string root = dir.file("dest");
    std::string outside = dir.file("outside");
    ZyrdtrDestinationEntries entries{root};
};

TEST_F(DestinationEntries, KindsAsTheJudgementSeesThem) {
    const ZyrdtrDestinationKind file = entries.inspect(root + "/f");
    EXPECT_TRUE(file.exists && file.regularFile && !file.symlink);
    EXPECT_EQ(file.length, 5u);
    const ZyrdtrDestinationKind link = entries.inspect(root + "/t/out");
    EXPECT_TRUE(link.exists && link.symlink && link.directory && !link.isRealDirectory());
    const ZyrdtrDestinationKind dangling = entries.inspect(root + "/dangling");
    EXPECT_TRUE(dangling.exists && dangling.symlink && dangling.dangling && !dangling.regularFile);
    EXPECT_FALSE(entries.inspect(root + "/missing").exists);
    EXPECT_TRUE(entries.inspect(root).isRealDirectory());
}

// A peer that made "t/victim" a link to a file outside and then offers a
// regular file of that name with resume learns nothing of the outside
// file's length: no resume position is answered, and none is looked at.
TEST_F(DestinationEntries, ALinkToAFileOutsideIsNeitherMeasuredNorResumedFrom) {
    const ZyrdtrDestinationKind link = entries.inspect(root + "/t/victim");
    EXPECT_TRUE(link.exists && link.symlink && link.regularFile);
    EXPECT_EQ(link.length, 0u);
    struct Site : validationtest::FakeSite {
        explicit Site(const ZyrdtrDestinationEntries& e) : e(e) {}
        const ZyrdtrDestinationEntries& e;
        ZyrdtrDestinationKind inspect(const std::string& path) override { return e.inspect(path); }
    } site(entries);
    ZyrdtrFileValidation::Options options;
    options.resuming = true;
    validationtest::FakeOffer offer;
    offer.specifier = "t/victim";
    offer.path = root + "/t/victim";
    offer.resumeRequested = true;
    ZyrdtrFileValidation validation(options, site);
    EXPECT_EQ(validation.validateFile(offer, true), 0);
    EXPECT_EQ(offer.resumePosition, 0u);
    EXPECT_EQ(validation.validateFile(offer, false), 0);
    EXPECT_EQ(offer.resumePosition, 0u);
}

TEST_F(DestinationEntries, NothingIsReachedThroughALinkOutOfTheDestination) {
    EXPECT_FALSE(entries.inspect(root + "/t/out/victim").exists);
    EXPECT_FALSE(entries.remove(root + "/t/out/victim", false));
    EXPECT_THROW(entries.entries(root + "/t/out"), sefo::io::SefoIOException);
    EXPECT_FALSE(entries.remove(outside + "/victim", false));
    EXPECT_FALSE(entries.remove(root, true));
    EXPECT_TRUE(present(outside + "/victim"));
}

// The root is held open once it is there; every directory below it is
// looked up afresh, so one deleted and made again shows its new entries.
TEST_F(DestinationEntries, ARootMadeLaterAndDirectoriesMadeAgainAreSeenAsTheyAre) {
    const std::string later = dir.file("later");
    const ZyrdtrDestinationEntries laterEntries{later};
    EXPECT_FALSE(laterEntries.inspect(later + "/f").exists);
    ASSERT_EQ(::mkdir(later.c_str(), 0700), 0);
    dir.write("later/f", "1");
    EXPECT_TRUE(laterEntries.inspect(later + "/f").regularFile);

    EXPECT_EQ(entries.inspect(root + "/t/sub/g").length, 1u);
    ASSERT_EQ(::unlink((root + "/t/sub/g").c_str()), 0);
    ASSERT_EQ(::rmdir((root + "/t/sub").c_str()), 0);
    ASSERT_EQ(::mkdir((root + "/t/sub").c_str(), 0700), 0);
    EXPECT_FALSE(entries.inspect(root + "/t/sub/g").exists);
    dir.write("dest/t/sub/g", "grown");
    EXPECT_EQ(entries.inspect(root + "/t/sub/g").length, 5u);
    EXPECT_EQ(entries.entries(root + "/t/sub"), std::vector<std::string>{"g"});
}

// A folder offered where nothing is, is one the transfer makes after its
// look: the looks at the files offered in it find nothing without looking,
// as the folder's look found it (what came there since is seen when the file
// is written), until this process removes or renames an entry beneath a
// destination. A folder missing only above the file looked at is looked for
// each time (above).
TEST_F(DestinationEntries, BelowAFolderFoundMissingNothingIsLookedForUntilThisProcessChangesTheTree) {
    ZyrdtrDestinationEntries::Look look;
    const std::string folder = root + "/new";
    EXPECT_FALSE(entries.inspect(folder, &look).exists);
    EXPECT_FALSE(entries.inspect(folder + "/a", &look).exists);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    dir.write("dest/new/b", "b");
    EXPECT_FALSE(entries.inspect(folder + "/b", &look).exists);
    EXPECT_EQ(entries.resolvedBeneath(folder + "/b", &look), "");

    dir.write("dest/gone", "x");
    const std::unique_ptr<ZyrdtrBeneathDirectory> held = ZyrdtrBeneathDirectory::open(root, root);
    ASSERT_EQ(held->remove("gone"), 0);
    EXPECT_TRUE(entries.inspect(folder + "/b", &look).regularFile);
    EXPECT_EQ(entries.resolvedBeneath(folder + "/b", &look), VuriPathResolver::resolve(folder + "/b"));
}

// A destination not yet made stays known missing to the looks below it
// however many of its folders are found missing after it, as each folder
// below it is: it is found again with each of them (it was forgotten once
// eight folders were, and looked for again).
TEST_F(DestinationEntries, ADestinationFoundMissingStaysKnownMissingBelowManyFoldersFoundMissing) {
    constexpr int FOLDERS = 12;
    ZyrdtrDestinationEntries::Look look;
    const std::string top = root + "/top";
    EXPECT_FALSE(entries.inspect(top, &look).exists);
    ASSERT_EQ(::mkdir(top.c_str(), 0700), 0);
    for (int i = 0; i < FOLDERS; ++i) {
        const std::string name = "/top/d" + std::to_string(i);
        ASSERT_EQ(::mkdir((root + name).c_str(), 0700), 0);
        dir.write("dest" + name + "/f", "f");
    }
    for (int i = 0; i < FOLDERS; ++i) {
        const std::string folder = top + "/d" + std::to_string(i);
        EXPECT_FALSE(entries.inspect(folder, &look).exists) << folder;
        EXPECT_FALSE(entries.inspect(folder + "/f", &look).exists) << folder;
    }
}

// Where an entry lies, told by the directory the looks hold: the resolver's
// own answer for a file, a directory and a name not there yet, nothing
// for a link or what lies behind one (the resolver answers those), and the
// answer of now after the directory was deleted and made again, renamed,
// or moved out and swapped for a link by someone else between two looks,
// whether the looks hold their directory or not.
TEST_F(DestinationEntries, WhereAnEntryLiesIsTheResolversAnswerOrNone) {
    for (const char* name : {"/f", "/t/sub/g", "/t/sub", "/t/sub/new", "/t", "/t/../f"}) {
        EXPECT_EQ(entries.resolvedBeneath(root + name), VuriPathResolver::resolve(root + name)) << name;
    }
    for (const char* name : {"/t/out", "/t/victim", "/dangling", "/t/out/victim", "/t/out/../f"}) {
        EXPECT_EQ(entries.resolvedBeneath(root + name), "") << name;
    }
    EXPECT_EQ(entries.resolvedBeneath(root), "");
    EXPECT_EQ(entries.resolvedBeneath(outside + "/victim"), "");

    // Looks that hold their directory, as the judgement's do.
    ZyrdtrDestinationEntries::Look look;
    const std::string g = root + "/t/sub/g";
    EXPECT_TRUE(entries.inspect(g, &look).regularFile);
    EXPECT_EQ(entries.resolvedBeneath(g, &look), VuriPathResolver::resolve(g));
    EXPECT_EQ(entries.resolvedBeneath(g), VuriPathResolver::resolve(g));
    ASSERT_EQ(::unlink(g.c_str()), 0);
    ASSERT_EQ(::rmdir((root + "/t/sub").c_str()), 0);
    ASSERT_EQ(::mkdir((root + "/t/sub").c_str(), 0700), 0);
    EXPECT_EQ(entries.resolvedBeneath(g), VuriPathResolver::resolve(g));
    EXPECT_FALSE(entries.inspect(g, &look).exists);
    dir.write("dest/t/sub/g", "g");
    EXPECT_TRUE(entries.inspect(g, &look).regularFile);

    ASSERT_EQ(::rename((root + "/t/sub").c_str(), (root + "/t/other").c_str()), 0);
    EXPECT_EQ(entries.resolvedBeneath(g), "");
    EXPECT_FALSE(entries.inspect(g, &look).exists);
    ASSERT_EQ(::rename((root + "/t/other").c_str(), (root + "/t/sub").c_str()), 0);
    EXPECT_TRUE(entries.inspect(g, &look).regularFile);

    ASSERT_EQ(::rename((root + "/t/sub").c_str(), (outside + "/sub").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/sub").c_str(), (root + "/t/sub").c_str()), 0);
    EXPECT_EQ(entries.resolvedBeneath(g), "");
    EXPECT_EQ(VuriPathResolver::resolve(g), VuriPathResolver::resolve(outside + "/sub/g"));
    EXPECT_FALSE(entries.inspect(g, &look).exists);
    EXPECT_EQ(entries.resolvedBeneath(g, &look), "");
}

// A root reached through a link holds no directory from look to look (no
// path beneath it spells a directory as the kernel names it): each look
// sees the tree as it is, and tells the kernel's place of what it found.
TEST_F(DestinationEntries, LooksBeneathARootReachedThroughALinkSeeTheTreeAsItIs) {
    const std::string link = dir.file("dest-link");
    ASSERT_EQ(::symlink(root.c_str(), link.c_str()), 0);
    ZyrdtrDestinationEntries throughLink{link};
    ZyrdtrDestinationEntries::Look look;
    const std::string g = link + "/t/sub/g";
    EXPECT_TRUE(throughLink.inspect(g, &look).regularFile);
    EXPECT_EQ(throughLink.resolvedBeneath(g, &look), VuriPathResolver::resolve(g));
    ASSERT_EQ(::rename((root + "/t/sub").c_str(), (root + "/t/other").c_str()), 0);
    EXPECT_FALSE(throughLink.inspect(g, &look).exists);
    ASSERT_EQ(::rename((root + "/t/other").c_str(), (outside + "/sub").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/sub").c_str(), (root + "/t/sub").c_str()), 0);
    EXPECT_FALSE(throughLink.inspect(g, &look).exists);
    EXPECT_EQ(throughLink.resolvedBeneath(g, &look), "");
    ASSERT_EQ(::unlink((root + "/t/sub").c_str()), 0);
    ASSERT_EQ(::rename((outside + "/sub").c_str(), (root + "/t/sub").c_str()), 0);
    EXPECT_TRUE(throughLink.inspect(g, &look).regularFile);
}

// Between two looks that hold their directory, someone else moves a
// directory above the held one out of the destination and puts a link in
// its place, or swaps the held directory itself for a link to a directory
// outside, or the entries' own removals take the held directory away and a
// link to a directory outside takes its name: the next look finds nothing
// there, tells no place for it, and removes nothing outside; put back, the
// entry is seen again.
TEST_F(DestinationEntries, ADirectoryMovedOutOrSwappedBetweenLooksShowsNothingOutside) {
    const std::string g = root + "/t/sub/g";
    ASSERT_EQ(::mkdir((outside + "/sub").c_str(), 0700), 0);
    dir.write("outside/sub/g", "outside");
    ZyrdtrDestinationEntries::Look look;
    const auto unseen = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(entries.inspect(g, &look).exists);
        EXPECT_EQ(entries.resolvedBeneath(g, &look), "");
        EXPECT_FALSE(entries.remove(g, false));
        EXPECT_TRUE(present(outside + "/t/sub/g") || present(outside + "/sub/g"));
    };
    ASSERT_TRUE(entries.inspect(g, &look).regularFile);
    ASSERT_EQ(::rename((root + "/t").c_str(), (outside + "/t").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/t").c_str(), (root + "/t").c_str()), 0);
    unseen("a directory above moved out");
    ASSERT_EQ(::unlink((root + "/t").c_str()), 0);
    ASSERT_EQ(::rename((outside + "/t").c_str(), (root + "/t").c_str()), 0);
    ASSERT_TRUE(entries.inspect(g, &look).regularFile);

    ASSERT_EQ(::symlink((outside + "/sub").c_str(), (root + "/t/link").c_str()), 0);
    ASSERT_EQ(::renameat2(AT_FDCWD, (root + "/t/sub").c_str(), AT_FDCWD, (root + "/t/link").c_str(), RENAME_EXCHANGE),
              0);
    unseen("the held directory swapped for a link");
    EXPECT_EQ(zyrtest::readFile(outside + "/sub/g"), "outside");
    EXPECT_TRUE(present(root + "/t/link/g"));

    ASSERT_EQ(::unlink((root + "/t/sub").c_str()), 0);
    ASSERT_EQ(::rename((root + "/t/link").c_str(), (root + "/t/sub").c_str()), 0);
    ASSERT_TRUE(entries.inspect(g, &look).regularFile);
    ASSERT_TRUE(entries.remove(g, false));
    ASSERT_TRUE(entries.remove(root + "/t/sub", true));
    ASSERT_EQ(::symlink((outside + "/sub").c_str(), (root + "/t/sub").c_str()), 0);
    unseen("the held directory removed by the entries and its name made a link");
    EXPECT_EQ(zyrtest::readFile(outside + "/sub/g"), "outside");
}

// The validation of a file offered where the destination holds a directory
// (SYNC mode), over the real destination.
struct ConflictSite : validationtest::FakeSite {
    explicit ConflictSite(const ZyrdtrDestinationEntries& e) : e(e) {}
    const ZyrdtrDestinationEntries& e;
    ZyrdtrDestinationKind inspect(const std::string& path) override { return e.inspect(path); }
    std::vector<std::string> entries(const std::string& path) override { return e.entries(path); }
    bool remove(const std::string& path, bool directory) override { return e.remove(path, directory); }
};

uint16_t acceptOverDirectory(const std::string& path, ConflictSite& site, validationtest::FakeOffer& offer,
                             bool committedByRename) {
    ZyrdtrFileValidation::Options options;
    options.copyMode = ZyrdtCopyMode::SYNC;
    options.syncMode = options.properCopyAndSync = true;
    options.committedByRename = committedByRename;
    offer.specifier = "t";
    offer.path = path;
    return ZyrdtrFileValidation(options, site).validateFile(offer, true);
}

TEST_F(DestinationEntries, AConflictingTreeGoesWithItsLinksButNotTheirTargets) {
    // Written in place (or kept by a backup), the file needs its place at
    // once: the whole tree is deleted, each link as itself.
    ConflictSite site(entries);
    validationtest::FakeOffer offer;
    EXPECT_EQ(acceptOverDirectory(root + "/t", site, offer, false), 0);
    EXPECT_EQ(offer.deletingReason, 0x2FFC);
    EXPECT_FALSE(present(root + "/t"));
    EXPECT_TRUE(present(outside + "/victim"));
    EXPECT_EQ(site.deletedOnSyncNotices.size(), 5u);
}

// The names in a directory, "." and ".." left out.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    DIR* d = ::opendir(directory.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DestinationEntries, ADirectoryAFileReplacesStaysWholeUntilTheFileIsComplete) {
    // A file committed by a rename: the acceptance tells the same deletions
    // (0x2FFC and one notice for each entry of the tree) but removes
    // nothing; a transfer broken before the file is complete (the writer
    // goes unfinished) leaves the tree as it was, links included; the complete file takes the tree's place in its commit, and the
    // tree goes, the targets of its links stay.
    const auto tree = [&] {
        EXPECT_EQ(namesIn(root + "/t"), (std::vector<std::string>{"out", "sub", "victim"}));
        EXPECT_EQ(zyrtest::readFile(root + "/t/sub/g"), "g");
        char target[256] = {};
        EXPECT_GT(::readlink((root + "/t/out").c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::string(target), outside);
    };
    ZyrdtrFileWriterSettings settings;
    settings.atomicLikeSaving = settings.besideExisting = settings.replacesDirectory = true;
    settings.temporaryPrefix = ".";
    settings.temporarySuffix = "RAND";
    settings.randomSuffixLength = 6;
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(root));
    const std::vector<std::string> before = namesIn(root);
    const std::string data = "the new file";
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "broken before the file was complete");
        ConflictSite site(entries);
        validationtest::FakeOffer offer;
        ASSERT_EQ(acceptOverDirectory(root + "/t", site, offer, true), 0);
        EXPECT_EQ(offer.deletingReason, 0x2FFC);
        EXPECT_EQ(site.deletedOnSyncNotices.size(), 5u);
        tree();
        auto writer =
            std::make_unique<ZyrdtrFileWriter>(sefo::io::SefoFile(root + "/t"), nullptr, settings, destination.get());
        writer->_write(data.data(), data.size() / 2, 0);
        tree();
        if (complete) {
            writer->_write(data.data() + data.size() / 2, data.size() - data.size() / 2, 0);
            writer->_close(static_cast<int64_t>(data.size()));
            writer->onSavingCompleted();
            ASSERT_TRUE(writer->fixAtomicLikeSaving());
        }
        writer.reset();
        if (!complete) {
            tree();
            // What was received stays beside, for a resumed run.
            for (const std::string& name : namesIn(root)) {
                if (std::find(before.begin(), before.end(), name) != before.end()) continue;
                EXPECT_EQ(name.rfind(".t.", 0), 0u) << name;
                EXPECT_EQ(zyrtest::readFile(root + "/" + name), data.substr(0, data.size() / 2));
                ASSERT_EQ(::unlink((root + "/" + name).c_str()), 0);
            }
        }
        EXPECT_EQ(namesIn(root), before);
    }
    EXPECT_EQ(zyrtest::readFile(root + "/t"), data);
    EXPECT_EQ(zyrtest::readFile(outside + "/victim"), "keep");
    EXPECT_EQ(namesIn(outside), (std::vector<std::string>{"victim"}));
}

}  // namespace zyrdtr_destination_entries_test
