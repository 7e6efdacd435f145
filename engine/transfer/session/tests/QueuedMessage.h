#pragma once
// A message polled from a queue, given back as its last holder would.
#include <memory>

#include "engine/protocol/framing/ZyrpMessage.h"

namespace transfertest {

struct ReleaseMessage {
    void operator()(_zyr::proto::msg::ZyrpMessage* m) const {
        if (m != nullptr && m->release()) delete m;
    }
};
using QueuedMessage = std::unique_ptr<_zyr::proto::msg::ZyrpMessage, ReleaseMessage>;

}  // namespace transfertest
