#pragma once

#include <memory>

#include "engine/session/events/ZyrpMessageKind.h"

namespace _zyr::proto {

// Gives a message back to its holder when the step that took it ends.
struct Released {
    template <class M>
    void operator()(M* message) const {
        releaseMessage(message);
    }
};
template <class M>
using Held = std::unique_ptr<M, Released>;

}  // namespace _zyr::proto
