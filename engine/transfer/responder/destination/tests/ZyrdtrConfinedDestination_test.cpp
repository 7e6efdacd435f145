// The destination of a receiving side bound by a document root, swapped for
// a link to a folder outside the root after it was checked (the manager set
// up): neither a write nor a mirroring deletion reaches the folder outside,
// whether the swap comes before the destination's first open or after it;
// and a folder of it, or the destination itself, moved out of the root gets
// nothing more and keeps nothing made as it moved.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrDirectoryModifier.h"
#include "engine/transfer/responder/tests/SyncModulesRig.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "sefo/io/SefoFile.h"
#include "testsupport/TempDir.h"

namespace zyrdtr_confined_destination_test {

using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrFileWriter;
using _zyr::driver::transfer::responder::ZyrdtrFileWriterSettings;

// A document root holding the destination dst (files a and b) and a link
// lnk to the folder outside, which holds a, b and nothing else.
class ConfinedDestination : public transfertest::SyncModulesRig {
protected:
    ConfinedDestination() {
        ::mkdir(tmp.file("root").c_str(), 0700);
        ::mkdir(tmp.file("root/dst").c_str(), 0700);
        ::mkdir(tmp.file("outside").c_str(), 0700);
        for (const char* name : {"root/dst/a", "root/dst/b", "outside/a", "outside/b"}) tmp.write(name, name);
        EXPECT_EQ(::symlink(tmp.file("outside").c_str(), tmp.file("root/lnk").c_str()), 0);
        v.getDestination = tmp.file("root/dst");
        v.isSyncExRsyncCompatible = true;
        _zyr::driver::VuriDocumentRoot root("r", tmp.file("root"), false);
        root.setAccessPermission(true, true, true, true);
        roots.addDocumentRoot(root);
    }
    void startAnswering() {
        start(newest(), &roots);
        finishState(requester.getState());
    }
    // The destination and the link trade places: dst leads outside, the
    // real folder is lnk.
    void swap() {
        ASSERT_EQ(::renameat2(AT_FDCWD, tmp.file("root/dst").c_str(), AT_FDCWD, tmp.file("root/lnk").c_str(),
                              RENAME_EXCHANGE),
                  0);
    }
    // The source lacks the path: the deleter deletes it.
    void deleteFromDestination(const std::string& specifier) {
        deleter.notifyFileSyncResponse(put(tmp.file("root/dst/") + specifier.substr(2), specifier), 0xA001);
        drain(deleter);
    }
    // Writes a file into the destination through the manager's destination,
    // as the writer does (through a temporary file beside it when atomic);
    // false when the writer refused.
    bool write(const std::string& name, bool atomic = false) {
        ZyrdtrFileWriterSettings settings;
        settings.atomicLikeSaving = atomic;
        settings.temporaryPrefix = ".";
        settings.temporarySuffix = "RAND";
        settings.randomSuffixLength = 6;
        try {
            ZyrdtrFileWriter writer(sefo::io::SefoFile(tmp.file("root/dst/" + name)), nullptr, settings,
                                    manager.getDestination());
            writer._write("new", 3, 0);
            writer._close(3);
            writer.onSavingCompleted();
            if (atomic) writer.fixAtomicLikeSaving();
        } catch (const sefo::_rt::SefoException&) {
            return false;
        }
        return true;
    }

    _zyr::driver::VuriDocumentRoots roots;
};

TEST_F(ConfinedDestination, ASwapBeforeTheFirstOpenLeadsNoWriteOrDeletionOut) {
    startAnswering();
    swap();
    EXPECT_FALSE(write("new"));
    deleteFromDestination("./a");
    EXPECT_FALSE(exists("outside/new"));
    EXPECT_TRUE(exists("outside/a"));
    EXPECT_TRUE(exists("root/lnk/a"));
}

// Once the destination is held open, the files go on going to the folder
// that was checked, wherever in the root it now is.
TEST_F(ConfinedDestination, ASwapAfterTheFirstOpenKeepsWritesAndDeletionsInTheFolderHeld) {
    startAnswering();
    ASSERT_TRUE(write("first"));
    deleteFromDestination("./b");
    ASSERT_FALSE(exists("root/dst/b"));
    swap();
    write("second");
    deleteFromDestination("./a");
    EXPECT_FALSE(exists("outside/second"));
    EXPECT_TRUE(exists("outside/a"));
    EXPECT_TRUE(exists("outside/b"));
    EXPECT_FALSE(exists("root/lnk/a"));
}

// The names in a folder.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        ::closedir(listing);
    }
    return names;
}

// Another process's move of a folder the receiving side holds, made at the
// worst moment: after the folder was looked up, just before an entry named
// `name` (any name when empty) is made in it.
struct MoveAtTheMaking {
    static inline std::string folder, to, name;
    static void hook(const ZyrdtrBeneathDirectory& directory, const std::string& made) {
        if (to.empty() || directory.getPath() != folder || !(name.empty() || made == name)) return;
        EXPECT_EQ(::rename(folder.c_str(), to.c_str()), 0);
        to.clear();
    }
    MoveAtTheMaking(std::string from, std::string destination, std::string named) {
        folder = std::move(from);
        to = std::move(destination);
        name = std::move(named);
        ZyrdtrBeneathDirectory::setMakingHook(&hook);
    }
    ~MoveAtTheMaking() {
        ZyrdtrBeneathDirectory::setMakingHook(nullptr);
        to.clear();
    }
};

// The folder that a file is written in (dst/sub) is moved by another
// process at the moment between its look-up through the folders held and
// the making of an entry "second" in it: as the file is made in place, as
// its temporary file is made, as it is committed, as a folder is made, and
// as a folder takes the place of a file. Moved out of the root, the folder
// outside gets nothing and keeps what it held, and the entry fails; moved
// within the root, the folder held still takes it.
enum class Making { IN_PLACE, TEMPORARY_FILE, COMMIT, FOLDER, FOLDER_FOR_A_FILE };

struct MakingCase {
    const char* what;
    Making making;
    bool withinTheRoot;
};

void PrintTo(const MakingCase& c, std::ostream* out) {
    *out << c.what;
}

class FolderMovedAtTheMaking : public ConfinedDestination, public ::testing::WithParamInterface<MakingCase> {
protected:
    // Makes "second" in dst/sub as the case says; false when refused.
    bool makeSecond(Making making) {
        const std::string second = tmp.file("root/dst/sub/second");
        try {
            if (making == Making::FOLDER)
                return manager.getDestination()->makeHeldDirectory(second, nullptr, true) != nullptr;
            if (making == Making::FOLDER_FOR_A_FILE) return manager.getDirectoryModifier().replaceByDirectory(second);
        } catch (const sefo::_rt::SefoException&) {
            return false;
        }
        return write("sub/second", making != Making::IN_PLACE);
    }
};

TEST_P(FolderMovedAtTheMaking, LeavesNothingOutsideTheRoot) {
    const MakingCase& c = GetParam();
    const std::string sub = tmp.file("root/dst/sub");
    const std::string moved = tmp.file(c.withinTheRoot ? "root/moved" : "outside/moved");
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    if (c.making == Making::FOLDER_FOR_A_FILE) tmp.write("root/dst/sub/second", "old");
    startAnswering();
    ASSERT_TRUE(write("sub/first", c.making != Making::IN_PLACE));
    bool made = false;
    {
        // The temporary file's name is drawn at random: its making is the
        // first.
        const MoveAtTheMaking mover(sub, moved, c.making == Making::TEMPORARY_FILE ? "" : "second");
        made = makeSecond(c.making);
    }
    ASSERT_FALSE(exists("root/dst/sub")) << "the folder was not moved";
    EXPECT_EQ(made, c.withinTheRoot);
    const bool kept = c.making == Making::FOLDER_FOR_A_FILE || c.withinTheRoot;
    const std::set<std::string> expected =
        kept ? std::set<std::string>{"first", "second"} : std::set<std::string>{"first"};
    EXPECT_EQ(namesIn(moved), expected);
    if (c.making == Making::FOLDER_FOR_A_FILE && !c.withinTheRoot) {
        EXPECT_EQ(zyrtest::readFile(moved + "/second"), "old") << "the file outside was replaced";
    }
}

INSTANTIATE_TEST_SUITE_P(ConfinedDestination, FolderMovedAtTheMaking,
                         ::testing::Values(MakingCase{"MadeInPlace", Making::IN_PLACE, false},
                                           MakingCase{"TemporaryFileMade", Making::TEMPORARY_FILE, false},
                                           MakingCase{"Committed", Making::COMMIT, false},
                                           MakingCase{"FolderMade", Making::FOLDER, false},
                                           MakingCase{"FolderPutForAFile", Making::FOLDER_FOR_A_FILE, false},
                                           MakingCase{"MadeInPlaceMovedWithinTheRoot", Making::IN_PLACE, true},
                                           MakingCase{"CommittedMovedWithinTheRoot", Making::COMMIT, true}),
                         [](const ::testing::TestParamInfo<MakingCase>& info) { return std::string(info.param.what); });

// The destination itself moved out of the root once held: the files that
// come after it go nowhere, in place or through a temporary file.
TEST_F(ConfinedDestination, TheDestinationMovedOutOfTheRootOnceHeldGetsNoMoreFiles) {
    startAnswering();
    ASSERT_TRUE(write("first"));
    ASSERT_EQ(::rename(tmp.file("root/dst").c_str(), tmp.file("outside/dst").c_str()), 0);
    ASSERT_EQ(::mkdir(tmp.file("root/dst").c_str(), 0700), 0);
    EXPECT_FALSE(write("second"));
    EXPECT_FALSE(write("third", true));
    EXPECT_EQ(namesIn(tmp.file("outside/dst")), (std::set<std::string>{"a", "b", "first"}));
}

}  // namespace zyrdtr_confined_destination_test
