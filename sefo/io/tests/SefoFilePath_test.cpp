// Path forms of the file object: construction, the lexically normal form,
// trailing separators, names, parents, roots and the resolved forms.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <memory>
#include <string>

#include "sefo/io/SefoFile.h"
#include "testsupport/TempDir.h"

using sefo::io::SefoFile;

namespace {

struct Row {
    const char* in;
    const char* out;
};

TEST(SefoFilePath, TwoPartConstructionJoinsWithOneSeparator) {
    const struct {
        const char* parent;
        const char* child;
        const char* stored;
    } rows[] = {
        {"a", "", "a"}, {"a", "x", "a/x"}, {"a/", "x", "a/x"}, {"", "x", "/x"}, {"a", "/x", "a//x"},
    };
    for (const auto& r : rows) {
        std::unique_ptr<SefoFile> f(SefoFile::createInstance(r.parent, r.child));
        EXPECT_EQ(f->getPath(), r.stored) << r.parent << " + " << r.child;
        EXPECT_EQ(SefoFile(r.parent, r.child).getPath(), r.stored);
    }
    EXPECT_EQ(SefoFile().getPath(), "");
    EXPECT_EQ(std::unique_ptr<SefoFile>(SefoFile::createInstance(boost::filesystem::path("a//b/")))->getPath(),
              "a//b/");
}

TEST(SefoFilePath, NormalForm) {
    const Row rows[] = {
        {"a/./b", "a/b"},
        {"a//b", "a/b"},
        {"./a", "a"},
        {"a/b/..", "a"},
        {"a/..", "."},
        {"a/../..", ".."},
        {"../a", "../a"},
        {"/a/..", "/"},
        {"/..", "/.."},
        {"///a", "/a"},
        {"a/", "a/."},
        {"a/b/../", "a/."},
        {"/.", "/."},
        {".", "."},
        {"./", "."},
        {"/", "/"},
        {"", ""},
        {"a/b/", "a/b/."},
        {"//host/a/../b", "//host/b"},
        {"a/../../b/", "../b/."},
        {"/r/./m/d/f", "/r/m/d/f"},
        {"a/b/../../../c/./d/..", "../c"},
        {"//host/..", "//host/.."},
        // Already normal: given back as they are.
        {"a", "a"},
        {"/a/b", "/a/b"},
        {".a/..b/b.", ".a/..b/b."},
        {"/...", "/..."},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(SefoFile(r.in).getNormalizedPath(), r.out) << "[" << r.in << "]";
        // Said only of a path that is its normal form, and of every row
        // given back because it is one.
        const bool normal = SefoFile::isLexicallyNormal(r.in);
        if (normal) EXPECT_EQ(r.out, r.in);
        EXPECT_EQ(normal, &r >= &rows[std::size(rows) - 4]) << "[" << r.in << "]";
    }
    // A NUL ends the path for every other use of it.
    EXPECT_FALSE(SefoFile::isLexicallyNormal(std::string("a\0/../b", 7)));
}

// Long paths are read several bytes a step: what spoils a normal form is
// seen wherever it falls, across the steps' bounds too, and what only looks
// like it is not.
TEST(SefoFilePath, NormalFormIsJudgedAnywhereInALongPath) {
    const struct {
        std::string piece;
        bool normal;
    } pieces[] = {
        {"//", false},  {"/./", false},  {"/../", false}, {std::string("/\0/", 3), false},
        {"/.a/", true}, {"/..b/", true}, {"/.../", true}, {"/a./", true},
    };
    for (const auto& piece : pieces) {
        for (size_t at = 0; at <= 40; ++at) {
            const std::string path = "/w" + std::string(at, 'x') + piece.piece + std::string(40 - at, 'y') + "z";
            EXPECT_EQ(SefoFile::isLexicallyNormal(path), piece.normal) << at << " [" << path << "]";
        }
        // At the end, with no separator after it, after any number of steps.
        const std::string tail = piece.piece.substr(0, piece.piece.size() - 1);
        for (size_t length = 1; length <= 40; ++length) {
            const std::string path = "/" + std::string(length, 'x') + tail;
            EXPECT_EQ(SefoFile::isLexicallyNormal(path), piece.normal && tail != "/") << "[" << path << "]";
        }
    }
}

TEST(SefoFilePath, TrailingSeparatorRemoval) {
    const struct {
        const char* in;
        bool keepDot;
        const char* out;
    } rows[] = {
        {"a/", false, "a"},      {"a/", true, "a"},    {"a//", false, "a/"},  {"//", false, "/"},
        {"a/.", false, "a"},     {"a/.", true, "a/."}, {"/a/.", false, "/a"}, {"/.", false, "/."},
        {"a/..", false, "a/.."}, {"/", false, "/"},    {"", false, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(SefoFile::normalizeTrailingDirectorySeparator(r.in, r.keepDot), r.out) << r.in << " " << r.keepDot;
    EXPECT_EQ(SefoFile::normalizeTrailingDirectorySeparator(SefoFile("a/b/").getNormalizedPath(), false), "a/b");

    EXPECT_TRUE(SefoFile::endsWithSeparator("a/"));
    EXPECT_TRUE(SefoFile::endsWithSeparator("/."));
    EXPECT_FALSE(SefoFile::endsWithSeparator("."));
    EXPECT_FALSE(SefoFile::endsWithSeparator(""));
    EXPECT_FALSE(SefoFile::endsWithSeparator("a/.."));
}

TEST(SefoFilePath, NameParentAndRoot) {
    const Row names[] = {{"a/b", "b"}, {"/a", "a"}, {"a/b/", "."}, {"/", "/"}, {"", ""}};
    for (const auto& r : names) EXPECT_EQ(SefoFile(r.in).getName(), r.out) << r.in;

    const Row parents[] = {{"/a/b", "/a"}, {"/a", "/"}, {"a/b/", "a/b"}, {"a", ""}};
    for (const auto& r : parents) {
        std::unique_ptr<SefoFile> p(SefoFile(r.in).createParent());
        ASSERT_NE(p, nullptr) << r.in;
        EXPECT_EQ(p->getPath(), r.out) << r.in;
    }
    for (const char* root : {"/", "///", "//host", "//host/", ""})
        EXPECT_EQ(std::unique_ptr<SefoFile>(SefoFile(root).createParent()), nullptr) << root;

    std::string root = "x";
    EXPECT_EQ(SefoFile::removeRootPath("//a", root), "/a");
    EXPECT_EQ(root, "/");
    EXPECT_EQ(SefoFile::removeRootPath("a/b", root), "a/b");
    EXPECT_EQ(root, "");
    root = "x";
    EXPECT_EQ(SefoFile::removeRootPath("", root), "");
    EXPECT_EQ(root, "");
}

TEST(SefoFilePath, ComparisonsAndAbsoluteness) {
    EXPECT_FALSE(SefoFile("a").equals(SefoFile("a/")));
    EXPECT_FALSE(SefoFile("a").equals(SefoFile("./a")));
    EXPECT_TRUE(SefoFile("a/b").equals(*std::unique_ptr<SefoFile>(SefoFile("a/b").createClone())));

    EXPECT_TRUE(SefoFile::compareNames("x.log", "x.log"));
    EXPECT_FALSE(SefoFile::compareNames("x.log", "X.log"));
    EXPECT_TRUE(SefoFile::nameStartsWith(".zyr.out.1", ".zyr.out"));
    EXPECT_FALSE(SefoFile::nameStartsWith("a.zyr.out", ".zyr.out"));
    EXPECT_TRUE(SefoFile::nameStartsWith("any", ""));

    const struct {
        const char* path;
        bool absolute;
    } rows[] = {{"//host", false}, {"//host/a", true}, {"/a", true},  {"", false},
                {"a/b", false},    {"//", true},       {"///a", true}};
    for (const auto& r : rows) {
        EXPECT_EQ(SefoFile(r.path).isAbsolute(), r.absolute) << r.path;
        EXPECT_EQ(SefoFile(r.path).isRelative(), !r.absolute) << r.path;
    }
}

TEST(SefoFilePath, PathFormsStopAtNul) {
    const SefoFile f(std::string("a/./b\0/../c", 11));
    EXPECT_EQ(f.getPath(), "a/./b");
    EXPECT_EQ(f.getNormalizedPath(), "a/b");
    EXPECT_EQ(f.getName(), "b");
}

// The resolved forms read the working directory, so they run in a child
// that may change it freely.
template <typename Body>
int inChildAt(const std::string& dir, Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(SefoFilePath, AbsoluteAndCanonicalForms) {
    zyrtest::TempDir dir;
    dir.write("f", "x");
    ASSERT_EQ(symlink("f", dir.file("l").c_str()), 0);
    char real[4096];
    ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
    const std::string base = real;

    EXPECT_EQ(inChildAt(base,
                        [&] {
                            int bad = 0;
                            bad |= SefoFile("x/../y").getAbsolutePath() != base + "/x/../y";
                            bad |= (SefoFile("x/../y").getNormalizedAbsolutePath() != base + "/y") << 1;
                            bad |= (SefoFile("").getAbsolutePath() != base) << 2;
                            bad |= (SefoFile("/abs/./p").getAbsolutePath() != "/abs/./p") << 3;
                            // A missing element falls back to the normal form, relative as given.
                            bad |= (SefoFile("x/../y").getCanonicalPath() != "y") << 4;
                            bad |= (SefoFile("./l").getCanonicalPath() != base + "/f") << 5;
                            return bad;
                        }),
              0);

    // With the working directory gone the absolute form fails as Boost does.
    zyrtest::TempDir gone;
    const std::string goneDir = gone.file("d");
    ASSERT_EQ(mkdir(goneDir.c_str(), 0700), 0);
    EXPECT_EQ(inChildAt(goneDir,
                        [&] {
                            if (rmdir(goneDir.c_str()) != 0) return 10;
                            try {
                                SefoFile("rel").getAbsolutePath();
                                return 11;
                            } catch (const boost::filesystem::filesystem_error&) {}
                            return SefoFile("rel/../x").getCanonicalPath() == "x" ? 0 : 12;
                        }),
              0);
}

}  // namespace
