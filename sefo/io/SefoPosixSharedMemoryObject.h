#pragma once
// A named POSIX shared-memory object mapped into this process. The first 112
// bytes of the region hold a process-shared robust mutex (offset 0, a 64-byte
// slot) and a process-shared condition variable (offset 64, a 48-byte slot);
// the rest is the callers' data area.
//
// A new object is built under a private temporary name (mode 0600), sized,
// its header initialised, and only then linked to its real name, so an
// opener never sees a half-made object. An existing object is used only
// when it belongs to this process's effective user and its size is 0 or
// holds the header.
#include <time.h>

#include <cstdint>
#include <string>

#include "sefo/io/SefoSharedMemoryObjectCreationParameters.h"
#include "sefo/io/SefoSharedMemoryObjectSpi.h"

namespace sefo::io::_shm::posix {

class SefoPosixSharedMemoryObject : public SefoSharedMemoryObjectSpi {
public:
    static constexpr uint64_t HEADER_LENGTH = 112;
    static constexpr uint64_t MUTEX_OFFSET = 0;
    static constexpr uint64_t CONDITION_OFFSET = 64;
    // 0xFFFFFFFF waits without a time limit.
    static constexpr uint32_t WAIT_FOREVER = 0xFFFFFFFFu;

    ~SefoPosixSharedMemoryObject() override;

    static SefoPosixSharedMemoryObject* createInstance(
        const std::string& name, const sefo::io::param::SefoSharedMemoryObjectCreationParameters& params,
        uint64_t size);

    void _close() override;
    void _unlink() override;
    void resize(uint64_t size) override;

    void _lock();
    void _unlock();
    void _wait(uint32_t timeoutMillis);
    // The deadline of a timed wait begun at now (the monotonic clock, which
    // the condition measures by).
    static struct timespec _deadlineAfter(const struct timespec& now, uint32_t timeoutMillis);
    void _notify();
    void _notifyAll();

    const std::string& getName() const { return _name; }

private:
    SefoPosixSharedMemoryObject(std::string name, int fd,
                                const sefo::io::param::SefoSharedMemoryObjectCreationParameters& params);

    static SefoPosixSharedMemoryObject* _create(const std::string& name,
                                                const sefo::io::param::SefoSharedMemoryObjectCreationParameters& params,
                                                uint64_t size, bool& exists);
    static SefoPosixSharedMemoryObject* _openExisting(
        const std::string& name, const sefo::io::param::SefoSharedMemoryObjectCreationParameters& params, uint64_t size,
        bool& missing);

    void _resize(uint64_t size, bool initialize);
    void _map(uint64_t length, bool initialize);
    void _unmap();
    void _initSharedObj();
    void _destroySharedObj();
    uint64_t _queryMappedSize() const;
    void _checkShredObj() const;

    std::string _name;
    int _fd = -1;
    sefo::io::param::SefoSharedMemoryObjectCreationParameters _params;
    void* _mapStart = nullptr;
    uint64_t _mapLength = 0;
    void* _header = nullptr;
};

}  // namespace sefo::io::_shm::posix
