/*
 * Supplies the bytes of one source, settled at construction: a file, a special device, or no input
 * at all with optional sample data. Both _read forms end in _readFile when _file is set and in
 * _readWithoutFile otherwise. _acquire cuts the amounts to the bandwidth budget, and what was
 * granted but not read waits in _credit until a later read uses it or _close gives it back. Bytes
 * read also feed the digest if there is one, so hash belongs after the last read. Failures of the
 * file layer leave as VuriException with the cause attached.
 */
#include "engine/transfer/reading/ZyrdtFileReader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "engine/transfer/reading/ZyrdtFileLockWait.h"
#include "sefo/_std/log.h"
#include "sefo/_std/pmemcpy.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoFileLock_.h"
#include "sefo/io/SefoFileChannel_.h"
#include "sefo/io/SefoFileDescriptor.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/io/SefoRandomAccessFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoDigestException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtFileReader";
// As a lock length this reaches past the current end of the file, so bytes appended later are
// covered as well.
constexpr int64_t WHOLE_FILE = INT64_MAX;
constexpr uint16_t REASON_INVALID_READ = 0xA01A;
constexpr uint16_t REASON_NOT_LOCKED = 1;
constexpr size_t DIGEST_PIECE = 128 * 1024;

// Wraps a lower exception as the cause; callers pass their own __LINE__, so the report points at
// the failing step and not at this helper.
VuriException ioFailure(int line, const sefo::_rt::SefoException& cause, uint16_t reason = 0) {
    return VuriException(CLAZZ, line, &cause, reason);
}

// One line on the console and the same in the log.
template <class... Args>
void announceLine(int line, const char* format, Args... args) {
    _ZYR_CLITerminalLog(false, format, args...);
    _SEFOLogInfo(CLAZZ, 0, line, format, args...);
}
}  // namespace

std::unique_ptr<ZyrdtFileReader> ZyrdtFileReader::create(const char* clazz, const sefo::io::SefoFile& file,
                                                         const Options& o, const _zyr::util::ZyruHashWrapper* digest,
                                                         int64_t size) {
    // The two handlers do not chain: a bad_alloc leaves as SefoStdException, while a
    // SefoStdException thrown by the constructor itself, as when the device cache cannot be
    // allocated, leaves as VuriException. Other exceptions pass through unchanged.
    try {
        return std::make_unique<ZyrdtFileReader>(
            file, digest, o.fileLock, o.lockRetries, o.retryInterval, o.direct, o.async, o.maxEvents, o.budget,
            o.noApplicationIO, o.announce, o.usingSpecialDevices, o.readingDeviceEveryTime, o.cacheViaMapping, size,
            o.data, o.dataLength, o.dataOffset, o.aborting, o.openFlags, o.endsAtSize, o.stopped);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, __LINE__, e);
    } catch (sefo::_rt::SefoStdException& e) {
        throw VuriException(clazz, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

ZyrdtFileReader::ZyrdtFileReader(const sefo::io::SefoFile& file, const _zyr::util::ZyruHashWrapper* digest,
                                 bool fileLock, uint32_t lockRetries, uint32_t retryInterval, bool /*direct*/,
                                 bool /*async*/, int32_t /*maxEvents*/,
                                 std::shared_ptr<VuriTransferIOManagedContext> budget, bool noApplicationIO,
                                 bool announce, bool usingSpecialDevices, bool readingDeviceEveryTime,
                                 bool cacheViaMapping, int64_t size, const uint8_t* data, size_t dataLength,
                                 size_t dataOffset, std::function<bool()> aborting, int32_t openFlags, bool endsAtSize,
                                 ZyrdtStopWait stopped)
    : _budget(std::move(budget)), _aborting(std::move(aborting)), _stopped(std::move(stopped)) {
    // First, so that nothing opened below is left behind when it fails.
    if (digest != nullptr) {
        // The caller's digest serves as a pattern only; the reader updates a clone of its own,
        // reset so that it starts from no input.
        _digest.reset(digest->createClone());
        _digest->reset();
    }
    // A special device wins over noApplicationIO: with both set, the device branch below is taken.
    if (noApplicationIO && !usingSpecialDevices) {
        _size = size;
        // Without data the reads leave the caller's buffer untouched, so a digest would cover
        // whatever happened to be in it.
        if (digest != nullptr && (data == nullptr || dataLength == 0))
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
        if (data != nullptr) {
            // dataLength counts from the offset, not from the start of data: with an offset of 512
            // and a length of 4096 the caller must provide 4608 bytes. They are not copied, so
            // they must outlive the reader.
            _data = data + dataOffset;
            _dataLength = dataLength;
            if (announce && dataLength > 0)
                _SEFOLogDebug(
                    CLAZZ, 0, __LINE__, "map_noio_bytes noio_data mapped (len=%llu, offset=%llu, data[0]=%02x).",
                    static_cast<unsigned long long>(dataLength), static_cast<unsigned long long>(dataOffset), _data[0]);
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct reader_noio created (%llu, %s, random_data=%llu).",
                      static_cast<unsigned long long>(size), file.getPath().c_str(),
                      static_cast<unsigned long long>(dataLength));
    } else if (usingSpecialDevices) {
        // Set before the device is opened, because _openDevice words its announcement by _size and
        // fills a cache of _dataLength bytes.
        _size = size;
        _dataLength = dataLength;
        _openDevice(file.getPath(), announce, readingDeviceEveryTime, cacheViaMapping);
    } else {
        _openFile(file, fileLock, lockRetries, retryInterval, openFlags, size);
        _size = size;
        // When set, _unread counts down from the listed size and _readFile stops at 0, whatever
        // the file has grown to.
        _endsAtSize = endsAtSize;
        _unread = size;
    }
}

ZyrdtFileReader::~ZyrdtFileReader() {
    // _dataLength must still be the length that was mapped, so it may not change once the cache is
    // filled.
    if (_mapping != nullptr) munmap(_mapping, _dataLength);
    // A reader given up on before _close leaves no descriptor behind.
    if (_device != -1) ::close(_device);
}

void ZyrdtFileReader::_openFile(const sefo::io::SefoFile& file, bool fileLock, uint32_t lockRetries,
                                uint32_t retryInterval, int32_t openFlags, int64_t size) {
    // A FIFO put where a file was listed would hold the open until some
    // writer comes, for ever if none does: the open does not wait, and a
    // file listed with bytes to read that is no longer a file fails alone.
    // What was listed as a FIFO or a device has no bytes to read. Once
    // open, the reads wait again (a file read without waiting may answer
    // that its pages are not yet in memory).
    _file.reset(sefo::io::SefoRandomAccessFile::createInstance(file, "r", openFlags | O_NONBLOCK));
    const int fd = _file->getFD()->getFD();
    // Asked of the open descriptor and not of the path, so the answer is about the very object
    // that will be read, even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(ZyrpReasonCodes::REASON_READ_ERROR));
    if (!S_ISREG(st.st_mode) && size > 0)
        throw VuriException(
            CLAZZ, __LINE__,
            S_ISDIR(st.st_mode) ? ZyrpReasonCodes::REASON_IS_DIR : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    ::fcntl(fd, F_SETFL, openFlags & ~O_NONBLOCK);
    // A descriptor just opened stands at the start, so offset can answer without asking the file.
    _knownOffset = 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "construct get_fchannel done rf=%p[direct=%d, laio=%d[maxev=%d]], ch=%p, flock=%d[retries/"
                  "retry_interval=%u/%u sec].",
                  static_cast<void*>(_file.get()), 0, 0, 0, static_cast<void*>(&_file->getChannel()), fileLock ? 1 : 0,
                  lockRetries, retryInterval);
    if (fileLock) _lockFile(lockRetries, retryInterval);
}

// With 3 retries and an interval of 5 seconds, a lock held elsewhere is tried three times with a
// pause after each, so the failure comes after about 15 seconds. With 0 retries only success, a
// stop or an exception ends the wait.
void ZyrdtFileReader::_lockFile(uint32_t lockRetries, uint32_t retryInterval) {
    ZyrdtFileLockWait wait{};
    try {
        sefo::nio::channels::SefoFileChannel_& channel = _file->getChannel();
        // Waited for by tries rather than by the channel's waiting lock, so
        // that an abort ends the wait (waitForFileLock).
        wait = waitForFileLock(
            [&] {
                _fileLock = channel.tryLock(0, WHOLE_FILE, true);
                return _fileLock != nullptr;
            },
            lockRetries, retryInterval, _stopped);
    } catch (const sefo::io::SefoIOException& e) {
        throw ioFailure(__LINE__, e);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct lock_fchannel ok flock=%p, num_retries=%u.",
                  static_cast<void*>(_fileLock), wait.failed);
    // Tested before the null check: a stopped wait has no lock either and would otherwise be
    // reported as a lock that could not be had.
    if (wait.outcome == ZyrdtFileLockOutcome::STOPPED) throw VuriException(CLAZZ, __LINE__, true);
    if (_fileLock == nullptr) throw VuriException(CLAZZ, __LINE__, REASON_NOT_LOCKED);
}

void ZyrdtFileReader::_openDevice(const std::string& path, bool announce, bool readingDeviceEveryTime,
                                  bool cacheViaMapping) {
    _devicePath = path;
    _device = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_device == -1)
        throw VuriException(CLAZZ, __LINE__, "Opening a special device of " + path + " was failed.",
                            static_cast<uint16_t>(0));
    if (announce) {
        if (_size > 0) {
            announceLine(__LINE__, "Reading from a special device of %s in a size of %lld bytes.", path.c_str(),
                         static_cast<long long>(_size));
        } else {
            // Lifts the limit by _size in _readWithoutFile, which at a size of 0 would answer the
            // first read with 0 bytes.
            _unbounded = true;
            announceLine(__LINE__,
                         "Reading from a special device of %s. Please make interruption by Ctrl+C or use any other "
                         "way (e.g., TERM signal) to stop.",
                         path.c_str());
        }
    }
    _readDeviceEachTime = readingDeviceEveryTime;
    // This mode keeps the descriptor open for _readWithoutFile; _close or the destructor closes
    // it. In the cached mode the reads need only _data, so the device is closed as soon as the
    // cache is filled.
    if (readingDeviceEveryTime) return;
    // Closed also when the cache fails: the destructor of a reader not made
    // does not run.
    const sefo::_rt::SefoScopeGuard closeDevice([this] {
        ::close(_device);
        _device = -1;
    });
    _fillDeviceCache(announce, cacheViaMapping);
}

void ZyrdtFileReader::_fillDeviceCache(bool announce, bool viaMapping) {
    // Nothing to cache, and mmap refuses a length of 0.
    if (_dataLength == 0) return;
    if (viaMapping) {
        void* mapping = mmap(nullptr, _dataLength, PROT_READ, MAP_PRIVATE, _device, 0);
        if (mapping == MAP_FAILED)
            throw VuriException(CLAZZ, __LINE__, "Mapping a special device of " + _devicePath + " was failed.",
                                static_cast<uint16_t>(0));
        // The mapping stays valid after the descriptor is closed. It is kept apart from _data,
        // which may also point to _ownCopy or to the caller's bytes, neither of which may be
        // unmapped.
        _mapping = mapping;
        _data = static_cast<const uint8_t*>(mapping);
        if (announce)
            announceLine(__LINE__, "Using mmap to read data from a special device of %s (%p, %llu).",
                         _devicePath.c_str(), mapping, static_cast<unsigned long long>(_dataLength));
        return;
    }
    _ownCopy.reset(new (std::nothrow) uint8_t[_dataLength]);
    if (!_ownCopy) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    std::memset(_ownCopy.get(), 0, _dataLength);
    // A device that ends early (or a plain file given as one) leaves the
    // rest of the cache zero.
    for (size_t gathered = 0; gathered < _dataLength;) {
        // A device may answer with fewer bytes than asked, so reading goes on behind what was
        // gathered until the cache is full or a read gives 0.
        const ssize_t n = _readDevice(_ownCopy.get() + gathered, _dataLength - gathered);
        if (n == 0) break;
        gathered += static_cast<size_t>(n);
    }
    _data = _ownCopy.get();
    if (announce) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "No application I/O data was loaded (len=%llu).",
                     static_cast<unsigned long long>(_dataLength));
        announceLine(__LINE__, "Using a size of date as cache in %llu bytes read from a special device of %s.",
                     static_cast<unsigned long long>(_dataLength), _devicePath.c_str());
    }
}

ssize_t ZyrdtFileReader::_readDevice(void* buffer, size_t length) {
    for (;;) {
        const ssize_t n = ::read(_device, buffer, length);
        if (n >= 0) return n;
        // A signal that interrupts the read before any byte came is no failure; the same read is
        // made again.
        if (errno == EINTR) continue;
        throw VuriException(
            CLAZZ, __LINE__,
            "Reading a special device of " + _devicePath + " was failed (" + std::strerror(errno) + ").",
            static_cast<uint16_t>(0));
    }
}

int ZyrdtFileReader::lendableDescriptor() const {
    // Whoever reads the descriptor directly bypasses this class, so it is lent only when no digest
    // has to see the bytes and no bandwidth limit has to count them; otherwise the answer is -1.
    if (!_file || _digest || (_budget && _budget->isBandwidthManaged())) return -1;
    const sefo::io::SefoFileDescriptor* descriptor = _file->getFD();
    return descriptor != nullptr ? descriptor->getFD() : -1;
}

size_t ZyrdtFileReader::_read(void* buffer, size_t length) {
    return _file ? _readFile(buffer, length) : _readWithoutFile(buffer, length);
}

// Completes within the call: the result is true even at the end of the source, where
// completedLength is 0. For a file, completedBuffer is required and is cleared before the read, so
// a read that throws leaves no stale pointer there.
bool ZyrdtFileReader::_read(void* buffer, size_t length, size_t& completedLength, void** completedBuffer,
                            int64_t* completedOffset) {
    if (_file) {
        if (completedBuffer == nullptr) {
            _SEFOLogTrace(CLAZZ, 0, __LINE__, "read skipped [null_ptr_exception].");
            throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        }
        *completedBuffer = nullptr;
        if (completedOffset != nullptr) *completedOffset = 0;
    }
    completedLength = _read(buffer, length);
    return true;
}

size_t ZyrdtFileReader::_readFile(void* buffer, size_t length) {
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "_read len=%zu ...", length);
    // Bytes the file gained after it was listed are not sent: the peer
    // takes the file at its listed size.
    if (_endsAtSize) length = static_cast<size_t>(std::min<uint64_t>(length, static_cast<uint64_t>(_unread)));
    // Returns before the budget is asked. It also keeps the check for a shortened file honest:
    // past this point bytes are still due, so a read of 0 cannot be the regular end.
    if (length == 0) return 0;
    const size_t grant = _acquire(length);
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "_read to_read=%zu", grant);
    size_t got = 0;
    // Forgotten before the read, since even a failing one may have moved the file's position;
    // offset then asks the file itself.
    _knownOffset = -1;
    try {
        got = _digest ? _readDigesting(static_cast<uint8_t*>(buffer), grant)
                      : static_cast<size_t>(_file->_read(buffer, static_cast<int64_t>(grant)));
    } catch (const sefo::io::SefoIOException& e) {
        // A folder at the file's place (it became one since it was
        // listed) is told as a folder, as the read beneath a document root
        // tells it.
        throw ioFailure(__LINE__, e,
                        e.getErrno() == EINVAL   ? REASON_INVALID_READ
                        : e.getErrno() == EISDIR ? ZyrpReasonCodes::REASON_IS_DIR
                                                 : 0);
    }
    // If 65536 bytes were granted and 1000 came, the other 64536 stay as credit and a later read
    // need not ask the budget for them again.
    _credit += grant - got;
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "_read done (%zu).", got);
    if (!_endsAtSize) return got;
    if (got == 0)
        throw VuriException(CLAZZ, __LINE__, "The file became shorter than its listed size while it was read.",
                            ZyrpReasonCodes::REASON_READ_ERROR);
    // Lowered by what came and not by what was asked, so a short read leaves the rest due to the
    // next call.
    _unread -= static_cast<int64_t>(got);
    return got;
}

// Reads in pieces small enough to be digested while they are still in the
// processor's cache; a short piece is the end of the file.
size_t ZyrdtFileReader::_readDigesting(uint8_t* buffer, size_t length) {
    size_t got = 0;
    while (got < length) {
        // A length of 300 KiB is read as 128, 128 and 44 KiB. The last piece is full by its own
        // measure, so the loop ends by its condition and not by the break.
        const size_t piece = std::min(length - got, DIGEST_PIECE);
        const size_t n = static_cast<size_t>(_file->_read(buffer + got, static_cast<int64_t>(piece)));
        _digestBytes(buffer + got, n);
        got += n;
        if (n < piece) break;
    }
    return got;
}

size_t ZyrdtFileReader::_readWithoutFile(void* buffer, size_t length) {
    size_t amount = length;
    {
        // Limiting by _position and advancing it happen under one lock, so two threads reading at
        // once cannot both be given the same last bytes.
        std::lock_guard<std::mutex> guard(_positionLock);
        if (_data != nullptr) amount = std::min(amount, _dataLength);
        // With a size of 100 and a position of 90, a read of 64 gives 10. The max keeps a position
        // beyond the size from turning into a huge unsigned amount.
        if (!_unbounded) amount = std::min(amount, static_cast<size_t>(std::max<int64_t>(_size - _position, 0)));
        if (_readDeviceEachTime) {
            const size_t grant = _acquire(amount);
            const size_t got = static_cast<size_t>(_readDevice(buffer, grant));
            _credit += grant - got;
            amount = got;
        } else if (_data != nullptr) {
            amount = _acquire(amount);
            // Copies from the start of _data whatever the position is: the sample repeats with
            // each read, and one read gives at most _dataLength bytes.
            _mt_memcpy(buffer, _data, amount);
        }
        // Advances even when there is no data and nothing was copied, so such a reader still ends
        // after _size bytes.
        _position += static_cast<int64_t>(amount);
    }
    if (amount > 0) _digestBytes(buffer, amount);
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "_read done (noio or using_dev_zero, %zu).", amount);
    return amount;
}

// Bytes granted earlier and not read yet are used first. A reader waits
// only when it has nothing at all: with some credit left it takes that
// rather than wait a period for more.
size_t ZyrdtFileReader::_acquire(size_t length) {
    if (!_budget || !_budget->isBandwidthManaged()) return length;
    // Also answers a length of 0 at once, so an empty request never waits for the budget.
    if (_credit >= length) {
        _credit -= length;
        return length;
    }
    // The budget counts in 32 bits, so a larger shortfall is cut; the caller then gets less than
    // it asked for and reads again.
    const int32_t wanted = static_cast<int32_t>(std::min<uint64_t>(length - _credit, INT32_MAX));
    // With credit left the reader takes that rather than wait for more.
    const int32_t grant = _credit == 0 ? _budget->acquireWaiting(wanted, _aborting) : _budget->acquire(wanted);
    // With a length of 100 and a credit of 30, 70 are wanted; if the budget gives 40, the read may
    // take 70, and if it gives none, 30.
    const uint64_t granted = static_cast<uint64_t>(grant) + _credit;
    _credit = 0;
    // Callers read the returned amount into a buffer of length bytes, so a budget that gave more
    // than was wanted must not get through.
    if (granted > length) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return static_cast<size_t>(granted);
}

void ZyrdtFileReader::_digestBytes(const void* buffer, size_t length) {
    if (_digest) _digest->update(buffer, length);
}

void ZyrdtFileReader::seek(int64_t position) {
    if (_file) {
        try {
            // Stays unknown if the seek throws, so offset never answers with a position that was
            // not reached.
            _knownOffset = -1;
            _file->seek(position);
            _knownOffset = position;
        } catch (const sefo::io::SefoIOException& e) {
            throw ioFailure(__LINE__, e);
        }
        // In a file listed with 1000 bytes, a seek to 400 leaves 600 due; one past the end leaves
        // 0, and a reader that ends at its size then reads nothing.
        _unread = std::max<int64_t>(_size - position, 0);
        return;
    }
    std::lock_guard<std::mutex> guard(_positionLock);
    _position = position;
}

int64_t ZyrdtFileReader::offset() {
    if (_file) {
        if (_knownOffset >= 0) return _knownOffset;
        try {
            return _file->pointer();
        } catch (const sefo::io::SefoIOException& e) {
            throw ioFailure(__LINE__, e);
        }
    }
    std::lock_guard<std::mutex> guard(_positionLock);
    return _position;
}

void ZyrdtFileReader::hash() {
    // Without a digest there is nothing to finish, and _hashLength keeps its value.
    if (!_digest) return;
    try {
        _hashLength = static_cast<size_t>(_digest->hash(_hash, sizeof _hash));
    } catch (const sefo::security::SefoDigestException& e) {
        throw ioFailure(__LINE__, e);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        throw ioFailure(__LINE__, e);
    }
}

void ZyrdtFileReader::_close() {
    // Bytes granted but never read go back first, so the budget regains them even if closing the
    // file throws below.
    if (_budget) _budget->giveBack(static_cast<int64_t>(std::min<uint64_t>(_credit, INT64_MAX)));
    // Cleared so that a second call does not give the same bytes back twice.
    _credit = 0;
    if (_file) {
        try {
            // The close gives up the source's lock with its descriptor.
            _fileLock = nullptr;
            _file->__close();
        } catch (const sefo::io::SefoIOException& e) {
            throw ioFailure(__LINE__, e);
        } catch (const sefo::_rt::SefoRuntimeException& e) {
            throw ioFailure(__LINE__, e);
        }
    }
    if (_readDeviceEachTime && _device != -1) {
        ::close(_device);
        // Marks the descriptor as closed: the destructor would otherwise close the number again,
        // which may by then belong to another file.
        _device = -1;
    }
}

}  // namespace _zyr::driver::transfer
