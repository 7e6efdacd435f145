#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/TempDir.h"

using _zyr::driver::VuriException;
using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectoryCache;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrFileWriter;
using _zyr::driver::transfer::responder::ZyrdtrFileWriterSettings;

namespace zyrdtr_beneath_directory_cache_test {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A tree with a directory "d" below the root "dst" and a directory
// "outside" beside it.
struct Tree {
    zyrtest::TempDir tmp;
    const std::string root = tmp.file("dst");
    const std::string outside = tmp.file("outside");
    Tree() {
        ::mkdir(root.c_str(), 0700);
        ::mkdir((root + "/d").c_str(), 0700);
        ::mkdir(outside.c_str(), 0700);
    }
    // The way the receiving side replaces an entry: the directory removed
    // (or renamed away) beneath the root, a link in its place.
    void replaceWithLinkOut(bool rename) const {
        const auto top = ZyrdtrBeneathDirectory::open(root, root);
        ASSERT_EQ(rename ? top->renameTo("d", *top, "d.old", 0) : top->remove("d", true), 0);
        ASSERT_EQ(::symlink(outside.c_str(), (root + "/d").c_str()), 0);
    }
};

int errnoOf(const std::function<void()>& call) {
    try {
        call();
        return 0;
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno();
    }
}

// A directory is opened once while the tree stays as it was; a missing
// one is never held, so that it is found once it is made.
TEST(ZyrdtrBeneathDirectoryCache, HoldsWhatOpenedAndNothingElse) {
    Tree t;
    ZyrdtrBeneathDirectoryCache cache(ZyrdtrBeneathDirectory::open(t.root, t.root));
    const auto d = cache.open(t.root + "/d/");
    EXPECT_EQ(d->getPath(), t.root + "/d");
    EXPECT_EQ(cache.open(t.root + "/d"), d);
    EXPECT_EQ(cache.open(t.root), cache.getRoot());

    errno = 0;
    EXPECT_EQ(cache.tryOpen(t.root + "/e"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(::mkdir((t.root + "/e").c_str(), 0700), 0);
    EXPECT_NE(cache.tryOpen(t.root + "/e"), nullptr);

    struct stat st {};
    EXPECT_FALSE(cache.lookAt(t.root + "/d/f", st));
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(::close(::creat((t.root + "/d/f").c_str(), 0600)), 0);
    EXPECT_TRUE(cache.lookAt(t.root + "/d/f", st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(errnoOf([&] { cache.open(t.outside); }), EXDEV);
}

// A file committed over another by a rename, or removed, moves no
// directory: what is held stays held (a SYNC over a mirror commits every
// file so, and each commit opened and watched its directory anew), and the
// file committed is there.
TEST(ZyrdtrBeneathDirectoryCache, FilesCommittedOrRemovedKeepTheDirectoriesHeld) {
    Tree t;
    ZyrdtrBeneathDirectoryCache cache(ZyrdtrBeneathDirectory::open(t.root, t.root));
    const auto d = cache.open(t.root + "/d");
    ASSERT_EQ(::close(::creat((t.root + "/d/f").c_str(), 0600)), 0);
    ASSERT_EQ(::close(::creat((t.root + "/d/.f.tmp").c_str(), 0600)), 0);
    ASSERT_EQ(::close(::creat((t.root + "/d/g").c_str(), 0600)), 0);
    ASSERT_EQ(d->renameFileTo(".f.tmp", *d, "f"), 0);
    ASSERT_EQ(d->remove("g"), 0);
    EXPECT_EQ(cache.open(t.root + "/d"), d);
    EXPECT_TRUE(exists(t.root + "/d/f"));
    EXPECT_FALSE(exists(t.root + "/d/.f.tmp"));
    EXPECT_FALSE(exists(t.root + "/d/g"));
}

// A look at an entry stands through the commits of other files (the
// mirror's earlier files, committed while later ones are judged), in the
// same directory or another, and no longer once a commit went onto or from
// its path, or anything was removed or renamed otherwise. Paths that share
// a slot of the commits' table share a commit, which drops a look that
// could have stood: with the temporary directory's random name, the two
// paths of one commit share the look's slot about once in 8,000 runs, so a
// look that stands is asked after a commit of each of three names, and
// stands through at least one.
TEST(ZyrdtrBeneathDirectoryCache, ALookStandsThroughCommitsOfOtherPathsOnly) {
    Tree t;
    const auto d = ZyrdtrBeneathDirectory::open(t.root, t.root + "/d");
    const std::string looked = t.root + "/d/f";
    struct Case {
        const char* change;
        // The change, of the names numbered k.
        std::function<int(const std::string& k)> make;
        bool stands;
    };
    const auto file = [](const std::string& path) { return ::close(::creat(path.c_str(), 0600)); };
    const auto commitIn = [&](const std::string& directory, const std::string& name) -> int {
        const std::string path = t.root + "/" + directory;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
        const auto in = ZyrdtrBeneathDirectory::open(t.root, path);
        return file(path + "/." + name + ".t") || in->renameFileTo("." + name + ".t", *in, name);
    };
    const Case cases[] = {
        {"a commit beside it", [&](const std::string& k) { return commitIn("d", "g" + k); }, true},
        {"a commit of its name elsewhere", [&](const std::string& k) { return commitIn("e" + k, "f"); }, true},
        {"a commit onto it", [&](const std::string&) { return commitIn("d", "f"); }, false},
        {"a commit from it", [&](const std::string&) { return file(looked) || d->renameFileTo("f", *d, "h"); }, false},
        {"a removal of another file", [&](const std::string&) { return file(t.root + "/d/g") || d->remove("g"); },
         false},
        {"a rename of another directory",
         [&](const std::string&) {
             const auto top = ZyrdtrBeneathDirectory::open(t.root, t.root);
             return ::mkdir((t.root + "/x").c_str(), 0700) || top->renameTo("x", *top, "y", 0) ||
                    top->remove("y", true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        bool stood = false;
        for (int k = 0; k < (c.stands ? 3 : 1) && !stood; ++k) {
            const uint64_t generation = ZyrdtrBeneathDirectory::treeGeneration();
            ASSERT_EQ(c.make(std::to_string(k)), 0);
            EXPECT_NE(ZyrdtrBeneathDirectory::treeGeneration(), generation);
            const bool stands = ZyrdtrBeneathDirectory::treeUnchangedFor(looked, generation);
            EXPECT_EQ(ZyrdtrBeneathDirectory::treeUnchangedFor(t.root + "/d//f/", generation), stands);
            stood = stands;
        }
        EXPECT_EQ(stood, c.stands);
    }
}

// A path asked with a separator repeated is the path spelt plainly, wherever
// the pair falls in the steps its hash takes: a commit onto it ends the
// look at it under either spelling.
TEST(ZyrdtrBeneathDirectoryCache, ALookAtAPathSpeltWithARepeatedSeparatorIsTheSameLook) {
    Tree t;
    for (size_t length = 1; length <= 8; ++length) {
        const std::string name(length, 'n');
        SCOPED_TRACE(name);
        ASSERT_EQ(::mkdir((t.root + "/" + name).c_str(), 0700), 0);
        const auto d = ZyrdtrBeneathDirectory::open(t.root, t.root + "/" + name);
        ASSERT_EQ(::close(::creat((t.root + "/" + name + "/.f.t").c_str(), 0600)), 0);
        const uint64_t generation = ZyrdtrBeneathDirectory::treeGeneration();
        ASSERT_EQ(d->renameFileTo(".f.t", *d, "f"), 0);
        EXPECT_FALSE(ZyrdtrBeneathDirectory::treeUnchangedFor(t.root + "/" + name + "//f", generation));
    }
}

// The commits in a held directory queue nothing for its watch: a burst of
// them longer than the kernel's queue of events, with no look between
// them, leaves the directory held, where the overflowing queue dropped
// every directory held.
TEST(ZyrdtrBeneathDirectoryCache, ABurstOfCommitsKeepsTheDirectoryHeld) {
    unsigned long queued = 0;
    if (FILE* limit = ::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
        if (::fscanf(limit, "%lu", &queued) != 1) queued = 0;
        ::fclose(limit);
    }
    if (queued == 0 || queued > 200000) GTEST_SKIP() << "the kernel's queue of events is " << queued;
    Tree t;
    ZyrdtrBeneathDirectoryCache cache(ZyrdtrBeneathDirectory::open(t.root, t.root));
    const auto d = cache.open(t.root + "/d");
    // Each commit (a rename over the file) is two events where its
    // directory's entries are watched.
    for (unsigned long i = 0; i < queued / 2 + 64; ++i) {
        ASSERT_EQ(::close(::creat((t.root + "/d/.f.tmp").c_str(), 0600)), 0);
        ASSERT_EQ(d->renameFileTo(".f.tmp", *d, "f"), 0);
    }
    EXPECT_EQ(cache.open(t.root + "/d"), d);
}

// Another directory moved onto the name of a held one, which is then
// deleted but stays open: the name is resolved afresh and the directory
// moved there is taken. The same for a directory held below another held
// one, whichever was held first.
TEST(ZyrdtrBeneathDirectoryCache, ADirectoryMovedOntoAHeldOnesNameIsTakenAfresh) {
    for (const std::string order : {"d", "d/e then d", "d then d/e"}) {
        SCOPED_TRACE(order);
        Tree t;
        ASSERT_EQ(::mkdir((t.root + "/d/e").c_str(), 0700), 0);
        ZyrdtrBeneathDirectoryCache cache(ZyrdtrBeneathDirectory::open(t.root, t.root));
        if (order == "d") {
            ASSERT_EQ(::rmdir((t.root + "/d/e").c_str()), 0);
            ASSERT_NE(cache.tryOpen(t.root + "/d"), nullptr);
        } else if (order == "d/e then d") {
            ASSERT_NE(cache.tryOpen(t.root + "/d/e"), nullptr);
            ASSERT_NE(cache.tryOpen(t.root + "/d"), nullptr);
        } else {
            ASSERT_NE(cache.tryOpen(t.root + "/d"), nullptr);
            ASSERT_NE(cache.tryOpen(t.root + "/d/e"), nullptr);
        }
        const std::string target = order == "d" ? t.root + "/d" : t.root + "/d/e";
        ASSERT_EQ(::rename(t.outside.c_str(), target.c_str()), 0);
        struct stat moved {
        }, taken{};
        ASSERT_EQ(::stat(target.c_str(), &moved), 0);
        const auto again = cache.tryOpen(target);
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(::fstat(again->descriptor(), &taken), 0);
        EXPECT_EQ(taken.st_ino, moved.st_ino);
    }
}

// A directory held, then deleted or renamed away and replaced by a link
// that leads out of the destination: the next look resolves the name
// afresh beneath the root and refuses the link (ELOOP), so nothing reaches
// the outside.
TEST(ZyrdtrBeneathDirectoryCache, AReplacedDirectoryIsResolvedAfresh) {
    for (const bool rename : {false, true}) {
        SCOPED_TRACE(rename ? "renamed" : "removed");
        Tree t;
        ZyrdtrBeneathDirectoryCache cache(ZyrdtrBeneathDirectory::open(t.root, t.root));
        ASSERT_NE(cache.tryOpen(t.root + "/d"), nullptr);
        t.replaceWithLinkOut(rename);
        errno = 0;
        EXPECT_EQ(cache.tryOpen(t.root + "/d"), nullptr);
        EXPECT_EQ(errno, ELOOP);
        EXPECT_EQ(errnoOf([&] { cache.open(t.root + "/d"); }), ELOOP);
        struct stat st {};
        EXPECT_FALSE(cache.lookAt(t.root + "/d/x", st));
    }
}

// A directory held, then moved out of the root by another process (no
// rename of this process moves the tree's generation on) and replaced by a
// new one: the directory moved out is not taken again, the new one is; and
// one moved out and left missing is not found. The same once the watches
// were let go (the writing ended), when nothing is held any more.
TEST(ZyrdtrBeneathDirectoryCache, ADirectoryMovedOutOfTheRootIsNotTakenAgain) {
    for (const bool watchesLetGo : {false, true}) {
        for (const bool replaced : {true, false}) {
            SCOPED_TRACE(watchesLetGo ? "watches let go" : "watched");
            SCOPED_TRACE(replaced ? "replaced" : "left missing");
            Tree t;
            ZyrdtrBeneathDirectoryCache cache(ZyrdtrBeneathDirectory::open(t.root, t.root));
            ASSERT_NE(cache.tryOpen(t.root + "/d"), nullptr);
            if (watchesLetGo) cache.letWatchesGo();
            ASSERT_EQ(::rename((t.root + "/d").c_str(), (t.outside + "/d").c_str()), 0);
            if (replaced) {
                ASSERT_EQ(::mkdir((t.root + "/d").c_str(), 0700), 0);
            }
            const auto again = cache.tryOpen(t.root + "/d");
            struct stat held {
            }, moved{};
            ASSERT_EQ(::stat((t.outside + "/d").c_str(), &moved), 0);
            if (!replaced) {
                EXPECT_EQ(again, nullptr);
                continue;
            }
            ASSERT_NE(again, nullptr);
            ASSERT_EQ(::fstat(again->descriptor(), &held), 0);
            EXPECT_NE(held.st_ino, moved.st_ino);
        }
    }
}

// The same through the file writer of a transfer's destination: the first
// file of "d" is written, "d" is renamed away and a link out of the
// destination takes its name, and the second file of "d" is refused and
// lands nowhere.
TEST(ZyrdtrBeneathDirectoryCache, TheWriterNeverFollowsAReplacedDirectoryOut) {
    Tree t;
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(t.root));
    const ZyrdtrFileWriterSettings settings;
    {
        ZyrdtrFileWriter first(sefo::io::SefoFile(t.root + "/d/a"), nullptr, settings, destination.get());
        first._write("a", 1, 0);
        first._close(1);
        first.onSavingCompleted();
    }
    ASSERT_TRUE(exists(t.root + "/d/a"));
    t.replaceWithLinkOut(true);
    EXPECT_THROW(ZyrdtrFileWriter(sefo::io::SefoFile(t.root + "/d/b"), nullptr, settings, destination.get()),
                 VuriException);
    EXPECT_FALSE(exists(t.outside + "/b"));
}

}  // namespace zyrdtr_beneath_directory_cache_test
