/*
 * Binds the proxy credentials question to its event and answer classes through the typed base
 * template; a subclass supplies the answer in _createPerform. answerProxyCredentials receives a
 * pointer to this type as its untyped context and asks through createPerform.
 */
#pragma once

#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEvent.h"
#include "engine/protocol/interaction/questions/ZyrpWebSocketProxyAuthenticationEventResponse.h"
#include "engine/protocol/interaction/ZyrpTypedEventHandler.h"

namespace _zyr::proto::interaction::handler {

// Answers the question for a WebSocket HTTP proxy's credentials.
class ZyrpWebSocketProxyAuthenticationEventHandler
    : public ZyrpTypedEventHandler<ZyrpWebSocketProxyAuthenticationEventHandler, ZyrpWebSocketProxyAuthenticationEvent,
                                   ZyrpWebSocketProxyAuthenticationEventResponse> {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::proto::interaction::handler::ZyrpWebSocketProxyAuthenticationEventHandler";

    ~ZyrpWebSocketProxyAuthenticationEventHandler() override = default;

protected:
    ZyrpWebSocketProxyAuthenticationEventHandler() = default;
};

}  // namespace _zyr::proto::interaction::handler
