#pragma once

#include <cstdint>
#include <vector>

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
    // Offers files[from], files[from + 1], ... in their order under one
    // taking of the queue's lock while there is room, each held once more;
    // the number taken.
    size_t offerRun(const std::vector<ZyrdtFileRef>& files, size_t from);
    // The oldest file, or none when empty.
    ZyrdtFileRef poll() { return ZyrdtFileRef(_files.poll(), false); }
    // The oldest files, at most most of them, appended to into in their
    // order with their holds, under one taking of the queue's lock; the
    // number taken.
    size_t pollUpTo(size_t most, std::vector<ZyrdtFileRef>& into) {
        return _files.pollUpTo(most, [&into](ZyrdtFile* file) { into.emplace_back(file, false); });
    }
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
