/*
 * Checks, from one table, how a path's text is cut into its trimmed form, its parent and its last
 * name; nothing is set up on disk for the paths.
 */
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

#include <gtest/gtest.h>

using _zyr::driver::transfer::responder::ZyrdtrBeneathDirectory;

namespace zyrdtr_beneath_directory_test {

// The names a path is taken apart into, trailing separators aside.
TEST(ZyrdtrBeneathDirectoryNames, TrimmedParentAndName) {
    struct Case {
        const char* path;
        const char* trimmed;
        // The parent is "/" for an entry directly beneath the root but empty for a bare relative
        // name: "/a//" gives "/" and "a", while "a" gives "" and "a".
        const char* parent;
        const char* name;
    } cases[] = {
        {"/", "/", "/", ""},          {"//", "/", "/", ""}, {"/a", "/a", "/", "a"},   {"/a//", "/a", "/", "a"},
        {"/a/b/", "/a/b", "/a", "b"}, {"a", "a", "", "a"},  {"a/b", "a/b", "a", "b"}, {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZyrdtrBeneathDirectory::trimmed(c.path), c.trimmed);
        EXPECT_EQ(ZyrdtrBeneathDirectory::trimmedView(c.path), c.trimmed);
        EXPECT_EQ(ZyrdtrBeneathDirectory::parentOf(c.path), c.parent);
        EXPECT_EQ(ZyrdtrBeneathDirectory::nameOf(c.path), c.name);
    }
}

}  // namespace zyrdtr_beneath_directory_test
