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
#include <chrono>
#include <thread>

namespace {

const int kRounds = 150;

// One load-modify-save: the file is a list of lines, to which one is added.
void addLine(const QString& path, const QByteArray& line) {
    VeskPersistentLock lock(path);
    ASSERT_TRUE(lock.isLocked());
    // Taken after a wait for the others is not given up on.
    ASSERT_FALSE(lock.wasBusy());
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

// A child process that holds the lock of path until it is let go of.
class HeldInChild {
public:
    explicit HeldInChild(const QString& path) {
        int held[2];
        if (::pipe(held) != 0 || ::pipe(_release) != 0) return;
        _child = ::fork();
        if (_child == 0) {
            char byte = 0;
            {
                VeskPersistentLock lock(path);
                if (!lock.isLocked() || ::write(held[1], "h", 1) != 1) ::_exit(1);
                static_cast<void>(::read(_release[0], &byte, 1));
            }
            ::_exit(0);
        }
        char byte = 0;
        _holding = _child > 0 && ::read(held[0], &byte, 1) == 1;
        ::close(held[0]);
        ::close(held[1]);
    }
    ~HeldInChild() { EXPECT_TRUE(letGo()); }
    bool holding() const { return _holding; }
    // Lets go and waits for the child: true when it ended well.
    bool letGo() {
        if (_child == 0) return true;  // let go of already
        if (_child < 0) return false;
        static_cast<void>(::write(_release[1], "r", 1));
        int status = 0;
        const bool ended = ::waitpid(_child, &status, 0) == _child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        _child = 0;
        ::close(_release[0]);
        ::close(_release[1]);
        return ended && _holding;
    }

private:
    pid_t _child = -1;
    int _release[2] = {-1, -1};
    bool _holding = false;
};

// A holder in another process that keeps the lock is given up on after the
// short wait, by a thread that waits for the file and by the one of the
// same process queued behind it; once it lets go the lock is taken again.
TEST(VeskPersistentLock, AHolderThatKeepsItIsGivenUpOnAsBusy) {
    const QString path = VeskPersistentUtility::appConfigurationLocation() + "/key.repo.json";
    HeldInChild child(path);
    ASSERT_TRUE(child.holding());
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
    ASSERT_TRUE(child.letGo());
    const VeskPersistentLock again(path);
    EXPECT_TRUE(again.isLocked());
    EXPECT_FALSE(again.wasBusy());
}

// A lock that another process lets go of while this one waits is taken,
// and tells nobody it was busy: a load that waited its turn read the file
// under the lock.
TEST(VeskPersistentLock, ALockTakenAfterAWaitWasNotBusy) {
    const QString path = VeskPersistentUtility::appConfigurationLocation() + "/preferences.json";
    HeldInChild child(path);
    ASSERT_TRUE(child.holding());
    // Let go of well within the wait, once this process is waiting.
    std::thread releaser([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(child.letGo());
    });
    {
        const VeskPersistentLock lock(path);
        EXPECT_TRUE(lock.isLocked());
        EXPECT_FALSE(lock.wasBusy());
    }
    releaser.join();
}

}  // namespace
