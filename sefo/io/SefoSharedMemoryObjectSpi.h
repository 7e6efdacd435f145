#pragma once
// Service interface behind a shared-memory object: keeps the view of the
// callers' data area and forwards the synchronisation calls to the POSIX
// implementation, the only one there is.
#include <cstdint>
#include <string>

#include "sefo/io/SefoSharedMemoryObjectCreationParameters.h"

namespace sefo::io::_shm {

namespace posix {
class SefoPosixSharedMemoryObject;
}

class SefoSharedMemoryObjectSpi {
public:
    SefoSharedMemoryObjectSpi() = default;
    SefoSharedMemoryObjectSpi(const SefoSharedMemoryObjectSpi&) = delete;
    SefoSharedMemoryObjectSpi& operator=(const SefoSharedMemoryObjectSpi&) = delete;
    virtual ~SefoSharedMemoryObjectSpi() = default;

    virtual void _close() = 0;
    virtual void _unlink() = 0;
    virtual void resize(uint64_t size) = 0;
    virtual void* mapped() const { return _dataStart; }
    virtual uint64_t mappedLength() const { return _dataLength; }

    void lock() { _lockPosix(); }
    void unlock() { _unlockPosix(); }
    void wait(uint32_t timeoutMillis) { _waitPosix(timeoutMillis); }
    void notify() { _notifyPosix(); }
    void notifyAll() { _notifyAllPosix(); }

    void _lockPosix();
    void _unlockPosix();
    void _waitPosix(uint32_t timeoutMillis);
    void _notifyPosix();
    void _notifyAllPosix();

    // Opens or creates the named object (the caller owns the result).
    static SefoSharedMemoryObjectSpi* createInstance(
        const std::string& name, const sefo::io::param::SefoSharedMemoryObjectCreationParameters& params,
        uint64_t size);

protected:
    void _loadMapped(void* start, uint64_t length) {
        _dataStart = start;
        _dataLength = length;
    }

private:
    posix::SefoPosixSharedMemoryObject& _posix();

    void* _dataStart = nullptr;
    uint64_t _dataLength = 0;
};

}  // namespace sefo::io::_shm
