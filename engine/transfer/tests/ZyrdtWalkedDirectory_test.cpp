// The listing both walks read a directory through: what it lists of a
// folder, of a folder swapped for a link to outside after it was listed,
// and of links the walk follows, beneath document roots and without.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/tests/VuriTestManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtWalkedDirectory.h"
#include "testsupport/TempDir.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyrdt_walked_directory_test {

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriException;
using _zyr::driver::transfer::ZyrdtWalkedDirectory;

// A manager whose session has the test's document roots, or none.
class RootedManager : public vuritest::TestManager {
public:
    bool hasDocumentRoots() const override { return roots != nullptr; }
    int openBeneath(const ZyrFile& file, int flags, mode_t mode, bool canonical) override {
        return roots->openBeneath(file, flags, mode, canonical);
    }
    _zyr::driver::VuriDocumentRoots* roots = nullptr;
};

std::vector<std::string> namesIn(ZyrdtWalkedDirectory& listing) {
    std::vector<std::string> names;
    while (std::unique_ptr<ZyrFile> entry = listing.takeNext()) names.push_back(entry->getName());
    std::sort(names.begin(), names.end());
    return names;
}

class WalkedDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        root = tmp.file("root");
        ::mkdir(root.c_str(), 0755);
        ::mkdir(tmp.file("root/dir").c_str(), 0755);
        tmp.write("root/dir/x", "x");
        ::mkdir(tmp.file("outside").c_str(), 0755);
        tmp.write("outside/out-file", "o");
        ASSERT_EQ(::symlink("dir", tmp.file("root/in-link").c_str()), 0);
        ASSERT_EQ(::symlink(tmp.file("outside").c_str(), tmp.file("root/out-link").c_str()), 0);
        ASSERT_EQ(::symlink(tmp.file("outside").c_str(), tmp.file("swap").c_str()), 0);
        std::unique_ptr<_zyr::driver::VuriDocumentRoot> entry(
            _zyr::driver::VuriDocumentRoot::createInstance("r", root, false));
        entry->setAccessPermission(true, true, true, true);
        roots.addDocumentRoot(*entry);
    }

    zyrtest::TempDir tmp;
    std::string root;
    _zyr::driver::VuriDocumentRoots roots;
    RootedManager manager;
};

// Each entry of the root as the walk descends into it, the folder dir
// also swapped for a link to outside once it was listed as a folder: what
// its listing holds, or a refusal (none).
TEST_F(WalkedDirectory, ListsBeneathTheRootsWhatWasOpened) {
    struct Row {
        const char* entry;
        bool swapped;
        bool confined;
        std::vector<std::string> listed;  // empty: refused beneath the root
    };
    const std::vector<std::string> inside = {"x"}, outside = {"out-file"};
    const std::vector<Row> rows = {
        {"dir", false, true, inside},  {"dir", false, false, inside},       {"dir", true, true, {}},
        {"dir", true, false, outside}, {"in-link", false, true, inside},    {"in-link", false, false, inside},
        {"out-link", false, true, {}}, {"out-link", false, false, outside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + (row.swapped ? " swapped" : "") + (row.confined ? " confined" : ""));
        manager.roots = row.confined ? &roots : nullptr;
        const std::unique_ptr<ZyrdtWalkedDirectory> listing = ZyrdtWalkedDirectory::openStart(manager, ZyrFile(root));
        std::unique_ptr<ZyrFile> entry;
        while ((entry = listing->takeNext()) != nullptr && entry->getName() != row.entry) {}
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->isDirectory(false));
        const std::string dir = tmp.file("root/dir");
        if (row.swapped) {
            ASSERT_EQ(::renameat2(AT_FDCWD, dir.c_str(), AT_FDCWD, tmp.file("swap").c_str(), RENAME_EXCHANGE), 0);
        }
        try {
            const std::unique_ptr<ZyrdtWalkedDirectory> opened = listing->openEntry(manager, *entry, row.entry);
            EXPECT_EQ(namesIn(*opened), row.listed);
        } catch (const VuriException& e) {
            EXPECT_TRUE(row.listed.empty()) << e.what();
            EXPECT_EQ(e.getReason(), ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        }
        if (row.swapped) {
            ASSERT_EQ(::renameat2(AT_FDCWD, dir.c_str(), AT_FDCWD, tmp.file("swap").c_str(), RENAME_EXCHANGE), 0);
        }
    }
}

// The walk's start leads out of the roots through a link: refused beneath
// them as outside, as a file there is, listed where it leads without.
TEST_F(WalkedDirectory, AStartOutOfTheRootsIsRefused) {
    const ZyrFile start(tmp.file("root/out-link"));
    manager.roots = &roots;
    try {
        ZyrdtWalkedDirectory::openStart(manager, start);
        ADD_FAILURE() << "listed outside the root";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT);
    }
    manager.roots = nullptr;
    EXPECT_EQ(namesIn(*ZyrdtWalkedDirectory::openStart(manager, start)), std::vector<std::string>{"out-file"});
}

}  // namespace zyrdt_walked_directory_test
