// The lock file of a repository: flock on "<file>.lock" across processes,
// and within the process one holder thread at a time (flock alone would make
// a second lock of the same thread wait for itself, and lets any thread of
// the process through once one holds it). Nobody holds it across a wait for
// a person or another program (whenUnlocked), so a lock is given up on after
// a short wait without a change of holder: its holder is stuck. A lock that
// goes from one holder to another meanwhile restarts the wait, so that a
// writer queued behind several others on a busy machine still takes it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far longer than any one holder needs for its file, short enough for a
// window that waits.
constexpr auto kLockWait = std::chrono::milliseconds(2000);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// The repository locks the thread holds, and what waits for their release.
thread_local int t_locksHeld = 0;
thread_local std::vector<std::function<void()>> t_afterUnlock;

struct Held {
    int fd = -1;
    int count = 0;
    std::thread::id owner;
};

std::mutex& heldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& heldChanged() {
    static std::condition_variable changed;
    return changed;
}

std::map<QString, Held>& heldLocks() {
    static std::map<QString, Held> locks;
    return locks;
}

// How often a lock went from one holder to another: released in this
// process, or seen to change holder between other processes by a thread
// that waits for the file. Guarded by heldMutex.
uint64_t& handOvers() {
    static uint64_t count = 0;
    return count;
}

void countHandOver() {
    {
        std::lock_guard<std::mutex> lock(heldMutex());
        ++handOvers();
    }
    heldChanged().notify_all();
}

// Each holder writes the time it took the file lock into the lock file, so
// that one waiting for the file can tell a holder that keeps it from a lock
// that changes hands.
uint64_t monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t stampOf(int fd) {
    uint64_t stamp = 0;
    return ::pread(fd, &stamp, sizeof stamp, 0) == static_cast<ssize_t>(sizeof stamp) ? stamp : 0;
}

// The locked descriptor, or -1 (busy: one holder kept it past the deadline).
int lockFile(const QString& path, Clock::time_point deadline, bool& busy) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return -1;
    const QByteArray name = QFile::encodeName(info.absoluteFilePath() + QStringLiteral(".lock"));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    uint64_t seen = stampOf(fd);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // A stamp that cannot be written leaves the waiters their
            // plain deadline.
            const uint64_t stamp = monotonicNs();
            static_cast<void>(::pwrite(fd, &stamp, sizeof stamp, 0));
            return fd;
        }
        // Busy only once given up on: a lock taken after some waiting was
        // not, and its holder read and wrote under it.
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) break;
        const uint64_t stamp = stampOf(fd);
        if (stamp != seen) {
            // Another process's holder took over: the wait starts again,
            // for this thread and for those of the process behind it.
            seen = stamp;
            deadline = Clock::now() + kLockWait;
            countHandOver();
        } else if (Clock::now() >= deadline) {
            busy = true;
            break;
        }
        // A lock retry: another process's holder tells no one when it lets go.
        std::this_thread::sleep_for(kLockPoll);
    }
    if (busy) qInfo().noquote() << "kob::prsst::prsst_lock::lock skipped [busy]" << path;
    ::close(fd);
    return -1;
}

}  // namespace

VeskPersistentLock::VeskPersistentLock(const QString& path) : _path(QFileInfo(path).absoluteFilePath()) {
    const std::thread::id self = std::this_thread::get_id();
    Clock::time_point deadline = Clock::now() + kLockWait;
    std::unique_lock<std::mutex> lock(heldMutex());
    auto& locks = heldLocks();
    uint64_t seen = handOvers();
    for (;;) {
        auto it = locks.find(_path);
        if (it == locks.end()) break;
        if (it->second.owner == self) {
            it->second.count += 1;
            _locked = true;
            ++t_locksHeld;
            return;
        }
        const bool timedOut = heldChanged().wait_until(lock, deadline) == std::cv_status::timeout;
        if (handOvers() != seen) {
            seen = handOvers();
            deadline = Clock::now() + kLockWait;
            continue;
        }
        if (timedOut) {
            qInfo().noquote() << "kob::prsst::prsst_lock::lock skipped [busy_in_process]" << _path;
            _busy = true;
            return;
        }
    }
    // Claimed for this thread while the file lock is taken, so that another
    // thread of the process waits above rather than on the file.
    locks[_path] = Held{-1, 1, self};
    lock.unlock();
    const int fd = lockFile(_path, deadline, _busy);
    lock.lock();
    if (fd < 0) {
        qDebug() << "kob::prsst::prsst_lock::lock skipped [lock_fail].";
        locks.erase(_path);
        heldChanged().notify_all();
        return;
    }
    locks[_path].fd = fd;
    _locked = true;
    ++t_locksHeld;
}

VeskPersistentLock::~VeskPersistentLock() {
    if (!_locked) return;
    {
        std::lock_guard<std::mutex> lock(heldMutex());
        auto& locks = heldLocks();
        auto it = locks.find(_path);
        if (it != locks.end() && --it->second.count == 0) {
            ::close(it->second.fd);  // releases the flock
            locks.erase(it);
            ++handOvers();
            heldChanged().notify_all();
        }
    }
    if (--t_locksHeld > 0) return;
    // What waited for the release runs now, in order; it may take and
    // release locks itself.
    while (t_locksHeld == 0 && !t_afterUnlock.empty()) {
        std::vector<std::function<void()>> due = std::exchange(t_afterUnlock, {});
        for (std::function<void()>& work : due) work();
    }
}

void VeskPersistentLock::whenUnlocked(std::function<void()> work) {
    if (t_locksHeld == 0) {
        work();
        return;
    }
    t_afterUnlock.push_back(std::move(work));
}
