// The destination of a receiving side bound by a document root, swapped for
// a link to a folder outside the root after it was checked (the manager set
// up): neither a write nor a mirroring deletion reaches the folder outside,
// whether the swap comes before the destination's first open or after it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/VuriException.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/tests/SyncModulesRig.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "sefo/io/SefoFile.h"

namespace zyrdtr_confined_destination_test {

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
    // as the writer does; false when the writer refused.
    bool write(const std::string& name) {
        ZyrdtrFileWriterSettings settings;
        try {
            ZyrdtrFileWriter writer(sefo::io::SefoFile(tmp.file("root/dst/" + name)), nullptr, settings,
                                    manager.getDestination());
            writer._write("new", 3, 0);
            writer._close(3);
            writer.onSavingCompleted();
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

}  // namespace zyrdtr_confined_destination_test
