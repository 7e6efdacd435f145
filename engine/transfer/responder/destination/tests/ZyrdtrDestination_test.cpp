/*
 * Exercises how a responder destination turns names sent by the peer into paths and open
 * descriptors, and how it resolves its own location. The cases start with textual checks that need
 * no directory on disk, then build a temporary tree with links and compare the errno of each open
 * with an expected value. Further cases keep a root directory handle while the tree below it
 * changes, and walk a destination whose entries are generated rather than read from disk. Refusals
 * are mostly compared as numbers, with 0 standing for an accepted call.
 */
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"
#include "engine/transfer/responder/destination/ZyrdtrNoApplicationIODestination.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/TempDir.h"

using _zyr::driver::VuriException;
using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrNoApplicationIODestination;

namespace zyrdtr_destination_test {

// lstat looks at the name itself, so a link counts as present even when its target is missing. Any
// lstat failure reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// The errno a refused call carried, 0 when it was accepted.
template <class Call>
int errnoOf(Call call) {
    try {
        // Only SefoIOException becomes a number; another exception type escapes and fails the
        // running test.
        call();
        return 0;
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno();
    }
}

// A name the peer sends is refused before anything touches the disk when it
// could name a place outside the destination; harmless forms are cleaned.
TEST(ZyrdtrDestinationPeerPaths, RefusesClimbingAbsoluteAndNulNames) {
    std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance("/dst"));
    // Any ".." component is refused, even where the result would stay inside: "a/.." and
    // "a/b/../c" both expect EINVAL, while "..." and "..a" are ordinary names. The NUL rows pass
    // an explicit length, because building the string from the literal alone would stop at the NUL
    // and test plain "a" or "f".
    struct Case {
        std::string peerPath;
        std::string resolved;  // empty: refused
    } cases[] = {
        {"f", "/dst/f"},
        {"a/./b//c", "/dst/a/b/c"},
        {"./f", "/dst/f"},
        {"a/", "/dst/a"},
        {".", "/dst"},
        {"./", "/dst"},
        {"...", "/dst/..."},
        {"..a/b..", "/dst/..a/b.."},
        {"", ""},
        {"..", ""},
        {"../x", ""},
        {"./../x", ""},
        {"a/../../x", ""},
        {"a/..", ""},
        {"a/b/../c", ""},
        {"/etc/passwd", ""},
        {"//x", ""},
        {std::string("a\0/../../x", 10), ""},
        {std::string("f\0", 2), ""},
    };
    // A root destination already ends in a separator, so joining must not add a second one:
    // "etc/f" gives "/etc/f", not "//etc/f".
    std::unique_ptr<ZyrdtrDestination> root(ZyrdtrDestination::createInstance("/"));
    EXPECT_EQ(root->resolvePeerPath("etc/f"), "/etc/f");
    EXPECT_EQ(root->resolvePeerPath("."), "/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peerPath);
        if (c.resolved.empty()) {
            EXPECT_EQ(errnoOf([&] { destination->resolvePeerPath(c.peerPath); }), EINVAL);
            // Opening has to give the same EINVAL as resolving. An ENOENT here would mean the name
            // got as far as a lookup on disk.
            EXPECT_EQ(errnoOf([&] { destination->openBeneath(c.peerPath, O_RDONLY, 0); }), EINVAL);
        } else {
            EXPECT_EQ(destination->resolvePeerPath(c.peerPath), c.resolved);
        }
    }
}

// Links inside the destination, whatever the peer made them point at, never
// carry a write out of it: a link leading out fails with EXDEV and nothing
// appears outside; a link that stays inside is followed; O_NOFOLLOW refuses
// a final link altogether.
TEST(ZyrdtrDestinationPeerPaths, OpensOnlyBeneathTheDestination) {
    zyrtest::TempDir tmp;
    const std::string dst = tmp.file("dst");
    const std::string outside = tmp.file("outside");
    ASSERT_EQ(mkdir(dst.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dst + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    // The rows with O_TRUNC would empty this file if they followed a link to it, so its content is
    // compared at the end.
    tmp.write("outside/secret", "keep");
    ASSERT_EQ(symlink(outside.c_str(), (dst + "/out").c_str()), 0);
    ASSERT_EQ(symlink("../outside", (dst + "/up").c_str()), 0);
    // Starts in a real subdirectory and then climbs twice: dst/sub, dst, the temporary directory,
    // and from there into outside.
    ASSERT_EQ(symlink("sub/../../outside", (dst + "/sub-up").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/secret").c_str(), (dst + "/evil").c_str()), 0);
    ASSERT_EQ(symlink("sub", (dst + "/in").c_str()), 0);
    // Points at itself, so following it can never finish and the expected error is ELOOP.
    ASSERT_EQ(symlink("loop", (dst + "/loop").c_str()), 0);
    // The destination reached through a link of its own is still the root.
    ASSERT_EQ(symlink(dst.c_str(), tmp.file("dst-link").c_str()), 0);

    constexpr int create = O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW;
    // The same link gives different errors by flag: "evil" is followed and fails with EXDEV for
    // leading out, but with O_NOFOLLOW it stops at the link itself with ELOOP. "in" stays inside
    // and still gets ELOOP under O_NOFOLLOW, while "in/via-link" works because there the link is
    // not the last component.
    struct Case {
        std::string peerPath;
        int flags;
        int error;            // 0: opened
        std::string created;  // where the file must be when opened
    } cases[] = {
        {"new", create, 0, dst + "/new"},
        {"sub/new", create, 0, dst + "/sub/new"},
        {"in/via-link", create, 0, dst + "/sub/via-link"},
        {"out/f", create, EXDEV, ""},
        {"up/f", create, EXDEV, ""},
        {"sub-up/f", create, EXDEV, ""},
        {"out/secret", O_WRONLY | O_TRUNC, EXDEV, ""},
        {"evil", O_WRONLY | O_TRUNC, EXDEV, ""},
        {"evil", O_WRONLY | O_TRUNC | O_NOFOLLOW, ELOOP, ""},
        {"in", O_RDONLY | O_NOFOLLOW, ELOOP, ""},
        {"loop/f", create, ELOOP, ""},
        {"missing/f", create, ENOENT, ""},
    };
    for (const std::string& root : {dst, tmp.file("dst-link")}) {
        std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(root));
        for (const Case& c : cases) {
            SCOPED_TRACE(root + " " + c.peerPath);
            // Stays -1 when the call throws, so the checks on an opened file are skipped for
            // refused rows.
            int fd = -1;
            const int error = errnoOf([&] { fd = destination->openBeneath(c.peerPath, c.flags, 0600); });
            EXPECT_EQ(error, c.error);
            if (fd >= 0) {
                // No row asks for O_CLOEXEC, so the flag must come from openBeneath.
                EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
                close(fd);
                EXPECT_TRUE(exists(c.created));
                // The rows run again for the second root, where O_EXCL would fail with EEXIST on a
                // file left from the first pass.
                unlink(c.created.c_str());
            }
        }
    }
    // This is where "out/f", "up/f" and "sub-up/f" would all have landed had their links been
    // followed.
    EXPECT_FALSE(exists(outside + "/f"));
    EXPECT_EQ(zyrtest::readFile(outside + "/secret"), "keep");
}

// The root held open serves every directory below it while it stays the
// root; each directory is still opened beneath it, and a destination the
// transfer makes later becomes the root in place of its parent.
TEST(ZyrdtrDestination, TheHeldRootOpensEachDirectoryBeneathIt) {
    zyrtest::TempDir tmp;
    const std::string dst = tmp.file("dst");
    const std::string outside = tmp.file("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(dst));

    // The destination is not made yet, so its parent serves as the root for now.
    const std::string before = destination->getBeneathRoot();
    EXPECT_EQ(before, tmp.path());
    EXPECT_EQ(destination->getBeneathDirectories(before)->getRoot()->getPath(), tmp.path());

    ASSERT_EQ(mkdir(dst.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dst + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink(outside.c_str(), (dst + "/out").c_str()), 0);
    // The root has to be asked for again after the mkdir; the string taken earlier still names the
    // parent.
    const std::string root = destination->getBeneathRoot();
    ASSERT_EQ(root, dst);
    const auto held = destination->getBeneathDirectories(root)->getRoot();
    EXPECT_EQ(held->getPath(), dst);
    // A second request for the same root must yield the handle already held, not a newly opened
    // one.
    EXPECT_EQ(destination->getBeneathDirectories(root)->getRoot(), held);

    EXPECT_EQ(held->openBelow(dst + "/sub")->getPath(), dst + "/sub");
    // A link as the directory itself is refused with ELOOP without regard to its target. EXDEV is
    // for a path that does not lie under the root at all.
    EXPECT_EQ(errnoOf([&] { held->openBelow(dst + "/out"); }), ELOOP);
    EXPECT_EQ(errnoOf([&] { held->openBelow(outside); }), EXDEV);
    // Cleared so that the ELOOP below can only come from tryOpenBelow, which reports failure by a
    // null result and errno instead of throwing.
    errno = 0;
    EXPECT_EQ(held->tryOpenBelow(dst + "/out"), nullptr);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(held->tryOpenBelow(dst + "/missing"), nullptr);
    EXPECT_EQ(errno, ENOENT);

    // A directory deleted and made again is the new one.
    ASSERT_EQ(rmdir((dst + "/sub").c_str()), 0);
    ASSERT_EQ(mkdir((dst + "/sub").c_str(), 0700), 0);
    // A handle kept from before the rmdir would refer to the deleted directory, where no file can
    // be created. This open succeeds only if the name is looked up anew.
    const int fd = held->openBelow(dst + "/sub")->openFile("f", O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(exists(dst + "/sub/f"));
}

TEST(ZyrdtrDestination, ResolvesTildeAndRelativeDestinations) {
    std::unique_ptr<ZyrdtrDestination> d(ZyrdtrDestination::createResolved("~/in", "/home/u", "/work"));
    EXPECT_EQ(d->getPath(), "/home/u/in");
    d.reset(ZyrdtrDestination::createResolved("in/sub", "/home/u", "/work"));
    EXPECT_EQ(d->getPath(), "/work/in/sub");
    // An absolute path needs no current directory, so an empty one is accepted here, whereas the
    // relative path further down is refused for it.
    d.reset(ZyrdtrDestination::createResolved("/abs", "/home/u", ""));
    EXPECT_EQ(d->getPath(), "/abs");
    std::unique_ptr<ZyrdtrDestination> clone(d->createClone());
    EXPECT_EQ(clone->getPath(), "/abs");
    try {
        d.reset(ZyrdtrDestination::createResolved("in", "/home/u", ""));
        ADD_FAILURE() << "a relative destination without a current directory was accepted";
    } catch (const VuriException& e) {
        EXPECT_TRUE(e.isThrownByAnotherReason());
    }
}

// The generated tree answers without the disk: the path need not exist.
TEST(ZyrdtrNoApplicationIODestination, WalksItsGeneratedFiles) {
    // Three files of 4096 bytes make this a directory; a count of 0, as in the last block, makes
    // the path itself a file.
    std::unique_ptr<ZyrdtrNoApplicationIODestination> d(
        ZyrdtrNoApplicationIODestination::createInstance("/no/such/D", 3, 4096));
    EXPECT_TRUE(d->exists());
    EXPECT_TRUE(d->isDirectory());
    EXPECT_FALSE(d->isFile());
    d->resetDirectoryIterator();
    // createNext hands back a new object that the caller owns, and null once the walk is over.
    std::unique_ptr<ZyrdtrNoApplicationIODestination> first(d->createNext());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPath(), "/no/such/D/file_nodiskio_0");
    EXPECT_TRUE(first->isFile());
    EXPECT_TRUE(first->exists());
    EXPECT_EQ(first->length(), 4096u);
    // A generated file has no entries of its own, so walking it ends at once.
    EXPECT_FALSE(first->hasNext());
    EXPECT_EQ(first->createNext(), nullptr);

    // A clone taken mid-walk goes on from the same entry.
    std::unique_ptr<ZyrdtrNoApplicationIODestination> clone(d->createClone());
    std::unique_ptr<ZyrdtrNoApplicationIODestination> second(clone->createNext());
    EXPECT_EQ(second->getPath(), "/no/such/D/file_nodiskio_1");
    // The clone has already moved past entry 1, yet the original still returns it: the two keep
    // separate positions.
    second.reset(d->createNext());
    EXPECT_EQ(second->getPath(), "/no/such/D/file_nodiskio_1");
    std::unique_ptr<ZyrdtrNoApplicationIODestination> third(d->createNext());
    EXPECT_EQ(third->getPath(), "/no/such/D/file_nodiskio_2");
    EXPECT_FALSE(d->hasNext());
    EXPECT_EQ(d->createNext(), nullptr);

    d->resetDirectoryIterator();
    EXPECT_TRUE(d->hasNext());
    first.reset(d->createNext());
    EXPECT_EQ(first->getPath(), "/no/such/D/file_nodiskio_0");
    // One entry was taken out of three, so hasNext turns false because of the abort and not
    // because the walk ran out.
    d->abortDirectoryIterator();
    EXPECT_FALSE(d->hasNext());

    std::unique_ptr<ZyrdtrNoApplicationIODestination> empty(
        ZyrdtrNoApplicationIODestination::createInstance("/no/such/f", 0, 0));
    EXPECT_TRUE(empty->isFile());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->exists());
    empty->resetDirectoryIterator();
    EXPECT_FALSE(empty->hasNext());
    EXPECT_EQ(empty->createNext(), nullptr);
}

}  // namespace zyrdtr_destination_test
