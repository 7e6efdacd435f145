#include "engine/operations/document-roots/VuriDocumentRoots.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriDocumentRoot;
using _zyr::driver::VuriDocumentRoots;
using _zyr::driver::VuriException;
using _zyr::driver::VuriPathResolver;

namespace vuri_document_roots_test {

using Kind = VuriDocumentRoot::DOC_ACC_TYPE;
using Reason = VuriDocumentRoot::DOC_RJT_REASON;
constexpr Kind R = VuriDocumentRoot::DOC_ACC_READ_;
constexpr Kind W = VuriDocumentRoot::DOC_ACC_WRITE_;
constexpr Kind O = VuriDocumentRoot::DOC_ACC_OVERWRITE_;
constexpr Kind D = VuriDocumentRoot::DOC_ACC_DELETE_;
constexpr Reason NONE = VuriDocumentRoot::DOC_RJT_NONE_;
constexpr Reason OUTSIDE = VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
constexpr Reason DENIED = VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_;

std::unique_ptr<ZyrFile> fileAt(const std::string& path) {
    return std::unique_ptr<ZyrFile>(ZyrFile::createInstance(path));
}

std::string realPathOf(const std::string& path) {
    char* p = ::realpath(path.c_str(), nullptr);
    std::string out = p != nullptr ? p : "";
    free(p);
    return out;
}

VuriDocumentRoot rootAt(const std::string& name, const std::string& path, bool r, bool w, bool o, bool d,
                        bool homeIsolation = false) {
    VuriDocumentRoot root(name, path, homeIsolation);
    root.setAccessPermission(r, w, o, d);
    return root;
}

// A tree of real files, directories and links:
//   root/a, root/sub/, root/inlink -> sub, root/up -> ../outside,
//   root/abs -> <tmp>/outside, root/loop1 <-> root/loop2,
//   root/dangling -> ../outside/newfile, outside/secret,
//   outside/back -> <tmp>/root/a, rootlink -> root.
class DocumentRootTree : public ::testing::Test {
protected:
    void SetUp() override {
        base = realPathOf(tmp.path());
        ASSERT_FALSE(base.empty());
        ASSERT_EQ(::mkdir(at("root").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(at("root/sub").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(at("outside").c_str(), 0755), 0);
        tmp.write("root/a", "a");
        tmp.write("outside/secret", "s");
        link("sub", "root/inlink");
        link("../outside", "root/up");
        link(at("outside"), "root/abs");
        link("loop2", "root/loop1");
        link("loop1", "root/loop2");
        link("../outside/newfile", "root/dangling");
        link(at("root/a"), "outside/back");
        link("root", "rootlink");
    }
    std::string at(const std::string& name) const { return base + "/" + name; }
    void link(const std::string& target, const std::string& name) {
        ASSERT_EQ(::symlink(target.c_str(), at(name).c_str()), 0) << name;
    }

    zyrtest::TempDir tmp;
    std::string base;
};

struct PathCase {
    const char* path;  // below the tree
    bool canonical;
    int expected;  // 1 allowed, 0 refused as outside, -1 cannot be resolved
};

TEST_F(DocumentRootTree, ChecksTheResolvedPathOfRealFilesAndLinks) {
    const std::vector<PathCase> cases = {
        {"root/a", false, 1},
        {"root", false, 1},
        {"root/", false, 1},
        {"root/sub/..", false, 1},
        {"root/new", false, 1},              // not there yet: its parent is checked
        {"root/new/deeper/leaf", false, 1},  // a missing chain below the root
        {"root/sub/new", true, 1},
        {"root/inlink/x", false, 1},  // a link that stays inside
        {"root/../outside/secret", false, 0},
        {"root/sub/../../outside/secret", true, 0},
        {"root/up/secret", false, 0},  // relative link out
        {"root/up/secret", true, 0},
        {"root/abs", false, 0},  // absolute link out
        {"root/abs/secret", true, 0},
        {"root/dangling", false, 0},              // dangling link whose target lies outside
        {"root/up/../outside/secret", false, 0},  // ".." from where the link leads, not root/outside/secret
        {"rootlink/a", true, 1},                  // the path reaches the root through a link
        {"rootlink/a", false, 0},                 // as written it lies outside the root
        {"outside/back", true, 1},                // the link's target lies inside
        {"outside/back", false, 0},
        {"root/loop1", false, -1},                 // a loop of links
        {"root/a/x", false, -1},                   // below a file
        {"root/missing/../a/..", false, -1},       // ".." behind a missing directory
        {"root/missing/../../outside", false, 0},  // the same, leading out as written
        {"outside/secret/x", false, 0},            // below a file outside: outside, whatever is there
    };
    VuriDocumentRoots roots;
    roots.addDocumentRoot(rootAt("root", at("root"), true, true, true, true));
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.canonical ? " canonical" : " normalized"));
        const auto file = fileAt(at(c.path));
        Reason reason = NONE;
        if (c.expected < 0) {
            EXPECT_THROW(roots.acquire(*file, W, reason, c.canonical), VuriException);
            EXPECT_EQ(reason, NONE);
            continue;
        }
        EXPECT_EQ(roots.acquire(*file, W, reason, c.canonical), c.expected == 1);
        EXPECT_EQ(reason, c.expected == 1 ? NONE : OUTSIDE);
    }
}

// The root is resolved at its first check and stays there: a link on the
// way to it turned elsewhere later (as by a peer that may rename within
// the root's parent) does not carry the root, and what it leads to now
// stays outside.
TEST_F(DocumentRootTree, ALinkToTheRootTurnedAfterItsFirstCheckDoesNotMoveTheRoot) {
    VuriDocumentRoots roots;
    roots.addDocumentRoot(rootAt("rootlink", at("rootlink"), true, true, true, true));
    Reason reason = NONE;
    EXPECT_TRUE(roots.acquire(*fileAt(at("rootlink/a")), W, reason, true));
    EXPECT_FALSE(roots.acquire(*fileAt(at("outside/secret")), W, reason, true));
    ASSERT_EQ(::unlink(at("rootlink").c_str()), 0);
    link("outside", "rootlink");
    for (const char* path : {"rootlink/secret", "outside/secret"}) {
        SCOPED_TRACE(path);
        reason = NONE;
        EXPECT_FALSE(roots.acquire(*fileAt(at(path)), W, reason, true));
        EXPECT_EQ(reason, OUTSIDE);
    }
    reason = NONE;
    EXPECT_TRUE(roots.acquire(*fileAt(at("root/a")), W, reason, true));
    EXPECT_EQ(reason, NONE);
}

// A root given through a link holds a path written through that link and
// one written as where the root lies (the operations that resolve a path
// before they check it name it so); a path leading out stays outside.
TEST_F(DocumentRootTree, ARootGivenThroughALinkHoldsItsPathsWrittenEitherWay) {
    const std::vector<PathCase> cases = {
        {"rootlink/a", false, 1},
        {"rootlink/new", false, 1},
        {"root/a", false, 1},
        {"root/sub/new", false, 1},
        {"root", false, 1},
        {"rootlink/../outside/secret", false, 0},
        {"root/../outside/secret", false, 0},
        {"rootlink/up/secret", false, 0},
        {"outside/back", false, 0},
        {"outside/back", true, 1},
    };
    VuriDocumentRoots roots;
    roots.addDocumentRoot(rootAt("rootlink", at("rootlink"), true, true, true, true));
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.canonical ? " canonical" : " normalized"));
        Reason reason = NONE;
        EXPECT_EQ(roots.acquire(*fileAt(at(c.path)), W, reason, c.canonical), c.expected == 1);
        EXPECT_EQ(reason, c.expected == 1 ? NONE : OUTSIDE);
    }
}

// Checks of one file may share where it lies: the first finds it, the
// rest judge that place for their kinds; without roots nothing is looked
// up at all, as in the check without it.
TEST_F(DocumentRootTree, ChecksOfOneFileShareWhereItLies) {
    std::optional<VuriDocumentRoot::CheckedPath> held;
    Reason reason = NONE;
    EXPECT_TRUE(VuriDocumentRoots().acquire(*fileAt(at("root/loop1")), W, reason, false, held));
    EXPECT_FALSE(held.has_value());

    VuriDocumentRoots roots;
    roots.addDocumentRoot(rootAt("root", at("root"), true, true, false, true));
    EXPECT_TRUE(roots.acquire(*fileAt(at("root/inlink/x")), W, reason, false, held));
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->resolved, at("root/sub/x"));
    EXPECT_FALSE(roots.acquire(*fileAt(at("root/inlink/x")), O, reason, false, held));
    EXPECT_EQ(reason, DENIED);
    EXPECT_THROW(roots.acquire(*fileAt(at("root/loop1")), W, reason, false, held = std::nullopt), VuriException);
}

TEST_F(DocumentRootTree, ResolverAgreesWithRealpathOnExistingPaths) {
    for (const char* name : {"root", "root/a", "root/inlink", "root/up/secret", "root/abs/../root/sub", "rootlink/a",
                             "outside/back", "root/sub/./.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VuriPathResolver::resolve(at(name)), realPathOf(at(name)));
    }
    EXPECT_EQ(VuriPathResolver::resolve("/"), "/");
    EXPECT_EQ(VuriPathResolver::resolve("/.."), "/");
    EXPECT_EQ(VuriPathResolver::resolve(at("root/inlink/new/leaf")), at("root/sub/new/leaf"));
    EXPECT_EQ(VuriPathResolver::resolve(at("root/dangling")), at("outside/newfile"));
}

// The kernel's quick answer, where it is taken, is the walk's answer, and
// every path it cannot answer as the walk would is left to the walk.
TEST_F(DocumentRootTree, ResolverAnswersAsTheWalkDoes) {
    for (const std::string& path :
         {at("root"), at("root/a"), at("root/a/"), at("root/sub/./.."), at("root/inlink/x"), at("root/up/secret"),
          at("root/abs/secret"), at("root/dangling"), at("root/new/deeper/leaf"), at("rootlink/a"), at("outside/back"),
          std::string("/"), std::string("/.."), std::string("/proc/self/cwd"), std::string("/proc/self/fd/0")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(VuriPathResolver::resolve(path), VuriPathResolver::walk(path));
    }
}

TEST_F(DocumentRootTree, ResolverRefusesWithTheErrorNumber) {
    auto errorOf = [](const std::string& path) {
        try {
            VuriPathResolver::resolve(path);
        } catch (const sefo::io::SefoIOException& e) {
            return e.getErrno();
        }
        return 0;
    };
    EXPECT_EQ(errorOf(at("root/loop1")), ELOOP);
    EXPECT_EQ(errorOf(at("root/a/x")), ENOTDIR);
    EXPECT_EQ(errorOf(at("root/missing/..")), ENOENT);
    EXPECT_EQ(errorOf("relative/path"), EINVAL);
}

TEST_F(DocumentRootTree, PairNeedsEachSidesRightsInItsRoot) {
    ASSERT_EQ(::mkdir(at("root/in").c_str(), 0755), 0);
    VuriDocumentRoots roots;
    roots.addDocumentRoot(rootAt("pub", at("root/sub"), true, false, false, false));
    roots.addDocumentRoot(rootAt("in", at("root/in"), true, true, true, true));
    auto file = [&](const std::string& name) { return std::unique_ptr<ZyrFile>(ZyrFile::createInstance(at(name))); };
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
        Reason reason;
    };
    // A rename needs delete at the source and write at the destination.
    const std::vector<Case> renames = {
        {"root/in/a", "root/in/b", true, NONE},
        {"root/sub/a", "root/sub/b", false, DENIED},  // both in the read-only root
        {"root/sub/a", "root/in/a", false, DENIED},   // out of the read-only root
        {"root/in/a", "root/sub/a", false, DENIED},   // into it
        {"root/in/a", "outside/a", false, OUTSIDE},
        {"root/in/a", "root/up/secret", false, OUTSIDE},  // a link out at the destination
    };
    for (const Case& c : renames) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        Reason reason = NONE;
        EXPECT_EQ(roots.acquire(*file(c.from), {D}, *file(c.to), {W}, reason, false), c.allowed);
        EXPECT_EQ(reason, c.reason);
    }
    // A link from the read-only root into the writable one reads the source
    // but still crosses roots of different rights.
    Reason reason = NONE;
    EXPECT_FALSE(roots.acquire(*file("root/sub/a"), {R}, *file("root/in/l"), {W}, reason, false));
    EXPECT_EQ(reason, DENIED);
    reason = NONE;
    EXPECT_TRUE(roots.acquire(*file("root/in/a"), {R}, *file("root/in/l"), {W, O}, reason, false));
}

TEST(VuriDocumentRoots, NoRootsAllowEverythingAndLeaveTheReason) {
    VuriDocumentRoots roots;
    const auto file = fileAt("/anywhere/at/all");
    for (Kind kind : {R, W, O, D}) {
        Reason reason = DENIED;
        EXPECT_TRUE(roots.acquire(*file, kind, reason, false));
        EXPECT_EQ(reason, DENIED);
    }
    Reason reason = NONE;
    EXPECT_TRUE(roots.acquire(*file, {D}, *file, {W}, reason, true));
}

// Paths that do not exist on the machine resolve to themselves, so the rules
// of the list show on plain absolute paths.
TEST(VuriDocumentRoots, FirstGrantingRootWinsAndReasonsTellOutsideFromDenied) {
    VuriDocumentRoots pub;
    pub.addDocumentRoot(rootAt("pub", "/zyrtest-none/srv/pub/", true, false, false, false));
    struct Case {
        const char* path;
        Kind kind;
        bool allowed;
        Reason reason;
    };
    const std::vector<Case> cases = {
        {"/zyrtest-none/srv/pub/a", R, true, NONE},
        {"/zyrtest-none/srv/pub", R, true, NONE},
        {"/zyrtest-none/srv/pub/a", W, false, DENIED},
        {"/zyrtest-none/srv/public/a", R, false, OUTSIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto file = fileAt(c.path);
        Reason reason = NONE;
        EXPECT_EQ(pub.acquire(*file, c.kind, reason, false), c.allowed);
        EXPECT_EQ(reason, c.reason);
    }

    VuriDocumentRoots nested;
    nested.addDocumentRoot(rootAt("A", "/zyrtest-none/data", true, false, false, false));
    nested.addDocumentRoot(rootAt("B", "/zyrtest-none/data/up", true, true, false, false));
    Reason reason = NONE;
    const auto inB = fileAt("/zyrtest-none/data/up/f");
    const auto inA = fileAt("/zyrtest-none/data/f");
    EXPECT_TRUE(nested.acquire(*inB, W, reason, false));
    EXPECT_FALSE(nested.acquire(*inA, W, reason, false));
    EXPECT_EQ(reason, DENIED);
    // Both first held by A, and no rights asked: the pair passes.
    reason = NONE;
    EXPECT_TRUE(nested.acquire(*inB, {}, *inA, {}, reason, false));

    VuriDocumentRoots slash;
    slash.addDocumentRoot(rootAt("all", "/", true, false, false, false));
    reason = NONE;
    EXPECT_TRUE(slash.acquire(*inA, R, reason, false));
}

TEST(VuriDocumentRoots, BadKindsAndRelativeRootsAreRefused) {
    EXPECT_THROW(VuriDocumentRoot("rel", "srv/pub", false), sefo::_rt::SefoIllegalArgumentException);
    VuriDocumentRoots roots;
    roots.addDocumentRoot(rootAt("all", "/", true, true, true, true));
    const auto file = fileAt("/x");
    Reason reason = NONE;
    EXPECT_THROW(roots.acquire(*file, static_cast<Kind>(5), reason, false), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(roots.acquire(*file, static_cast<Kind>(0), reason, false), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(roots.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    VuriDocumentRoot root("n", "/x", false);
    EXPECT_THROW(root.importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

TEST(VuriDocumentRoot, NormalizesItsPathAndPrintsItself) {
    VuriDocumentRoot root = rootAt("pub", "/srv/pub/", true, false, false, false);
    EXPECT_EQ(root.getRootPath(), "/srv/pub");
    EXPECT_EQ(root.toString(), "name=pub, path=/srv/pub/, home_iso=0, permission[r=1, w=0, o=0, d=0]");
    EXPECT_EQ(VuriDocumentRoot("dot", "/srv/pub/.", false).getRootPath(), "/srv/pub");
    const std::unique_ptr<VuriDocumentRoot> clone(root.createClone());
    EXPECT_TRUE(clone->equalsAsPermission(root));
    clone->setAccessPermission(true, true, false, false);
    EXPECT_FALSE(clone->equalsAsPermission(root));
    EXPECT_EQ(clone->getPath(), "/srv/pub/");
}

TEST(VuriDocumentRoot, HomeIsolationNarrowsOnlyIsolatedRootsHoldingTheHome) {
    VuriDocumentRoots roots;
    VuriDocumentRoot home = rootAt("home", "/zyrtest-none/home", true, true, false, false, true);
    VuriDocumentRoot srv = rootAt("srv", "/zyrtest-none/srv", true, true, false, false, true);
    VuriDocumentRoot plain = rootAt("plain", "/zyrtest-none/home", true, false, false, false, false);
    home.setupHomeIsolation("/zyrtest-none/home/u/");
    srv.setupHomeIsolation("/zyrtest-none/home/u");
    plain.setupHomeIsolation("/zyrtest-none/home/u");
    EXPECT_EQ(home.getRootPath(), "/zyrtest-none/home/u");
    EXPECT_EQ(srv.getRootPath(), "/zyrtest-none/srv");
    EXPECT_EQ(plain.getRootPath(), "/zyrtest-none/home");

    roots.addDocumentRoot(rootAt("home", "/zyrtest-none/home", true, true, false, false, true));
    roots.setupHomeIsolation("/zyrtest-none/home/u");
    const auto other = fileAt("/zyrtest-none/home/v/f");
    Reason reason = NONE;
    EXPECT_FALSE(roots.acquire(*other, R, reason, false));
    EXPECT_EQ(reason, OUTSIDE);
}

TEST(VuriDocumentRoots, CopiesOwnTheirRoots) {
    auto roots = std::make_unique<VuriDocumentRoots>();
    roots->addDocumentRoot(rootAt("a", "/zyrtest-none/a", true, false, false, false));
    VuriDocumentRoots copy(*roots);
    VuriDocumentRoots assigned;
    assigned.addDocumentRoot(rootAt("b", "/zyrtest-none/b", true, false, false, false));
    assigned.addDocumentRoot(rootAt("c", "/zyrtest-none/c", true, false, false, false));
    assigned = *roots;
    roots.reset();
    const auto file = fileAt("/zyrtest-none/a/f");
    Reason reason = NONE;
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(assigned.size(), 1u);
    EXPECT_TRUE(copy.acquire(*file, R, reason, false));
    EXPECT_TRUE(assigned.acquire(*file, R, reason, false));
}

}  // namespace vuri_document_roots_test
