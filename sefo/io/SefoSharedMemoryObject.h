#pragma once
// A named shared-memory region that several processes map: a process-shared
// mutex and condition variable guard the callers' data area behind them.
#include <cstdint>
#include <memory>
#include <string>

#include "sefo/io/SefoSharedMemoryObjectCreationParameters.h"
#include "sefo/io/SefoSharedMemoryObjectSpi.h"

namespace sefo::io {

class SefoSharedMemoryObject {
public:
    // Opens or creates the object with a data area of size bytes (0: take the
    // size of an existing object). The caller owns the result.
    static SefoSharedMemoryObject* createInstance(const std::string& name,
                                                  const param::SefoSharedMemoryObjectCreationParameters& params,
                                                  uint64_t size);

    explicit SefoSharedMemoryObject(_shm::SefoSharedMemoryObjectSpi* spi) : _spi(spi) {}
    SefoSharedMemoryObject(const SefoSharedMemoryObject&) = delete;
    SefoSharedMemoryObject& operator=(const SefoSharedMemoryObject&) = delete;
    virtual ~SefoSharedMemoryObject() = default;

    virtual void close();
    virtual void unlink();
    virtual void resize(uint64_t size);
    virtual void* mapped();
    virtual uint64_t mappedLength();
    virtual void lock();
    virtual void unlock();
    // Waits on the condition variable with the mutex held; 0xFFFFFFFF waits
    // without limit. A time-out ends in SefoStdException with ETIMEDOUT.
    virtual void wait(uint32_t timeoutMillis);
    virtual void notify();
    virtual void notifyAll();

private:
    _shm::SefoSharedMemoryObjectSpi& _checkSpi();

    std::unique_ptr<_shm::SefoSharedMemoryObjectSpi> _spi;
};

}  // namespace sefo::io
