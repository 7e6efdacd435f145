// The hold of a file a commit replaces: the file outlives the rename over it
// until the hold is let go, and no more than a bounded number are held.
#include "engine/transfer/responder/writer/ZyrdtrReplacedFileHold.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "testsupport/TempDir.h"

namespace zyrdtr_replaced_file_hold_test {

using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;
using _zyr::driver::transfer::responder::ZyrdtrReplacedFileHold;

// Renamed over, the file held is unlinked but still there, the same inode
// with its data; let go, nothing is held. A name that holds nothing (gone,
// or a link: never followed) is not held.
TEST(ZyrdtrReplacedFileHold, TheFileReplacedLivesUntilTheHoldIsLetGo) {
    zyrtest::TempDir dir;
    dir.write("old", std::string(4096, 'o'));
    dir.write("new", "n");
    ASSERT_EQ(::symlink("old", dir.file("link").c_str()), 0);
    const std::unique_ptr<ZyrdtrBeneathDirectory> directory(ZyrdtrBeneathDirectory::open(dir.path(), dir.path()));
    struct stat before {};
    ASSERT_EQ(::stat(dir.file("old").c_str(), &before), 0);
    const int heldBefore = ZyrdtrReplacedFileHold::held();
    ZyrdtrReplacedFileHold hold = ZyrdtrReplacedFileHold::of(*directory, "old");
    ASSERT_GE(hold.descriptor(), 0);
    EXPECT_EQ(ZyrdtrReplacedFileHold::held(), heldBefore + 1);
    ASSERT_EQ(std::rename(dir.file("new").c_str(), dir.file("old").c_str()), 0);
    struct stat held {};
    ASSERT_EQ(::fstat(hold.descriptor(), &held), 0);
    EXPECT_EQ(held.st_ino, before.st_ino);
    EXPECT_EQ(held.st_nlink, 0u);
    EXPECT_EQ(held.st_size, 4096);
    hold.release();
    EXPECT_EQ(hold.descriptor(), -1);
    EXPECT_EQ(ZyrdtrReplacedFileHold::held(), heldBefore);

    EXPECT_EQ(ZyrdtrReplacedFileHold::of(*directory, "gone").descriptor(), -1);
    const ZyrdtrReplacedFileHold link = ZyrdtrReplacedFileHold::of(*directory, "link");
    if (link.descriptor() >= 0) {
        struct stat st {};
        ASSERT_EQ(::fstat(link.descriptor(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_EQ(ZyrdtrReplacedFileHold::held(), heldBefore + (link.descriptor() >= 0 ? 1 : 0));
}

// Past the bound nothing more is held, until a hold is let go.
TEST(ZyrdtrReplacedFileHold, NoMoreThanItsLimitAreHeldAtOnce) {
    zyrtest::TempDir dir;
    dir.write("f", "x");
    const std::unique_ptr<ZyrdtrBeneathDirectory> directory(ZyrdtrBeneathDirectory::open(dir.path(), dir.path()));
    std::vector<ZyrdtrReplacedFileHold> holds;
    while (ZyrdtrReplacedFileHold::held() < ZyrdtrReplacedFileHold::LIMIT_) {
        holds.push_back(ZyrdtrReplacedFileHold::of(*directory, "f"));
        ASSERT_GE(holds.back().descriptor(), 0);
    }
    EXPECT_EQ(ZyrdtrReplacedFileHold::of(*directory, "f").descriptor(), -1);
    EXPECT_EQ(ZyrdtrReplacedFileHold::held(), ZyrdtrReplacedFileHold::LIMIT_);
    holds.back().release();
    EXPECT_GE(ZyrdtrReplacedFileHold::of(*directory, "f").descriptor(), 0);
    EXPECT_EQ(ZyrdtrReplacedFileHold::held(), ZyrdtrReplacedFileHold::LIMIT_ - 1);
}

}  // namespace zyrdtr_replaced_file_hold_test
