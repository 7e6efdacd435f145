// A derivation runs off the calling thread: the caller's event loop keeps
// answering its timer within 50 ms while a 64-round bcrypt or a 256 MiB
// Argon2 runs. (Its name makes it run alone, as the tests of idle costs
// do: beside a full machine a 50 ms bound measures the machine.)
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

// Runs the future to its end in an event loop and answers the longest gap
// between two timer ticks.
qint64 longestGap(QFuture<VeskPrivateKeyPointer> future, VeskPrivateKeyPointer* result) {
    QEventLoop loop;
    QFutureWatcher<VeskPrivateKeyPointer> watcher;
    QObject::connect(&watcher, &QFutureWatcher<VeskPrivateKeyPointer>::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    watcher.setFuture(future);
    loop.exec();
    *result = future.result();
    return longest;
}

TEST(VeskPrivateKeyTasks, TheCallersEventLoopStaysResponsiveAndIdleDuringADerivation) {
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
    for (const QString& file : {bcrypt, argon}) {
        SCOPED_TRACE(file.toStdString());
        QElapsedTimer took;
        took.start();
        VeskPrivateKeyPointer key;
        const qint64 gap = longestGap(VeskPrivateKeyTasks::load(keytools::readAll(file), "secret words"), &key);
        EXPECT_NE(key, nullptr);
        EXPECT_LT(gap, 50) << "the derivation took " << took.elapsed() << " ms";
        EXPECT_GT(took.elapsed(), 50) << "too quick to show anything";
        EXPECT_EQ(longestGap(VeskPrivateKeyTasks::load(keytools::readAll(file), "wrong"), &key) < 50, true);
        EXPECT_EQ(key, nullptr);
    }
    VeskPrivateKeyPointer generated;
    EXPECT_LT(longestGap(VeskPrivateKeyTasks::generate(3072), &generated), 50);
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->bitsRSA(), 3072);
}

}  // namespace
