/*
 * Exercises the random-access file against real files, /dev/full and competing lock holders. Two
 * ways of opening are covered: by mode alone, where writes pass through a stream buffer, and with
 * extra open flags, where the descriptor is used directly. Many cases check state after a failure,
 * because a failed seek, a failed write or a repeated lock closes the file, while a lock that is
 * merely busy leaves it usable. Locks are probed through a second, separate open of the same path,
 * and some cases fork to get another user or another lock holder.
 */
#include "sefo/io/SefoRandomAccessFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "sefo/io/SefoClosedChannelException.h"
#include "sefo/io/SefoFileChannel_.h"
#include "sefo/io/SefoFileDescriptor.h"
#include "sefo/io/SefoFileLock_.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "testsupport/TempDir.h"

using sefo::io::SefoIOException;
using sefo::io::SefoRandomAccessFile;
using sefo::nio::channels::SefoFileLock_;
using testing::HasSubstr;

namespace {

// The count includes the two dot entries and the descriptor opendir itself uses, so only the
// difference between two calls means something.
int openDescriptorCount() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d)) ++n;
    closedir(d);
    return n;
}

// Returns the message of an I/O exception, or a marker text when nothing was thrown, so a missing
// failure shows up in the matcher output. Exceptions of other types pass through.
std::string ioMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const SefoIOException& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

class RandomAccessFileTest : public testing::Test {
protected:
    zyrtest::TempDir dir;
};

TEST_F(RandomAccessFileTest, UnopenedObjectRefusesIoAndClosesQuietly) {
    std::unique_ptr<SefoRandomAccessFile> f(SefoRandomAccessFile::createInstance());
    char buf[4];
    EXPECT_THAT(ioMessage([&] { f->_read(buf, 4); }), HasSubstr("File already closed."));
    EXPECT_THAT(ioMessage([&] { f->_truncate(0); }), HasSubstr("File already closed."));
    EXPECT_NO_THROW(f->__close());
    // Without an open file there is no descriptor object, so callers have to expect null here.
    EXPECT_EQ(f->getFD(), nullptr);
}

TEST_F(RandomAccessFileTest, OpeningMissingFileNamesPathAndMode) {
    std::string p = dir.file("missing");
    try {
        SefoRandomAccessFile f(p.c_str(), "r");
        FAIL() << "opened a missing file";
    } catch (const sefo::io::SefoFileNotFoundException& e) {
        EXPECT_THAT(e.getMessage(), HasSubstr("Open a path as a file was failed (" + p + ", r)."));
        EXPECT_EQ(e.getErrno(), ENOENT);
    }
}

TEST_F(RandomAccessFileTest, OpeningUnreadableFileIsASecurityFailure) {
    // Root passes permission checks regardless of mode bits, so the open has to happen in a child
    // running as another user.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to another user";
    std::string p = dir.write("secret", "x");
    chmod(p.c_str(), 0600);
    // The other user must be able to enter the directory, so that the refusal comes from the
    // file's own 0600 mode.
    chmod(dir.path().c_str(), 0755);
    pid_t pid = fork();
    if (pid == 0) {
        struct passwd* nobody = getpwnam("nobody");
        // The group has to change first, because after setuid the child no longer has the right to
        // change it.
        if (!nobody || setgid(nobody->pw_gid) || setuid(nobody->pw_uid)) _exit(3);
        try {
            SefoRandomAccessFile f(p.c_str(), "r");
        } catch (const sefo::_rt::SefoSecurityException& e) {
            // The exit code carries the result to the parent: 0 for the expected refusal, 1 for a
            // successful open, 2 for a wrong message, 3 for failed setup, 4 for another exception.
            _exit(e.getMessage().find("Accessing to a file was denied (" + p + ").") != std::string::npos ? 0 : 2);
        } catch (...) {
            _exit(4);
        }
        // _exit ends the child without running the parent's test framework and fixture cleanup a
        // second time.
        _exit(1);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST_F(RandomAccessFileTest, ReadReturnsCountThenZeroAtEnd) {
    std::string p = dir.write("ten", "0123456789");
    SefoRandomAccessFile f(p.c_str(), "r");
    char buf[4096];
    // Asking for more than the file holds is no error: 4096 requested bytes give 10, and the end
    // of file is reported as 0.
    EXPECT_EQ(f._read(buf, sizeof buf), 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(f._read(buf, sizeof buf), 0);
    EXPECT_EQ(f._read(buf, sizeof buf), 0);  // still open
}

TEST_F(RandomAccessFileTest, AFileOpenedWithFlagsOfItsOwnLeavesNoMemoryBehindOnceClosed) {
    // Such a file reads its descriptor directly; a stream left behind at
    // its close would hold some 500 bytes an open, a transfer's every file.
    std::string p = dir.write("ten", "0123456789");
    const auto openAndClose = [&] {
        SefoRandomAccessFile f(p.c_str(), "r", O_NOFOLLOW);
        char buf[16];
        EXPECT_EQ(f._read(buf, sizeof buf), 10);
        f.__close();
    };
    // One round before measuring lets one-time allocations settle, so they do not count as growth.
    openAndClose();
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i) openAndClose();
    const size_t after = mallinfo2().uordblks;
    // The limit allows 50 bytes an open; a stream of about 500 bytes left behind each time would
    // add some 500,000.
    EXPECT_LT(after, before + 50000) << "held " << before << " bytes before a thousand opens, " << after << " after";
}

// Opened with flags of its own, a file is its descriptor alone: its
// position, length, writes, lock and close go to that descriptor, and a
// thousand opens leave none open.
TEST_F(RandomAccessFileTest, AFileOpenedWithFlagsOfItsOwnSeeksWritesLocksAndClosesItsDescriptor) {
    std::string p = dir.write("data", "abcdefgh");
    {
        SefoRandomAccessFile f(p.c_str(), "r+", O_NOFOLLOW);
        // The extra flag must not disturb the access mode derived from "r+", so only the access
        // bits are compared.
        EXPECT_EQ(fcntl(f.getFD()->getFD(), F_GETFL) & O_ACCMODE, O_RDWR);
        f.seek(3);
        EXPECT_EQ(f.length(), 8);
        EXPECT_EQ(f.pointer(), 3);
        f._write("XY", 2);
        // The write moves the position from 3 to 5, which leaves 3 of the 8 bytes for the read.
        EXPECT_EQ(f.pointer(), 5);
        char buf[8] = {};
        EXPECT_EQ(f._read(buf, sizeof buf), 3);
        EXPECT_EQ(std::string(buf, 3), "fgh");
        SefoFileLock_* lock = f.getChannel().tryLock();
        ASSERT_NE(lock, nullptr);
        const int other = open(p.c_str(), O_RDONLY | O_CLOEXEC);
        // flock locks belong to an open file description, so a second open competes even within
        // one process. That a shared request is refused shows the held lock is exclusive.
        EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0) << "the lock is not on the file's descriptor";
        close(other);
        f.__close();
        EXPECT_THROW(f.pointer(), SefoIOException);
    }
    EXPECT_EQ(zyrtest::readFile(p), "abcXYfgh");
    const int before = openDescriptorCount();
    for (int i = 0; i < 1000; ++i) {
        SefoRandomAccessFile f(p.c_str(), "r", O_NOFOLLOW);
        // Half of the files are closed explicitly and half by the destructor, so a descriptor
        // leaked on either path changes the count.
        if (i % 2 == 0) f.__close();
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST_F(RandomAccessFileTest, LengthKeepsPositionAndWritesLandAtSeek) {
    std::string p = dir.write("data", "abcdefgh");
    SefoRandomAccessFile f(p.c_str(), "r+");
    f.seek(3);
    // Finding the length must not leave the position at the end, or the next write would give
    // "abcdefghXY".
    EXPECT_EQ(f.length(), 8);
    EXPECT_EQ(f.pointer(), 3);
    f._write("XY", 2);
    f._write("", 0);  // an empty block is not a failure
    f.__close();
    EXPECT_EQ(zyrtest::readFile(p), "abcXYfgh");
}

TEST_F(RandomAccessFileTest, FailedSeekClosesTheFile) {
    std::string p = dir.write("data", "abc");
    SefoRandomAccessFile f(p.c_str(), "r");
    // The failed seek also closes the file, which the following read shows.
    EXPECT_THAT(ioMessage([&] { f.seek(-5); }), HasSubstr("Seeking by an offset was failed."));
    char buf[4];
    EXPECT_THAT(ioMessage([&] { f._read(buf, 4); }), HasSubstr("File already closed."));
}

TEST_F(RandomAccessFileTest, TruncateWritesBufferedDataFirst) {
    std::string p = dir.file("trunc");
    SefoRandomAccessFile f(p.c_str(), "w");
    f._write("0123456789", 10);  // still in the stream buffer
    // The buffer has to reach the file before it is cut; flushed only at close, the ten bytes
    // would grow it again past the 4 asked for.
    f._truncate(4);
    f.__close();
    EXPECT_EQ(zyrtest::readFile(p), "0123");
}

TEST_F(RandomAccessFileTest, WriteFailureClosesAndCarriesErrno) {
    // Writes to /dev/full fail with ENOSPC, which gives a dependable disk-full error.
    SefoRandomAccessFile f("/dev/full", "w");
    std::string big(1 << 16, 'x');
    int err = 0;
    try {
        f._write(big.data(), static_cast<int64_t>(big.size()));
        // A second block follows in case the first is still held in a buffer and its failure not
        // yet seen.
        f._write(big.data(), static_cast<int64_t>(big.size()));
    } catch (const SefoIOException& e) {
        err = e.getErrno();
        EXPECT_THAT(e.getMessage(), HasSubstr("Writing data to a file was failed by an error."));
    }
    // Checked outside the handler, so that a run without an exception fails with 0 instead of
    // passing.
    EXPECT_EQ(err, ENOSPC);
    EXPECT_THAT(ioMessage([&] { f._write("x", 1); }), HasSubstr("File already closed."));
}

TEST_F(RandomAccessFileTest, CloseReportsLostBufferedData) {
    SefoRandomAccessFile f("/dev/full", "w");
    f._write("x", 1);  // buffered; the flush at close fails
    // The write itself reported success, so close is the last chance to tell the caller the byte
    // was lost.
    EXPECT_THAT(ioMessage([&] { f.__close(); }), HasSubstr("Closing a file was failed."));
}

TEST_F(RandomAccessFileTest, TryLockAnswersNullWhileAnotherHolderHasIt) {
    std::string p = dir.write("locked", "x");
    int other = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    SefoRandomAccessFile f(p.c_str(), "r");
    // A busy lock is answered with null, not an exception, and the file stays open: the same
    // object gets the lock once the other holder lets go.
    EXPECT_EQ(f._tryLock(0, 0x7FFFFFFFFFFFFFFFLL, true), nullptr);
    EXPECT_EQ(f.getChannel().tryLock(), nullptr);
    flock(other, LOCK_UN);
    SefoFileLock_* l = f.getChannel().tryLock(100, 100, true);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isShared());
    EXPECT_EQ(l->position(), 100);
    EXPECT_EQ(l->size(), 100);
    EXPECT_FALSE(l->overlaps(100, 100));
    // The lock covers the whole file whatever range was asked for.
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    l->release();
    // After release the exclusive request that was just refused goes through.
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

TEST_F(RandomAccessFileTest, SecondTryLockIsRefusedAndClosesTheFile) {
    std::string p = dir.write("locked", "x");
    SefoRandomAccessFile f(p.c_str(), "r");
    ASSERT_NE(f._tryLock(), nullptr);
    // Asking again on an object that already holds the lock is an error, unlike a lock held
    // elsewhere. It closes the file, so the later calls report a closed channel instead of
    // "Already locked."
    EXPECT_THAT(ioMessage([&] { f._tryLock(); }), HasSubstr("Already locked."));
    EXPECT_THROW(f._tryLock(), sefo::io::SefoClosedChannelException);
    EXPECT_THAT(ioMessage([&] { f._release(); }), HasSubstr("Channel already closed."));
}

TEST_F(RandomAccessFileTest, ReleaseWithoutLockAndCloseWithLock) {
    std::string p = dir.write("locked", "x");
    SefoRandomAccessFile f(p.c_str(), "r");
    // Releasing without a lock does nothing and keeps the file open, as the locking that follows
    // shows.
    EXPECT_NO_THROW(f._release());
    ASSERT_NE(f._tryLock(), nullptr);
    f._release();
    ASSERT_NE(f._tryLock(), nullptr);
    f.__close();  // unlocks before closing
    int other = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    // An exclusive lock from a separate open succeeds only if the closed file left none behind.
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

TEST_F(RandomAccessFileTest, WaitingLockReturnsWhenHolderReleasesAndGivesUpAtItsLimit) {
    std::string p = dir.write("locked", "x");
    int other = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    SefoRandomAccessFile f(p.c_str(), "r");
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_THAT(ioMessage([&] { f._lock(0, 1, false, 600); }), HasSubstr("Acquiring a lock to the file timed out."));
    // The bound is loose to tolerate slow machines; it only shows that the wait ended near its
    // limit. The timeout leaves the file open, since the same object locks again below.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));

    pid_t pid = fork();
    if (pid == 0) {
        usleep(300000);
        // The child shares the open file description, so its unlock releases the lock the parent
        // took. The pause before it gives the parent time to start waiting.
        flock(other, LOCK_UN);
        _exit(0);
    }
    close(other);  // the child holds the last reference to the locked description
    EXPECT_NE(f._lock(), nullptr);
    waitpid(pid, nullptr, 0);
}

TEST_F(RandomAccessFileTest, AsynchronousAndPreAllocationEntriesAreUnsupported) {
    std::string p = dir.write("data", "abc");
    int before = openDescriptorCount();
    EXPECT_THROW(SefoRandomAccessFile::createInstanceAsAsync(p.c_str(), "r", 0, 0, 0, 0),
                 sefo::_rt::SefoUnsupportedOperationException);
    // The refused asynchronous creation must not leave a descriptor open.
    EXPECT_EQ(openDescriptorCount(), before);

    SefoRandomAccessFile f(p.c_str(), "r+");
    EXPECT_FALSE(f.hasAsynchronousIO());
    EXPECT_THROW(f._writeAsync("x", 1), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(f._allocate(0, 10, 0), sefo::_rt::SefoUnsupportedOperationException);
    char buf[3];
    // The refused calls leave the file usable. Reading 3 bytes moves to the end, so the next write
    // appends and the length becomes 4.
    EXPECT_EQ(f._read(buf, 3), 3);
    f._write("d", 1);
    EXPECT_EQ(f.length(), 4);
}

}  // namespace
