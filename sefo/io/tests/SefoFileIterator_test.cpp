// Iterating over a directory's entries with the file object.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFilenameFilter.h"
#include "sefo/io/tests/SefoFileTestSupport.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "testsupport/TempDir.h"

using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoSecurityException;
using sefo::io::SefoFile;
using sefo::io::SefoFilenameFilter;

namespace {

class RejectAll : public SefoFilenameFilter {
public:
    bool accept(const SefoFile&, const std::string&) override { return false; }
};

class SuffixFilter : public SefoFilenameFilter {
public:
    explicit SuffixFilter(std::string suffix) : _suffix(std::move(suffix)) {}
    bool accept(const SefoFile& directory, const std::string& name) override {
        seenDirectory = directory.getPath();
        return name.size() >= _suffix.size() &&
               name.compare(name.size() - _suffix.size(), _suffix.size(), _suffix) == 0;
    }
    std::string seenDirectory;

private:
    std::string _suffix;
};

std::set<std::string> drain(SefoFile& dir) {
    std::set<std::string> paths;
    while (dir.hasNext()) {
        std::unique_ptr<SefoFile> entry(dir.createNext());
        if (!entry) break;
        paths.insert(entry->getPath());
    }
    EXPECT_EQ(std::unique_ptr<SefoFile>(dir.createNext()), nullptr);
    return paths;
}

TEST(SefoFileIterator, NeverStartedRaises) {
    zyrtest::TempDir dir;
    SefoFile d(dir.path());
    EXPECT_THROW(d.hasNext(), SefoIllegalStateException);
    EXPECT_THROW(d.createNext(), SefoIllegalStateException);
    EXPECT_THROW(d.abortDirectoryIterator(), SefoIllegalStateException);
}

TEST(SefoFileIterator, YieldsEveryEntryJoinedToTheDirectoryPath) {
    zyrtest::TempDir dir;
    dir.write("x", "");
    dir.write("y", "");
    SefoFile d(dir.path());
    d.resetDirectoryIterator();
    EXPECT_EQ(drain(d), (std::set<std::string>{dir.file("x"), dir.file("y")}));
    EXPECT_FALSE(d.hasNext());

    // A trailing separator is not doubled; a reset starts over.
    SefoFile slash(dir.path() + "/");
    slash.resetDirectoryIterator();
    EXPECT_EQ(drain(slash), (std::set<std::string>{dir.file("x"), dir.file("y")}));
    slash.resetDirectoryIterator();
    EXPECT_EQ(drain(slash).size(), 2u);

    // createNext alone, without hasNext.
    d.resetDirectoryIterator();
    std::unique_ptr<SefoFile> a(d.createNext()), b(d.createNext()), c(d.createNext());
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
}

TEST(SefoFileIterator, EmptyDirectoryAndNonDirectories) {
    zyrtest::TempDir dir;
    SefoFile d(dir.path());
    d.resetDirectoryIterator();
    EXPECT_FALSE(d.hasNext());

    SefoFile f(dir.write("f", ""));
    f.resetDirectoryIterator();
    EXPECT_FALSE(f.hasNext());
    EXPECT_EQ(std::unique_ptr<SefoFile>(f.createNext()), nullptr);

    // The directory replaced by a file while iterating ends the iteration.
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    dir.write("sub/e", "");
    SefoFile sub(dir.file("sub"));
    sub.resetDirectoryIterator();
    ASSERT_EQ(unlink(dir.file("sub/e").c_str()), 0);
    ASSERT_EQ(rmdir(dir.file("sub").c_str()), 0);
    dir.write("sub", "now a file");
    EXPECT_FALSE(sub.hasNext());
    EXPECT_EQ(std::unique_ptr<SefoFile>(sub.createNext()), nullptr);
}

TEST(SefoFileIterator, Filters) {
    zyrtest::TempDir dir;
    dir.write("a.log", "");
    dir.write("b.txt", "");
    dir.write("c.log", "");
    SefoFile d(dir.path());
    RejectAll none;
    d.resetDirectoryIterator(&none);
    EXPECT_FALSE(d.hasNext());

    SuffixFilter logs(".log");
    d.resetDirectoryIterator(&logs);
    EXPECT_EQ(drain(d), (std::set<std::string>{dir.file("a.log"), dir.file("c.log")}));
    EXPECT_EQ(logs.seenDirectory, dir.path());
}

TEST(SefoFileIterator, AbortKeepsOnlyTheEntryFetchedAhead) {
    zyrtest::TempDir dir;
    for (const char* n : {"1", "2", "3"}) dir.write(n, "");
    SefoFile d(dir.path());
    d.resetDirectoryIterator();
    ASSERT_TRUE(d.hasNext());
    d.abortDirectoryIterator();
    EXPECT_TRUE(d.hasNext());
    std::unique_ptr<SefoFile> held(d.createNext());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getPath().rfind(dir.path() + "/", 0), 0u);
    EXPECT_FALSE(d.hasNext());
    EXPECT_EQ(std::unique_ptr<SefoFile>(d.createNext()), nullptr);
}

TEST(SefoFileIterator, ObjectsIterateIndependently) {
    zyrtest::TempDir dir;
    dir.write("x", "");
    dir.write("y", "");
    SefoFile one(dir.path()), two(dir.path());
    one.resetDirectoryIterator();
    two.resetDirectoryIterator();
    std::unique_ptr<SefoFile> first(one.createNext());
    EXPECT_EQ(drain(two).size(), 2u);
    EXPECT_EQ(drain(one).size(), 1u);
    // A copy starts without an iteration of its own.
    SefoFile copy(one);
    EXPECT_THROW(copy.hasNext(), SefoIllegalStateException);
}

TEST(SefoFileIterator, UnreadableDirectoryRaisesSecurityError) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    zyrtest::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("closed").c_str(), 0711), 0);
    const std::string closed = dir.file("closed");
    EXPECT_EQ(sefofiletest::runAsNobody([&] {
                  int bad = 0;
                  RejectAll filter;
                  const std::string tail = " (" + closed + ", error=13, " + strerror(EACCES) + ").";
                  SefoFile d(closed);
                  try {
                      d.resetDirectoryIterator();
                      bad |= 1;
                  } catch (const SefoSecurityException& e) {
                      bad |= (e.getMessage() != "A security error occurred in resetting directory iterator." + tail)
                             << 1;
                  }
                  // A failed first reset leaves the iteration unstarted.
                  try {
                      d.hasNext();
                      bad |= 1 << 2;
                  } catch (const SefoIllegalStateException&) {}
                  try {
                      d.resetDirectoryIterator(&filter);
                      bad |= 1 << 3;
                  } catch (const SefoSecurityException& e) {
                      bad |= (e.getMessage() !=
                              "A security error occurred in resetting directory iterator with a filter." + tail)
                             << 4;
                  }
                  return bad;
              }),
              0);
}

}  // namespace
