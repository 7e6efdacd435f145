#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/transfer/files/ZyrdtFile.h"

namespace _zyr::driver::transfer::responder {

// The holds of the offers the judgement has answered, let go on the thread
// that offers. A record passed over is made there (a local copy's requester
// makes it with the offer) and, let go on the judgement's thread, was freed
// into that thread's cache of another thread's memory, which it gave back a
// few dozen blocks at a time, at 700 instructions a record; freed where it
// was made, it goes back into the cache it came from, and the judgement,
// which sets the pace of an up-to-date mirror, spends nothing on it.
class ZyrdtrRetiredOffers {
public:
    // The judgement's: takes over every hold of run, leaving it empty.
    void retire(std::vector<ZyrdtFileRef>& run);
    // The offering thread's: lets go of the holds retired once RUN_ of them
    // wait, so that the lock is taken once for a run of offers.
    void letGoOfARun();
    // Lets go of every hold retired (the judgement's end).
    void letGo();

private:
    static constexpr size_t RUN_ = 64;
    std::mutex _lock;
    std::vector<ZyrdtFileRef> _held;
    std::atomic<size_t> _count{0};
};

}  // namespace _zyr::driver::transfer::responder
