#include "engine/transfer/responder/offers/ZyrdtrRetiredOffers.h"

#include <iterator>
#include <utility>

#include "engine/runtime/process/ZyruBriefLock.h"

namespace _zyr::driver::transfer::responder {

void ZyrdtrRetiredOffers::retire(std::vector<ZyrdtFileRef>& run) {
    {
        const _zyr::util::ZyruBriefLockGuard guard(_lock);
        // Room for a few runs, so that the vector does not grow run by run.
        if (_held.capacity() == 0) _held.reserve(4 * RUN_);
        _held.insert(_held.end(), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
        _count.store(_held.size(), std::memory_order_relaxed);
    }
    run.clear();
}

void ZyrdtrRetiredOffers::letGoOfARun() {
    if (_count.load(std::memory_order_relaxed) >= RUN_) letGo();
}

void ZyrdtrRetiredOffers::letGo() {
    std::vector<ZyrdtFileRef> held;
    {
        const _zyr::util::ZyruBriefLockGuard guard(_lock);
        held.swap(_held);
        _count.store(0, std::memory_order_relaxed);
    }
    // The records go outside the lock: the judgement retires meanwhile.
}

}  // namespace _zyr::driver::transfer::responder
