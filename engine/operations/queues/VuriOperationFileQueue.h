#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include "engine/operations/files/VuriOperationFile.h"
#include "engine/operations/queues/VuriWorkSignal.h"

namespace _zyr::driver {

// A bounded first-in-first-out queue of files between two modules; the
// capacity is 0 (refusing everything) until setCapacity. The queue never
// owns its files. The InLock forms expect the caller to hold getMutex();
// callers that wait for a change use getCond() with it.
class VuriOperationFileQueue {
public:
    VuriOperationFileQueue() = default;
    virtual ~VuriOperationFileQueue();

    VuriOperationFileQueue(const VuriOperationFileQueue&) = delete;
    VuriOperationFileQueue& operator=(const VuriOperationFileQueue&) = delete;

    virtual std::mutex& getMutex() { return _mutex; }
    virtual std::condition_variable& getCond() { return _cond; }
    virtual void setCapacity(uint64_t capacity);
    // The signal of the module that takes the files: each file offered
    // rings it. Set before the threads start.
    void ringOnOffer(VuriWorkSignal& signal) { _taker = &signal; }
    virtual uint64_t size();
    // False when full.
    virtual bool offer(VuriOperationFile* file);
    virtual bool offerInLock(VuriOperationFile* file) { return _offer(file); }
    // The oldest file, or null when empty.
    virtual VuriOperationFile* poll();
    virtual VuriOperationFile* pollInLock() { return _poll(); }

    bool _offer(VuriOperationFile* file);
    VuriOperationFile* _poll();

private:
    uint64_t _capacity = 0;
    std::mutex _mutex;
    std::condition_variable _cond;
    std::list<VuriOperationFile*> _files;
    uint64_t _count = 0;
    VuriWorkSignal* _taker = nullptr;
};

}  // namespace _zyr::driver
