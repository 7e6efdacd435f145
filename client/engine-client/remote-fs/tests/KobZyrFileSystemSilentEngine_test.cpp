// Operations the engine ends without telling: a transfer that stops working
// without its end notice ends with the result the engine gives, a print
// working directory that never tells a directory does not wait for one, and
// a listing or a stat that stops without its exit message ends with the
// lines it sent; a listing's broken-off message loses none after it.
#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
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
    using namespace std::chrono_literals;
    fs::KobZyrSessionConfiguration config;
    kobtest::AnsweringListener listener;
    fs::KobZyrFileSystem fsys(zyrtpc::ZyrTerminalProxyClient::createInstance(&config, &listener, SILENT_ENGINE));
    fsys.open();
    ASSERT_TRUE(fsys.client()->isConnected());
    EXPECT_FALSE(fsys.win32Dir());

    Outcome done;
    std::list<std::string> sources = {"/nowhere/a"};
    const auto start = std::chrono::steady_clock::now();
    fsys.copyTo("/remote", &sources, nullptr, &done);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(done.completed, 1);
    EXPECT_EQ(done.failed, 0);

    const auto pwdStart = std::chrono::steady_clock::now();
    EXPECT_THROW(fsys.readWorkingDirectory(), fs::KobFileSystemException);
    EXPECT_LT(std::chrono::steady_clock::now() - pwdStart, 5s);

    // A message of no known kind and one the engine broke off swallow none
    // of the lines after them.
    std::vector<fs::KobZyrRemoteFile*> files;
    int64_t links = 0;
    fsys.listFiles("/remote", files, links, false, false, false);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->fileNameBytes(), "two");
    for (fs::KobZyrRemoteFile* f : files) delete f;
    files.clear();

    const auto listStart = std::chrono::steady_clock::now();
    fsys.listFiles("/remote", files, links, false, false, false);
    EXPECT_LT(std::chrono::steady_clock::now() - listStart, 5s);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->fileNameBytes(), "one");
    for (fs::KobZyrRemoteFile* f : files) delete f;

    const auto statStart = std::chrono::steady_clock::now();
    fs::KobZyrRemoteFile* entry = nullptr;
    fsys.statFile("/remote/one", entry);
    EXPECT_LT(std::chrono::steady_clock::now() - statStart, 5s);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size(), 7);
    delete entry;
    fsys.close();
}

}  // namespace
