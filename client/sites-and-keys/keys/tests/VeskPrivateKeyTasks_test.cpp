// A derivation runs off the calling thread: the caller's event loop keeps
// running its timer while a 64-round bcrypt, a 256 MiB Argon2 or an RSA
// generation runs. Work on the calling thread would let the timer tick only
// before and after it. (The longest gap between ticks is printed as a
// figure; its 50 ms target is judged on quiet cores.)
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <algorithm>
#include <iostream>

#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

// Runs the future to its end in an event loop and answers how often a 5 ms
// timer of the loop ticked while the future still ran.
int ticksWhileRunning(QFuture<VeskPrivateKeyPointer> future, VeskPrivateKeyPointer* result, const QString& what) {
    QEventLoop loop;
    QFutureWatcher<VeskPrivateKeyPointer> watcher;
    QObject::connect(&watcher, &QFutureWatcher<VeskPrivateKeyPointer>::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int ticks = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (future.isFinished()) return;
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    clock.start();
    tick.start();
    watcher.setFuture(future);
    loop.exec();
    *result = future.result();
    std::cout << "[ figure ] longest gap of the caller's event loop during " << what.toStdString() << ": " << longest
              << " ms over " << ticks << " ticks\n";
    return ticks;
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
        VeskPrivateKeyPointer key;
        EXPECT_GT(ticksWhileRunning(VeskPrivateKeyTasks::load(keytools::readAll(file), "secret words"), &key,
                                    file + " with its passphrase"),
                  5);
        EXPECT_NE(key, nullptr);
        EXPECT_GT(ticksWhileRunning(VeskPrivateKeyTasks::load(keytools::readAll(file), "wrong"), &key,
                                    file + " with a wrong passphrase"),
                  5);
        EXPECT_EQ(key, nullptr);
    }
    VeskPrivateKeyPointer generated;
    EXPECT_GT(ticksWhileRunning(VeskPrivateKeyTasks::generate(3072), &generated, "a 3072-bit generation"), 5);
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->bitsRSA(), 3072);
}

}  // namespace
