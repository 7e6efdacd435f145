/*
 * Checks how a directory record reads its attributes from disk: for the link itself or for its
 * target, from a clone, and for a path that does not exist. Each case builds a real tree in a
 * temporary directory, calls readFileAttributes and unpacks the result through packedMode. The
 * attributes have to be read before packedMode is called, since a record starts without them.
 */
#include "engine/transfer/initiator/sources/ZyrdtiDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "testsupport/TempDir.h"

using _zyr::driver::VuriException;
using _zyr::driver::transfer::initiator::ZyrdtiDirectory;
using sefo::io::SefoFileAttributes;

namespace zyrdti_directory_test {

// The mode carried in the record's packed attributes.
uint16_t packedMode(const ZyrdtiDirectory& directory) {
    std::unique_ptr<SefoFileAttributes> block(SefoFileAttributes::createInstance(
        directory.getFileAttributesType(), directory.getFileAttributesPtr(), directory.getFileAttributesLength()));
    return block->getMode();
}

TEST(ZyrdtiDirectory, LinkRuleDecidesWhoseAttributesAreSent) {
    zyrtest::TempDir dir;
    const std::string target = dir.file("target");
    // 0750 has no bit that the common umask of 022 would clear, so the directory keeps exactly the
    // mode compared below.
    ASSERT_EQ(mkdir(target.c_str(), 0750), 0);
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    std::unique_ptr<ZyrdtiDirectory> unfollowed(ZyrdtiDirectory::createInstance(link, "./src/link", true));
    unfollowed->readFileAttributes();
    EXPECT_TRUE(S_ISLNK(packedMode(*unfollowed)));
    EXPECT_EQ(unfollowed->getRelative(), "./src/link");

    std::unique_ptr<ZyrdtiDirectory> followed(ZyrdtiDirectory::createInstance(link, "./src/link", false));
    followed->readFileAttributes();
    EXPECT_TRUE(S_ISDIR(packedMode(*followed)));
    // The mask drops the file type bits: 040750 & 07777 leaves 0750.
    EXPECT_EQ(packedMode(*followed) & 07777, 0750);

    // A clone keeps the path, the relative path and the link rule, but has
    // to read the attributes again.
    std::unique_ptr<ZyrdtiDirectory> clone(unfollowed->createClone());
    EXPECT_EQ(clone->getFileAttributesLength(), 0u);
    EXPECT_EQ(clone->getPath(), link);
    EXPECT_EQ(clone->getRelative(), "./src/link");
    clone->readFileAttributes();
    EXPECT_TRUE(S_ISLNK(packedMode(*clone)));
}

TEST(ZyrdtiDirectory, VanishedPathThrowsWithTheFoundationsCause) {
    zyrtest::TempDir dir;
    std::unique_ptr<ZyrdtiDirectory> gone(ZyrdtiDirectory::createInstance(dir.file("gone"), "./gone", false));
    try {
        gone->readFileAttributes();
        // Reached only when nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "a missing directory had attributes";
    } catch (const VuriException& e) {
        EXPECT_EQ(e.getReason(), 0);
        // The assertion ends the test here if there is no cause, before getCause is used.
        ASSERT_TRUE(e.hasCause());
        EXPECT_NE(dynamic_cast<const sefo::io::SefoFileNotFoundException*>(&e.getCause()), nullptr);
    }
}

}  // namespace zyrdti_directory_test
