// A listing the engine keeps quiet for a second is waited for: the client
// asks whether it still works a few times in that second, not every few
// milliseconds, and still takes the line that comes at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace {

TEST(RemoteFileSystemQuietEngine, AQuietListingIsAskedAboutOnlyAFewTimesASecondAndEndsWhole) {
    kobtest::ScriptedSession session(QUIET_ENGINE);
    ASSERT_TRUE(session.fsys.client()->isConnected());
    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    session.fsys.listFiles("/remote", files, links, false, false, false);
    std::vector<std::string> names;
    for (fs::KobZyrRemoteFile* f : files) {
        names.push_back(f->fileNameBytes());
        delete f;
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "first");
    // The last line names how often the client asked in the quiet second
    // (the one question after it included).
    ASSERT_EQ(names[1].rfind("asked-", 0), 0u) << names[1];
    EXPECT_LE(std::stoi(names[1].substr(6)), 20) << names[1];
    session.fsys.close();
}

}  // namespace
