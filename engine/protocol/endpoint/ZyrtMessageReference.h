#pragma once

#include "engine/protocol/framing/ZyrpMessage.h"

namespace _zyr::transport {

// Gives back one holder's reference to a message; the last holder deletes
// it. A null message is ignored.
inline void dropReference(proto::msg::ZyrpMessage* m) {
    if (m != nullptr && m->release()) delete m;
}

}  // namespace _zyr::transport
