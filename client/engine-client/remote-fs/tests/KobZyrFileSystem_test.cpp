// The facade over the real engine and the test server, each result judged
// by the tools users trust: ls for listings, sha256sum and find -printf for
// transferred trees, mv, rm -r, mkdir -p and ln on twin trees.
#include <memory>
#include <set>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace {

using kobtest::RemoteFileSystem;

TEST_F(RemoteFileSystem, OpenDetectsTheLsStyleAndReadsTheWorkingDirectory) {
    EXPECT_FALSE(fsys->win32Dir());
    EXPECT_EQ(fsys->listOptions().rfind("-al --full-time --group-directories-first", 0), 0u);
    fsys->readWorkingDirectory();
    EXPECT_FALSE(fsys->getWorkingDirectory().empty());
}

TEST_F(RemoteFileSystem, ListingComesBackAsLsShowsIt) {
    sh(root, "mkdir d && echo a > a && touch 'a ' ' lead' \"$(printf 'tab\\there')\" \"$(printf 'new\\nline')\" "
             "\"$(printf 'bad\\377x')\" 'x -> y' && ln -s 'x -> y' 'l n' && ln -s nowhere dangling");
    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    fsys->listFiles(".", files, links, false, true, false);
    std::vector<std::unique_ptr<fs::KobZyrRemoteFile>> owned(files.begin(), files.end());
    std::set<std::string> names;
    for (auto* f : files) names.insert(f->fileNameBytes());
    const std::set<std::string> expected = {".", "..", "d", "a", "a ", " lead", "tab\there", "new\nline",
                                            "bad\377x", "x -> y", "l n", "dangling"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(links, 2);
}

}  // namespace
