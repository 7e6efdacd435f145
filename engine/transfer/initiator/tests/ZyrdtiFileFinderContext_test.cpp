// The walk of the sources: which records it makes, under which names, in
// which order, and how it holds a record back until there is room.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderContext.h"
#include "engine/transfer/initiator/tests/FinderRig.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace fs = std::filesystem;

using _zyr::driver::transfer::ZyrdtCopyMode;
using findertest::FinderRig;
using findertest::FinderRun;
using findertest::Record;
using findertest::specifiersOf;
using Context = _zyr::driver::transfer::initiator::ZyrdtiFileFinderContext;

namespace zyrdti_file_finder_context_test {

// A chain of directories, one mkdir at a time.
void makeChain(const std::string& root, const std::string& chain) {
    std::string path = root;
    for (const auto& component : fs::path(chain)) {
        path += "/" + component.string();
        ::mkdir(path.c_str(), 0755);
    }
}

void touch(const std::string& path, const std::string& content = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << content;
}

std::vector<std::string> sorted(std::vector<std::string> values) {
    std::sort(values.begin(), values.end());
    return values;
}

size_t indexOf(const std::vector<std::string>& values, const std::string& value) {
    return static_cast<size_t>(std::find(values.begin(), values.end(), value) - values.begin());
}

void rsyncCompatible(FinderRig& rig) {
    rig.v.isUseProperCopyAndSync = true;
    rig.v.isSyncEx = true;
    rig.v.isSyncExRsyncCompatible = true;
}

void relative(FinderRig& rig) {
    rig.v.isSyncEx = true;
    rig.v.isSyncExRsyncCompatible = true;
    rig.v.isSyncExRelative = true;
}

void followLinks(FinderRig& rig) {
    rig.v.isFollowSymbolicLink = true;
    rig.v.isCopySymbolicLink = true;
}

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        _src = _dir.file("src");
        touch(_src + "/a");
        touch(_src + "/sub/b");
        fs::create_directories(_src + "/empty");
    }

    // A fresh manager with the options set, walking the sources.
    std::vector<std::string> walk(const std::vector<std::string>& sources,
                                  const std::function<void(FinderRig&)>& set = nullptr,
                                  const std::function<void()>& beforeStep = nullptr) {
        _rig = std::make_unique<FinderRig>();
        if (set) set(*_rig);
        if (!_rig->ready) _rig->setUp();
        FinderRun run(*_rig);
        _run = &run;
        for (const std::string& source : sources) run.finder.notifySource(source);
        run.finder.notifySourceFinished();
        _records = run.steps(100000, beforeStep);
        _results = run.results;
        _run = nullptr;
        return specifiersOf(_records);
    }

    // A working map of one byte, filled by a file of the test's own until
    // the walk was refused the given number of times; after that each
    // record leaves the map once it was taken from the queue.
    std::function<void(FinderRig&)> fullMap = [this](FinderRig& rig) {
        rig.v.bufferSize = 1;
        rig.setUp();
        const _zyr::_rt::ZyrFile filler(_dir.write("filler", "filler"));
        _filler = _zyr::driver::transfer::initiator::ZyrdtiFile::createInstance(
            _zyr::_rt::ZyrFile(&filler), rig.manager.nextSequence(), "filler", "", true, true, false, false, false,
            false, 0, false, false, false);
        ASSERT_TRUE(rig.manager.putFile(_filler.get()));
    };
    std::function<void()> releaseMapAfter(size_t refusals) {
        return [this, refusals] {
            const std::vector<uint8_t>& results = _run->results;
            if (!_filler) {
                // As the requester would: what was taken leaves the map.
                for (const Record& record : _run->taken) _rig->manager.removeFile(record.sequence);
            } else if (static_cast<size_t>(std::count(results.begin(), results.end(), 17)) >= refusals) {
                _rig->manager.removeFile(_filler->getSequence());
                _filler.reset();
            }
        };
    }

    zyrtest::TempDir _dir;
    std::string _src;
    std::unique_ptr<FinderRig> _rig;
    _zyr::driver::transfer::initiator::ZyrdtiFileRef _filler;
    FinderRun* _run = nullptr;
    std::vector<Record> _records;
    std::vector<uint8_t> _results;
};

// The names the peer sees for one tree under the copy modes: contents or
// the directory itself, with enter and exit markers where the mode needs
// them; an empty directory is one record of its own.
TEST_F(WalkTest, SpecifiersFollowTheCopyMode) {
    struct Row {
        const char* what;
        bool proper;
        bool sync;
        bool rsync;
        bool trailing;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"plain copy sends the contents", false, false, false, false, {"./a", "./empty", "./sub/b"}},
        {"plain copy, trailing separator", false, false, false, true, {"./a", "./empty", "./sub/b"}},
        {"proper copy sends the directory",
         true,
         false,
         false,
         false,
         {"./src/a", "./src/empty", "./src/sub/b", "enter ./src", "enter ./src/sub"}},
        {"proper sync of 'src/' sends the contents",
         true,
         true,
         false,
         true,
         {"./a", "./empty", "./sub/b", "enter .", "enter ./sub"}},
        {"proper sync of 'src' sends the directory",
         true,
         true,
         false,
         false,
         {"./src/a", "./src/empty", "./src/sub/b", "enter ./src", "enter ./src/sub"}},
        {"rsync-compatible sync adds the exits",
         true,
         false,
         true,
         true,
         {"./a", "./empty", "./sub/b", "enter .", "enter ./sub", "exit .", "exit ./sub"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto set = [&row](FinderRig& rig) {
            rig.v.isUseProperCopyAndSync = row.proper;
            if (row.sync) rig.v.getCopyModeEnum = ZyrdtCopyMode::SYNC;
            rig.v.isSyncEx = row.rsync;
            rig.v.isSyncExRsyncCompatible = row.rsync;
        };
        EXPECT_EQ(sorted(walk({row.trailing ? _src + "/" : _src}, set)), sorted(row.expected));
    }
}

// Depth first: a directory's enter marker comes before its contents, its
// exit after them, and the first record below a directory carries the
// directory records of every level not announced yet.
TEST_F(WalkTest, DirectoriesAreWalkedDepthFirst) {
    const std::vector<std::string> names = walk({_src + "/"}, rsyncCompatible);
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names.front(), "enter .");
    EXPECT_EQ(names.back(), "exit .");
    EXPECT_LT(indexOf(names, "enter ./sub"), indexOf(names, "./sub/b"));
    EXPECT_LT(indexOf(names, "./sub/b"), indexOf(names, "exit ./sub"));
    EXPECT_EQ(indexOf(names, "exit ./sub"), indexOf(names, "enter ./sub") + 2);
    for (size_t i = 1; i < _records.size(); ++i) EXPECT_GT(_records[i].sequence, _records[i - 1].sequence);
    // The root's directory record travels with the first entry below it;
    // the subdirectory's with its own first entry.
    // Every directory's record travels once: with the first record
    // offered below it not yet announced (for the empty directory, its own).
    size_t directories = 0;
    for (const Record& record : _records) directories += record.directories;
    EXPECT_EQ(directories, 3u);
    EXPECT_GE(_records[1].directories, 1u) << _records[1].specifier;
    EXPECT_GE(_records[indexOf(names, "./sub/b")].directories, 1u);
    size_t waiting = 0;
    for (const std::string& call : _rig->events.calls()) waiting += call.rfind("waiting ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(waiting, names.size());
}

TEST_F(WalkTest, SingleFileIsSentUnderItsNameOrPrefixedAmongOthers) {
    walk({_src + "/a"});
    ASSERT_EQ(_records.size(), 1u);
    EXPECT_EQ(_records[0].specifier, "a");
    EXPECT_FALSE(_records[0].pathSpecifier);

    EXPECT_EQ(walk({_src + "/a", _src + "/sub/b"}), (std::vector<std::string>{"./a", "./b"}));
    EXPECT_TRUE(_records[0].pathSpecifier);
}

// A wildcard source lists its parent and keeps the names the pattern
// matches whole, at every level; no markers are made for the parent.
TEST_F(WalkTest, PatternSourceKeepsMatchingNames) {
    touch(_src + "/x.txt");
    touch(_src + "/x.txt.bak");
    touch(_src + "/t.txt/in.txt");
    touch(_src + "/t.txt/in.c");
    EXPECT_EQ(sorted(walk({_src + "/*.txt"}, [](FinderRig& rig) { rig.v.isUseProperCopyAndSync = true; })),
              (std::vector<std::string>{"./t.txt/in.txt", "./x.txt", "enter ./t.txt"}));
}

TEST_F(WalkTest, RelativeModeMakesImpliedDirectories) {
    touch(_dir.file("home/u/a/b/f"));
    walk({_dir.file("home/u/./a/b/f")}, relative);
    EXPECT_EQ(specifiersOf(_records),
              (std::vector<std::string>{"enter a", "enter a/b", "./a/b/f", "exit a", "exit a/b"}));
    EXPECT_EQ(_records[0].path, _dir.file("home/u/a"));
    EXPECT_EQ(_records[1].path, _dir.file("home/u/a/b"));

    // Given relative to the current directory, the implied directories are
    // found there, not below the process's own working directory.
    const std::string home = _dir.file("home");
    const auto below = [&home](FinderRig& rig) {
        relative(rig);
        rig.workingDirectory = home;
    };
    ASSERT_EQ(walk({"u/./a/b/f"}, below),
              (std::vector<std::string>{"enter a", "enter a/b", "./a/b/f", "exit a", "exit a/b"}));
    EXPECT_EQ(_records[0].path, _dir.file("home/u/a"));

    // No marker and no implied directory: the bare name.
    touch(_dir.file("home/u/f"));
    EXPECT_EQ(walk({"u/./f"}, below), (std::vector<std::string>{"f"}));
}

TEST_F(WalkTest, AbsoluteFileAtTheMarkerIsTheBareNameAsARelativeOneIs) {
    touch(_dir.file("home/u/f"));
    // It implies no folder, as u/./f does not: the transfer went no further
    // than the root context, which could not be made (an internal error).
    EXPECT_EQ(walk({_dir.file("home/u/./f")}, relative), (std::vector<std::string>{"f"}));
}

// A file or a folder right under "/" implies no folder either: each is
// named as it is at a marker. Both failed the transfer as an internal
// error, nothing sent, where rsync -R /etc sends etc/ and what it holds.
TEST_F(WalkTest, AFileOrAFolderRightUnderTheRootIsNamedAsAtTheMarker) {
    char folder[] = "/zyr-walk-XXXXXX";
    char file[] = "/zyr-walk-file-XXXXXX";
    if (::mkdtemp(folder) == nullptr) GTEST_SKIP() << "\"/\" is not writable";
    const int fd = ::mkstemp(file);
    if (fd >= 0) ::close(fd);
    const std::unique_ptr<char, void (*)(char*)> madeUnderRoot(folder, [](char* made) {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    });
    const std::unique_ptr<char, void (*)(char*)> fileUnderRoot(file, [](char* made) { ::unlink(made); });
    for (const std::string& given : {std::string(folder), std::string(file)}) {
        SCOPED_TRACE(given);
        const std::string copy = _dir.file("home") + given;
        if (given == folder) {
            touch(given + "/f");
            touch(given + "/sub/g");
            touch(copy + "/f");
            touch(copy + "/sub/g");
        } else {
            touch(copy);
        }
        const std::vector<std::string> atMarker = sorted(walk({_dir.file("home/.") + given}, relative));
        EXPECT_EQ(sorted(walk({given}, relative)), atMarker);
        EXPECT_FALSE(atMarker.empty());
    }
    EXPECT_EQ(walk({file}, relative), (std::vector<std::string>{std::string(file).substr(1)}));
}

TEST_F(WalkTest, MissingRootGivesOneFailureRecordEvenWhenRetried) {
    walk({_dir.file("missing"), _src + "/a"}, fullMap, releaseMapAfter(3));
    ASSERT_EQ(_records.size(), 2u);
    EXPECT_EQ(_records[0].abortReason, ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
    EXPECT_EQ(_records[0].specifier, _dir.file("missing"));
    EXPECT_EQ(_records[1].specifier, "./a");
    // Every refusal made the finder wait; nothing further was taken.
    EXPECT_EQ(std::count(_results.begin(), _results.end(), 17), 3);
}

TEST_F(WalkTest, RefusedRecordHoldsTheWalkBack) {
    const std::vector<std::string> names = walk({_src}, fullMap, releaseMapAfter(2));
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"./a", "./empty", "./sub/b"}));
    // The first record was refused twice, made the finder wait each time
    // and was queued first: no record was made while it was held back.
    EXPECT_EQ(std::count(_results.begin(), _results.end(), 17), 2);
    for (size_t i = 0; i < _records.size(); ++i) EXPECT_EQ(_records[i].sequence, _records[0].sequence + i);
}

// A file is waiting before the queue can hand it on: the modules after the
// finder may carry it further at once, and a waiting reported later would
// set its state back under them (an answer then found a file "waiting").
TEST_F(WalkTest, AFileIsWaitingBeforeTheNextModuleCanTakeIt) {
    struct QueuedAtWaiting : transfertest::RecordingEvents {
        std::function<size_t()> queued;
        std::vector<size_t> seen;
        void fileOnWaiting(const FileEvent& e) override {
            seen.push_back(queued());
            RecordingEvents::fileOnWaiting(e);
        }
    } events;
    events.queued = [this] { return _run->taken.size() + _run->queue.size(); };
    const std::vector<std::string> names = walk({_src}, [&events](FinderRig& rig) {
        rig.setUp();
        rig.manager.setEventListener(&events);
    });
    ASSERT_FALSE(names.empty());
    ASSERT_EQ(events.seen.size(), names.size());
    for (size_t i = 0; i < events.seen.size(); ++i) EXPECT_EQ(events.seen[i], i) << names[i];
}

// A resumed transfer passes over what the result records show done and
// asks to resume what was left part-sent; paths compare exactly.
TEST_F(WalkTest, ResumeSkipsDoneFilesByExactPath) {
    touch(_src + "/A");
    touch(_src + "/st");
    const std::string log =
        _dir.write("out.log", "TRANSFER host:1\nSRC " + _src + "\nDST /d\n" + "OK 0000 FT 00000001 " + _src + "/a\n" +
                                  "ST ---- FT 00000002 " + _src + "/st\n");
    auto parser = _zyr::driver::transfer::ZyrdtOutputParser::createInstance(log, 1);
    const std::vector<std::string> names = walk({_src}, [&parser](FinderRig& rig) {
        rig.v.isResuming = true;
        rig.setUp(FinderRig::newest(), parser.get());
    });
    EXPECT_EQ(_rig->completed(), (std::vector<std::string>{_src + "/a"}));
    EXPECT_EQ(indexOf(names, "./a"), names.size());
    ASSERT_LT(indexOf(names, "./A"), names.size());
    EXPECT_FALSE(_records[indexOf(names, "./A")].resumeRequest);
    EXPECT_TRUE(_records[indexOf(names, "./st")].resumeRequest);
}

// A followed link back up the tree is walked once: the directory it leads
// to is being walked already.
TEST_F(WalkTest, FollowedLinkCycleIsWalkedOnce) {
    ASSERT_EQ(::symlink("..", (_src + "/sub/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (_src + "/self").c_str()), 0);
    const std::vector<std::string> names = walk({_src}, followLinks);
    EXPECT_EQ(sorted(names), (std::vector<std::string>{"./a", "./empty", "./sub/b"}));
    EXPECT_EQ(_results.back(), 127);
}

// Two links to one directory that is not above them are two directories to
// the peer, as with the links not followed.
TEST_F(WalkTest, TwoLinksToOneDirectoryAreWalkedTwice) {
    ASSERT_EQ(::symlink("sub", (_src + "/again").c_str()), 0);
    EXPECT_EQ(sorted(walk({_src}, followLinks)), (std::vector<std::string>{"./a", "./again/b", "./empty", "./sub/b"}));
}

// Under document roots a folder swapped for a link to outside after the
// walk took it as a folder, before its own walk opens it, is not listed:
// it fails under the name the peer knows, as a file read outside the root
// does (0xA003), and the walk ends in order.
TEST_F(WalkTest, AFolderSwappedForALinkOutOfTheRootFails) {
    const std::string tree = _dir.file("tree");
    touch(tree + "/sub/in");
    touch(_dir.file("outside/out-file"));
    const std::string swapped = _dir.file("swapped");
    ASSERT_EQ(::symlink(_dir.file("outside").c_str(), swapped.c_str()), 0);
    _zyr::driver::VuriDocumentRoots roots;
    const std::unique_ptr<_zyr::driver::VuriDocumentRoot> root(
        _zyr::driver::VuriDocumentRoot::createInstance("r", tree, false));
    root->setAccessPermission(true, true, true, true);
    roots.addDocumentRoot(*root);
    // The first step takes sub, the only entry, and makes its walk.
    walk(
        {tree}, [&](FinderRig& rig) { rig.roots = &roots; },
        [&] {
            if (_run->results.size() != 1) return;
            ASSERT_EQ(::renameat2(AT_FDCWD, (tree + "/sub").c_str(), AT_FDCWD, swapped.c_str(), RENAME_EXCHANGE), 0);
        });
    ASSERT_EQ(_records.size(), 1u);
    EXPECT_EQ(_records[0].specifier, "./sub");
    EXPECT_EQ(_records[0].abortReason, ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    EXPECT_EQ(_results.back(), 127);
}

TEST_F(WalkTest, DeepDirectoryIsPassedOverAtTheLimit) {
    // "./" + 2045 bytes = 2047: entered; one byte more: passed over.
    std::string under = "d";
    while (under.size() < 2045) under += "/d";
    makeChain(_src, under);
    touch(_src + "/" + under + "/f");
    std::string over = "ee";
    while (over.size() < 2046) over += "/e";
    makeChain(_src, over);
    touch(_src + "/" + over + "/f");
    const std::vector<std::string> names = walk({_src});
    EXPECT_LT(indexOf(names, "./" + under + "/f"), names.size());
    EXPECT_EQ(indexOf(names, "./" + over + "/f"), names.size());
    EXPECT_LT(indexOf(names, "./a"), names.size());
}

}  // namespace zyrdti_file_finder_context_test
