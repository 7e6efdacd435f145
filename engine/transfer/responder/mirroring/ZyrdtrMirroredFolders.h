#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace _zyr::driver::transfer::responder {

// What of the destination a mirroring run can delete from, as the sending
// side's offers show it. A source folder named without a closing "/" goes
// into its namesake in the destination, and the sending side maps only the
// names beneath that namesake onto it: anything else at the destination's
// top is under no source, and its answer is always "keep". When each of the
// run's sources is such a folder, the top's other folders need no walk.
// A source of another kind (a folder named with a closing "/", which maps
// the whole destination, a file, a pattern) or a source that offered
// nothing leaves the whole destination in scope.
//
// The session notes every offer and then the end of the offers (the
// sending side's file requester has finished). Each source's paths all
// begin with its folder's name or none does, so the answer is known as soon
// as every source offered once (or one offer put the whole destination in
// scope), and at the latest at the offers' end; from then on an offer costs
// one look at a flag.
class ZyrdtrMirroredFolders {
public:
    // sources: the number of sources the sending side gave (0 when it gave
    // none, which leaves the whole destination in scope).
    void setNumberOfSources(uint32_t sources) { _sources = sources; }
    // One offer: its source, its path relative to the destination (without
    // a leading "./") and whether that path begins with its source folder's
    // name.
    void noteOffer(uint32_t sourceIndex, const std::string& relative, bool includesSourceDirectoryName);
    void noteOffersComplete();
    bool isDecided() const {
        return _settled.load(std::memory_order_acquire) || _complete.load(std::memory_order_acquire);
    }
    // Waits until the answer is known, or for at most limit.
    void waitForDecided(std::chrono::microseconds limit) const;
    // Once decided: whether the destination's top-level folder of this name
    // may hold something the run deletes.
    bool covers(const std::string& name) const;

private:
    mutable std::mutex _lock;
    mutable std::condition_variable _decided;
    uint32_t _sources = 0;
    // Per source that offered: its folder's name.
    std::map<uint32_t, std::string> _names;
    uint32_t _named = 0;
    bool _whole = false;
    // The whole destination is in scope, or every source is named: no
    // later offer changes the answer.
    std::atomic<bool> _settled{false};
    std::atomic<bool> _complete{false};
};

}  // namespace _zyr::driver::transfer::responder
