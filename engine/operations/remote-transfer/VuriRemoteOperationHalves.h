#pragma once

#include "engine/operations/driver/VuriHalfCallbacks.h"

namespace _zyr::driver::rop {

// What the session adapters of a remote-initiated transfer tell its halves:
// REQUESTs and SIGNALs only, the framework's calls alike on both sides.
using VuriRemoteOperationInitiatorCallbacks = VuriHalfCallbacks<VuriInitiator>;
using VuriRemoteOperationResponderCallbacks = VuriHalfCallbacks<VuriResponder>;

}  // namespace _zyr::driver::rop
