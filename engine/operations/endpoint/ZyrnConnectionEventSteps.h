#pragma once

#include "engine/protocol/interaction/notices/ZyrpConnectionEvent.h"
#include "engine/protocol/interaction/notices/ZyrpConnectionEventListener.h"

namespace _zyr::node {

// Tells the connection listener, when there is one, that a connector reached
// one step of making a connection.
inline void tellConnectionStep(_zyr::proto::interaction::listener::ZyrpConnectionEventListener* listener,
                               void (_zyr::proto::interaction::listener::ZyrpConnectionEventListener::*step)(
                                   const _zyr::proto::interaction::ZyrpConnectionEvent&),
                               const _zyr::proto::interaction::ZyrpConnectionEvent& event) {
    if (listener != nullptr) (listener->*step)(event);
}

}  // namespace _zyr::node
