#pragma once

#include <cstdint>

#include "engine/transfer/responder/destination/ZyrdtrDestinationEntries.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace _zyr::driver::transfer::responder {

// A destination look made for an offer before its judgement, on the
// looking-ahead thread: what the judgement's first look would find, while
// nothing beneath a destination was removed or renamed (but files committed
// over other names) and no question was asked since.
struct ZyrdtrAheadLook {
    ZyrdtrDestinationKind kind;
    ZyrdtrDestinationEntries::Look look;
    // The questions' beginnings and ends counted before the look: one asked
    // since, while which the user may change the destination, drops it.
    uint64_t questions = 0;
};

}  // namespace _zyr::driver::transfer::responder
