/*
 * Checks that a file is opened only beneath its root, even when a link takes its place after an
 * earlier successful open. The fixture builds a root with a file inside and a secret next to the
 * root, and swap() turns the inner file into a link to that secret. The same expectations are put
 * to the direct open, to the fallback that resolves the path again, to the two link-free openers
 * and to the document roots. Refusals are compared by errno, where EXDEV stands for a way out of
 * the root.
 */
#include "engine/operations/files/VuriBeneathOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/io/SefoIOException.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriBeneathOpener;
using _zyr::driver::VuriDocumentRoot;
using _zyr::driver::VuriDocumentRoots;

namespace vuri_beneath_opener_test {

// Runs an open that throws on failure and reduces it to a number: 0 when it opened (the descriptor
// is closed at once), otherwise the errno the exception carries. Any other kind of exception
// passes through and fails the test.
int errorOf(const std::function<int()>& open) {
    try {
        const int fd = open();
        ::close(fd);
        return 0;
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno();
    }
}

TEST(VuriBeneathOpener, RelativePartsBelowARoot) {
    // The root itself gives ".", which keeps the empty string free to mean "not below this root".
    EXPECT_EQ(VuriBeneathOpener::_relativeTo("/a/b", "/a/b"), ".");
    EXPECT_EQ(VuriBeneathOpener::_relativeTo("/a/b", "/a/b/c/d"), "c/d");
    // "/a/bc" begins with the text "/a/b" but is a sibling, so the match has to end at a
    // separator.
    EXPECT_EQ(VuriBeneathOpener::_relativeTo("/a/b", "/a/bc"), "");
    EXPECT_EQ(VuriBeneathOpener::_relativeTo("/a/b", "/a"), "");
    // The root "/" already ends with its separator; no second one may be expected before "etc".
    EXPECT_EQ(VuriBeneathOpener::_relativeTo("/", "/etc"), "etc");
}

// A file checked inside the root and swapped for a link to the outside
// afterwards is refused when it is opened; both open paths refuse it.
class SwappedLink : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary directory may itself be reached through a link, so the root is built from
        // its resolved path.
        root = _zyr::driver::VuriPathResolver::resolve(tmp.path()) + "/root";
        ASSERT_EQ(::mkdir(root.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((root + "/sub").c_str(), 0700), 0);
        // The secret lies in the temporary directory beside the root, not under it.
        outside = tmp.write("secret", "outside");
        inside = root + "/sub/file";
        ASSERT_EQ(::symlink("/nonexistent", (root + "/dangling").c_str()), 0);
        const int fd = ::open(inside.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The name must be removed first, because symlink fails with EEXIST on a name that is taken.
    void swap() {
        ASSERT_EQ(::unlink(inside.c_str()), 0);
        ASSERT_EQ(::symlink(outside.c_str(), inside.c_str()), 0);
    }

    zyrtest::TempDir tmp;
    std::string root;
    std::string outside;
    std::string inside;
};

TEST_F(SwappedLink, TheKernelRefusesTheWayOut) {
    // The same path opens before the swap, so the refusal that follows is due to the link alone.
    EXPECT_EQ(errorOf([&] { return VuriBeneathOpener::open(root, inside, O_RDONLY, 0); }), 0);
    swap();
    EXPECT_EQ(errorOf([&] { return VuriBeneathOpener::open(root, inside, O_RDONLY, 0); }), EXDEV);
    // No link is involved here: a path that does not lie below the root gets the same EXDEV.
    EXPECT_EQ(errorOf([&] { return VuriBeneathOpener::open(root, outside, O_RDONLY, 0); }), EXDEV);
}

TEST_F(SwappedLink, TheFallbackResolvesAgainAndRefusesTheWayOut) {
    EXPECT_EQ(errorOf([&] { return VuriBeneathOpener::_openResolved(root, inside, O_RDONLY, 0); }), 0);
    swap();
    EXPECT_EQ(errorOf([&] { return VuriBeneathOpener::_openResolved(root, inside, O_RDONLY, 0); }), EXDEV);
}

// Opened without following any link, by the kernel and by the walk that
// stands in for it: a plain way opens, a link on the way or at the end
// fails, whether it leads inside or out, and a way out by ".." is refused.
TEST(VuriBeneathOpener, WithoutLinksNoLinkIsFollowed) {
    zyrtest::TempDir t;
    ::mkdir(t.file("a").c_str(), 0755);
    ::mkdir(t.file("a/b").c_str(), 0755);
    ::symlink("a", t.file("in").c_str());
    ::symlink("/", t.file("out").c_str());
    // O_PATH is enough for a descriptor that serves only as the starting point of relative opens.
    const int root = ::open(t.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    struct Row {
        const char* relative;
        int flags;
        int error;
    };
    // "in" leads to "a" inside the root and "out" to "/", yet both expect ELOOP, since it is the
    // link that counts and not its target. "a/b/" shows that a trailing slash does no harm.
    const Row rows[] = {{"a/b", O_PATH | O_DIRECTORY, 0},      {"a/b/", O_PATH | O_DIRECTORY, 0},
                        {"in/b", O_PATH | O_DIRECTORY, ELOOP}, {"out/tmp", O_PATH | O_DIRECTORY, ELOOP},
                        {"../a", O_PATH | O_DIRECTORY, EXDEV}, {"in", O_RDONLY | O_DIRECTORY, ELOOP}};
    using Open = int (*)(int, const std::string&, int, mode_t);
    // The cast gives both functions one pointer type, so a single loop can put every row to each
    // of them.
    for (const Open open :
         {Open(&VuriBeneathOpener::tryOpenWithoutLinksAt), Open(&VuriBeneathOpener::_openComponentwise)}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.relative);
            // The link rows look at errno without looking at fd, so a value left by the row before
            // must not be able to satisfy them.
            errno = 0;
            const int fd = open(root, row.relative, row.flags, 0);
            // A link met where a directory is asked for is ENOTDIR to the
            // walk, ELOOP to the kernel.
            if (row.error == ELOOP) {
                EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << errno;
            } else {
                // errno has a meaning only after a failure; a descriptor that was returned counts
                // as error 0.
                EXPECT_EQ(fd < 0 ? errno : 0, row.error);
            }
            if (fd >= 0) ::close(fd);
        }
    }
    ::close(root);
}

// The link is not swapped in here: inside is still a plain file below a root that grants
// everything, while outside belongs to no root and is refused with EXDEV.
TEST_F(SwappedLink, DocumentRootsOpenGrantedFilesBeneathTheirRoot) {
    VuriDocumentRoots roots;
    std::unique_ptr<VuriDocumentRoot> entry(VuriDocumentRoot::createInstance("r", root, false));
    entry->setAccessPermission(true, true, true, true);
    roots.addDocumentRoot(*entry);
    std::unique_ptr<ZyrFile> file(ZyrFile::createInstance(inside));
    const int fd = roots.openBeneath(*file, O_RDONLY, 0, false);
    EXPECT_GE(fd, 0);
    ::close(fd);
    std::unique_ptr<ZyrFile> away(ZyrFile::createInstance(outside));
    EXPECT_EQ(errorOf([&] { return roots.openBeneath(*away, O_RDONLY, 0, false); }), EXDEV);
}

}  // namespace vuri_beneath_opener_test
