// Operations the engine keeps quiet for a second are waited for: the client
// asks whether they still work a few times in that second, not every few
// milliseconds, and a listing still takes the line that comes at its end.
// A cancel, or the engine's loss, still ends the wait of a quiet transfer
// at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrTransferOptions.h"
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

// The quiet engine tells where its transfer stands in record-path notices,
// which this relay keeps.
class NoticeProgress : public fs::KobZyrTransferProgress {
public:
    void notifyRecordingPath(const std::string& text) override {
        {
            std::lock_guard<std::mutex> lock(_lock);
            _notices.push_back(text);
        }
        _changed.notify_all();
    }
    void onAborted() override { ++aborted; }

    // The first notice that begins with the prefix, waited for a while;
    // empty when none came.
    std::string awaitNotice(const std::string& prefix) {
        std::unique_lock<std::mutex> lock(_lock);
        std::string found;
        _changed.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const std::string& notice : _notices) {
                if (found.empty() && notice.rfind(prefix, 0) == 0) found = notice;
            }
            return !found.empty();
        });
        return found;
    }

    int aborted = 0;

private:
    std::mutex _lock;
    std::condition_variable _changed;
    std::vector<std::string> _notices;
};

// Seconds on the monotonic clock, the engine's clock as well.
double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// An upload the quiet engine keeps quiet, run on a thread of its own.
struct QuietUpload {
    explicit QuietUpload(fs::KobZyrFileSystem& fsys)
        : run([this, &fsys] {
              try {
                  fsys.copyTo("/remote", &sources, nullptr, &progress);
              } catch (const fs::KobFileSystemException& e) {
                  failure = e.what();
                  disconnected = e.disconnected();
              }
              endAt = monotonicSeconds();
          }) {}
    // When the client sleeps its longest pause: the time, on the monotonic
    // clock, just before the stop. The worker takes the engine's notice and
    // sleeps again before the stop comes; on the notice's own wake it would
    // see a cancel without any wake-up.
    template <class Stop>
    double stopWhenQuiet(Stop stop) {
        EXPECT_EQ(progress.awaitNotice("quiet"), "quiet");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double at = monotonicSeconds();
        stop();
        run.join();
        return at;
    }

    const std::list<std::string> sources = {"/local/f"};
    NoticeProgress progress;
    std::string failure;
    bool disconnected = false;
    double endAt = 0;
    std::thread run;
};

// The client waits up to 128 ms for news of a quiet transfer before it asks
// the engine again; a cancel (a suspension is one too) or the engine's loss
// ends that wait: the abort reaches the engine, or the run ends as
// disconnected, within a few milliseconds (the bound leaves room for a
// loaded machine).
constexpr double kPromptly = 0.05;

TEST(RemoteFileSystemQuietEngine, ACancelOrTheEngineLostEndsTheWaitOfAQuietTransferAtOnce) {
    kobtest::ScriptedSession session(QUIET_ENGINE);
    ASSERT_TRUE(session.fsys.client()->isConnected());

    QuietUpload canceled(session.fsys);
    const double cancelAt = canceled.stopWhenQuiet([&] { canceled.progress.cancel(); });
    EXPECT_EQ(canceled.failure, "");
    EXPECT_EQ(canceled.progress.aborted, 1);
    const std::string told = canceled.progress.awaitNotice("aborted-at ");
    ASSERT_FALSE(told.empty());
    const double late = std::stod(told.substr(told.find(' ') + 1)) - cancelAt;
    EXPECT_LT(late, kPromptly) << "the abort reached the engine " << late * 1000 << " ms after the cancel";

    QuietUpload lost(session.fsys);
    const pid_t engine = session.fsys.client()->enginePid();
    const double killAt = lost.stopWhenQuiet([&] { ASSERT_EQ(kill(engine, SIGKILL), 0); });
    EXPECT_TRUE(lost.disconnected) << lost.failure;
    EXPECT_LT(lost.endAt - killAt, kPromptly)
        << "the run ended " << (lost.endAt - killAt) * 1000 << " ms after the engine";
}

}  // namespace
