// The lock file of a repository: flock on "<file>.lock" across processes,
// and within the process one holder thread at a time (flock alone would make
// a second lock of the same thread wait for itself, and lets any thread of
// the process through once one holds it).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "client/shell/VeskPersistentUtility.h"

namespace {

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

int lockFile(const QString& path) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return -1;
    const QByteArray name = QFile::encodeName(info.absoluteFilePath() + QStringLiteral(".lock"));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

VeskPersistentLock::VeskPersistentLock(const QString& path) : _path(QFileInfo(path).absoluteFilePath()) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(heldMutex());
    auto& locks = heldLocks();
    for (;;) {
        auto it = locks.find(_path);
        if (it == locks.end()) break;
        if (it->second.owner == self) {
            it->second.count += 1;
            _locked = true;
            return;
        }
        heldChanged().wait(lock);
    }
    // Claimed for this thread while the file lock is taken, so that another
    // thread of the process waits above rather than on the file.
    locks[_path] = Held{-1, 1, self};
    lock.unlock();
    const int fd = lockFile(_path);
    lock.lock();
    if (fd < 0) {
        qDebug() << "kob::prsst::prsst_lock::lock skipped [lock_fail].";
        locks.erase(_path);
        heldChanged().notify_all();
        return;
    }
    locks[_path].fd = fd;
    _locked = true;
}

VeskPersistentLock::~VeskPersistentLock() {
    if (!_locked) return;
    std::lock_guard<std::mutex> lock(heldMutex());
    auto& locks = heldLocks();
    auto it = locks.find(_path);
    if (it == locks.end()) return;
    if (--it->second.count > 0) return;
    ::close(it->second.fd);  // releases the flock
    locks.erase(it);
    heldChanged().notify_all();
}
