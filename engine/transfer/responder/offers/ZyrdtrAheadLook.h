#pragma once

#include "engine/transfer/responder/destination/ZyrdtrDestinationEntries.h"
#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace _zyr::driver::transfer::responder {

// A destination look made for an offer before its judgement, on the
// looking-ahead thread: what the judgement's first look would find, while
// nothing beneath a destination was removed or renamed since.
struct ZyrdtrAheadLook {
    ZyrdtrDestinationKind kind;
    ZyrdtrDestinationEntries::Look look;
};

}  // namespace _zyr::driver::transfer::responder
