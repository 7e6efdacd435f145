/*
 * Each case builds a fresh directory tree, sets a watch on a descriptor of one directory in it,
 * changes the real file system and asks the watch whether the directory kept its name. The changes
 * sit in a table beside the answer expected of each, so one test body runs them all. Two more
 * tests close a watch and move one to a second directory. The order matters: the descriptor is
 * opened and watched first, and only then is the tree changed.
 */
#include "engine/transfer/responder/destination/ZyrdtrHeldDirectoryWatch.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/operations/files/VuriPathResolver.h"
#include "testsupport/TempDir.h"

namespace zyrdtr_held_directory_watch_test {

using _zyr::driver::VuriPathResolver;
using _zyr::driver::transfer::responder::ZyrdtrHeldDirectoryWatch;

// root/a/held is held open and watched; beside it root/a/other, and outside
// the root a directory of its own.
struct Tree {
    // Members are initialised in the order they are declared and each path is built from earlier
    // ones, so dir has to stay first and a has to stand before held.
    zyrtest::TempDir dir;
    std::string root = dir.file("root");
    std::string a = root + "/a";
    std::string held = a + "/held";
    std::string outside = dir.file("outside");
    Tree() {
        // Parents are listed before their children because mkdir makes one level at a time.
        // EXPECT_EQ is used because the fatal ASSERT macros cannot stand in a constructor.
        for (const std::string& d : {root, a, held, a + "/other", outside}) EXPECT_EQ(::mkdir(d.c_str(), 0700), 0) << d;
    }
};

struct Change {
    const char* what;
    std::function<void(const Tree&)> make;
    // True when unchanged() must answer false after the change.
    bool seen;
};

void ok(int result) {
    // A failed ASSERT_EQ returns from this helper alone: the later steps of the same change still
    // run.
    ASSERT_EQ(result, 0);
}

const Change changes[] = {
    {"the held directory renamed", [](const Tree& t) { ok(::rename(t.held.c_str(), (t.a + "/moved").c_str())); }, true},
    {"the held directory moved out and a link put in its place",
     [](const Tree& t) {
         // The old path still leads to the same directory afterwards, through the link, so a check
         // that merely followed the path would notice nothing.
         ok(::rename(t.held.c_str(), (t.outside + "/held").c_str()));
         ok(::symlink((t.outside + "/held").c_str(), t.held.c_str()));
     },
     true},
    {"a directory above it moved out of the root",
     [](const Tree& t) { ok(::rename(t.a.c_str(), (t.outside + "/a").c_str())); }, true},
    {"the held directory swapped for a link",
     [](const Tree& t) {
         ok(::symlink(t.outside.c_str(), (t.a + "/link").c_str()));
         // RENAME_EXCHANGE swaps both names in one step, so root/a/held is missing at no moment:
         // it turns from the directory into the link.
         ok(::renameat2(AT_FDCWD, t.held.c_str(), AT_FDCWD, (t.a + "/link").c_str(), RENAME_EXCHANGE));
     },
     true},
    {"the held directory deleted and made again",
     [](const Tree& t) {
         // The path exists again after the next step, but the descriptor still refers to the
         // removed directory.
         ok(::rmdir(t.held.c_str()));
         ok(::mkdir(t.held.c_str(), 0700));
     },
     true},
    {"another directory moved onto its name",
     [](const Tree& t) { ok(::rename((t.a + "/other").c_str(), t.held.c_str())); }, true},
    {"the root renamed", [](const Tree& t) { ok(::rename(t.root.c_str(), (t.root + "2").c_str())); }, true},
    {"a file made, renamed and removed in it",
     [](const Tree& t) {
         t.dir.write("root/a/held/f", "1");
         ok(::rename((t.held + "/f").c_str(), (t.held + "/g").c_str()));
         ok(::unlink((t.held + "/g").c_str()));
     },
     false},
    {"a directory beside it made, renamed and removed",
     [](const Tree& t) {
         ok(::mkdir((t.a + "/x").c_str(), 0700));
         ok(::rename((t.a + "/x").c_str(), (t.a + "/y").c_str()));
         ok(::rmdir((t.a + "/y").c_str()));
         // This one was made by Tree, so the case also covers a neighbour that was there before
         // the watch began.
         ok(::rmdir((t.a + "/other").c_str()));
     },
     false},
    {"a directory in it made and removed",
     [](const Tree& t) {
         ok(::mkdir((t.held + "/sub").c_str(), 0700));
         ok(::rmdir((t.held + "/sub").c_str()));
     },
     false},
};

// Whatever gives the held directory another name (or none) is seen at the
// next ask, and stays seen; what leaves its name as it was is not.
TEST(HeldDirectoryWatch, SeesWhatGivesTheHeldDirectoryAnotherName) {
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Tree tree;
        // O_PATH gives a descriptor that stands for the directory without opening it for reading.
        const int fd = ::open(tree.held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ZyrdtrHeldDirectoryWatch watch;
        // A watch that was never set must not claim that nothing changed.
        EXPECT_FALSE(watch.unchanged());
        ASSERT_TRUE(watch.watch(fd, VuriPathResolver::nameOfDescriptor(fd)));
        EXPECT_TRUE(watch.unchanged());
        change.make(tree);
        EXPECT_EQ(watch.unchanged(), !change.seen);
        // Asking again shows that the first ask does not use the finding up: a seen change answers
        // false twice, an unseen one true twice.
        EXPECT_EQ(watch.unchanged(), !change.seen);
        ::close(fd);
    }
}

// A closed watch watches nothing again: its caller then reads the name on
// every look.
TEST(HeldDirectoryWatch, AClosedWatchWatchesNothingAgain) {
    Tree tree;
    const int fd = ::open(tree.held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ZyrdtrHeldDirectoryWatch watch;
    ASSERT_TRUE(watch.watch(fd, VuriPathResolver::nameOfDescriptor(fd)));
    watch.close();
    EXPECT_FALSE(watch.unchanged());
    // The descriptor is still open and its name is still right, so the refusal comes from the
    // earlier close alone.
    EXPECT_FALSE(watch.watch(fd, VuriPathResolver::nameOfDescriptor(fd)));
    EXPECT_FALSE(watch.unchanged());
    ::close(fd);
}

// The watch follows the directory held last: a change to the one held
// before is no longer its business; one to the new one, or to a directory
// above both that the two watches shared, is.
TEST(HeldDirectoryWatch, WatchesTheDirectoryHeldLast) {
    for (const bool aboveBoth : {false, true}) {
        SCOPED_TRACE(aboveBoth ? "a directory above both moved" : "the new one moved");
        Tree tree;
        const int first = ::open(tree.held.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int second = ::open((tree.a + "/other").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        ZyrdtrHeldDirectoryWatch watch;
        ASSERT_TRUE(watch.watch(first, VuriPathResolver::nameOfDescriptor(first)));
        ASSERT_TRUE(watch.watch(second, VuriPathResolver::nameOfDescriptor(second)));
        // The watch has moved on to the second directory, so this rename of the first must leave
        // the answer true.
        ok(::rename(tree.held.c_str(), (tree.a + "/moved").c_str()));
        EXPECT_TRUE(watch.unchanged());
        if (aboveBoth) {
            // Moving root/a changes the path of the second directory although its own entry in
            // root/a is untouched.
            ok(::rename(tree.a.c_str(), (tree.outside + "/a").c_str()));
        } else {
            ok(::rename((tree.a + "/other").c_str(), (tree.outside + "/other").c_str()));
        }
        EXPECT_FALSE(watch.unchanged());
        ::close(first);
        ::close(second);
    }
}

}  // namespace zyrdtr_held_directory_watch_test
