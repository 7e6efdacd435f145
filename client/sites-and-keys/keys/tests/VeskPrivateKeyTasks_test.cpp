// A derivation runs off the calling thread: while the test holds a 64-round
// bcrypt, a 256 MiB Argon2 or an RSA generation at its start, the caller's
// event loop goes on handling its events, and the work, once let go, ends
// on a thread of its own with its result.
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

// Holds every task at its start until the caller's event loop has handled
// an event of its own, and tells which thread the task ran on. A task run
// on the caller's thread is not held (it would never be let go).
class HeldTasks {
public:
    HeldTasks() {
        VeskPrivateKeyTasks::setTaskStart([this] {
            ranOn_ = QThread::currentThread();
            if (ranOn_ != caller_) release_.acquire();
        });
    }
    ~HeldTasks() {
        VeskPrivateKeyTasks::setTaskStart({});
        release_.release(1000);
    }
    HeldTasks(const HeldTasks&) = delete;
    HeldTasks& operator=(const HeldTasks&) = delete;

    // Runs the future to its end in an event loop that lets the task go
    // from a queued event. False when the future had ended before the
    // caller's loop handled that event, or the task ran on its thread.
    bool ranWhileTheCallerHandledEvents(QFuture<VeskPrivateKeyPointer> future, VeskPrivateKeyPointer* result) {
        ranOn_ = nullptr;
        QEventLoop loop;
        QFutureWatcher<VeskPrivateKeyPointer> watcher;
        QObject::connect(&watcher, &QFutureWatcher<VeskPrivateKeyPointer>::finished, &loop, &QEventLoop::quit);
        bool pendingMeanwhile = false;
        QTimer::singleShot(0, &loop, [&] {
            pendingMeanwhile = !future.isFinished();
            release_.release();
        });
        watcher.setFuture(future);
        loop.exec();
        *result = future.result();
        return pendingMeanwhile && ranOn_ != nullptr && ranOn_ != caller_;
    }

private:
    QThread* const caller_ = QThread::currentThread();
    std::atomic<QThread*> ranOn_{nullptr};
    QSemaphore release_;
};

TEST(VeskPrivateKeyTasks, TheCallersEventLoopRunsOnWhileADerivationRunsOnAThreadOfItsOwn) {
    if (!keytools::have("ssh-keygen") || !keytools::have("puttygen")) GTEST_SKIP() << "a key tool is missing";
    QTemporaryDir dir;
    const QString bcrypt = dir.filePath("bcrypt");
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-a", "64", "-N", "secret words", "-f", bcrypt}).status, 0);
    keytools::write(dir.filePath("pass"), "secret words\n");
    const QString argon = dir.filePath("argon");
    ASSERT_EQ(run({"puttygen", "-q", "-t", "ed25519", "-o", argon, "--ppk-param", "memory=262144,passes=1",
                   "--new-passphrase", dir.filePath("pass")})
                  .status,
              0);
    HeldTasks held;
    for (const QString& file : {bcrypt, argon}) {
        SCOPED_TRACE(file.toStdString());
        VeskPrivateKeyPointer key;
        EXPECT_TRUE(held.ranWhileTheCallerHandledEvents(
            VeskPrivateKeyTasks::load(keytools::readAll(file), "secret words"), &key));
        EXPECT_NE(key, nullptr);
        EXPECT_TRUE(
            held.ranWhileTheCallerHandledEvents(VeskPrivateKeyTasks::load(keytools::readAll(file), "wrong"), &key));
        EXPECT_EQ(key, nullptr);
    }
    VeskPrivateKeyPointer generated;
    EXPECT_TRUE(held.ranWhileTheCallerHandledEvents(VeskPrivateKeyTasks::generate(3072), &generated));
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->bitsRSA(), 3072);
}

}  // namespace
