#pragma once
// An open file read and written at chosen positions, with one whole-file
// advisory lock at a time taken through its channel. Every operation is
// serialised on the object's mutex; the first failure of a position, read,
// write or truncate call closes the file.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "sefo/io/SefoFileChannel_.h"
#include "sefo/io/SefoFileDescriptor.h"
#include "sefo/io/SefoFileLock_.h"

namespace sefo {
namespace io {

class SefoFile;
class SefoRandomAccessFileAsynchronousIOManager;

class SefoRandomAccessFile {
public:
    // How long a waiting lock keeps trying before it gives up.
    static constexpr int64_t DEFAULT_LOCK_WAIT_MILLIS_ = 120000;
    static constexpr int64_t LOCK_RETRY_MICROS_ = 250000;

    static SefoRandomAccessFile* createInstance();
    static SefoRandomAccessFile* createInstance(const SefoFile& file, const char* mode, int32_t openFlags = 0);
    static SefoRandomAccessFile* createInstance(const char* path, const char* mode, int32_t openFlags = 0);
    static SefoRandomAccessFile* createInstanceAsAsync(const SefoFile& file, const char* mode, int32_t v1, int32_t v2,
                                                       int64_t v3, int64_t v4);
    static SefoRandomAccessFile* createInstanceAsAsync(const char* path, const char* mode, int32_t v1, int32_t v2,
                                                       int64_t v3, int64_t v4);

    SefoRandomAccessFile();
    SefoRandomAccessFile(const SefoFile& file, const char* mode, int32_t openFlags = 0);
    SefoRandomAccessFile(const char* path, const char* mode, int32_t openFlags = 0);
    virtual ~SefoRandomAccessFile();
    SefoRandomAccessFile(const SefoRandomAccessFile&) = delete;
    SefoRandomAccessFile& operator=(const SefoRandomAccessFile&) = delete;

    int64_t pointer();
    int64_t length();
    void seek(int64_t offset) { seek(offset, SEEK_SET); }
    void seek(int64_t offset, int whence);

    // Reads up to length bytes; answers the count, 0 at end of file.
    int64_t _read(void* buffer, int64_t length);
    // Writes the whole block.
    void _write(const void* buffer, int64_t length);
    // Sets the file length; buffered data is written out first.
    void _truncate(int64_t length);
    // Closes the file; closing a closed file does nothing.
    void __close();

    // Whole-file lock, waiting up to maxWaitMillis (SefoIOException after that).
    sefo::nio::channels::SefoFileLock_* _lock();
    sefo::nio::channels::SefoFileLock_* _lock(int64_t position, int64_t size, bool shared,
                                              int64_t maxWaitMillis = DEFAULT_LOCK_WAIT_MILLIS_);
    // Whole-file lock without waiting: null when another holder has it.
    sefo::nio::channels::SefoFileLock_* _tryLock();
    sefo::nio::channels::SefoFileLock_* _tryLock(int64_t position, int64_t size, bool shared);
    void _release();

    sefo::nio::channels::SefoFileChannel_& getChannel() { return _channel; }
    SefoFileDescriptor* getFD() { return _fdObject ? &*_fdObject : nullptr; }
    bool hasDirectIO() const { return true; }
    bool hasSynchronousIO() const { return true; }
    bool hasAsynchronousIO() const { return _asyncManager != nullptr; }

    void _writeAsync(const void* buffer, int64_t length);
    void _readAsync(void* buffer, int64_t length);
    void _completeAsync(int64_t& done, int64_t& result);
    void _allocate(int64_t offset, int64_t length, int32_t mode);
    void _std_allocate(int64_t offset, int64_t length);

private:
    void _fopen(const char* path, const char* mode, int32_t openFlags);
    void _setupFp(int32_t openFlags);
    void _setupAsync(const char* path, int32_t v1, int32_t v2, int64_t v3, int64_t v4);
    int _close__();
    void _release__();
    void _checkAsyncIOManager();
    void _checkOpen();
    bool _isOpen() const { return _fp != nullptr || _fd >= 0; }
    void _destruct();
    [[noreturn]] void _closeAndThrow(int line, const char* message, int error);

    int64_t _ftello();
    int _fseeko(int64_t offset, int whence);
    int64_t _fread(void* buffer, int64_t length, bool& endOfFile);
    bool _fwrite(const void* buffer, int64_t length);
    int _fclose();
    void _fallocate();

    std::mutex _mutex;
    // A stream without open flags; with them the descriptor alone (_fp
    // null). _fd is -1 once closed.
    FILE* _fp = nullptr;
    int32_t _fd = -1;
    int32_t _openFlags = 0;
    // Held in the object rather than allocated: a copy of many small files
    // opens two of these a file, and three allocations each, freed on
    // another thread than made them, cost more than the opening's own work
    // in user space.
    sefo::nio::channels::SefoFileChannel_ _channel{*this};
    std::optional<SefoFileDescriptor> _fdObject;
    std::optional<sefo::nio::channels::SefoFileLock_> _heldLock;
    SefoRandomAccessFileAsynchronousIOManager* _asyncManager = nullptr;
    std::string _path;
};

}  // namespace io
}  // namespace sefo
