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
// Taken on the looking-ahead thread, given back on the judgement's. Both
// meet the lock once for a run of looks, not once a file: the looking-ahead
// thread takes a run's looks at once, and the judgement keeps the looks it
// gives back among its own until RUN of them wait (taking its own looks
// from those first). The lock is taken briefly (a few tries before a
// sleep), since with a plain lock one of the two found it held about once
// in a hundred files, and slept in the kernel to be woken by the other.
class ZyrdtrSpareAheadLooks {
public:
    // The looking-ahead thread's: count looks appended to into, the spare
    // ones under one taking of the lock, new ones for the rest.
    void take(size_t count, std::vector<std::unique_ptr<ZyrdtrAheadLook>>& into);
    // The looking-ahead thread's: keeps every look of run (null ones are
    // nothing) for a later take, up to HELD of them; run is left empty.
    void giveBack(std::vector<std::unique_ptr<ZyrdtrAheadLook>>& run);

    // The judgement's thread only: one of the looks it gave back, else a
    // spare one, else a new one.
    std::unique_ptr<ZyrdtrAheadLook> takeForJudgement();
    // The judgement's thread only: keeps look (null is nothing) among its
    // own, and hands them on for the looking-ahead thread RUN at a time.
    void giveBackFromJudgement(std::unique_ptr<ZyrdtrAheadLook> look);

private:
    // Keeps looks from the back of from, up to HELD in all, under the lock
    // the caller holds; from is left empty.
    void _keepLocked(std::vector<std::unique_ptr<ZyrdtrAheadLook>>& from);

    // As many as the looking-ahead thread has out before the judgement
    // gives the first back: it runs up to 3,000-4,000 offers ahead in an
    // up-to-date mirror of 50,000 files on four cores, and with 64 held
    // about 35,000 looks were made anew, each freed on the judgement's
    // thread after its making on the other (three blocks a look; 3,200-
    // 3,900 are made with this many held). That keeps about 1.5 MB at most
    // for paths of about 60 bytes.
    static constexpr size_t HELD = 4096;
    // The judgement's runs: the lock once in 64 files, and few enough
    // kept aside that the looking-ahead thread (16 looks a run at most)
    // seldom makes a look anew for want of them.
    static constexpr size_t RUN = 64;
    std::mutex _lock;
    std::vector<std::unique_ptr<ZyrdtrAheadLook>> _spare;
    // The judgement's thread's own, without the lock.
    std::vector<std::unique_ptr<ZyrdtrAheadLook>> _judgements;
};

}  // namespace _zyr::driver::transfer::responder
