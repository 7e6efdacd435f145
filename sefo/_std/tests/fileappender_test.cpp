/*
 * Runs file appenders against real files in a temporary folder and compares the bytes left in the
 * live file and its backups after writes, rolls by size or date, locking and failures. Appenders
 * are built through one helper whose handle disposes and frees them, while tests that need a raw
 * pointer or a forked child call the constructor directly. Rolling is set up after construction,
 * and a write on a roll-on-write appender then checks whether a roll is due before it adds its
 * line. Live appenders also sit in a process-wide registry, so a roll or count over the registry
 * sees the appenders that are alive at that moment.
 */
#include "sefo/_std/fileappender.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "sefo/_std/umask/umask.h"
#include "sefo/_std/tests/TestAppender.h"
#include "testsupport/TempDir.h"

using zyrtest::readFile;
using zyrtest::TempDir;

namespace {

using sefo_std_test::Appender;

// The flags stand in another order here than in SEFOFileAppenderNew, which takes truncate first. A
// failed creation gives an empty handle, and unique_ptr does not run its deleter on null, so
// callers can test the result directly.
Appender make(const std::string& path, bool lazy = false, bool rollOnWrite = true, bool shared = false,
              bool truncate = false) {
    return Appender(SEFOFileAppenderNew(path.c_str(), truncate, lazy, rollOnWrite, shared));
}

// lstat does not follow a symbolic link, so a link counts as existing even when its target is
// gone.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Sets the access and the modification time alike. A failed ASSERT returns from this helper alone;
// the calling test is marked failed but goes on.
void setMtime(const std::string& path, time_t when) {
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// Gives the local calendar day, as in 2024-03-05. tm_year counts from 1900 and tm_mon from 0,
// hence the two corrections.
std::string daySuffix(time_t when) {
    struct tm t;
    localtime_r(&when, &t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

// Takes the month as 1 to 12 and local time. With tm_isdst at -1, mktime works out daylight saving
// itself, and it carries fields that are out of range: day 32 of January becomes 1 February.
time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}

// Ends just before the error number, which depends on how the roll failed, so a comparison with
// this prefix holds for any number.
const std::string kRotationFailed = "Log rotation was failed and the rotation will be disabled (err=";

}  // namespace

TEST(FileAppender, WritesLinesAndOpensLazily) {
    TempDir dir;
    const std::string path = dir.file("sub/app.log");
    auto a = make(path, /*lazy=*/true);
    ASSERT_TRUE(a);
    EXPECT_FALSE(exists(path));
    // The folder is missing: the line is dropped and the next write retries.
    SEFOFileAppenderLog(a.get(), "lost\n");
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0700), 0);
    SEFOFileAppenderLog(a.get(), "one\n");
    SEFOFileAppenderLog(a.get(), "two\n");
    EXPECT_EQ(readFile(path), "one\ntwo\n");
    // Two lines of 4 bytes each; the dropped line adds nothing to the length.
    EXPECT_EQ(SEFOFileAppenderGetLength(a.get()), 8);
    // Paths are compared without regard to case.
    EXPECT_TRUE(SEFOFileAppenderEquals(a.get(), dir.file("SUB/APP.LOG").c_str()));
    EXPECT_FALSE(SEFOFileAppenderEquals(a.get(), dir.file("sub/other.log").c_str()));

    // An eager appender on a missing folder is not created; one that
    // truncates empties the file.
    EXPECT_FALSE(make(dir.file("missing/x.log")));
    // The first appender still has the same file open while this one empties it.
    auto t = make(path, false, true, false, /*truncate=*/true);
    ASSERT_TRUE(t);
    EXPECT_EQ(readFile(path), "");

    // Calls without an appender are answered, not faulted: 0 bytes logged, length -1, lock
    // refused.
    EXPECT_EQ(SEFOFileAppenderLog(nullptr, "x"), 0);
    EXPECT_EQ(SEFOFileAppenderGetLength(nullptr), -1);
    EXPECT_FALSE(SEFOFileAppenderLock(nullptr));
}

TEST(FileAppender, ModeIsLessTheExtraFileUmask) {
    TempDir dir;
    const std::string path = dir.file("m.log");
    // The umask and the extra file umask are process-wide, so each variant runs in a child and
    // leaves the other tests' settings alone. The child reports through its exit status, since a
    // failed expectation inside it would not reach the parent's results.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::umask(0);
        Sefo_umask_set_extras(077, 0);
        SEFOFileAppender* a = SEFOFileAppenderNew(path.c_str(), false, false, true, false);
        struct stat st;
        // The extras take 077 away from the default 0640, which leaves 0600. The mask 0777 strips
        // the file type bits before comparing.
        const bool ok = a != nullptr && ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) == 0600;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Without extras: 0640 under an open umask.
    const pid_t pid2 = ::fork();
    ASSERT_GE(pid2, 0);
    if (pid2 == 0) {
        ::umask(0);
        SEFOFileAppender* a = SEFOFileAppenderNew(dir.file("n.log").c_str(), false, false, true, false);
        struct stat st;
        const bool ok = a != nullptr && ::stat(dir.file("n.log").c_str(), &st) == 0 && (st.st_mode & 0777) == 0640;
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(pid2, &status, 0), pid2);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileAppender, RollsBySizeShiftingNumberedBackups) {
    TempDir dir;
    const std::string path = dir.file("app.log");
    dir.write("app.log.1", "older\n");
    dir.write("app.log.2", "oldest\n");
    auto a = make(path);
    ASSERT_TRUE(a);
    // Roll at 1000 bytes and keep two numbered backups.
    SEFOFileAppenderSetRollingInFileSize(a.get(), 1000, 2);
    // 999 characters and a line break make exactly 1000 bytes, the limit itself.
    const std::string full(999, 'x');
    SEFOFileAppenderLog(a.get(), (full + "\n").c_str());  // written below the size, no roll yet
    EXPECT_EQ(readFile(path).size(), 1000u);
    // The size is checked before the line is written, and a file at the limit counts as full. The
    // roll drops the old .2, moves .1 to .2 and the live file to .1, so "next" begins an empty
    // file.
    SEFOFileAppenderLog(a.get(), "next\n");
    EXPECT_EQ(readFile(path), "next\n");
    EXPECT_EQ(readFile(path + ".1"), full + "\n");
    EXPECT_EQ(readFile(path + ".2"), "older\n");
    EXPECT_FALSE(exists(path + ".3"));
}

TEST(FileAppender, RollsBySizeWithoutBackupsByEmptying) {
    TempDir dir;
    const std::string path = dir.write("app.log", std::string(20, 'x'));
    auto a = make(path);
    // With zero backups there is nowhere to move the 20 old bytes, so the roll discards them.
    SEFOFileAppenderSetRollingInFileSize(a.get(), 10, 0);
    SEFOFileAppenderLog(a.get(), "fresh\n");
    EXPECT_EQ(readFile(path), "fresh\n");
    EXPECT_FALSE(exists(path + ".1"));
}

TEST(FileAppender, RollOnWriteOrOnlyWhenAsked) {
    TempDir dir;
    const std::string path = dir.write("app.log", std::string(20, 'x'));
    auto manual = make(path, false, /*rollOnWrite=*/false);
    SEFOFileAppenderSetRollingInFileSize(manual.get(), 10, 1);
    SEFOFileAppenderLog(manual.get(), "more\n");
    EXPECT_FALSE(exists(path + ".1"));
    // The registry call rolls the appender that does not roll on write. Its file has grown to 25
    // bytes against a limit of 10, and all 25 go to the backup.
    EXPECT_EQ(SEFOFileAppenderPerformRollingOnRegistry(), 0);
    EXPECT_TRUE(exists(path + ".1"));
    EXPECT_EQ(readFile(path + ".1"), std::string(20, 'x') + "more\n");
    EXPECT_EQ(readFile(path), "");

    const std::string other = dir.write("other.log", std::string(20, 'y'));
    auto onWrite = make(other, false, /*rollOnWrite=*/true);
    SEFOFileAppenderSetRollingInFileSize(onWrite.get(), 10, 1);
    // An explicit roll leaves an appender that rolls on write alone, even though its file is over
    // the limit; its next write would do the rolling.
    SEFOFileAppenderPerformRolling(onWrite.get());
    EXPECT_FALSE(exists(other + ".1"));
}

TEST(FileAppender, FailedRollIsReportedInTheFileAndDisablesRolling) {
    TempDir dir;
    const std::string path = dir.write("app.log", std::string(20, 'x'));
    // The oldest backup cannot be deleted: it is a folder with content.
    ASSERT_EQ(::mkdir((path + ".1").c_str(), 0700), 0);
    // The content matters: an empty folder could be removed, and the roll would then succeed.
    dir.write("app.log.1/keep", "k");
    auto a = make(path);
    SEFOFileAppenderSetRollingInFileSize(a.get(), 10, 1);
    SEFOFileAppenderLog(a.get(), "line\n");
    const std::string text = readFile(path);
    const std::string expected = std::string(20, 'x') + kRotationFailed;
    ASSERT_EQ(text.compare(0, expected.size(), expected), 0) << text;
    // These are the last 7 characters. The failure message has no line break of its own, so the
    // line being logged follows directly after its full stop.
    EXPECT_EQ(text.substr(text.size() - 7), ").line\n");
    EXPECT_EQ(a->rolling, nullptr);
    // The file is still over the limit, yet with rolling gone the line is simply appended and no
    // second message appears.
    SEFOFileAppenderLog(a.get(), "again\n");
    EXPECT_EQ(readFile(path), text + "again\n");
}

TEST(FileAppender, StandardStreamsNeverRollNorClose) {
    for (const char* name : {"-", "!"}) {
        // A raw pointer is used so that disposal and freeing happen before the descriptor is
        // checked below.
        SEFOFileAppender* a = SEFOFileAppenderNew(name, false, false, true, false);
        ASSERT_NE(a, nullptr);
        // "-" stands for standard output, descriptor 1, and "!" for standard error, descriptor 2.
        EXPECT_EQ(a->fd, std::strcmp(name, "-") == 0 ? 1 : 2);
        SEFOFileAppenderSetRollingInFileSize(a, 10, 1);
        SEFOFileAppenderSetRollingInDatePattern(a, "yyyy-MM-dd");
        EXPECT_EQ(a->rollingKind, 0);
        const int fd = a->fd;
        SEFOFileAppenderDispose(a);
        std::free(a);
        // F_GETFD fails on a closed descriptor, so any other result shows that disposal left the
        // stream open.
        EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    }
}

TEST(FileAppender, DatePatterns) {
    TempDir dir;
    const std::string path = dir.write("d.log", "x\n");
    auto a = make(path);
    const struct {
        const char* pattern;
        int32_t kind;
    } cases[] = {{"yyyy-MM", 1},          {"yyyy-MM-dd", 2},          {"YYYY-MM-DD", 2}, {"yyyy-MM-dd-HH", 3},
                 {"yyyy-MM-dd-HH-mm", 4}, {"yyyy-MM-dd-HH-mm-ss", 0}, {"daily", 0}};
    for (const auto& c : cases) {
        // Clears what the previous pattern set; without it a rejected pattern could show the kind
        // of the case before it.
        SEFOFileAppenderClearRolling(a.get());
        SEFOFileAppenderSetRollingInDatePattern(a.get(), c.pattern);
        EXPECT_EQ(a->dateKind, c.kind) << c.pattern;
        // rollingKind is 2 for rolling by date and stays 0 when the pattern is not accepted.
        EXPECT_EQ(a->rollingKind, c.kind == 0 ? 0 : 2) << c.pattern;
    }
    // No file yet (a lazy appender before its first write): no rolling.
    auto lazy = make(dir.file("later.log"), true);
    SEFOFileAppenderSetRollingInDatePattern(lazy.get(), "yyyy-MM-dd");
    EXPECT_EQ(lazy->rollingKind, 0);
}

TEST(FileAppender, RollsByDayAfterTheFileWasLastWritten) {
    TempDir dir;
    const std::string path = dir.write("d.log", "yesterday\n");
    const time_t yesterday = time(nullptr) - 86400;
    // The old time must be in place before the pattern is set and the first line written, because
    // the backup is named after the day the file was last modified, not the day of the roll.
    setMtime(path, yesterday);
    auto a = make(path);
    SEFOFileAppenderSetRollingInDatePattern(a.get(), "yyyy-MM-dd");
    ASSERT_EQ(a->rollingKind, 2);
    SEFOFileAppenderLog(a.get(), "today\n");
    EXPECT_EQ(readFile(path + "." + daySuffix(yesterday)), "yesterday\n");
    EXPECT_EQ(readFile(path), "today\n");
    // The next roll is due at the next local midnight.
    const time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    // On the last day of a month tm_mday + 1 is out of range, and mktime carries it into the next
    // month.
    EXPECT_EQ(a->nextRoll, localTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday + 1, 0, 0, 0));
}

TEST(FileAppender, PeriodAndNextRoll) {
    const time_t at = localTime(2024, 3, 5, 7, 8, 9);
    // A December date makes the monthly step cross into the next year.
    const time_t december = localTime(2024, 12, 20, 7, 8, 9);
    const struct {
        int32_t kind;
        time_t when;
        time_t start;
        time_t next;
    } cases[] = {
        {1, at, localTime(2024, 3, 5, 0, 0, 0), localTime(2024, 4, 1, 0, 0, 0)},
        {1, december, localTime(2024, 12, 20, 0, 0, 0), localTime(2025, 1, 1, 0, 0, 0)},
        {2, at, localTime(2024, 3, 5, 0, 0, 0), localTime(2024, 3, 6, 0, 0, 0)},
        {3, at, localTime(2024, 3, 5, 7, 0, 0), localTime(2024, 3, 5, 8, 0, 0)},
        {4, at, localTime(2024, 3, 5, 7, 8, 0), localTime(2024, 3, 5, 7, 9, 0)},
    };
    // For kind 3 at 07:08:09 the period starts at 07:00:00 and the next roll is 08:00:00. Kind 1
    // differs: its start is midnight of the given day, not the first of the month, while its next
    // roll is the first of the following month.
    for (const auto& c : cases) {
        struct tm start;
        time_t next = 0;
        ASSERT_EQ(_rolling_in_date_pattern_next(c.kind, c.when, &start, &next), 0) << c.kind;
        EXPECT_EQ(mktime(&start), c.start) << c.kind;
        EXPECT_EQ(next, c.next) << c.kind;
    }
    struct tm start;
    time_t next;
    // Kind 0 means no date rolling, so there is no next time to compute; a missing output is
    // refused in the same way.
    EXPECT_EQ(_rolling_in_date_pattern_next(0, at, &start, &next), -1);
    EXPECT_EQ(_rolling_in_date_pattern_next(2, at, nullptr, &next), -1);
}

TEST(FileAppender, SharedSizeRollCopiesAndTruncatesKeepingDescriptors) {
    TempDir dir;
    const std::string path = dir.write("s.log", std::string(20, 'x'));
    auto a = make(path, false, true, /*shared=*/true);
    auto b = make(path, false, true, /*shared=*/true);
    SEFOFileAppenderSetRollingInFileSize(a.get(), 10, 1);
    SEFOFileAppenderSetRollingInFileSize(b.get(), 10, 1);
    const int fdA = a->fd;
    SEFOFileAppenderLog(a.get(), "a\n");
    EXPECT_EQ(a->fd, fdA);
    // The first roll left the path's file in place with 2 bytes in it, below the limit of 10, so
    // this write does not roll. Had the file been renamed instead, b's descriptor would still
    // point at the backup and its line would land there.
    SEFOFileAppenderLog(b.get(), "b\n");
    EXPECT_EQ(readFile(path + ".1"), std::string(20, 'x'));
    EXPECT_EQ(readFile(path), "a\nb\n");
}

// Two writers of one shared file that both find it full: only the first
// rolls; the second sees the emptied file under the lock and keeps the
// backup just made.
TEST(FileAppender, SharedSizeRollHappensOnceForConcurrentWriters) {
    TempDir dir;
    const std::string path = dir.write("s.log", std::string(20, 'x'));
    auto a = make(path, false, true, true);
    auto b = make(path, false, true, true);
    SEFOFileAppenderSetRollingInFileSize(a.get(), 10, 1);
    SEFOFileAppenderSetRollingInFileSize(b.get(), 10, 1);
    // A third party holds the file while both writers arrive.
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::thread ta([&] { SEFOFileAppenderLog(a.get(), "a\n"); });
    std::thread tb([&] { SEFOFileAppenderLog(b.get(), "b\n"); });
    // Gives both threads time to reach the lock. The checks below hold for any timing; the pause
    // makes the contended case likely.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::flock(holder, LOCK_UN);
    ta.join();
    tb.join();
    ::close(holder);
    // A second roll would have replaced this backup with the 2 bytes the first writer had just
    // logged.
    EXPECT_EQ(readFile(path + ".1"), std::string(20, 'x'));
    const std::string live = readFile(path);
    // Which thread gets the lock first is not determined, so both orders are accepted.
    EXPECT_TRUE(live == "a\nb\n" || live == "b\na\n") << live;
}

// A second writer of a shared file whose period another writer already
// rolled must not overwrite that period's backup.
TEST(FileAppender, SharedDateRollNeverOverwritesABackup) {
    TempDir dir;
    const std::string path = dir.write("s.log", "previous period\n");
    const time_t yesterday = time(nullptr) - 86400;
    setMtime(path, yesterday);
    auto a = make(path, false, true, true);
    auto b = make(path, false, true, true);
    SEFOFileAppenderSetRollingInDatePattern(a.get(), "yyyy-MM-dd");
    // Both patterns are set while the file still carries yesterday's time. Set after a's write,
    // this one would find a fresh file and have no old period to roll.
    SEFOFileAppenderSetRollingInDatePattern(b.get(), "yyyy-MM-dd");
    SEFOFileAppenderLog(a.get(), "a\n");
    SEFOFileAppenderLog(b.get(), "b\n");
    const std::string backup = path + "." + daySuffix(yesterday);
    EXPECT_EQ(readFile(backup), "previous period\n");
    EXPECT_EQ(readFile(path), "a\nb\n");
    // Although b made no backup itself, its next roll has moved on to a future time.
    EXPECT_GT(b->nextRoll, time(nullptr));
}

TEST(FileAppender, LockIsExclusiveAcrossDescriptions) {
    TempDir dir;
    const std::string path = dir.write("l.log", "");
    auto a = make(path);
    auto lazy = make(dir.file("none.log"), true);
    EXPECT_TRUE(SEFOFileAppenderLock(lazy.get()));  // closed descriptor: nothing to lock
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // The lock is tried without waiting. A blocking attempt would hang here, because the same
    // thread has to release the other lock.
    EXPECT_FALSE(SEFOFileAppenderLock(a.get()));
    ::flock(other, LOCK_UN);
    EXPECT_TRUE(SEFOFileAppenderLock(a.get()));
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(SEFOFileAppenderUnlock(a.get()));
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// Writes and rolls of a shared, rolling appender must not give away the
// exclusive lock that the caller took with SEFOFileAppenderLock.
TEST(FileAppender, CallersLockSurvivesSharedWritesAndRolls) {
    TempDir dir;
    const std::string path = dir.write("h.log", std::string(20, 'x'));
    auto a = make(path, false, true, /*shared=*/true);
    SEFOFileAppenderSetRollingInFileSize(a.get(), 10, 1);
    ASSERT_TRUE(SEFOFileAppenderLock(a.get()));
    // The roll has to empty the file in place: the caller's lock is tied to the open file, and a
    // replacement file at this path would not carry it.
    SEFOFileAppenderLog(a.get(), "a\n");  // rolls, then writes
    SEFOFileAppenderLog(a.get(), "b\n");
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // A shared request is refused only by an exclusive lock, so this also catches a lock that was
    // weakened to shared during the writes.
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
    EXPECT_TRUE(SEFOFileAppenderUnlock(a.get()));
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    ::close(other);
    EXPECT_EQ(readFile(path + ".1"), std::string(20, 'x'));
    EXPECT_EQ(readFile(path), "a\nb\n");
}

TEST(FileAppenderRegistry, AddRemoveAndOrder) {
    // A registry of its own, filled with zeroed appenders that are never opened; adding and
    // removing work on the pointers alone.
    SefoFileAppenderRegistry reg = {PTHREAD_MUTEX_INITIALIZER, 0, nullptr, nullptr};
    SEFOFileAppender x = {};
    SEFOFileAppender y = {};
    SEFOFileAppender z = {};
    EXPECT_EQ(SefoFileAppenderRegistryAdd(&reg, &x), 0);
    EXPECT_EQ(SefoFileAppenderRegistryAdd(&reg, &y), 0);
    EXPECT_EQ(SefoFileAppenderRegistryAdd(&reg, &z), 0);
    EXPECT_EQ(reg.count, 3);
    // Removing the middle entry must join its neighbours in both directions, which the checks of
    // next and previous below confirm.
    EXPECT_EQ(SefoFileAppenderRegistryRemove(&reg, &y), 0);
    EXPECT_EQ(reg.count, 2);
    ASSERT_NE(reg.first, nullptr);
    EXPECT_EQ(reg.first->appender, &x);
    EXPECT_EQ(reg.first->next->appender, &z);
    EXPECT_EQ(reg.last->previous->appender, &x);
    SEFOFileAppender stranger = {};
    // Removing an appender that was never added succeeds and changes nothing.
    EXPECT_EQ(SefoFileAppenderRegistryRemove(&reg, &stranger), 0);
    EXPECT_EQ(reg.count, 2);
    EXPECT_EQ(SefoFileAppenderRegistryRemove(&reg, &x), 0);
    EXPECT_EQ(SefoFileAppenderRegistryRemove(&reg, &z), 0);
    EXPECT_EQ(reg.count, 0);
    EXPECT_EQ(reg.first, nullptr);
    EXPECT_EQ(reg.last, nullptr);

    // The count is compared with its earlier value, not with zero, because the process-wide
    // registry may already hold other appenders. Creation adds one, and disposal at the end of the
    // block takes it out again.
    const int64_t before = _FA_REG.count;
    TempDir dir;
    {
        auto a = make(dir.file("r.log"));
        EXPECT_EQ(_FA_REG.count, before + 1);
    }
    EXPECT_EQ(_FA_REG.count, before);
}

TEST(FileAppender, CopyFile) {
    TempDir dir;
    // 20000 bytes is not a multiple of 4096, so a copy in blocks of that size ends with a partial
    // one.
    std::string big(20000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // Since 7 is odd, the values run through all 256 bytes before repeating, zero bytes
        // included, so a copy that treated the data as text would be noticed.
        big[i] = static_cast<char>(i * 7);
    }
    const std::string src = dir.write("src", big);
    EXPECT_EQ(_copy_file(src.c_str(), dir.file("dst").c_str()), 0);
    EXPECT_EQ(readFile(dir.file("dst")), big);
    EXPECT_EQ(_copy_file(dir.file("missing").c_str(), dir.file("dst2").c_str()), -1);
    EXPECT_EQ(_copy_file(src.c_str(), dir.file("no/dst").c_str()), -1);
    // A short write counts as failure.
    EXPECT_EQ(_copy_file(src.c_str(), "/dev/full"), -1);
}
