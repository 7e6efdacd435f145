// Operations the engine ends without telling: a transfer that stops working
// without its end notice ends with the result the engine gives, a print
// working directory that never tells a directory does not wait for one, and
// a listing or a stat that stops without its exit message ends with the
// lines it sent; a listing's broken-off message loses none after it, and a
// failed listing's late error line is told.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace {

class Outcome : public fs::KobZyrTransferProgress {
public:
    int completed = 0, failed = 0;
    void onCompleted() override { ++completed; }
    void onFailed() override { ++failed; }
};

TEST(RemoteFileSystemSilentEngine, OperationsThatEndUntoldDoNotWaitForever) {
    kobtest::ScriptedSession session(SILENT_ENGINE);
    fs::KobZyrFileSystem& fsys = session.fsys;
    ASSERT_TRUE(fsys.client()->isConnected());
    EXPECT_FALSE(fsys.win32Dir());

    Outcome done;
    std::list<std::string> sources = {"/nowhere/a"};
    fsys.copyTo("/remote", &sources, nullptr, &done);
    EXPECT_EQ(done.completed, 1);
    EXPECT_EQ(done.failed, 0);

    EXPECT_THROW(fsys.readWorkingDirectory(), fs::KobFileSystemException);

    // A message of no known kind and one the engine broke off swallow none
    // of the lines after them.
    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    fsys.listFiles("/remote", files, links, false, false, false);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->fileNameBytes(), "two");
    for (fs::KobZyrRemoteFile* f : files) delete f;
    files.clear();

    fsys.listFiles("/remote", files, links, false, false, false);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->fileNameBytes(), "one");
    for (fs::KobZyrRemoteFile* f : files) delete f;
    files.clear();

    // The error line of a failed listing that comes only after the client
    // found nothing queued, just before the answer that the listing stopped,
    // is still told.
    try {
        fsys.listFiles("/remote/late", files, links, false, false, false);
        ADD_FAILURE() << "a failed listing was taken";
    } catch (const fs::KobFileSystemException& e) {
        EXPECT_NE(std::string(e.what()).find("\n\nls: cannot access '/remote/late'"), std::string::npos) << e.what();
    }

    fs::KobZyrRemoteFile* entry = nullptr;
    fsys.statFile("/remote/one", entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size(), 7);
    delete entry;
    fsys.close();
}

}  // namespace
