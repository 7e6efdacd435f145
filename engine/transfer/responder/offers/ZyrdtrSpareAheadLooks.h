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
    // Keeps look (null is nothing) for a later take, up to HELD of them.
    void giveBack(std::unique_ptr<ZyrdtrAheadLook> look);

private:
    // As many as the looking-ahead thread has out before the judgement
    // gives the first back: it runs up to 3,000-4,000 offers ahead in an
    // up-to-date mirror of 50,000 files on four cores, and with 64 held
    // about 35,000 looks were made anew, each freed on the judgement's
    // thread after its making on the other (three blocks a look; 3,200-
    // 3,900 are made with this many held). That keeps about 1.5 MB at most
    // for paths of about 60 bytes.
    static constexpr size_t HELD = 4096;
    std::mutex _lock;
    std::vector<std::unique_ptr<ZyrdtrAheadLook>> _spare;
};

}  // namespace _zyr::driver::transfer::responder
