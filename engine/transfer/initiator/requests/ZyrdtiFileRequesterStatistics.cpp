/*
 * Constructs the file requester's statistics by passing its own two texts to the base class, whose
 * helpers do the timing and counting.
 */
#include "engine/transfer/initiator/requests/ZyrdtiFileRequesterStatistics.h"

namespace _zyr::driver::transfer::initiator {

// The second text holds one %d for an error number, so a rewording must keep that single int
// conversion.
ZyrdtiFileRequesterStatistics::ZyrdtiFileRequesterStatistics()
    : ZyrdtFileRoundStatistics("_zyr::driver::initiator::ZyrdiFileRequester",
                               "Initializing a data and time on a statistics for a module requesting files (err=%d).") {
}

}  // namespace _zyr::driver::transfer::initiator
