// Writers that load, change and save one repository at once, in two
// processes and in two threads of one, lose none of each other's changes
// while each holds the repository's lock, and a holder that keeps the lock
// is given up on.
#include "client/shell/VeskPersistentUtility.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QList>
#include <thread>

namespace {

const int kRounds = 150;

// One load-modify-save: the file is a list of lines, to which one is added.
void addLine(const QString& path, const QByteArray& line) {
    VeskPersistentLock lock(path);
    ASSERT_TRUE(lock.isLocked());
    QByteArray bytes = VeskPersistentUtility::loadByteArray(path);
    // Some time between load and save, so that an unlocked writer would
    // overlap.
    ::usleep(200);
    {
        // A save within the held lock, as a repository's own does, does not
        // wait for itself.
        VeskPersistentLock again(path);
        ASSERT_TRUE(again.isLocked());
        bytes += line + '\n';
        ASSERT_TRUE(VeskPersistentUtility::saveByteArray(bytes, path, QFileDevice::ReadUser | QFileDevice::WriteUser));
    }
}

int countOf(const QByteArray& bytes, const QByteArray& prefix) {
    int n = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith(prefix)) n += 1;
    }
    return n;
}

TEST(VeskPersistentLock, TwoProcessesAndTwoThreadsLoseNoChange) {
    const QString path = VeskPersistentUtility::appConfigurationLocation() + "/server_conf.repo.json";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < kRounds; ++i) addLine(path, "child " + QByteArray::number(i));
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    std::thread other([&]() {
        for (int i = 0; i < kRounds; ++i) addLine(path, "thread " + QByteArray::number(i));
    });
    for (int i = 0; i < kRounds; ++i) addLine(path, "parent " + QByteArray::number(i));
    other.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const QByteArray bytes = VeskPersistentUtility::loadByteArray(path);
    EXPECT_EQ(countOf(bytes, "child "), kRounds);
    EXPECT_EQ(countOf(bytes, "thread "), kRounds);
    EXPECT_EQ(countOf(bytes, "parent "), kRounds);
    // The lock file is owner-only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path + ".lock").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A holder in another process that keeps the lock is given up on after the
// short wait, by a thread that waits for the file and by the one of the
// same process queued behind it; once it lets go the lock is taken again.
TEST(VeskPersistentLock, AHolderThatKeepsItIsGivenUpOnAsBusy) {
    const QString path = VeskPersistentUtility::appConfigurationLocation() + "/key.repo.json";
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        {
            VeskPersistentLock lock(path);
            if (!lock.isLocked() || ::write(held[1], "h", 1) != 1) ::_exit(1);
            static_cast<void>(::read(release[0], &byte, 1));
        }
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(held[0], &byte, 1), 1);
    bool behindLocked = true, behindBusy = false;
    std::thread behind([&]() {
        VeskPersistentLock lock(path);
        behindLocked = lock.isLocked();
        behindBusy = lock.wasBusy();
    });
    {
        VeskPersistentLock lock(path);
        EXPECT_FALSE(lock.isLocked());
        EXPECT_TRUE(lock.wasBusy());
    }
    behind.join();
    EXPECT_FALSE(behindLocked);
    EXPECT_TRUE(behindBusy);
    ASSERT_EQ(::write(release[1], "r", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const VeskPersistentLock again(path);
    EXPECT_TRUE(again.isLocked());
    for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
