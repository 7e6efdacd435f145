#pragma once

#include <cstdint>

#include "engine/transfer/reading/ZyrdtBoundedFifo.h"
#include "engine/transfer/files/ZyrdtFile.h"

namespace _zyr::driver::transfer {

// Transfer files waiting between two modules, bounded by the sum of their
// sizes; the capacity is 0, admitting nothing, until setCapacity. The queue
// holds each file it holds once: offer retains it, poll hands that hold to
// the caller, and the holds left are given back when the queue goes.
class ZyrdtFileQueue {
public:
    ZyrdtFileQueue() = default;
    virtual ~ZyrdtFileQueue();
    ZyrdtFileQueue(const ZyrdtFileQueue&) = delete;
    ZyrdtFileQueue& operator=(const ZyrdtFileQueue&) = delete;

    void setCapacity(uint64_t capacity) { _files.setCapacity(capacity); }
    size_t size() const { return _files.size(); }
    // False when full. A null file throws SefoNullPointerException.
    bool offer(ZyrdtFile* file);
    // The oldest file, or none when empty.
    ZyrdtFileRef poll() { return ZyrdtFileRef(_files.poll(), false); }
    void waitForOffer(uint32_t microseconds) { _files.waitForOffer(microseconds); }
    // True when a wait was made and woken (waitOnceWhile).
    bool waitForPoll(uint32_t microseconds) { return _files.waitForPoll(microseconds); }
    void fedBy(VuriModuleState& stage) { _files.fedBy(stage); }
    bool waitForPollFrom(const VuriModuleState& stage, uint32_t microseconds) {
        return _files.waitForPollFrom(stage, microseconds);
    }

private:
    ZyrdtBoundedFifo<ZyrdtFile> _files{0, false};
};

}  // namespace _zyr::driver::transfer
