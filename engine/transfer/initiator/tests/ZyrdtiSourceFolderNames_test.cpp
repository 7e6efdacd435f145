#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/transfer/initiator/requests/ZyrdtiSourceFolderNames.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::initiator::ZyrdtiSourceFolderNames;

namespace zyrdti_source_folder_names_test {

// A root with a file a, a folder sub holding b and a link away to a folder
// other outside it; beside it rootX, whose name begins with the root's.
class SourceFolderNames : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"root", "root/sub", "rootX", "other"})
            ASSERT_EQ(::mkdir(tmp.file(folder).c_str(), 0700), 0);
        for (const char* file : {"root/a", "root/sub/b", "rootX/c", "other/d"}) tmp.write(file, "x");
        ASSERT_EQ(::symlink("../other", tmp.file("root/away").c_str()), 0);
    }
    zyrtest::TempDir tmp;
};

// Only a folder at or below the root, reached without a link at its last
// step, is listed; a listing holds its own names only.
TEST_F(SourceFolderNames, ListsOnlyFoldersAtOrBelowTheRootAsThemselves) {
    const struct {
        const char* path;
        bool held;
    } cases[] = {
        {"root/a", true},   {"root/sub/b", true},   {"root/sub/./b", true}, {"rootX/c", false},
        {"other/d", false}, {"root/away/d", false}, {"root", false},
    };
    for (const auto& c : cases) {
        ZyrdtiSourceFolderNames names;
        const std::string path = tmp.file(c.path);
        names.list(path, tmp.file("root"));
        EXPECT_EQ(names.holds(path), c.held) << c.path;
    }
    ZyrdtiSourceFolderNames names;
    names.list(tmp.file("root/a"), tmp.file("root"));
    EXPECT_TRUE(names.holds(tmp.file("root/sub")));
    EXPECT_TRUE(names.holds(tmp.file("root/away")));
    EXPECT_FALSE(names.holds(tmp.file("root/b"))) << "a name of another folder";
    EXPECT_FALSE(names.holds(tmp.file("root/.")));
    EXPECT_FALSE(names.holds(tmp.file("root/sub/b"))) << "a folder not listed";
}

// The folders listed last are held, the oldest let go past the most
// folders or the most names in all; a folder of more names than that is not
// held.
TEST_F(SourceFolderNames, HoldsTheFoldersListedLast) {
    ZyrdtiSourceFolderNames names;
    names.list(tmp.file("root/a"), tmp.file("root"));
    for (size_t i = 0; i < ZyrdtiSourceFolderNames::FOLDERS_MOST_; ++i) {
        const std::string folder = tmp.file("root/f" + std::to_string(i));
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        tmp.write("root/f" + std::to_string(i) + "/e", "x");
        names.list(folder + "/e", tmp.file("root"));
        EXPECT_TRUE(names.holds(folder + "/e"));
    }
    EXPECT_FALSE(names.holds(tmp.file("root/a"))) << "the oldest folder is still held";

    ZyrdtiSourceFolderNames fewNames(4);
    fewNames.list(tmp.file("root/sub/b"), tmp.file("root"));
    fewNames.list(tmp.file("root/f0/e"), tmp.file("root"));
    EXPECT_TRUE(fewNames.holds(tmp.file("root/sub/b")));
    tmp.write("root/f1/e2", "x");
    tmp.write("root/f1/e3", "x");
    fewNames.list(tmp.file("root/f1/e"), tmp.file("root"));
    EXPECT_TRUE(fewNames.holds(tmp.file("root/f1/e2")));
    EXPECT_FALSE(fewNames.holds(tmp.file("root/sub/b"))) << "five names held where four are the most";
    EXPECT_TRUE(fewNames.holds(tmp.file("root/f0/e")));
    fewNames.list(tmp.file("root/a"), tmp.file("root"));
    EXPECT_FALSE(fewNames.holds(tmp.file("root/a"))) << "a folder of more names than are held in all";
    EXPECT_TRUE(fewNames.holds(tmp.file("root/f1/e")));
}

// A folder of more names than are held is read once: each of its entries
// read it again, up to the most names, so that a mirror of one folder of
// 20,000 files read some 300 million names and took minutes. Its entries
// are looked at one by one from then on, whatever it holds later.
TEST_F(SourceFolderNames, AFolderOfMoreNamesThanAreHeldIsReadOnce) {
    ZyrdtiSourceFolderNames names(2);
    for (const char* file : {"root/sub/c", "root/sub/d"}) tmp.write(file, "x");
    names.list(tmp.file("root/sub/b"), tmp.file("root"));
    EXPECT_FALSE(names.holds(tmp.file("root/sub/b")));
    for (const char* file : {"root/sub/c", "root/sub/d"}) ASSERT_EQ(::unlink(tmp.file(file).c_str()), 0);
    names.list(tmp.file("root/sub/b"), tmp.file("root"));
    EXPECT_FALSE(names.holds(tmp.file("root/sub/b"))) << "the folder was read again";
}

}  // namespace zyrdti_source_folder_names_test
