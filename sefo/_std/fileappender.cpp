// Rolling file appender and the process-wide appender registry. The
// appender's own opens and failures write nothing to the logging library:
// they may run inside a logging call that holds the global log lock.
#include "sefo/_std/fileappender.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sefo/_std/heldlines.h"
#include "sefo/_std/portable.h"
#include "sefo/_std/umask/umask.h"

extern "C" {
SefoFileAppenderRegistry _FA_REG = {PTHREAD_MUTEX_INITIALIZER, 0, nullptr, nullptr};
}

namespace {

constexpr size_t kNameMax = 4096 + 64;

bool isStdout(const char* path) {
    return path != nullptr && std::strcmp(path, "-") == 0;
}

bool isStderr(const char* path) {
    return path != nullptr && std::strcmp(path, "!") == 0;
}

bool isStream(const char* path) {
    return isStdout(path) || isStderr(path);
}

// Opening rule: "-" is standard output, "!" standard error; any other path is
// opened write-only, created when missing, appending or truncating, with the
// mode 0640 less the extra file umask.
int openPath(const char* path, bool truncate) {
    if (isStdout(path)) {
        return STDOUT_FILENO;
    }
    if (isStderr(path)) {
        return STDERR_FILENO;
    }
    const mode_t mode = 0640 & ~mode_t(Sefo_umask_get_extra_fumask());
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (truncate) {
        flags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Closes the appender's descriptor; the standard streams are only forgotten.
int closeDescriptor(SEFOFileAppender* a) {
    const int fd = a->fd;
    a->fd = -1;
    if (fd < 0 || isStream(a->path)) {
        return 0;
    }
    return ::close(fd);
}

// Opens a lazily opened appender at its first write; the caller holds its
// mutex. False when it has no file to write to.
bool openOnFirstWrite(SEFOFileAppender* a) {
    if (a->opened) {
        return true;
    }
    if (a->fd != -1 || a->path == nullptr) {
        return false;
    }
    const int fd = openPath(a->path, a->truncate);
    if (fd < 0) {
        return false;
    }
    a->fd = fd;
    a->opened = 1;
    return true;
}

// A line stays where it was written: the file neither rolls nor is shared,
// and is no standard stream.
bool keepsLinesInPlace(const SEFOFileAppender* a) {
    return a->rollingKind == 0 && !a->shared && !isStream(a->path);
}

// What one appender holds at most; a longer line is written at once.
constexpr size_t kHeldCapacity = 64 * 1024;

// Writes the lines the appender holds; the caller holds its mutex. In a
// forked child they are the parent's to write, and are let go.
void writeHeld(SEFOFileAppender* a) {
    if (a->heldLength == 0) {
        return;
    }
    if (a->fd >= 0 && a->heldBy == sefo::_std::heldLinesProcess()) {
        sefo::_std::writeAll(a->fd, a->held, a->heldLength);
    }
    a->heldLength = 0;
}

// Keeps the line after those the appender holds; false when it is to be
// written now. The caller holds the mutex.
bool holdLine(SEFOFileAppender* a, const char* line) {
    if (!a->opened || a->fd < 0 || !keepsLinesInPlace(a)) {
        return false;
    }
    const size_t length = std::strlen(line);
    if (a->heldLength + length > kHeldCapacity || a->heldBy != sefo::_std::heldLinesProcess()) {
        writeHeld(a);
    }
    if (length > kHeldCapacity) {
        return false;
    }
    if (a->held == nullptr && (a->held = static_cast<char*>(std::malloc(kHeldCapacity))) == nullptr) {
        return false;
    }
    if (a->heldLength == 0) {
        a->heldUntil = sefo::_std::heldLinesNow() + SEFO_FILE_APPENDER_HOLD_NS;
        a->heldBy = sefo::_std::heldLinesProcess();
        if (!sefo::_std::heldLinesDueBy(a->heldUntil)) {
            return false;
        }
    }
    std::memcpy(a->held + a->heldLength, line, length);
    a->heldLength += length;
    return true;
}

int fileLock(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// The appender's own locking around a write or a roll. While the caller holds
// the file through SEFOFileAppenderLock, that exclusive lock already covers
// the step; taking and dropping a lock on the same descriptor would convert
// and then release the caller's lock.
int appenderLock(const SEFOFileAppender* a, int operation) {
    if (a->callerLocked) {
        return 0;
    }
    return fileLock(a->fd, operation);
}

bool backupName(char* out, size_t size, const char* path, const char* suffix) {
    const int n = std::snprintf(out, size, "%s.%s", path, suffix);
    return n > 0 && size_t(n) < size;
}

bool numberedName(char* out, size_t size, const char* path, long number) {
    const int n = std::snprintf(out, size, "%s.%ld", path, number);
    return n > 0 && size_t(n) < size;
}

// Suffix of a date-pattern backup, formed from the period start.
bool periodSuffix(char* out, size_t size, int32_t dateKind, const struct tm& start) {
    int n = 0;
    const int year = start.tm_year + 1900;
    const int month = start.tm_mon + 1;
    switch (dateKind) {
        case 1:
            n = std::snprintf(out, size, "%04d-%02d", year, month);
            break;
        case 2:
            n = std::snprintf(out, size, "%04d-%02d-%02d", year, month, start.tm_mday);
            break;
        case 3:
            n = std::snprintf(out, size, "%04d-%02d-%02d-%02d", year, month, start.tm_mday, start.tm_hour);
            break;
        case 4:
            n = std::snprintf(out, size, "%04d-%02d-%02d-%02d-%02d", year, month, start.tm_mday, start.tm_hour,
                              start.tm_min);
            break;
        default:
            return false;
    }
    return n > 0 && size_t(n) < size;
}

int32_t dateKindOf(const char* pattern) {
    static const char* const patterns[] = {"yyyy-MM", "yyyy-MM-dd", "yyyy-MM-dd-HH", "yyyy-MM-dd-HH-mm"};
    for (int i = 0; i < 4; ++i) {
        if (::strcasecmp(pattern, patterns[i]) == 0) {
            return i + 1;
        }
    }
    return 0;
}

// Reports a failed roll inside the file, without a line break, so that the
// line being written follows on the same line, and switches rolling off.
void disableRollingAfterFailure(SEFOFileAppender* a, int error, bool sharedLockRequired, bool* lockFailed) {
    a->rolling = nullptr;
    if (a->fd < 0) {
        return;
    }
    char text[128];
    const int n =
        std::snprintf(text, sizeof text, "Log rotation was failed and the rotation will be disabled (err=%d).", error);
    if (n <= 0) {
        return;
    }
    if (sharedLockRequired) {
        if (appenderLock(a, LOCK_SH) != 0) {
            if (lockFailed != nullptr) {
                *lockFailed = true;
            }
            return;
        }
        sefo::_std::writeAll(a->fd, text, size_t(n));
        appenderLock(a, LOCK_UN);
        return;
    }
    sefo::_std::writeAll(a->fd, text, size_t(n));
}

bool sharedWithRolling(const SEFOFileAppender* a) {
    return a->shared && a->rollingKind != 0;
}

}  // namespace

extern "C" {

SEFOFileAppender* SEFOFileAppenderNew(const char* path, bool truncate, bool lazyOpen, bool rollOnWrite, bool shared) {
    if (path == nullptr) {
        return nullptr;
    }
    int fd = -1;
    if (!lazyOpen) {
        fd = openPath(path, truncate);
        if (fd < 0) {
            return nullptr;
        }
    }
    char* copy = ::strdup(path);
    auto* a = static_cast<SEFOFileAppender*>(std::calloc(1, sizeof(SEFOFileAppender)));
    if (copy == nullptr || a == nullptr || pthread_mutex_init(&a->mutex, nullptr) != 0) {
        std::free(copy);
        std::free(a);
        if (fd >= 0 && !isStream(path)) {
            ::close(fd);
        }
        return nullptr;
    }
    a->fd = fd;
    a->path = copy;
    a->opened = lazyOpen ? 0 : 1;
    a->truncate = truncate ? 1 : 0;
    a->rollOnWrite = rollOnWrite ? 1 : 0;
    a->shared = shared ? 1 : 0;
    a->rolling = nullptr;
    a->rollingKind = 0;
    if (SefoFileAppenderRegistryAdd(&_FA_REG, a) != 0) {
        SEFOFileAppenderDispose(a);
        std::free(a);
        return nullptr;
    }
    return a;
}

void SEFOFileAppenderSetRollingInFileSize(SEFOFileAppender* appender, int64_t fileSize, int32_t backups) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return;
    }
    writeHeld(appender);
    if (appender->path != nullptr && !isStream(appender->path)) {
        appender->rollingFileSize = fileSize;
        appender->backups = backups < 0 ? 0 : backups;
        appender->dateKind = 0;
        appender->rolling = _rolling_in_file_size;
        appender->rollingKind = 1;
    }
    pthread_mutex_unlock(&appender->mutex);
}

void SEFOFileAppenderSetRollingInDatePattern(SEFOFileAppender* appender, const char* pattern) {
    if (appender == nullptr || pattern == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return;
    }
    writeHeld(appender);
    const int32_t kind = dateKindOf(pattern);
    struct stat st;
    if (appender->path != nullptr && !isStream(appender->path) && kind != 0 &&
        sefo::_std::tstat(appender->path, &st) == 0) {
        struct tm start;
        time_t next;
        if (_rolling_in_date_pattern_next(kind, st.st_mtime, &start, &next) == 0) {
            appender->rollingFileSize = 0;
            appender->backups = 0;
            appender->dateKind = kind;
            appender->nextRoll = next;
            appender->rolling = _rolling_in_date_pattern;
            appender->rollingKind = 2;
            if (_tm_copy(&appender->periodStart, &start) != 0) {
                appender->rolling = nullptr;
                appender->rollingKind = 0;
                appender->dateKind = 0;
            }
        }
    }
    pthread_mutex_unlock(&appender->mutex);
}

void SEFOFileAppenderClearRolling(SEFOFileAppender* appender) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return;
    }
    appender->rolling = nullptr;
    appender->rollingKind = 0;
    appender->rollingFileSize = 0;
    appender->backups = 0;
    appender->dateKind = 0;
    pthread_mutex_unlock(&appender->mutex);
}

void SEFOFileAppenderPerformRolling(SEFOFileAppender* appender) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return;
    }
    if (appender->path != nullptr && !isStream(appender->path) && appender->rolling != nullptr && appender->fd >= 0 &&
        !appender->rollOnWrite) {
        int rolled = 0;
        if (appender->rolling(appender, &rolled) != 0) {
            const int error = errno;
            disableRollingAfterFailure(appender, error, sharedWithRolling(appender), nullptr);
        }
    }
    pthread_mutex_unlock(&appender->mutex);
}

}  // extern "C"

namespace {

// Writes one line after those held; the caller holds the mutex.
void writeLine(SEFOFileAppender* appender, const char* line) {
    writeHeld(appender);
    if (!openOnFirstWrite(appender)) {
        return;
    }
    if (appender->rolling != nullptr && appender->fd >= 0 && appender->rollOnWrite) {
        int rolled = 0;
        if (appender->rolling(appender, &rolled) != 0) {
            const int error = errno;
            disableRollingAfterFailure(appender, error, sharedWithRolling(appender), nullptr);
        }
    }
    if (appender->fd >= 0) {
        const size_t length = std::strlen(line);
        if (sharedWithRolling(appender)) {
            if (appenderLock(appender, LOCK_SH) == 0) {
                sefo::_std::writeAll(appender->fd, line, length);
                appenderLock(appender, LOCK_UN);
            }
        } else {
            sefo::_std::writeAll(appender->fd, line, length);
        }
    }
}

}  // namespace

extern "C" {

int SEFOFileAppenderLog(SEFOFileAppender* appender, const char* line) {
    if (appender == nullptr || line == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return 0;
    }
    writeLine(appender, line);
    pthread_mutex_unlock(&appender->mutex);
    return 0;
}

int SEFOFileAppenderLogHeld(SEFOFileAppender* appender, const char* line) {
    if (appender == nullptr || line == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return 0;
    }
    if (!holdLine(appender, line)) {
        writeLine(appender, line);
    }
    pthread_mutex_unlock(&appender->mutex);
    return 0;
}

void SEFOFileAppenderFlush(SEFOFileAppender* appender) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return;
    }
    writeHeld(appender);
    pthread_mutex_unlock(&appender->mutex);
}

int64_t SEFOFileAppenderLogPositioned(SEFOFileAppender* appender, const char* line) {
    if (appender == nullptr || line == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return -1;
    }
    writeHeld(appender);
    int64_t offset = -1;
    if (keepsLinesInPlace(appender) && openOnFirstWrite(appender) && appender->fd >= 0) {
        const size_t length = std::strlen(line);
        // The descriptor appends, so it stands right after the line.
        if (sefo::_std::writeAll(appender->fd, line, length)) {
            const off_t end = ::lseek(appender->fd, 0, SEEK_CUR);
            if (end >= off_t(length)) {
                offset = int64_t(end) - int64_t(length);
            }
        }
    }
    pthread_mutex_unlock(&appender->mutex);
    return offset;
}

bool SEFOFileAppenderOverwrite(SEFOFileAppender* appender, int64_t offset, const char* bytes, size_t length) {
    if (appender == nullptr || bytes == nullptr || offset < 0 || pthread_mutex_lock(&appender->mutex) != 0) {
        return false;
    }
    writeHeld(appender);
    bool written = false;
    // Some systems let an appending descriptor write only at the end, even
    // at a given offset: the flag is off for this one write, which the
    // appender's mutex keeps apart from every other write to the descriptor.
    const int flags = keepsLinesInPlace(appender) && appender->fd >= 0 ? ::fcntl(appender->fd, F_GETFL) : -1;
    if (flags >= 0 && ::fcntl(appender->fd, F_SETFL, flags & ~O_APPEND) == 0) {
        written = true;
        for (size_t done = 0; done < length && written;) {
            const ssize_t n = ::pwrite(appender->fd, bytes + done, length - done, off_t(offset) + off_t(done));
            if (n > 0) {
                done += size_t(n);
            } else if (n == 0 || errno != EINTR) {
                written = false;
            }
        }
        ::fcntl(appender->fd, F_SETFL, flags);
    }
    pthread_mutex_unlock(&appender->mutex);
    return written;
}

int64_t SEFOFileAppenderGetLength(SEFOFileAppender* appender) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return -1;
    }
    writeHeld(appender);
    int64_t length = -1;
    struct stat st;
    if (appender->fd >= 0 && ::fstat(appender->fd, &st) == 0) {
        length = st.st_size;
    }
    pthread_mutex_unlock(&appender->mutex);
    return length;
}

bool SEFOFileAppenderLock(SEFOFileAppender* appender) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return false;
    }
    writeHeld(appender);
    const bool ok = appender->fd < 0 || fileLock(appender->fd, LOCK_EX | LOCK_NB) == 0;
    if (ok && appender->fd >= 0) {
        appender->callerLocked = 1;
    }
    pthread_mutex_unlock(&appender->mutex);
    return ok;
}

bool SEFOFileAppenderUnlock(SEFOFileAppender* appender) {
    if (appender == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return false;
    }
    writeHeld(appender);
    const bool ok = appender->fd < 0 || fileLock(appender->fd, LOCK_UN) == 0;
    if (ok) {
        appender->callerLocked = 0;
    }
    pthread_mutex_unlock(&appender->mutex);
    return ok;
}

bool SEFOFileAppenderEquals(SEFOFileAppender* appender, const char* path) {
    if (appender == nullptr || path == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return false;
    }
    const bool equal = appender->path != nullptr && ::strcasecmp(appender->path, path) == 0;
    pthread_mutex_unlock(&appender->mutex);
    return equal;
}

void SEFOFileAppenderDispose(SEFOFileAppender* appender) {
    if (appender == nullptr) {
        return;
    }
    SefoFileAppenderRegistryRemove(&_FA_REG, appender);
    if (pthread_mutex_lock(&appender->mutex) == 0) {
        writeHeld(appender);
        closeDescriptor(appender);
        std::free(appender->held);
        appender->held = nullptr;
        std::free(appender->path);
        appender->path = nullptr;
        appender->rolling = nullptr;
        pthread_mutex_unlock(&appender->mutex);
    }
    pthread_mutex_destroy(&appender->mutex);
}

// ---------------------------------------------------------------- rolling

}  // extern "C"

namespace {

// Shifts the numbered backups up by one, the last dropped: file.(n-1) to
// file.n, and so on down to the live file to file.1 (in shared mode a copy,
// since other processes keep the live file open). 0, or the errno of the
// step that failed.
int shiftNumberedBackups(const SEFOFileAppender* a) {
    char source[kNameMax];
    char target[kNameMax];
    for (long i = a->backups; i >= 1; --i) {
        if (i == 1) {
            if (std::strlen(a->path) >= sizeof source) {
                return ENAMETOOLONG;
            }
            std::strcpy(source, a->path);
        } else if (!numberedName(source, sizeof source, a->path, i - 1)) {
            return ENAMETOOLONG;
        }
        if (!numberedName(target, sizeof target, a->path, i)) {
            return ENAMETOOLONG;
        }
        struct stat sst;
        if (sefo::_std::tlstat(source, &sst) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            return errno;
        }
        if (i == a->backups) {
            struct stat tst;
            if (sefo::_std::tlstat(target, &tst) == 0) {
                if (::unlink(target) != 0) {
                    return errno;
                }
            } else if (errno != ENOENT) {
                return errno;
            }
        }
        if (i == 1 && a->shared) {
            if (_copy_file(source, target) != 0) {
                return errno != 0 ? errno : EIO;
            }
        } else if (::rename(source, target) != 0) {
            return errno;
        }
    }
    return 0;
}

// Empties the shared live file and releases the exclusive lock its roll
// took. 0, or -1 with the emptying's errno.
int emptyAndUnlock(SEFOFileAppender* a) {
    const int rc = ::ftruncate(a->fd, 0);
    const int error = errno;
    appenderLock(a, LOCK_UN);
    if (rc != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

// A date roll of a file other processes share: the live file copied to the
// period's backup and emptied under the exclusive lock, unless another
// process has made that backup already. 0, or -1 with errno set.
int rollSharedToBackup(SEFOFileAppender* a, const char* backup, int* rolled) {
    if (a->fd < 0) {
        errno = EBADF;
        return -1;
    }
    if (appenderLock(a, LOCK_EX) != 0) {
        return -1;
    }
    // A backup of this period that already exists was made by another
    // process sharing the file: the live file then holds the new period
    // and must be neither copied over that backup nor emptied.
    struct stat st;
    if (sefo::_std::tlstat(backup, &st) == 0) {
        appenderLock(a, LOCK_UN);
        return 0;
    }
    if (errno != ENOENT || _copy_file(a->path, backup) != 0) {
        const int error = errno != 0 ? errno : EIO;
        appenderLock(a, LOCK_UN);
        errno = error;
        return -1;
    }
    if (emptyAndUnlock(a) != 0) {
        return -1;
    }
    *rolled = 1;
    return 0;
}

// A date roll of a file of this process alone: the live file renamed to
// the period's backup and opened anew. 0, or -1 with errno set.
int rollOwnToBackup(SEFOFileAppender* a, const char* backup, int* rolled) {
    if (closeDescriptor(a) != 0) {
        return -1;
    }
    if (::rename(a->path, backup) != 0) {
        const int error = errno;
        a->fd = openPath(a->path, false);
        errno = error;
        return -1;
    }
    a->fd = openPath(a->path, true);
    if (a->fd < 0) {
        return -1;
    }
    *rolled = 1;
    return 0;
}

}  // namespace

extern "C" {

int _rolling_in_file_size(SEFOFileAppender* a, int* rolled) {
    if (a == nullptr || rolled == nullptr || a->path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    *rolled = 0;
    if (a->fd < 0) {
        errno = EBADF;
        return -1;
    }
    // In shared mode the size test and the roll happen under one exclusive
    // lock, so that a second process that saw the same full file does not
    // roll it again and shift away the backup just made.
    if (a->shared && appenderLock(a, LOCK_EX) != 0) {
        return -1;
    }
    struct stat st;
    if (::fstat(a->fd, &st) != 0 || st.st_size < 0) {
        const int error = errno;
        if (a->shared) {
            appenderLock(a, LOCK_UN);
        }
        errno = error;
        return -1;
    }
    if (st.st_size < a->rollingFileSize) {
        if (a->shared) {
            appenderLock(a, LOCK_UN);
        }
        return 0;
    }
    if (!a->shared && closeDescriptor(a) != 0) {
        return -1;
    }

    const int error = shiftNumberedBackups(a);
    if (error != 0) {
        if (a->shared) {
            appenderLock(a, LOCK_UN);
        } else {
            a->fd = openPath(a->path, false);
        }
        errno = error;
        return -1;
    }
    if (a->shared) {
        if (emptyAndUnlock(a) != 0) {
            return -1;
        }
    } else {
        a->fd = openPath(a->path, true);
        if (a->fd < 0) {
            return -1;
        }
    }
    *rolled = 1;
    return 0;
}

int _rolling_in_date_pattern(SEFOFileAppender* a, int* rolled) {
    if (a == nullptr || rolled == nullptr || a->path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    *rolled = 0;
    struct tm nowTm;
    time_t now;
    int rc = _tm_current(&nowTm);
    if (rc == 0) {
        rc = _mktime(&nowTm, &now);
    }
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    if (now < a->nextRoll) {
        return 0;
    }
    char suffix[64];
    char backup[kNameMax];
    if (!periodSuffix(suffix, sizeof suffix, a->dateKind, a->periodStart)) {
        errno = EINVAL;
        return -1;
    }
    if (!backupName(backup, sizeof backup, a->path, suffix)) {
        errno = ENAMETOOLONG;
        return -1;
    }

    if ((a->shared ? rollSharedToBackup(a, backup, rolled) : rollOwnToBackup(a, backup, rolled)) != 0) {
        return -1;
    }

    struct tm start;
    time_t next;
    if (_rolling_in_date_pattern_next(a->dateKind, now, &start, &next) != 0) {
        errno = EINVAL;
        return -1;
    }
    _tm_copy(&a->periodStart, &start);
    a->nextRoll = next;
    return 0;
}

int _rolling_in_date_pattern_next(int32_t dateKind, time_t time, struct tm* periodOut, time_t* nextOut) {
    if (dateKind < 1 || dateKind > 4 || periodOut == nullptr || nextOut == nullptr) {
        return -1;
    }
    struct tm start;
    if (_localtime_s(&start, &time) != 0) {
        return -1;
    }
    start.tm_sec = 0;
    if (dateKind <= 3) {
        start.tm_min = 0;
    }
    if (dateKind <= 2) {
        start.tm_hour = 0;
    }
    // Let the platform decide daylight saving for the start of the period.
    start.tm_isdst = -1;
    time_t startTime;
    _mktime(&start, &startTime);
    if (startTime == time_t(-1) || _localtime_s(&start, &startTime) != 0) {
        return -1;
    }

    struct tm next = start;
    next.tm_isdst = -1;
    switch (dateKind) {
        case 1:
            next.tm_mday = 1;
            next.tm_mon += 1;
            if (next.tm_mon > 11) {
                next.tm_mon = 0;
                next.tm_year += 1;
            }
            break;
        case 2:
            // A calendar day, not 86,400 seconds: days around a daylight-saving
            // change are 23 or 25 hours long.
            next.tm_mday += 1;
            break;
        case 3:
        case 4: {
            const time_t later = startTime + (dateKind == 3 ? 3600 : 60);
            if (_localtime_s(&next, &later) != 0) {
                return -1;
            }
            next.tm_sec = 0;
            if (dateKind == 3) {
                next.tm_min = 0;
            }
            break;
        }
    }
    time_t nextTime;
    _mktime(&next, &nextTime);
    if (nextTime == time_t(-1) || nextTime <= startTime) {
        return -1;
    }
    *periodOut = start;
    *nextOut = nextTime;
    return 0;
}

int _copy_file(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) {
        errno = EINVAL;
        return -1;
    }
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return -1;
    }
    const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return -1;
    }
    char block[8192];
    int result = 0;
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            result = -1;
            break;
        }
        if (n == 0) {
            break;
        }
        const ssize_t w = ::write(out, block, size_t(n));
        if (w != n) {
            error = w < 0 ? errno : EIO;
            result = -1;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && result == 0) {
        error = errno;
        result = -1;
    }
    if (result != 0) {
        errno = error;
    }
    return result;
}

// ---------------------------------------------------------------- registry

int SefoFileAppenderRegistryAdd(SefoFileAppenderRegistry* registry, SEFOFileAppender* appender) {
    if (registry == nullptr || appender == nullptr) {
        return -1;
    }
    auto* node = static_cast<SefoFileAppenderRegistryNode*>(std::calloc(1, sizeof(SefoFileAppenderRegistryNode)));
    if (node == nullptr) {
        return -1;
    }
    node->appender = appender;
    if (pthread_mutex_lock(&registry->mutex) != 0) {
        std::free(node);
        return -1;
    }
    int rc = 0;
    if ((registry->first == nullptr) != (registry->last == nullptr)) {
        rc = -1;
    } else if (registry->last == nullptr) {
        registry->first = node;
        registry->last = node;
        registry->count += 1;
    } else {
        node->previous = registry->last;
        registry->last->next = node;
        registry->last = node;
        registry->count += 1;
    }
    pthread_mutex_unlock(&registry->mutex);
    if (rc != 0) {
        std::free(node);
    }
    return rc;
}

int SefoFileAppenderRegistryRemove(SefoFileAppenderRegistry* registry, SEFOFileAppender* appender) {
    if (registry == nullptr || appender == nullptr) {
        return -1;
    }
    if (pthread_mutex_lock(&registry->mutex) != 0) {
        return -1;
    }
    int rc = 0;
    SefoFileAppenderRegistryNode* node = registry->first;
    while (node != nullptr && node->appender != appender) {
        node = node->next;
    }
    if (node != nullptr) {
        if ((node->previous == nullptr && registry->first != node) ||
            (node->next == nullptr && registry->last != node)) {
            rc = -1;
        } else {
            if (node->previous != nullptr) {
                node->previous->next = node->next;
            } else {
                registry->first = node->next;
            }
            if (node->next != nullptr) {
                node->next->previous = node->previous;
            } else {
                registry->last = node->previous;
            }
            registry->count -= 1;
            std::free(node);
        }
    }
    pthread_mutex_unlock(&registry->mutex);
    return rc;
}

int SefoFileAppenderRegistryPerformRolling(SefoFileAppenderRegistry* registry) {
    if (registry == nullptr || pthread_mutex_lock(&registry->mutex) != 0) {
        return -1;
    }
    for (SefoFileAppenderRegistryNode* node = registry->first; node != nullptr; node = node->next) {
        SEFOFileAppenderPerformRolling(node->appender);
    }
    pthread_mutex_unlock(&registry->mutex);
    return 0;
}

int SEFOFileAppenderPerformRollingOnRegistry(void) {
    return SefoFileAppenderRegistryPerformRolling(&_FA_REG);
}

int64_t SefoFileAppenderRegistryWriteHeld(SefoFileAppenderRegistry* registry, int64_t now) {
    int64_t next = INT64_MAX;
    if (registry == nullptr || pthread_mutex_lock(&registry->mutex) != 0) {
        return next;
    }
    for (SefoFileAppenderRegistryNode* node = registry->first; node != nullptr; node = node->next) {
        SEFOFileAppender* a = node->appender;
        if (pthread_mutex_lock(&a->mutex) != 0) {
            continue;
        }
        if (a->heldLength > 0 && a->heldUntil <= now) {
            writeHeld(a);
        } else if (a->heldLength > 0 && a->heldUntil < next) {
            next = a->heldUntil;
        }
        pthread_mutex_unlock(&a->mutex);
    }
    pthread_mutex_unlock(&registry->mutex);
    return next;
}

}  // extern "C"
