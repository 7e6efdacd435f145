#pragma once
// A message polled from a queue, given back as its last holder would.
#include <memory>

#include "engine/protocol/framing/ZyrpMessage.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace transfertest {

struct ReleaseMessage {
    void operator()(_zyr::proto::msg::ZyrpMessage* m) const { _zyr::proto::releaseMessage(m); }
};
using QueuedMessage = std::unique_ptr<_zyr::proto::msg::ZyrpMessage, ReleaseMessage>;

}  // namespace transfertest
