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

// A wait for what the engine never sends would last the response time at
// least, made here far longer than the bound that each operation (done in
// milliseconds) is held to: the bound only tells such a wait from a loaded
// machine's slowness.
class ResponseTime {
public:
    explicit ResponseTime(int ms) : before_(zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs) {
        zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = ms;
    }
    ~ResponseTime() { zyrtpc::ZyrTerminalProxyClient::responseTimeoutMs = before_; }
    ResponseTime(const ResponseTime&) = delete;
    ResponseTime& operator=(const ResponseTime&) = delete;

private:
    const int before_;
};

TEST(RemoteFileSystemSilentEngine, OperationsThatEndUntoldDoNotWaitForever) {
    using namespace std::chrono_literals;
    const ResponseTime patient(180000);
    const auto bound = 60s;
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
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
    EXPECT_EQ(done.completed, 1);
    EXPECT_EQ(done.failed, 0);

    const auto pwdStart = std::chrono::steady_clock::now();
    EXPECT_THROW(fsys.readWorkingDirectory(), fs::KobFileSystemException);
    EXPECT_LT(std::chrono::steady_clock::now() - pwdStart, bound);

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
    EXPECT_LT(std::chrono::steady_clock::now() - listStart, bound);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->fileNameBytes(), "one");
    for (fs::KobZyrRemoteFile* f : files) delete f;

    const auto statStart = std::chrono::steady_clock::now();
    fs::KobZyrRemoteFile* entry = nullptr;
    fsys.statFile("/remote/one", entry);
    EXPECT_LT(std::chrono::steady_clock::now() - statStart, bound);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size(), 7);
    delete entry;
    fsys.close();
}

}  // namespace
