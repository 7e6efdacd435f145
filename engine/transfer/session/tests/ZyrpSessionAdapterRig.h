#pragma once
// What the session adapters' tests share: messages built as a peer sends
// them and read back as the session receives them, and a receiving facade
// that records each call it gets (RecordingResponder.h).
#include <memory>

#include "engine/protocol/messages/tests/ZyrpFileMessageWire.h"
#include "engine/transfer/session/tests/QueuedMessage.h"
#include "engine/transfer/session/tests/RecordingResponder.h"

namespace transfertest {

// The message as the session hands it over after reading it from the wire.
template <class M>
std::unique_ptr<M> asReceived(M& built) {
    return zyrptest::received<M>(zyrptest::sentPayload(built));
}

}  // namespace transfertest
