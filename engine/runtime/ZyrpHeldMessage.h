#pragma once

#include <memory>

namespace _zyr::proto {

// Messages are counted references (retain, release): whoever takes one from
// a queue, a receive call or a hand-over holds one reference and gives it
// back here, and the last holder deletes the message. A null message is
// ignored. A step that holds a message for its scope keeps it in Held, which
// gives it back on every path out.
template <class M>
void releaseMessage(M* message) {
    if (message != nullptr && message->release()) delete message;
}

struct Released {
    template <class M>
    void operator()(M* message) const {
        releaseMessage(message);
    }
};
template <class M>
using Held = std::unique_ptr<M, Released>;

}  // namespace _zyr::proto
