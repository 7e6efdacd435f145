#pragma once
// The connect-start request made from the session configuration: every
// session parameter the engine's connect takes, in one request. What the
// configuration leaves unset stays unset, so that the engine keeps its own
// default.
#include "zyrtpipc/cmd/term/connect_start.h"

namespace fs {
class KobZyrSessionConfiguration;
}

namespace zyrtpc {

// Fills the request; throws the engine client's failure when a text cannot
// be set (the request stays the caller's to release).
void fillConnectStart(__ZYRTPIPC_CMD_REQ_TERM_CONNECT_START& r, const fs::KobZyrSessionConfiguration& c);

}  // namespace zyrtpc
