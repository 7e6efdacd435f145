/*
 * Creates, opens, maps, resizes and removes a named POSIX shared-memory object: a header with a
 * process-shared mutex and condition variable, then the payload. createInstance tries _create and
 * then _openExisting; both can reach _map, through _resize when a length has to be set, and _map
 * hands the payload to _loadMapped. Locking, waiting and notifying need a non-null _header, which
 * is null while nothing is mapped, in a read-only mapping and after _destroySharedObj. Sizes
 * passed in count the payload alone, while _mapLength includes HEADER_LENGTH.
 */
#include "sefo/io/SefoPosixSharedMemoryObject.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::io::_shm::posix {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoStdException;
using sefo::io::param::SefoSharedMemoryObjectCreationParameters;

// A platform type that outgrows its slot stops the build here instead of overrunning the slot in
// shared memory.
static_assert(sizeof(pthread_mutex_t) <= 64, "the mutex slot of the header is 64 bytes");
static_assert(sizeof(pthread_cond_t) <= 48, "the condition slot of the header is 48 bytes");

namespace {

const char* const CLAZZ = "sefo::io::_shm::posix::SefoPosixSharedMemoryObject";

// Where the platform keeps its named shared-memory objects as files.
const char* const SHM_DIRECTORY = "/dev/shm/";

// The object's file name inside the shared-memory directory: the name
// without its leading slashes, as the platform's open treats it. Names the
// platform would refuse are refused here as well.
bool objectFileName(const std::string& name, std::string& file) {
    // For example "//cache" gives "cache", "/a/b" is refused for its inner slash, and a name that
    // is empty or all slashes has no start at all.
    const size_t start = name.find_first_not_of('/');
    if (start == std::string::npos) return false;
    file = name.substr(start);
    // Room for the suffix of the temporary name.
    if (file.find('/') != std::string::npos || file == "." || file == ".." || file.size() > NAME_MAX - 40) return false;
    return true;
}

// The suffix is ".new-" and 16 hex digits, 21 bytes in all, which fits in the 40 bytes
// objectFileName keeps free.
std::string temporaryName(const std::string& file) {
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        // Nanoseconds stay below 2^30, so they fill the low half and the process number the high
        // half without overlapping.
        const uint64_t v = uint64_t(now.tv_nsec) ^ (uint64_t(::getpid()) << 32);
        for (int i = 0; i < 8; ++i) random[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    // Each snprintf writes two digits and a terminator that the next one overwrites; the last
    // terminator lands in hex[16].
    char hex[17];
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
    return "/" + file + ".new-" + hex;
}

// Computed anew from the header on each use, because the mapping's address can change with a
// resize and differ between processes.
pthread_mutex_t* mutexOf(void* header) {
    return reinterpret_cast<pthread_mutex_t*>(static_cast<char*>(header) + SefoPosixSharedMemoryObject::MUTEX_OFFSET);
}

pthread_cond_t* conditionOf(void* header) {
    return reinterpret_cast<pthread_cond_t*>(static_cast<char*>(header) +
                                             SefoPosixSharedMemoryObject::CONDITION_OFFSET);
}

}  // namespace

// Takes over fd, which the destructor closes, but maps nothing yet; _resize or _map has to follow.
SefoPosixSharedMemoryObject::SefoPosixSharedMemoryObject(std::string name, int fd,
                                                         const SefoSharedMemoryObjectCreationParameters& params)
    : _name(std::move(name)), _fd(fd), _params(params) {}

// Unmaps the region and closes a descriptor still open; the name stays.
SefoPosixSharedMemoryObject::~SefoPosixSharedMemoryObject() {
    _unmap();
    if (_fd >= 0) ::close(_fd);
}

SefoPosixSharedMemoryObject* SefoPosixSharedMemoryObject::createInstance(
    const std::string& name, const SefoSharedMemoryObjectCreationParameters& params, uint64_t size) {
    // Exactly one of the two access modes must be chosen; both or neither is refused.
    if (params.isReadOnly() == params.isReadWrite()) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::string file;
    // The bound keeps size + HEADER_LENGTH within a signed 64-bit file length.
    if (!objectFileName(name, file) || size > uint64_t(INT64_MAX) - HEADER_LENGTH) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoStdException(CLAZZ, __LINE__);
    }
    // An object removed between a failed create and the open of the existing
    // one is looked for again a few times.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (params.isCreateIfNotFound()) {
            bool exists = false;
            SefoPosixSharedMemoryObject* created = _create(name, params, size, exists);
            // Null means that another object already has the name, so unless the caller forbids
            // that, the existing one is opened next.
            if (created != nullptr) return created;
            if (params.isFailIfAlreadyExists()) throw SefoStdException(CLAZZ, __LINE__, EEXIST);
        }
        bool missing = false;
        SefoPosixSharedMemoryObject* opened = _openExisting(name, params, size, missing);
        if (opened != nullptr) return opened;
        // Without permission to create, a missing object will not appear through a retry, so one
        // look is enough.
        if (!params.isCreateIfNotFound()) break;
    }
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw SefoStdException(CLAZZ, __LINE__);
}

// Builds the object under a temporary name and links it to its real name
// once its header is ready. Answers null with exists set when the name is
// taken.
SefoPosixSharedMemoryObject* SefoPosixSharedMemoryObject::_create(
    const std::string& name, const SefoSharedMemoryObjectCreationParameters& params, uint64_t size, bool& exists) {
    std::string file;
    objectFileName(name, file);
    std::string temporary;
    int fd = -1;
    for (int i = 0; i < 8 && fd < 0; ++i) {
        temporary = temporaryName(file);
        fd = ::shm_open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        // Only a clash of temporary names is worth another random name; other errors would just
        // repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoStdException(CLAZZ, __LINE__);
    }
    std::unique_ptr<SefoPosixSharedMemoryObject> object;
    try {
        object.reset(new SefoPosixSharedMemoryObject(name, fd, params));
    } catch (const std::bad_alloc& e) {
        ::close(fd);
        ::shm_unlink(temporary.c_str());
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    // The read-write descriptor prepares the object whatever the caller asked.
    object->_params.setReadOnly(false);
    // _map reads these flags: without write access it would leave _header null and the mutex could
    // not be initialised.
    object->_params.setReadWrite(true);
    // Covers a throw from _resize; the descriptor and mapping are then cleaned up by the object's
    // destructor.
    sefo::_rt::SefoScopeGuard unlinkTemporary([&] { ::shm_unlink(temporary.c_str()); });
    object->_resize(size, true);
    unlinkTemporary.dismiss();
    const std::string from = SHM_DIRECTORY + temporary.substr(1);
    const std::string to = SHM_DIRECTORY + file;
    // link fails when the target exists instead of replacing it, so of several racing creators one
    // wins, and the real name appears only with a finished header.
    if (::link(from.c_str(), to.c_str()) != 0) {
        // Saved first, since the unlink that follows may overwrite errno.
        const int error = errno;
        ::shm_unlink(temporary.c_str());
        if (error == EEXIST) {
            object->_destroySharedObj();
            exists = true;
            return nullptr;
        }
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoStdException(CLAZZ, __LINE__);
    }
    if (params.isReadOnly()) {
        // Keep a read-only descriptor and mapping, as asked.
        const int readOnly = ::shm_open(temporary.c_str(), O_RDONLY, 0);
        ::shm_unlink(temporary.c_str());
        if (readOnly < 0) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw SefoStdException(CLAZZ, __LINE__);
        }
        // _unmap resets _mapLength to 0, so the length is copied beforehand.
        const uint64_t length = object->_mapLength;
        object->_unmap();
        ::close(object->_fd);
        object->_fd = readOnly;
        // Must come before _map, which takes the protection of the mapping from _params.
        object->_params = params;
        object->_map(length, false);
    } else {
        ::shm_unlink(temporary.c_str());
        object->_params = params;
    }
    return object.release();
}

// Opens an existing object. Answers null with missing set when there is none.
SefoPosixSharedMemoryObject* SefoPosixSharedMemoryObject::_openExisting(
    const std::string& name, const SefoSharedMemoryObjectCreationParameters& params, uint64_t size, bool& missing) {
    int flags = params.isReadOnly() ? O_RDONLY : O_RDWR;
    if (params.isTruncateInCreation()) flags |= O_TRUNC;
    const int fd = ::shm_open(name.c_str(), flags, 0);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return nullptr;
        }
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoStdException(CLAZZ, __LINE__);
    }
    std::unique_ptr<SefoPosixSharedMemoryObject> object;
    try {
        object.reset(new SefoPosixSharedMemoryObject(name, fd, params));
    } catch (const std::bad_alloc& e) {
        ::close(fd);
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    struct stat st {};
    // The object owns fd by now, so a throw from here on closes it through the destructor.
    if (::fstat(fd, &st) != 0) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", errno);
    // Another user's object could hand us a mutex in any state and data of its choosing.
    if (st.st_uid != ::geteuid())
        throw SefoSecurityException(CLAZZ, __LINE__, "The shared memory object belongs to another user.");
    const uint64_t current = static_cast<uint64_t>(st.st_size);
    // Zero is let through as an object without a header. A length from 1 to HEADER_LENGTH - 1
    // would make the payload length computed in _map wrap around.
    if (current > 0 && current < HEADER_LENGTH)
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "The shared memory object is too small for its header.");
    // A nonzero size changes the object itself, not just this mapping. With size 0 the present
    // length is mapped as it is, and an empty object stays unmapped.
    if (size != 0) {
        // An object of size 0 has no header yet: this open makes it.
        object->_resize(size, current == 0);
    } else if (current != 0) {
        object->_map(current, false);
    }
    return object.release();
}

// Keeps the existing mutex and condition. Pointers into the old mapping are invalid afterwards, as
// the region is unmapped and mapped again.
void SefoPosixSharedMemoryObject::resize(uint64_t size) {
    _resize(size, false);
}

void SefoPosixSharedMemoryObject::_resize(uint64_t size, bool initialize) {
    if (size > uint64_t(INT64_MAX) - HEADER_LENGTH) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", EFBIG);
    // If a later step throws, the object stays unmapped and _lock and its companions raise the
    // illegal-state exception.
    _unmap();
    if (::ftruncate(_fd, static_cast<off_t>(size + HEADER_LENGTH)) != 0)
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", errno);
    _map(size + HEADER_LENGTH, initialize);
}

void SefoPosixSharedMemoryObject::_map(uint64_t length, bool initialize) {
    const bool readOnly = _params.isReadOnly();
    void* start = ::mmap(nullptr, length, readOnly ? PROT_READ : PROT_READ | PROT_WRITE, MAP_SHARED, _fd, 0);
    if (start == MAP_FAILED) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", errno);
    // Set before the initialisation, which finds the mutex through _header and, on failure, unmaps
    // through _mapStart and _mapLength.
    _mapStart = start;
    _mapLength = length;
    // Locking writes to the mutex: a read-only mapping has no usable header.
    _header = readOnly ? nullptr : start;
    if (initialize) {
        sefo::_rt::SefoScopeGuard unmap([&] { _unmap(); });
        _initSharedObj();
        unmap.dismiss();
    }
    // Comes last, so the payload is announced only once the header is ready; a length of exactly
    // HEADER_LENGTH gives an empty payload.
    _loadMapped(static_cast<char*>(start) + HEADER_LENGTH, length - HEADER_LENGTH);
}

// May be called repeatedly: once _mapStart is null, munmap is skipped.
void SefoPosixSharedMemoryObject::_unmap() {
    if (_mapStart != nullptr) ::munmap(_mapStart, _mapLength);
    _mapStart = nullptr;
    _mapLength = 0;
    _header = nullptr;
    _loadMapped(nullptr, 0);
}

// A robust mutex: when a holder dies, the next locker is told so and takes
// the mutex over instead of waiting for ever.
void SefoPosixSharedMemoryObject::_initSharedObj() {
    pthread_mutexattr_t mutexAttributes;
    int rc = ::pthread_mutexattr_init(&mutexAttributes);
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
    rc = ::pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    // The first failing call leaves its code in rc, which skips the remaining steps and is thrown
    // after the attributes are destroyed.
    if (rc == 0) rc = ::pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    if (rc == 0) rc = ::pthread_mutex_init(mutexOf(_header), &mutexAttributes);
    ::pthread_mutexattr_destroy(&mutexAttributes);
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);

    pthread_condattr_t conditionAttributes;
    rc = ::pthread_condattr_init(&conditionAttributes);
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
    rc = ::pthread_condattr_setpshared(&conditionAttributes, PTHREAD_PROCESS_SHARED);
    // Time-outs are measured on the monotonic clock.
    if (rc == 0) rc = ::pthread_condattr_setclock(&conditionAttributes, CLOCK_MONOTONIC);
    if (rc == 0) rc = ::pthread_cond_init(conditionOf(_header), &conditionAttributes);
    ::pthread_condattr_destroy(&conditionAttributes);
    if (rc != 0) {
        ::pthread_mutex_destroy(mutexOf(_header));
        throw SefoStdException(CLAZZ, __LINE__, rc);
    }
}

void SefoPosixSharedMemoryObject::_destroySharedObj() {
    if (_header == nullptr) return;
    ::pthread_cond_destroy(conditionOf(_header));
    ::pthread_mutex_destroy(mutexOf(_header));
    // Makes a second call return at once and stops further locking; the memory itself stays mapped
    // until _unmap.
    _header = nullptr;
}

// Asks the descriptor rather than _mapLength, so it sees a resize by another process; the result
// includes the header.
uint64_t SefoPosixSharedMemoryObject::_queryMappedSize() const {
    struct stat st {};
    if (::fstat(_fd, &st) != 0) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", errno);
    return static_cast<uint64_t>(st.st_size);
}

void SefoPosixSharedMemoryObject::_checkShredObj() const {
    if (_header == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

void SefoPosixSharedMemoryObject::_lock() {
    _checkShredObj();
    const int rc = ::pthread_mutex_lock(mutexOf(_header));
    // Without being marked consistent, the mutex would become unusable for everyone at the next
    // unlock.
    if (rc == EOWNERDEAD) {
        // The previous holder died holding the mutex; the data it guarded may
        // be half-changed, but the mutex itself is taken over.
        ::pthread_mutex_consistent(mutexOf(_header));
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "The holder of the shared memory mutex %s ended without releasing it.",
                     _name.c_str());
        // A normal return: the caller holds the mutex and must unlock it as usual.
        return;
    }
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
}

void SefoPosixSharedMemoryObject::_unlock() {
    _checkShredObj();
    const int rc = ::pthread_mutex_unlock(mutexOf(_header));
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
}

// The caller must hold the mutex, which is released during the wait and held again afterwards.
// Wake-ups can be spurious, so the awaited state has to be checked again after each return.
void SefoPosixSharedMemoryObject::_wait(uint32_t timeoutMillis) {
    _checkShredObj();
    int rc;
    if (timeoutMillis == WAIT_FOREVER) {
        rc = ::pthread_cond_wait(conditionOf(_header), mutexOf(_header));
    } else {
        struct timespec now {};
        if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) throw SefoStdException(CLAZZ, __LINE__, errno);
        // The timed wait takes an absolute time on the clock set in _initSharedObj, not a
        // duration.
        const struct timespec deadline = _deadlineAfter(now, timeoutMillis);
        rc = ::pthread_cond_timedwait(conditionOf(_header), mutexOf(_header), &deadline);
    }
    if (rc == EOWNERDEAD) {
        ::pthread_mutex_consistent(mutexOf(_header));
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "The holder of the shared memory mutex %s ended without releasing it.",
                     _name.c_str());
        return;
    }
    // A time-out arrives here as ETIMEDOUT and is thrown too, with the mutex held again.
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
}

// With now at 5 s 800,000,000 ns and 2,500 ms, the sums are 7 s and 1,300,000,000 ns, which carry
// to 8 s 300,000,000 ns.
struct timespec SefoPosixSharedMemoryObject::_deadlineAfter(const struct timespec& now, uint32_t timeoutMillis) {
    struct timespec deadline = now;
    deadline.tv_sec += timeoutMillis / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMillis % 1000) * 1000000L;
    // One carry is enough, as both parts are below a second; the timed wait rejects nanoseconds of
    // 1,000,000,000 or more.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

// A signal with nobody waiting is not remembered, so the change it reports must also be visible in
// the shared data.
void SefoPosixSharedMemoryObject::_notify() {
    _checkShredObj();
    const int rc = ::pthread_cond_signal(conditionOf(_header));
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
}

void SefoPosixSharedMemoryObject::_notifyAll() {
    _checkShredObj();
    const int rc = ::pthread_cond_broadcast(conditionOf(_header));
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
}

void SefoPosixSharedMemoryObject::_close() {
    _unmap();
    const int rc = ::close(_fd);
    const int error = errno;
    // Cleared even when close fails, so the destructor does not close the same number again. A
    // second _close then fails with EBADF.
    _fd = -1;
    if (rc != 0) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", error);
}

void SefoPosixSharedMemoryObject::_unlink() {
    // Needs the header still mapped, so it runs before _close.
    _destroySharedObj();
    if (_fd >= 0) _close();
    if (::shm_unlink(_name.c_str()) != 0) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "", errno);
    // Reached only on success: after a failed unlink the name is kept, and a repeated call skips
    // the finished steps and tries the removal again.
    _name.clear();
}

}  // namespace sefo::io::_shm::posix
