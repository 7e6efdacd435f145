#include "sefo/io/SefoRandomAccessFile.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "sefo/_std/log.h"
#include "sefo/_std/tfile.h"
#include "sefo/io/SefoClosedChannelException.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileChannel_.h"
#include "sefo/io/SefoFileDescriptor.h"
#include "sefo/io/SefoFileLock_.h"
#include "sefo/io/SefoFileLockInterruptionException.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/io/SefoRandomAccessFileAsynchronousIOManager.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

using sefo::nio::channels::SefoFileChannel_;
using sefo::nio::channels::SefoFileLock_;

namespace sefo {
namespace io {

namespace {
const char* const CLAZZ = "sefo::io::SefoRandomAccessFile";
const int64_t WHOLE_FILE = 0x7FFFFFFFFFFFFFFFLL;
}  // namespace

// ---- creation -------------------------------------------------------------

SefoRandomAccessFile* SefoRandomAccessFile::createInstance() {
    return new SefoRandomAccessFile();
}

SefoRandomAccessFile* SefoRandomAccessFile::createInstance(const SefoFile& file, const char* mode, int32_t openFlags) {
    return new SefoRandomAccessFile(file, mode, openFlags);
}

SefoRandomAccessFile* SefoRandomAccessFile::createInstance(const char* path, const char* mode, int32_t openFlags) {
    return new SefoRandomAccessFile(path, mode, openFlags);
}

SefoRandomAccessFile* SefoRandomAccessFile::createInstanceAsAsync(const SefoFile& file, const char* mode, int32_t v1,
                                                                  int32_t v2, int64_t v3, int64_t v4) {
    return createInstanceAsAsync(file.getPath().c_str(), mode, v1, v2, v3, v4);
}

SefoRandomAccessFile* SefoRandomAccessFile::createInstanceAsAsync(const char* path, const char* mode, int32_t v1,
                                                                  int32_t v2, int64_t v3, int64_t v4) {
    std::unique_ptr<SefoRandomAccessFile> f(new SefoRandomAccessFile(path, mode, 0));
    f->_setupAsync(path, v1, v2, v3, v4);
    return f.release();
}

SefoRandomAccessFile::SefoRandomAccessFile() = default;

SefoRandomAccessFile::SefoRandomAccessFile(const SefoFile& file, const char* mode, int32_t openFlags)
    : SefoRandomAccessFile(file.getPath().c_str(), mode, openFlags) {}

SefoRandomAccessFile::SefoRandomAccessFile(const char* path, const char* mode, int32_t openFlags) {
    _fopen(path, mode, openFlags);
    sefo::_rt::SefoScopeGuard undo([&] {
        _close__();
        _destruct();
    });
    _setupFp(openFlags);
    undo.dismiss();
}

SefoRandomAccessFile::~SefoRandomAccessFile() {
    // A destructor cannot throw, so a failed close (data that could not be
    // written out) is logged rather than lost silently; callers that must
    // know call __close first.
    if (_isOpen() && _close__() == -1) {
        int e = errno;
        _SEFOLogErr(CLAZZ, 0, __LINE__, "Closing a file was failed. path %s errno %d (%s)", _path.c_str(), e,
                    std::strerror(e));
    }
    _destruct();
}

void SefoRandomAccessFile::_destruct() {
    _fdObject.reset();
    _heldLock.reset();
    delete _asyncManager;
    _asyncManager = nullptr;
}

void SefoRandomAccessFile::_fopen(const char* path, const char* mode, int32_t openFlags) {
    if (!path || !mode) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _path = path;
    // With open flags the reads and writes go to the descriptor itself, so
    // no stream is put over it (a stream would cost a flags query and an
    // allocation at every open).
    if (openFlags == 0)
        _fp = Sefo_umask_fopen(path, mode);
    else
        _fd = Sefo_umask_open_mode(path, mode, openFlags);
    if (!_isOpen()) {
        int e = errno;
        if (e == EACCES)
            throw sefo::_rt::SefoSecurityException(CLAZZ, __LINE__,
                                                   std::string("Accessing to a file was denied (") + path + ").");
        throw SefoFileNotFoundException(
            CLAZZ, __LINE__, std::string("Open a path as a file was failed (") + path + ", " + mode + ").", e);
    }
}

void SefoRandomAccessFile::_setupFp(int32_t openFlags) {
    if (!_isOpen()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    int fd = _fp != nullptr ? fileno(_fp) : _fd;
    if (fd == -1) throw SefoIOException(CLAZZ, __LINE__, "Errors in resolving a file descriptor.", errno);
    _fd = fd;
    _openFlags = openFlags;
    _fdObject.emplace(fd);
    _heldLock.reset();
}

void SefoRandomAccessFile::_setupAsync(const char*, int32_t, int32_t, int64_t, int64_t) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

// ---- per-mode primitives -------------------------------------------------

int64_t SefoRandomAccessFile::_ftello() {
    if (_fp == nullptr) return ::lseek(_fd, 0, SEEK_CUR);
    return ftello(_fp);
}

int SefoRandomAccessFile::_fseeko(int64_t offset, int whence) {
    if (_fp == nullptr) return ::lseek(_fd, offset, whence) == -1 ? -1 : 0;
    return fseeko(_fp, offset, whence);
}

int64_t SefoRandomAccessFile::_fread(void* buffer, int64_t length, bool& endOfFile) {
    endOfFile = false;
    if (_openFlags == 0) {
        size_t n = fread(buffer, 1, static_cast<size_t>(length), _fp);
        if (n > 0) return static_cast<int64_t>(n);
        if (feof(_fp)) {
            endOfFile = true;
            return 0;
        }
        return -1;
    }
    ssize_t n = ::read(_fd, buffer, static_cast<size_t>(length));
    if (n == 0) endOfFile = true;
    return n;
}

bool SefoRandomAccessFile::_fwrite(const void* buffer, int64_t length) {
    if (_openFlags == 0) return fwrite(buffer, static_cast<size_t>(length), 1, _fp) == 1;
    return ::write(_fd, buffer, static_cast<size_t>(length)) > 0;
}

int SefoRandomAccessFile::_fclose() {
    // A stream owns its descriptor: closing the descriptor alone would leave
    // the stream itself behind, unfreed.
    int r = _fp != nullptr ? fclose(_fp) : ::close(_fd);
    return r == 0 ? 0 : -1;
}

void SefoRandomAccessFile::_fallocate() {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

// ---- helpers ---------------------------------------------------------------

void SefoRandomAccessFile::_checkOpen() {
    if (!_isOpen()) throw SefoIOException(CLAZZ, __LINE__, "File already closed.");
}

void SefoRandomAccessFile::_closeAndThrow(int line, const char* message, int error) {
    _close__();
    throw SefoIOException(CLAZZ, line, message, error);
}

// ---- position and length ---------------------------------------------------

int64_t SefoRandomAccessFile::pointer() {
    std::lock_guard<std::mutex> g(_mutex);
    _checkOpen();
    int64_t p = _ftello();
    if (p == -1) _closeAndThrow(__LINE__, "Getting a current position was failed.", errno);
    return p;
}

int64_t SefoRandomAccessFile::length() {
    std::lock_guard<std::mutex> g(_mutex);
    _checkOpen();
    int64_t here = _ftello();
    if (here == -1) _closeAndThrow(__LINE__, "Getting a current position was failed.", errno);
    if (_fseeko(0, SEEK_END) != 0) _closeAndThrow(__LINE__, "Moving to the end of a file was failed.", errno);
    int64_t len = _ftello();
    if (len == -1) _closeAndThrow(__LINE__, "Getting a current position was failed.", errno);
    if (_fseeko(here, SEEK_SET) != 0)
        _closeAndThrow(__LINE__, "Bring back to a position before this call was failed.", errno);
    return len;
}

void SefoRandomAccessFile::seek(int64_t offset, int whence) {
    std::lock_guard<std::mutex> g(_mutex);
    _checkOpen();
    if (_fseeko(offset, whence) != 0) _closeAndThrow(__LINE__, "Seeking by an offset was failed.", errno);
    if (_asyncManager) _asyncManager->changeOffset(_ftello());
}

// ---- reading and writing ---------------------------------------------------

int64_t SefoRandomAccessFile::_read(void* buffer, int64_t length) {
    std::lock_guard<std::mutex> g(_mutex);
    _checkOpen();
    if (length <= 0) return 0;
    bool endOfFile = false;
    int64_t n = _fread(buffer, length, endOfFile);
    if (n > 0) return n;
    if (n == 0 && endOfFile) return 0;
    _closeAndThrow(__LINE__, "Reading data from a file was failed by an error.", errno);
}

void SefoRandomAccessFile::_write(const void* buffer, int64_t length) {
    std::lock_guard<std::mutex> g(_mutex);
    _checkOpen();
    // An empty block is complete as it is; the stream would report it as a
    // failed write.
    if (length <= 0) return;
    if (!_fwrite(buffer, length)) _closeAndThrow(__LINE__, "Writing data to a file was failed by an error.", errno);
}

void SefoRandomAccessFile::_truncate(int64_t length) {
    std::lock_guard<std::mutex> g(_mutex);
    _checkOpen();
    // Data still in the stream's buffer would otherwise be written after the
    // truncation and extend the file again.
    if (_openFlags == 0 && fflush(_fp) != 0)
        _closeAndThrow(__LINE__, "Truncating a file was failed by an error.", errno);
    if (ftruncate(_fd, length) != 0) _closeAndThrow(__LINE__, "Truncating a file was failed by an error.", errno);
}

// ---- closing ---------------------------------------------------------------

void SefoRandomAccessFile::__close() {
    std::lock_guard<std::mutex> g(_mutex);
    if (_asyncManager) _asyncManager->close_();
    if (_close__() == -1) throw SefoIOException(CLAZZ, __LINE__, "Closing a file was failed.", errno);
}

int SefoRandomAccessFile::_close__() {
    if (!_isOpen()) return 0;
    // Closing the descriptor gives up its lock as well: the descriptor is
    // this file's own (never duplicated, and closed on exec), so no
    // separate unlock is needed.
    _heldLock.reset();
    int r = _fclose();
    int e = errno;
    _fp = nullptr;
    _fdObject.reset();
    _fd = -1;
    errno = e;
    return r;
}

// ---- locking ---------------------------------------------------------------

SefoFileLock_* SefoRandomAccessFile::_tryLock() {
    return _tryLock(0, WHOLE_FILE, false);
}

SefoFileLock_* SefoRandomAccessFile::_tryLock(int64_t position, int64_t size, bool shared) {
    std::lock_guard<std::mutex> g(_mutex);
    if (!_isOpen()) throw SefoClosedChannelException(CLAZZ, __LINE__, "File already closed.");
    if (_heldLock) _closeAndThrow(__LINE__, "Already locked.", 0);
    int op = SefoFileLock_::LOCK_NB_ | (shared ? SefoFileLock_::LOCK_SH_ : SefoFileLock_::LOCK_EX_);
    if (flock(_fd, op) != 0) {
        int e = errno;
        if (SefoFileLock_::isWouldBlock(e)) return nullptr;
        if (SefoFileLock_::isClosedChannel(e))
            throw SefoClosedChannelException(CLAZZ, __LINE__, "Closed channel was detected in performing file lock.");
        if (SefoFileLock_::isFileLockInterrupted(e))
            throw SefoFileLockInterruptionException(CLAZZ, __LINE__,
                                                    "Interruption signal was detected in performing file lock.");
        throw SefoIOException(CLAZZ, __LINE__, "An error occurred in performing file lock.", e);
    }
    _heldLock.emplace(*this, position, size, shared);
    return &*_heldLock;
}

SefoFileLock_* SefoRandomAccessFile::_lock() {
    return _lock(0, WHOLE_FILE, false);
}

SefoFileLock_* SefoRandomAccessFile::_lock(int64_t position, int64_t size, bool shared, int64_t maxWaitMillis) {
    const auto start = std::chrono::steady_clock::now();
    for (int attempt = 0;; ++attempt) {
        SefoFileLock_* l = _tryLock(position, size, shared);
        if (l) return l;
        if (attempt == 0)
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Acquiring a lock to the file was rejected at the first trial.");
        else if (attempt == 12)
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Acquiring a lock to the file continues to be rejected about few seconds.");
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited.count() >= maxWaitMillis)
            throw SefoIOException(CLAZZ, __LINE__, "Acquiring a lock to the file timed out.", ETIMEDOUT);
        // A lock retry: a lock held by another process tells no one when it
        // goes.
        std::this_thread::sleep_for(std::chrono::microseconds(LOCK_RETRY_MICROS_));
    }
}

void SefoRandomAccessFile::_release() {
    std::lock_guard<std::mutex> g(_mutex);
    _release__();
}

void SefoRandomAccessFile::_release__() {
    if (!_isOpen()) throw SefoIOException(CLAZZ, __LINE__, "Channel already closed.");
    if (!_heldLock) return;
    if (flock(_fd, SefoFileLock_::LOCK_UN_) != 0) return;
    _heldLock.reset();
}

// ---- asynchronous and pre-allocation entries -------------------------------

void SefoRandomAccessFile::_checkAsyncIOManager() {
    if (!_asyncManager) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

void SefoRandomAccessFile::_writeAsync(const void* buffer, int64_t length) {
    _checkAsyncIOManager();
    _asyncManager->submit(buffer, length);
}

void SefoRandomAccessFile::_readAsync(void* buffer, int64_t length) {
    _checkAsyncIOManager();
    _asyncManager->submit(buffer, length);
}

void SefoRandomAccessFile::_completeAsync(int64_t& done, int64_t& result) {
    _checkAsyncIOManager();
    _asyncManager->complete(done, result);
}

void SefoRandomAccessFile::_allocate(int64_t, int64_t, int32_t) {
    _fallocate();
}

void SefoRandomAccessFile::_std_allocate(int64_t, int64_t) {
    _fallocate();
}

}  // namespace io
}  // namespace sefo
