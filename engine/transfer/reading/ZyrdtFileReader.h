#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/transfer/reading/ZyrdtFileLockWait.h"

namespace sefo::io {
class SefoFile;
class SefoRandomAccessFile;
}  // namespace sefo::io
namespace sefo::nio::channels {
class SefoFileLock_;
}
namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer {

class VuriTransferIOManagedContext;

// Reads one file for a transfer side: under an optional shared advisory
// lock, within the side's read budget, keeping a whole-file digest of every
// byte it hands out. Two modes read no file data: without application I/O
// every read returns bytes of a block in memory; with special devices the
// source names a device (such as the zero device) that is read at every
// read or once into a cache.
class ZyrdtFileReader {
public:
    static constexpr size_t HASH_CAPACITY_ = 256;

    // How a side's readers are made; each manager fills one.
    struct Options {
        bool fileLock = false;
        uint32_t lockRetries = 0;
        uint32_t retryInterval = 0;
        bool direct = false;
        bool async = false;
        int32_t maxEvents = 0;
        // The side's read budget, shared by its readers; none for no limit.
        std::shared_ptr<VuriTransferIOManagedContext> budget;
        bool noApplicationIO = false;
        bool announce = false;
        bool usingSpecialDevices = false;
        bool readingDeviceEveryTime = false;
        bool cacheViaMapping = false;
        // The block that reads without application I/O return.
        const uint8_t* data = nullptr;
        size_t dataLength = 0;
        size_t dataOffset = 0;
        // Whether the transfer is being aborted, asked while a read waits.
        std::function<bool()> aborting;
        // The transfer's stop, waited on between the tries of a file lock.
        ZyrdtStopWait stopped;
        // Added to the flags the file is opened with (O_NOFOLLOW, say).
        int32_t openFlags = 0;
        // A file's reads end at the size it was listed with: a file that
        // ends before it fails the read (VuriException, reason 0xA008), one
        // that grew past it is sent as listed.
        bool endsAtSize = false;
    };

    // A reader of size bytes of file made with the options, owned by the
    // caller. Running out of memory throws SefoStdException (naming clazz);
    // a reader that cannot be made throws as the constructor does, a
    // SefoStdException of it becoming a VuriException (reason 0) with it as
    // cause.
    static std::unique_ptr<ZyrdtFileReader> create(const char* clazz, const sefo::io::SefoFile& file,
                                                   const Options& options, const _zyr::util::ZyruHashWrapper* digest,
                                                   int64_t size);

    // budget: the side's read budget, shared by its readers (none for no
    // limit). aborting: answers whether the transfer is being aborted; a
    // read that waits for the budget asks it between its sleeps and throws
    // VuriException marked as thrown by another reason once it answers
    // true. stopped: the transfer's stop, which ends a wait for the file's
    // lock (waitForFileLock). digest: cloned; the caller keeps its own. The direct and
    // asynchronous switches are accepted and have no effect.
    ZyrdtFileReader(const sefo::io::SefoFile& file, const _zyr::util::ZyruHashWrapper* digest, bool fileLock,
                    uint32_t lockRetries, uint32_t retryInterval, bool direct, bool async, int32_t maxEvents,
                    std::shared_ptr<VuriTransferIOManagedContext> budget, bool noApplicationIO, bool announce,
                    bool usingSpecialDevices, bool readingDeviceEveryTime, bool cacheViaMapping, int64_t size,
                    const uint8_t* data, size_t dataLength, size_t dataOffset, std::function<bool()> aborting = nullptr,
                    int32_t openFlags = 0, bool endsAtSize = false, ZyrdtStopWait stopped = nullptr);
    virtual ~ZyrdtFileReader();
    ZyrdtFileReader(const ZyrdtFileReader&) = delete;
    ZyrdtFileReader& operator=(const ZyrdtFileReader&) = delete;

    // Reads up to length bytes and answers how many; 0 at the end.
    size_t _read(void* buffer, size_t length);
    // The asynchronous form; with asynchronous I/O off it reads as above,
    // stores the count in completedLength and answers true.
    bool _read(void* buffer, size_t length, size_t& completedLength, void** completedBuffer, int64_t* completedOffset);
    void seek(int64_t position);
    int64_t offset();
    // Finishes the whole-file digest.
    void hash();
    // Null until hash produced a digest.
    const uint8_t* getHashPtr() const { return _hashLength == 0 ? nullptr : _hash; }
    size_t getHashSize() const { return _hashLength; }
    bool hasAsyncLinux() const { return false; }
    // The open file's descriptor when its bytes may be copied from it
    // without being read here: a file (no device, no block in memory) that
    // keeps no whole-file digest and reads within no budget; -1 otherwise.
    int lendableDescriptor() const;
    // Releases the lock and closes the file, or closes the device; granted
    // bytes left unused go back to the budget.
    void _close();

private:
    void _openFile(const sefo::io::SefoFile& file, bool fileLock, uint32_t lockRetries, uint32_t retryInterval,
                   int32_t openFlags, int64_t size);
    void _lockFile(uint32_t lockRetries, uint32_t retryInterval);
    void _openDevice(const std::string& path, bool announce, bool readingDeviceEveryTime, bool cacheViaMapping);
    void _fillDeviceCache(bool announce, bool viaMapping);
    size_t _readFile(void* buffer, size_t length);
    size_t _readDigesting(uint8_t* buffer, size_t length);
    size_t _readWithoutFile(void* buffer, size_t length);
    ssize_t _readDevice(void* buffer, size_t length);
    size_t _acquire(size_t length);
    void _digestBytes(const void* buffer, size_t length);

    std::unique_ptr<sefo::io::SefoRandomAccessFile> _file;
    // The file's position while it is known without asking the file: from
    // the open, which leaves it at the start, and after a seek, until the
    // next read; -1 otherwise.
    int64_t _knownOffset = -1;
    sefo::nio::channels::SefoFileLock_* _fileLock = nullptr;
    std::shared_ptr<VuriTransferIOManagedContext> _budget;
    std::function<bool()> _aborting;
    ZyrdtStopWait _stopped;
    uint64_t _credit = 0;
    uint8_t _hash[HASH_CAPACITY_];
    size_t _hashLength = 0;
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _digest;
    std::mutex _positionLock;
    int64_t _position = 0;
    int64_t _size = 0;
    // With endsAtSize, the bytes of the listed size not read yet.
    bool _endsAtSize = false;
    int64_t _unread = 0;
    bool _unbounded = false;
    const uint8_t* _data = nullptr;
    std::unique_ptr<uint8_t[]> _ownCopy;
    void* _mapping = nullptr;
    size_t _dataLength = 0;
    bool _readDeviceEachTime = false;
    int _device = -1;
    std::string _devicePath;
};

}  // namespace _zyr::driver::transfer
