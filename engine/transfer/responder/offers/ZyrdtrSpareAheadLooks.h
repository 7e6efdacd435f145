#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/transfer/responder/offers/ZyrdtrAheadLook.h"

namespace _zyr::driver::transfer::responder {

// The looks made ahead that the judgement took, kept for the next ones: a
// look's strings keep their room from file to file, so that a file looked
// at ahead costs no allocation for its look (three where each was made
// anew, and most files of a copy are looked at ahead on a busy machine).
// Taken on the looking-ahead thread, given back on the judgement's, each
// for every file: the lock is taken briefly (a few tries before a sleep),
// since with a plain lock one of the two found it held about once in a
// hundred files, and slept in the kernel to be woken by the other.
class ZyrdtrSpareAheadLooks {
public:
    // A spare look, or a new one when none is spare.
    std::unique_ptr<ZyrdtrAheadLook> take();
    // Keeps look (null is nothing) for a later take, up to a few runs' worth.
    void giveBack(std::unique_ptr<ZyrdtrAheadLook> look);

private:
    static constexpr size_t HELD = 64;
    std::mutex _lock;
    std::vector<std::unique_ptr<ZyrdtrAheadLook>> _spare;
};

}  // namespace _zyr::driver::transfer::responder
