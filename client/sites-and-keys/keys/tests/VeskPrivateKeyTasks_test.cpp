// A derivation runs off the calling thread: while the test holds a 64-round
// bcrypt, a 256 MiB Argon2 or an RSA generation at its start, the caller's
// event loop goes on handling its events, and the work, once let go, ends
// with its result.
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFutureWatcher>

#include "client/sites-and-keys/keys/tests/HeldKeyTasks.h"
#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

// Runs the future to its end in an event loop and answers its result.
VeskPrivateKeyPointer resultOf(const QFuture<VeskPrivateKeyPointer>& future) {
    QEventLoop loop;
    QFutureWatcher<VeskPrivateKeyPointer> watcher;
    QObject::connect(&watcher, &QFutureWatcher<VeskPrivateKeyPointer>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    loop.exec();
    return future.result();
}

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
    QFuture<VeskPrivateKeyPointer> current;
    const keytools::HeldKeyTasks held([&current] { return !current.isFinished(); });
    for (const QString& file : {bcrypt, argon}) {
        SCOPED_TRACE(file.toStdString());
        current = VeskPrivateKeyTasks::load(keytools::readAll(file), "secret words");
        EXPECT_NE(resultOf(current), nullptr);
        current = VeskPrivateKeyTasks::load(keytools::readAll(file), "wrong");
        EXPECT_EQ(resultOf(current), nullptr);
    }
    current = VeskPrivateKeyTasks::generate(3072);
    const VeskPrivateKeyPointer generated = resultOf(current);
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->bitsRSA(), 3072);
    EXPECT_TRUE(held.everyTaskRanWhileTheCallerAnswered());
}

}  // namespace
