// Operations the engine keeps quiet for a second are waited for: the client
// asks whether they still work a few times in that second, not every few
// milliseconds, and a listing still takes the line that comes at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace {

// The count a name "asked-<count>" gives; -1 for any other name.
int askedIn(const std::string& name) {
    const size_t at = name.rfind("asked-");
    return at == std::string::npos ? -1 : std::stoi(name.substr(at + 6));
}

// The counts include the one question after the quiet second.
TEST(RemoteFileSystemQuietEngine, AQuietListingOrChangeOfFolderIsAskedAboutOnlyAFewTimesASecond) {
    kobtest::ScriptedSession session(QUIET_ENGINE);
    fs::KobZyrFileSystem& fsys = session.fsys;
    ASSERT_TRUE(fsys.client()->isConnected());

    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    fsys.listFiles("/remote", files, links, false, false, false);
    std::vector<std::string> names;
    for (fs::KobZyrRemoteFile* f : files) {
        names.push_back(f->fileNameBytes());
        delete f;
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "first");
    EXPECT_GE(askedIn(names[1]), 1) << names[1];
    EXPECT_LE(askedIn(names[1]), 20) << names[1];

    fsys.changeDirectory("/remote");
    fsys.readWorkingDirectory();
    const std::string told = fsys.getWorkingDirectory();
    EXPECT_GE(askedIn(told), 1) << told;
    EXPECT_LE(askedIn(told), 20) << told;
    fsys.close();
}

}  // namespace
