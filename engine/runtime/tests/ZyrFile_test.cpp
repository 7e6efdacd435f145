/*
 * Checks the engine's file class over real temporary directories: a file object with nothing
 * loaded, links, overlong names, directory iteration and attributes. Iteration starts with
 * resetDirectoryIterator, optionally with a filter; hasNext then fetches an accepted entry and
 * keeps it until createNext hands it to the caller, who owns it. The helper classes make this
 * visible by counting live entries and recording what the filter was asked.
 */
#include "engine/runtime/ZyrFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/ZyrFilenameFilter.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/TempDir.h"

using _zyr::_rt::ZyrFile;
using _zyr::_rt::ZyrFilenameFilter;

namespace {

// Exposes the protected loader for the late-path case.
class LateFile : public ZyrFile {
public:
    using ZyrFile::_loadFile;
};

// Counts live entries made by the creation hook, so that refused entries
// are seen to be freed.
class CountedFile : public ZyrFile {
public:
    static int live;
    explicit CountedFile(sefo::io::SefoFile* f) : ZyrFile(f) { ++live; }
    explicit CountedFile(const std::string& p) : ZyrFile(p) { ++live; }
    ~CountedFile() override { --live; }

protected:
    // Entries of the iteration come from this hook, so they are counted too. They are deleted
    // through ZyrFile pointers, and the virtual destructor keeps the count right.
    ZyrFile* _createNext(sefo::io::SefoFile* f) override { return new CountedFile(f); }
};
int CountedFile::live = 0;

// Answers with the given function and records the directory passed on each call, so the length of
// directories is the number of entries it was asked about.
class Filter : public ZyrFilenameFilter {
public:
    explicit Filter(std::function<bool(const std::string&)> f) : f_(std::move(f)) {}
    bool accept(const ZyrFile& directory, const std::string& name) override {
        directories.push_back(directory.getPath());
        return f_(name);
    }
    std::vector<std::string> directories;

private:
    std::function<bool(const std::string&)> f_;
};

// Reads the iteration to its end, freeing each entry, and checks that createNext then gives null.
// A set is returned because a directory lists its entries in no fixed order.
std::set<std::string> names(ZyrFile& dir) {
    std::set<std::string> out;
    while (dir.hasNext()) {
        std::unique_ptr<ZyrFile> e(dir.createNext());
        out.insert(e->getName());
    }
    EXPECT_EQ(dir.createNext(), nullptr);
    return out;
}

// Takes the number after ":L" in the exception text: "X:L7 : m" gives 7, since stoi stops at the
// space. Gives -1 when the mark is missing.
int lineOf(const sefo::_rt::SefoException& e) {
    const std::string w = e.what();
    const size_t p = w.find(":L");
    return p == std::string::npos ? -1 : std::stoi(w.substr(p + 2));
}

}  // namespace

TEST(ZyrFile, WithoutInnerFileRefusesWork) {
    ZyrFile empty;
    EXPECT_FALSE(empty.isSubstantial());
    std::unique_ptr<ZyrFile> clone(empty.createClone());
    EXPECT_FALSE(clone->isSubstantial());
    try {
        empty.getPath();
        FAIL();
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        // The line carried by the exception is part of what is checked, here and with 531 below,
        // so a change of either number in the class must be made here as well.
        EXPECT_EQ(lineOf(e), 615);
    }
    sefo::io::SefoFileAttributes attributes;
    try {
        empty.readAttributes(attributes, true);
        FAIL();
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        EXPECT_EQ(lineOf(e), 531);
        EXPECT_NE(std::string(e.what()).find("No file is loaded yet."), std::string::npos);
    }
    ZyrFile real("/tmp");
    // The error tells which side is empty: an empty argument is an illegal argument, an empty
    // receiver an illegal state.
    EXPECT_THROW(real.equals(empty), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(empty.equals(real), sefo::_rt::SefoIllegalStateException);
    const ZyrFile* none = nullptr;
    const ZyrFile* hollow = &empty;
    // The typed pointers pick the pointer constructor. Braces are needed because ZyrFile(none) as
    // a statement would declare a variable called none.
    EXPECT_THROW(ZyrFile{none}, sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrFile{hollow}, sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(real.renameTo(empty), sefo::_rt::SefoIllegalArgumentException);

    // A path loaded after construction must behave like one given at once. Nothing has to exist on
    // disk, as path and parent name come from the text alone.
    LateFile late;
    late._loadFile(std::string("some/dir/name.txt"));
    ASSERT_TRUE(late.isSubstantial());
    std::unique_ptr<sefo::io::SefoFile> reference(sefo::io::SefoFile::createInstance("some/dir/name.txt"));
    EXPECT_EQ(late.getPath(), reference->getPath());
    std::unique_ptr<ZyrFile> parent(late.createParent());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->getName(), "dir");
}

TEST(ZyrFile, DeadSymlink) {
    zyrtest::TempDir dir;
    const std::string target = dir.write("target", "x");
    ASSERT_EQ(::symlink(dir.file("missing").c_str(), dir.file("dead").c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), dir.file("live").c_str()), 0);
    ZyrFile dead(dir.file("dead"));
    EXPECT_TRUE(dead.isDeadSymlink());
    // True asks about the link itself, which is there; false follows it to the missing target.
    EXPECT_TRUE(dead.exists(true));
    EXPECT_FALSE(dead.exists(false));
    EXPECT_FALSE(ZyrFile(dir.file("live")).isDeadSymlink());
    EXPECT_FALSE(ZyrFile(target).isDeadSymlink());
    // With no link at all there is no dead link either, although this path does not exist.
    EXPECT_FALSE(ZyrFile(dir.file("missing")).isDeadSymlink());
}

// A name, or a whole path, too long to look up is no file, folder or link, as
// a missing one is; the foundation's tests beneath throw for it.
TEST(ZyrFile, ANameTooLongToLookUpIsNeitherThereNorAFileFolderOrLink) {
    zyrtest::TempDir dir;
    // Each added part is 200 characters, within the 255 a single name may have, so here only the
    // whole path exceeds PATH_MAX. The 256-character name below breaks the other limit.
    std::string deep = dir.file("d");
    while (deep.size() <= PATH_MAX) deep += "/" + std::string(200, 'd');
    for (const std::string& path : {dir.file(std::string(256, 'n')), deep}) {
        const ZyrFile file(path);
        for (const bool nonRef : {false, true}) {
            EXPECT_FALSE(file.exists(nonRef)) << path.size();
            EXPECT_FALSE(file.isFile(nonRef)) << path.size();
            EXPECT_FALSE(file.isDirectory(nonRef)) << path.size();
        }
        EXPECT_FALSE(file.isSymlink()) << path.size();
        EXPECT_EQ(file.length(), 0u) << path.size();
    }
}

TEST(ZyrFile, FilteredIterationHandsOutAcceptedEntriesOnly) {
    zyrtest::TempDir dir;
    for (const char* n : {"a.txt", "b.log", "c.txt"}) dir.write(n, "");
    CountedFile d(dir.path());
    // The size test keeps the subtraction from wrapping below zero for names shorter than four
    // characters, and also refuses a file called just ".txt".
    Filter txt([](const std::string& n) { return n.size() > 4 && n.substr(n.size() - 4) == ".txt"; });
    d.resetDirectoryIterator(&txt);
    EXPECT_EQ(names(d), (std::set<std::string>{"a.txt", "c.txt"}));
    // The filter is asked with the directory, not the entry.
    ASSERT_EQ(txt.directories.size(), 3u);
    EXPECT_EQ(txt.directories[0], d.getPath());

    Filter none([](const std::string&) { return false; });
    d.resetDirectoryIterator(&none);
    // With every entry refused, hasNext has to run through all three before it can answer false.
    EXPECT_FALSE(d.hasNext());
    EXPECT_EQ(d.createNext(), nullptr);
    EXPECT_EQ(CountedFile::live, 1);  // only d itself: every refused entry was freed

    // Resetting without a filter drops the earlier one.
    d.resetDirectoryIterator();
    EXPECT_EQ(names(d), (std::set<std::string>{"a.txt", "b.log", "c.txt"}));
}

TEST(ZyrFile, HasNextFetchesOnceAndKeepsTheEntry) {
    zyrtest::TempDir dir;
    dir.write("only", "");
    dir.write("second", "");
    ZyrFile d(dir.path());
    int seen = 0;
    std::string found;
    Filter count([&](const std::string& n) {
        ++seen;
        found = n;
        return true;
    });
    d.resetDirectoryIterator(&count);
    EXPECT_TRUE(d.hasNext());
    EXPECT_TRUE(d.hasNext());
    // The second hasNext answered from the entry already held, so the filter was asked once.
    EXPECT_EQ(seen, 1);
    std::unique_ptr<ZyrFile> first(d.createNext());
    ASSERT_NE(first, nullptr);
    // createNext hands out that held entry without asking the filter again; otherwise the count
    // would be 2 and the name could differ from the one found.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(first->getName(), found);
    // The second entry is still unread, so the iteration is ended early.
    d.abortDirectoryIterator();
}

TEST(ZyrFile, ReadAttributesLoadsNoNamesOrSize) {
    zyrtest::TempDir dir;
    const std::string f = dir.write("f", "12345");
    ZyrFile file(f);
    sefo::io::SefoFileAttributes attributes;
    file.readAttributes(attributes, true);
    EXPECT_TRUE(attributes.hasAttribute(0x40000000u | 0x20000000u));
    EXPECT_FALSE(attributes.hasAttribute(0x00080000u));
    EXPECT_FALSE(attributes.hasAttribute(0x00040000u));
    EXPECT_FALSE(attributes.hasAttribute(0x00800000u));
    // The size is still available from the file object: the five bytes written above.
    EXPECT_EQ(file.length(), 5u);

    file.writeUnixModes(0640);
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    // The mask drops the file type bits that stat puts in the same field, leaving only the
    // permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ZyrFile other(dir.path());
    EXPECT_TRUE(file.residesInDeviceOf(other, false));
}
