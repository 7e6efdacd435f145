/*
 * Exercises the list that hands sources from a supplier to a consumer, and the sources put into
 * it. The list keeps running answers about what was added (whether nothing was found, whether all
 * were directories) and a cursor that may catch up with the supplier and go on later. createEntry
 * turns a path and its settings into a source, choosing between one that reads the real file and
 * one that invents its files for measuring. The last tests follow the invented files of a
 * directory and the rules by which a link to a directory counts as one.
 */
#include "engine/transfer/initiator/sources/ZyrdtiSourceList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriInputFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiNoApplicationIOSource.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/TempDir.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriInputFile;
using _zyr::driver::transfer::initiator::ZyrdtiNoApplicationIOSource;
using _zyr::driver::transfer::initiator::ZyrdtiSource;
using _zyr::driver::transfer::initiator::ZyrdtiSourceList;

namespace zyrdti_source_list_test {

// The caller owns the result: the tests below either hand it to a list or wrap it in a unique_ptr.
ZyrdtiSource* source(const std::string& path) {
    return ZyrdtiSource::createInstance(path, "", 0);
}

TEST(ZyrdtiSourceList, TracksMissingSourcesAndOmittedDirectories) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("file", "x");
    const std::string link = dir.file("dangling");
    // The target is never created, so a check that follows the link finds nothing while the link
    // itself is there.
    ASSERT_EQ(symlink(dir.file("gone").c_str(), link.c_str()), 0);

    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool regex;
        bool checkOmitDir;
        bool notFound;
        bool omitDir;
    };
    // Both answers start true, as the empty list shows, and added sources turn them false. One
    // source that exists is enough to clear notFound, so it means that none was found, not that
    // some are missing. A wildcard or regex path clears it without any file of that name. omitDir
    // stays true while every source is a directory, and is false whenever checkOmitDir is off.
    const std::vector<Case> cases = {
        {"none", {}, false, true, true, true},
        {"missing only", {dir.file("a"), dir.file("b")}, false, true, true, false},
        {"missing and present", {dir.file("a"), file}, false, true, false, false},
        {"dangling link exists", {link}, false, false, false, false},
        {"wildcards", {dir.file("*.txt")}, false, true, false, false},
        {"regex", {dir.file("a")}, true, true, false, false},
        {"directories", {dir.path(), dir.path()}, false, true, false, true},
        {"directories untracked", {dir.path()}, false, false, false, false},
    };
    for (const Case& c : cases) {
        ZyrdtiSourceList list;
        list.setRegex(c.regex);
        list.setCheckOmitDir(c.checkOmitDir);
        for (const std::string& p : c.paths) list.add(source(p));
        EXPECT_EQ(list.isAnySourceNotFound(), c.notFound) << c.name;
        EXPECT_EQ(list.isAnySourceOmitDir(), c.omitDir) << c.name;
        EXPECT_EQ(list.getNumberOfSources(), c.paths.size()) << c.name;
    }
}

TEST(ZyrdtiSourceList, ConsumerGetsSourcesAddedAfterItCaughtUp) {
    ZyrdtiSourceList list;
    list.resetIterator();
    EXPECT_FALSE(list.hasNext());
    EXPECT_EQ(list.getIndex(), UINT64_MAX);  // before the first: -1
    // The supply is not finished here, yet next throws at once and does not wait for a source; a
    // consumer has to ask hasNext first.
    EXPECT_THROW(list.next(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(list.add(nullptr), sefo::_rt::SefoNullPointerException);
    // A plain input file is not a ZyrdtiSource, so the list refuses it. The unique_ptr still owns
    // it afterwards: a refused add must not take ownership, or the file would be deleted twice.
    std::unique_ptr<VuriInputFile> plain(new VuriInputFile("/plain"));
    EXPECT_THROW(list.add(plain.get()), sefo::_rt::SefoIllegalArgumentException);

    std::thread supplier([&list] {
        // Each index equals the position in the list, so the order can be checked from the indexes
        // alone.
        for (int i = 0; i < 100; ++i) list.add(ZyrdtiSource::createInstance("/s" + std::to_string(i), "", i));
        list.finishSupply();
    });
    std::vector<uint32_t> seen;
    // Counts to 100 and does not stop at the first false hasNext, which here may just mean that
    // the supplier has not added the next source yet.
    while (seen.size() < 100) {
        if (list.hasNext()) {
            seen.push_back(list.next()->getIndex());
        } else {
            std::this_thread::yield();
        }
    }
    // The consumer can have all 100 sources before finishSupply has run, so isSupplyFinished is
    // certain only after the join.
    supplier.join();
    for (uint32_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
    // The index is that of the source last given, 99, and not one past it.
    EXPECT_EQ(list.getIndex(), 99u);
    EXPECT_TRUE(list.isSupplyFinished());
}

TEST(ZyrdtiSource, EntryTakesRelativePathsBelowTheirBase) {
    ZyrdtiSource::EntrySettings s;
    // A relative entry is placed below this directory, giving /w/a/b, and the path as it was
    // written, a/b, stays available through getRelativePathFile.
    s.currentDirectory = "/w";
    std::unique_ptr<ZyrdtiSource> relative(ZyrdtiSource::createEntry("a/b", 3, s));
    EXPECT_EQ(relative->getPath(), "/w/a/b");
    EXPECT_EQ(relative->getRelativePathFile().getPath(), "a/b");
    EXPECT_EQ(relative->getIndex(), 3u);

    // An absolute entry ignores the current directory and has no relative part, so asking for one
    // throws.
    std::unique_ptr<ZyrdtiSource> absolute(ZyrdtiSource::createEntry("/x/y", 0, s));
    EXPECT_EQ(absolute->getPath(), "/x/y");
    EXPECT_FALSE(absolute->hasRelativePathFile());
    EXPECT_THROW(absolute->getRelativePathFile(), sefo::_rt::SefoIllegalStateException);

    // With a files-from list the base is the list's source directory. A relative one is itself
    // taken below the current directory, so /w, src and a/b give /w/src/a/b; an absolute one
    // replaces the current directory, giving /abs/a/b.
    s.syncExRsyncCompatible = true;
    s.syncExFilesFrom = "list.txt";
    s.syncExFilesFromSourceDirectory = "src";
    EXPECT_EQ(std::unique_ptr<ZyrdtiSource>(ZyrdtiSource::createEntry("a/b", 0, s))->getPath(), "/w/src/a/b");
    s.syncExFilesFromSourceDirectory = "/abs";
    EXPECT_EQ(std::unique_ptr<ZyrdtiSource>(ZyrdtiSource::createEntry("a/b", 0, s))->getPath(), "/abs/a/b");

    // An empty current directory is an error even though the source directory is still the
    // absolute /abs.
    s.currentDirectory.clear();
    try {
        ZyrdtiSource::createEntry("a/b", 0, s);
        ADD_FAILURE() << "made without a current directory";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), 1);
    }
}

TEST(ZyrdtiSource, MeasuringEntriesInventTheirFiles) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("file", "x");
    ZyrdtiSource::EntrySettings s;
    // The file on disk holds one byte, but the source answers with the 1,000 bytes set here. The
    // number of files matters for a directory: a file has nothing to iterate, whatever that number
    // is.
    s.noApplicationIO = true;
    s.noApplicationIONumberOfFiles = 5;
    s.noApplicationIOFileSize = 1000;

    std::unique_ptr<ZyrdtiSource> asFile(ZyrdtiSource::createEntry(file, 0, s));
    ASSERT_NE(dynamic_cast<ZyrdtiNoApplicationIOSource*>(asFile.get()), nullptr);
    EXPECT_TRUE(asFile->isFile());
    EXPECT_FALSE(asFile->hasNext());
    EXPECT_EQ(asFile->length(), 1000u);

    std::unique_ptr<ZyrdtiSource> asDirectory(ZyrdtiSource::createEntry(dir.path(), 0, s));
    EXPECT_TRUE(asDirectory->isDirectory());

    // Starts from fresh settings, so the devices and the time alone bring about the endless
    // length, without the option used above.
    s = ZyrdtiSource::EntrySettings();
    s.noApplicationIOUsingSpecialDevices = true;
    s.noApplicationIOTimeToMeasureInSec = 10;
    std::unique_ptr<ZyrdtiSource> endless(ZyrdtiSource::createEntry(file, 0, s));
    EXPECT_EQ(endless->length(), static_cast<uint64_t>(INT64_MAX));

    // Devices without a time do not measure, and the entry becomes an ordinary source again.
    s.noApplicationIOTimeToMeasureInSec = 0;
    std::unique_ptr<ZyrdtiSource> plain(ZyrdtiSource::createEntry(file, 0, s));
    EXPECT_EQ(dynamic_cast<ZyrdtiNoApplicationIOSource*>(plain.get()), nullptr);
}

TEST(ZyrdtiNoApplicationIOSource, DirectoryYieldsItsInventedFiles) {
    zyrtest::TempDir dir;
    // The files it invents take over its index, 4, and its length, 77.
    ZyrdtiNoApplicationIOSource source(dir.path(), "", 4, 3, 77, true);
    EXPECT_TRUE(source.exists());
    std::vector<std::string> names;
    source.resetDirectoryIterator();
    std::unique_ptr<ZyrdtiNoApplicationIOSource> clone;
    while (source.hasNext()) {
        std::unique_ptr<ZyrdtiNoApplicationIOSource> next(source.createNext());
        EXPECT_TRUE(next->isFile());
        EXPECT_TRUE(next->exists());  // never looked up
        EXPECT_EQ(next->length(), 77u);
        EXPECT_EQ(next->getIndex(), 4u);
        names.push_back(next->getName());
        // Cloned after the first createNext, when the cursor stands at 1. Both share nothing
        // afterwards: the source runs on to its end while the clone still gives file_nodiskio_1.
        if (!clone) clone.reset(source.createClone());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"file_nodiskio_0", "file_nodiskio_1", "file_nodiskio_2"}));
    // At the end createNext answers null and does not throw, unlike next of the list.
    EXPECT_EQ(source.createNext(), nullptr);
    std::unique_ptr<ZyrdtiNoApplicationIOSource> fromClone(clone->createNext());
    EXPECT_EQ(fromClone->getName(), "file_nodiskio_1");  // the clone goes on where it was made

    source.resetDirectoryIterator();
    EXPECT_TRUE(source.hasNext());
    // Ends the iteration with all three files still to come.
    source.abortDirectoryIterator();
    EXPECT_FALSE(source.hasNext());

    // The source named by the caller is looked up on disk, so a missing path does not exist and is
    // no directory, whereas its invented files always answer that they exist.
    ZyrdtiNoApplicationIOSource missing(dir.file("missing"), "", 0, 0, -1, true);
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_FALSE(missing.isDirectory());
}

TEST(ZyrdtiSource, DirectoryRulesForLinks) {
    zyrtest::TempDir dir;
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(dir.path().c_str(), link.c_str()), 0);
    const _zyr::_rt::ZyrFile linkFile(link);
    // The first flag makes a link count as itself and not as the directory behind it; the second
    // overrides that. Without the first flag the link is followed. A regular file is no directory
    // under any of this.
    EXPECT_FALSE(ZyrdtiSource::asDirectory(linkFile, true, false));
    EXPECT_TRUE(ZyrdtiSource::asDirectory(linkFile, true, true));
    EXPECT_TRUE(ZyrdtiSource::asDirectory(linkFile, false, false));
    EXPECT_FALSE(ZyrdtiSource::asDirectory(_zyr::_rt::ZyrFile(dir.write("f", "")), false, true));

    std::unique_ptr<ZyrdtiSource> viaLink(source(link));
    // While the third flag is off, the first keeps the link from being a directory unless the
    // fourth is on. Once the third is on, the second decides: the fourth alone no longer helps. A
    // real directory needs none of the flags.
    EXPECT_FALSE(viaLink->willPerformAsDirectory(true, false, false, false));
    EXPECT_TRUE(viaLink->willPerformAsDirectory(true, false, false, true));
    EXPECT_FALSE(viaLink->willPerformAsDirectory(false, false, true, true));
    EXPECT_TRUE(viaLink->willPerformAsDirectory(false, true, true, false));
    EXPECT_TRUE(std::unique_ptr<ZyrdtiSource>(source(dir.path()))->willPerformAsDirectory(false, false, false, false));
}

}  // namespace zyrdti_source_list_test
